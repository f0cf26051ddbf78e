#include "painel/conexao_painel.h"

#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/opcoes_conexao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korim::painel {

namespace {
QString textoErro(const QSqlError& e) {
    return e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
}

void executar(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql))
        throw ErroBanco(textoErro(q.lastError()));
}

// Raises korim::Erro when the login may change a table the panel reads, or may not read one.
void conferirDireitos(const QSqlDatabase& db, const QString& login) {
    // The names are this program's own constants, not outside input.
    QStringList nomes;
    for (const QString& t : tabelasLidasPeloPainel())
        nomes << u'\'' + t + u'\'';
    QSqlQuery q(db);
    executar(q, QStringLiteral("SELECT t, has_table_privilege(t, 'SELECT'),\n"
                               "       has_table_privilege(t, 'INSERT, UPDATE, DELETE, TRUNCATE')\n"
                               "  FROM unnest(ARRAY[%1]) t")
                    .arg(nomes.join(QStringLiteral(", "))));
    QStringList alteraveis;
    QStringList ilegiveis;
    while (q.next()) {
        if (q.value(2).toBool())
            alteraveis << q.value(0).toString();
        if (!q.value(1).toBool())
            ilegiveis << q.value(0).toString();
    }
    if (!alteraveis.isEmpty())
        throw Erro(QStringLiteral("O login %1 pode alterar %2: o painel só aceita um login somente leitura "
                                  "(CREATE ROLE ... LOGIN IN ROLE korim_leitura, sem outros direitos)")
                       .arg(login, alteraveis.join(QStringLiteral(", "))));
    if (!ilegiveis.isEmpty())
        throw Erro(QStringLiteral("O login %1 não pode ler %2: conceda-lhe o papel korim_leitura")
                       .arg(login, ilegiveis.join(QStringLiteral(", "))));
}
} // namespace

QStringList tabelasLidasPeloPainel() {
    return {QStringLiteral("korim_pec.lote_abate"),
            QStringLiteral("korim_pec.lote_abate_curral"),
            QStringLiteral("korim_pec.item_recebimento_gado"),
            QStringLiteral("korim_pec.recebimento_gado"),
            QStringLiteral("korim_pec.registro_abate"),
            QStringLiteral("korim_pec.historico_anomalia"),
            QStringLiteral("korim_pec.motivo_desclassificacao"),
            QStringLiteral("korim_mat.integracao_log_ecotrace")};
}

ConexaoPainel::ConexaoPainel(const ConfiguracaoConexao& configuracao)
    : configuracao_(configuracao),
      nome_(QStringLiteral("korim-painel-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    registrarReabertura(
        nome_, [this] { abrir(); }, [this] { return perdida(); });
    try {
        abrir();
    } catch (...) {
        removerReabertura(nome_);
        QSqlDatabase::removeDatabase(nome_);
        throw;
    }
}

ConexaoPainel::~ConexaoPainel() {
    removerReabertura(nome_);
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::database(nome_, false).close();
    QSqlDatabase::removeDatabase(nome_);
}

QSqlDatabase ConexaoPainel::db() const {
    return QSqlDatabase::database(nome_, false);
}

bool ConexaoPainel::perdida() const {
    static const auto dialeto = Dialeto::paraDriver(QStringLiteral("QPSQL"));
    return !QSqlDatabase::contains(nome_) || dialeto->sessaoPerdida(QSqlDatabase::database(nome_, false));
}

void ConexaoPainel::abrir() {
    QSqlDatabase db = QSqlDatabase::contains(nome_)
                          ? QSqlDatabase::database(nome_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver de banco QPSQL não disponível"));
    // Any of the listed hosts will do: the panel only reads, a standby as well as the primary.
    configurarConexaoPostgres(db, configuracao_, PedidoSessao{QStringLiteral("korim-painel"), false});
    if (jaAberta_) {
        // The statements of the lost session go while no session is there to be hurt by it.
        db.close();
        liberarConsultas(nome_);
    }
    if (!db.open()) {
        const QString texto = mensagemFalhaConexao(db.lastError(), configuracao_);
        if (jaAberta_) {
            qWarning("Conexão do painel com o banco de dados não reaberta: %s", qUtf8Printable(texto));
            throw ErroConexao(texto);
        }
        throw ErroBanco(texto);
    }
    try {
        QSqlQuery q(db);
        // Every transaction of the session is read-only: nothing the panel runs can write. A
        // snapshot's statements run in one transaction and see one moment of the database.
        executar(q, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        executar(
            q, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        conferirDireitos(db, configuracao_.userName);
    } catch (...) {
        db.close();
        throw;
    }
    if (jaAberta_)
        qInfo("Conexão do painel com o banco de dados reaberta depois de perdida");
    jaAberta_ = true;
    novaGeracaoConexao(nome_);
}

} // namespace korim::painel
