#include "module/global_library.h"

#include "module/consulta.h"
#include "module/erro.h"
#include "module/senha_papel.h"

#include <QSqlError>
#include <QUuid>

namespace korim {

TGlobal_Library::TGlobal_Library(QObject* parent)
    : QObject(parent), dialeto_(std::make_unique<DialetoOracle>()),
      nomeConexao_(QStringLiteral("korim-main-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TGlobal_Library::~TGlobal_Library()
{
    fechar();
    QSqlDatabase::removeDatabase(nomeConexao_);
}

void TGlobal_Library::configurar(const ConfiguracaoConexao& configuracao)
{
    auto dialeto = Dialeto::paraDriver(configuracao.driverName);
    fechar();
    QSqlDatabase::removeDatabase(nomeConexao_);
    configuracao_ = configuracao;
    dialeto_ = std::move(dialeto);
}

bool TGlobal_Library::aberta() const
{
    return QSqlDatabase::contains(nomeConexao_) && QSqlDatabase::database(nomeConexao_, false).isOpen();
}

void TGlobal_Library::fechar()
{
    if (QSqlDatabase::contains(nomeConexao_)) {
        QSqlDatabase db = QSqlDatabase::database(nomeConexao_, false);
        db.close();
    }
}

TGlobal_Library::EnderecoPostgres TGlobal_Library::interpretarServidorPostgres(const QString& serverName)
{
    EnderecoPostgres e;
    QString resto = serverName.trimmed();
    const qsizetype barra = resto.lastIndexOf(u'/');
    if (barra < 0 || barra == resto.size() - 1)
        throw Erro(QStringLiteral("SERVER NAME inválido para PostgreSQL: use host[:porta]/banco"));
    e.banco = resto.mid(barra + 1);
    resto = resto.left(barra);
    const qsizetype doisPontos = resto.lastIndexOf(u':');
    if (doisPontos >= 0) {
        bool ok = false;
        const int porta = resto.mid(doisPontos + 1).toInt(&ok);
        if (!ok || porta <= 0 || porta > 65535)
            throw Erro(QStringLiteral("SERVER NAME inválido para PostgreSQL: porta %1").arg(resto.mid(doisPontos + 1)));
        e.porta = porta;
        resto = resto.left(doisPontos);
    }
    e.host = resto.isEmpty() ? QStringLiteral("localhost") : resto;
    return e;
}

void TGlobal_Library::abrir()
{
    if (aberta())
        return;
    QSqlDatabase db = QSqlDatabase::contains(nomeConexao_)
                          ? QSqlDatabase::database(nomeConexao_, false)
                          : QSqlDatabase::addDatabase(dialeto_->driverQt(), nomeConexao_);
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver de banco %1 não disponível").arg(dialeto_->driverQt()));
    if (dialeto_->ehOracle()) {
        db.setDatabaseName(configuracao_.serverName);
    } else {
        const EnderecoPostgres e = interpretarServidorPostgres(configuracao_.serverName);
        db.setHostName(e.host);
        db.setPort(e.porta);
        db.setDatabaseName(e.banco);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    db.setUserName(configuracao_.userName);
    db.setPassword(configuracao_.password);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        throw ErroBanco(e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed());
    }
    try {
        prepararSessao(db);
    } catch (...) {
        db.close();
        throw;
    }
    novaGeracaoConexao(nomeConexao_);
}

void TGlobal_Library::prepararSessao(QSqlDatabase& db)
{
    Consulta comando(db);
    const QString senha = lerSenhaPapel();
    if (dialeto_->papelUsaParametro()) {
        comando.preparar(dialeto_->habilitaPapel(senha));
        comando.vincular(QStringLiteral("senha"), senha);
        comando.executar();
    } else {
        comando.executar(dialeto_->habilitaPapel(senha));
    }
    comando.executar(dialeto_->bloco(QStringLiteral("KORIM.SET_NLS_PARAMETERS")));

    bool ok = false;
    double empresa = configuracao_.defaultCompany.trimmed().toDouble(&ok);
    if (!ok)
        empresa = 0;
    comando.preparar(dialeto_->bloco(QStringLiteral("KORIM.PKG_KORIM.SET_EMPRESA"), QStringLiteral(":empresa")));
    comando.vincular(QStringLiteral("empresa"), empresa);
    comando.executar();
}

QSqlDatabase TGlobal_Library::DBXConnection()
{
    abrir();
    return QSqlDatabase::database(nomeConexao_, false);
}

void TGlobal_Library::SetEmpresa(double empresa)
{
    Consulta comando(DBXConnection());
    comando.preparar(dialeto_->bloco(QStringLiteral("KORIM.PKG_KORIM.SET_EMPRESA"), QStringLiteral(":empresa")));
    comando.vincular(QStringLiteral("empresa"), empresa);
    comando.executar();
}

} // namespace korim
