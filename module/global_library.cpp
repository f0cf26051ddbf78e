/*
 * Owns one named Qt connection and brings its session to a usable state on demand. Statements get
 * the connection through DBXConnection, which calls abrir; abrir returns at once while the session
 * lives, else it configures, logs in and runs prepararSessao. The settings and the dialect are
 * replaced together by configurar, and the dialect decides the driver, the login form and the
 * statement texts. jaAberta_ separates a first login that fails (ErroBanco) from a lost session
 * that cannot be had again (ErroConexao).
 */
#include "module/global_library.h"

#include "module/consulta.h"
#include "module/erro.h"
#include "module/nome_estacao.h"
#include "module/opcoes_conexao.h"
#include "module/senha_papel.h"

#include <QSqlError>
#include <QUuid>

namespace korim {

// The random suffix keeps two instances from sharing one Qt connection. The empty driver name
// gives dialeto_ a value from the start, as the methods use it without a null check.
TGlobal_Library::TGlobal_Library(QObject* parent)
    : QObject(parent), dialeto_(Dialeto::paraDriver(QString())),
      nomeConexao_(QStringLiteral("korim-main-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    registrarReabertura(
        nomeConexao_, [this] { abrir(); },
        [this] {
            return !QSqlDatabase::contains(nomeConexao_) ||
                   dialeto_->sessaoPerdida(QSqlDatabase::database(nomeConexao_, false));
        });
}

// The reopening callbacks capture this, so they are removed before anything else goes.
TGlobal_Library::~TGlobal_Library() {
    removerReabertura(nomeConexao_);
    fechar();
    QSqlDatabase::removeDatabase(nomeConexao_);
}

void TGlobal_Library::configurar(const ConfiguracaoConexao& configuracao) {
    // Built before anything is closed: if it throws, the old connection and settings stay as they
    // were.
    auto dialeto = Dialeto::paraDriver(configuracao.driverName);
    fechar();
    // A Qt connection keeps the driver it was added with, so it is removed and abrir adds it again
    // for the new dialect.
    QSqlDatabase::removeDatabase(nomeConexao_);
    configuracao_ = configuracao;
    dialeto_ = std::move(dialeto);
    // With new settings a failed login is a first failure again, not a lost server.
    jaAberta_ = false;
}

bool TGlobal_Library::aberta() const {
    return QSqlDatabase::contains(nomeConexao_) &&
           !dialeto_->sessaoPerdida(QSqlDatabase::database(nomeConexao_, false));
}

void TGlobal_Library::fechar() {
    if (QSqlDatabase::contains(nomeConexao_)) {
        // The false stops Qt from opening the connection by itself, which would yield a session
        // without role or company. The local handle ends with this block, before callers remove
        // the connection.
        QSqlDatabase db = QSqlDatabase::database(nomeConexao_, false);
        db.close();
    }
}

void TGlobal_Library::configurarConexao(QSqlDatabase& db) const {
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver de banco %1 não disponível").arg(dialeto_->driverQt()));
    if (!dialeto_->enderecoPorNomeDeServico()) {
        // The session carries the station's name, so the server knows which station wrote a row (the
        // supervisor's panel shows it) and an administrator sees it among the sessions.
        configurarConexaoPostgres(db, configuracao_, PedidoSessao{NomeEstacao(), true});
        return;
    }
    db.setDatabaseName(configuracao_.serverName);
    db.setUserName(configuracao_.userName);
    db.setPassword(configuracao_.password);
}

// Neither enables the role nor sets the company. The connection stays registered under its name
// even when the login fails, so the caller removes it in that case too.
QSqlDatabase TGlobal_Library::entrar(const QString& nomeConexao) const {
    QSqlDatabase db = QSqlDatabase::addDatabase(dialeto_->driverQt(), nomeConexao);
    configurarConexao(db);
    if (!db.open())
        throw ErroBanco(mensagemFalhaConexao(db.lastError(), configuracao_));
    return db;
}

QString TGlobal_Library::avisoCriptografia(const QSqlDatabase& db) const {
    // Only a definite "not encrypted" gives the warning; any other answer gives an empty text.
    if (dialeto_->conexaoCriptografada(db) != Dialeto::Criptografia::semCriptografia)
        return QString();
    return QString::fromUtf16(u" — AVISO: conexão sem criptografia (SSL MODE=%1): defina SSL ROOT CERT "
                              u"(a autoridade do certificado do servidor) e SSL MODE=verify-full")
        .arg(modoSslEmUso(configuracao_));
}

void TGlobal_Library::abrir() {
    if (aberta())
        return;
    // After a loss the registered connection is reused under the same name; only the first
    // opening, or one after configurar, adds it.
    QSqlDatabase db = QSqlDatabase::contains(nomeConexao_)
                          ? QSqlDatabase::database(nomeConexao_, false)
                          : QSqlDatabase::addDatabase(dialeto_->driverQt(), nomeConexao_);
    configurarConexao(db);
    // A station without its role password is told so, not the server's refusal of the role.
    const QString senhaPapel = lerSenhaPapel();
    if (jaAberta_) {
        // The statements of the lost session go while no session is there to be hurt by it.
        db.close();
        liberarConsultas(nomeConexao_);
    }
    if (!db.open()) {
        const QString texto = mensagemFalhaConexao(db.lastError(), configuracao_);
        // A session that existed and cannot be had again: the server is away, not the settings wrong.
        if (jaAberta_) {
            qWarning("Conexão com o banco de dados não reaberta: %s", qUtf8Printable(texto));
            throw ErroConexao(texto);
        }
        throw ErroBanco(texto);
    }
    // A session that logged in but failed its preparation is closed again, so no statement runs
    // without the role or the company.
    try {
        prepararSessao(db, senhaPapel);
    } catch (...) {
        db.close();
        throw;
    }
    if (jaAberta_)
        qInfo("Conexão com o banco de dados reaberta depois de perdida");
    jaAberta_ = true;
    // Reached only once the new session is fully prepared.
    novaGeracaoConexao(nomeConexao_);
}

void TGlobal_Library::habilitarPapel(QSqlDatabase& db, const QString& senha) const {
    Consulta comando(db);
    if (dialeto_->papelUsaParametro()) {
        comando.preparar(dialeto_->habilitaPapel(senha));
        comando.vincular(QStringLiteral("senha"), senha);
        comando.executar();
    } else {
        comando.executar(dialeto_->habilitaPapel(senha));
    }
}

// Runs once for each new session, as role, language settings and company belong to the session and
// are gone with the old one.
void TGlobal_Library::prepararSessao(QSqlDatabase& db, const QString& senha) {
    habilitarPapel(db, senha);
    Consulta comando(db);
    comando.executar(dialeto_->bloco(QStringLiteral("KORIM.SET_NLS_PARAMETERS")));

    bool ok = false;
    // Blank or non-numeric text means company 0: " 12 " gives 12, "" and "1,5" give 0.
    double empresa = configuracao_.defaultCompany.trimmed().toDouble(&ok);
    if (!ok)
        empresa = 0;
    comando.preparar(
        dialeto_->bloco(QStringLiteral("KORIM.PKG_KORIM.SET_EMPRESA"), QStringLiteral(":empresa")));
    comando.vincular(QStringLiteral("empresa"), empresa);
    comando.executar();
}

QSqlDatabase TGlobal_Library::DBXConnection() {
    abrir();
    return QSqlDatabase::database(nomeConexao_, false);
}

void TGlobal_Library::SetEmpresa(double empresa) {
    Consulta comando(DBXConnection());
    comando.preparar(
        dialeto_->bloco(QStringLiteral("KORIM.PKG_KORIM.SET_EMPRESA"), QStringLiteral(":empresa")));
    comando.vincular(QStringLiteral("empresa"), empresa);
    comando.executar();
}

} // namespace korim
