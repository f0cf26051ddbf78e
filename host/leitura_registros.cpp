/*
 * Opens a PostgreSQL connection of its own and lists the slaughter registrations through it. The
 * constructor opens the connection, enables the role with the workstation's password and then
 * makes the session read-only, so the queries run only after all three steps. The methods share no
 * database object: each looks the connection up by nomeConexao_. Failed statements are raised as
 * ErroBanco.
 */
#include "host/leitura_registros.h"

#include "module/erro.h"
#include "module/opcoes_conexao.h"
#include "module/senha_papel.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace korim::host {

namespace {
QString textoErro(const QSqlError& e) {
    const QString banco = e.databaseText().trimmed();
    // The server's own words are preferred; the general text is used when the server sent none, as
    // when it was never reached.
    return (banco.isEmpty() ? e.text() : banco).simplified();
}

void executar(QSqlQuery& q) {
    if (!q.exec())
        throw ErroBanco(textoErro(q.lastError()));
}
} // namespace

// Qt keeps connections in a list by name, and adding a name again replaces the earlier one; the
// random part keeps two readers apart.
LeituraRegistros::LeituraRegistros(const ConfiguracaoHost& c)
    : nomeConexao_(QStringLiteral("korim-host-leitura-") +
                   QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    if (!c.ehPostgres())
        throw Erro(
            QStringLiteral("a leitura dos registros do turno só está disponível com DRIVER NAME=PostgreSQL"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao_);
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver de banco QPSQL não disponível"));
    // The shift's rows are where the station wrote them: on the host that accepts writes.
    configurarConexaoPostgres(db, c, PedidoSessao{QString(), true});
    if (!db.open())
        throw ErroBanco(mensagemFalhaConexao(db.lastError(), c));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT korim.habilitar_papel(:senha)"));
    // Bound as a value, so a quote in the password cannot break the statement.
    q.bindValue(QStringLiteral(":senha"), lerSenhaPapel());
    executar(q);
    // The summary only looks: no statement of this session may write.
    if (!q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
        throw ErroBanco(textoErro(q.lastError()));
}

LeituraRegistros::~LeituraRegistros() {
    {
        // The inner block destroys this handle before removeDatabase(), which expects no object to
        // be using the connection any more. The false stops the lookup from opening a closed
        // connection.
        QSqlDatabase db = QSqlDatabase::database(nomeConexao_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nomeConexao_);
}

qint64 LeituraRegistros::maiorIdRegistro() {
    QSqlQuery q(QSqlDatabase::database(nomeConexao_, false));
    // MAX over no rows is NULL, which COALESCE turns into 0.
    q.prepare(QStringLiteral("SELECT COALESCE(MAX(id_registro_abate), 0) FROM korim_pec.registro_abate"));
    executar(q);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The date is the database's, so a wrong clock on the workstation does not change which day is
// listed.
QDate LeituraRegistros::dataServidor() {
    QSqlQuery q(QSqlDatabase::database(nomeConexao_, false));
    q.prepare(QStringLiteral("SELECT CURRENT_DATE"));
    executar(q);
    return q.next() ? q.value(0).toDate() : QDate();
}

QList<RegistroResumo> LeituraRegistros::registrosDoDia(const QDate& data, double empresa) {
    QSqlQuery q(QSqlDatabase::database(nomeConexao_, false));
    // Must be set before the query runs; the rows are read once from first to last, so the driver
    // need not keep them for going back.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT r.id_registro_abate, r.sequencia_abate, r.numero_brinco, r.sexo, "
                             "r.resultado_classificacao FROM korim_pec.registro_abate r "
                             "WHERE r.data_abate = :data AND r.codigo_empresa = :empresa "
                             "ORDER BY r.sequencia_abate, r.id_registro_abate"));
    q.bindValue(QStringLiteral(":data"), data);
    q.bindValue(QStringLiteral(":empresa"), empresa);
    executar(q);
    QList<RegistroResumo> r;
    while (q.next()) {
        RegistroResumo linha;
        // The positions follow the SELECT list above, so a column added or moved there must be
        // changed here too. A NULL text column reads as an empty string.
        linha.idRegistroAbate = q.value(0).toLongLong();
        linha.sequenciaAbate = q.value(1).toLongLong();
        linha.numeroBrinco = q.value(2).toString();
        linha.sexo = q.value(3).toString();
        linha.resultadoClassificacao = q.value(4).toString();
        r << linha;
    }
    return r;
}

} // namespace korim::host
