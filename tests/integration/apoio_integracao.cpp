/*
 * Fills the test database with the service's registration and reads back what the client logs
 * there. cadastrarEcoTrace goes first, because its rows hold the credentials and addresses the
 * client works with. The named connection is a pair of calls: one registers and opens it, the
 * other closes it and drops the name.
 */
#include "tests/integration/apoio_integracao.h"

#include "module/senha_papel.h"
#include "tools/simulador/simulador_ecotrace.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace korim::teste {

void cadastrarEcoTrace(const BancoTeste& banco, const QString& baseUrl, const QString& usuario,
                       const QString& senha) {
    banco.admin(QStringLiteral(
        "INSERT INTO korim_fis.empresa (codigo_empresa, cgc) VALUES (1, '12.345.678/0001-95')"));
    banco.admin(
        QStringLiteral("INSERT INTO korim_mat.integracao_api (id_integracao_api, nome, usuario, senha, url) "
                       "VALUES (1, 'ECOTRACE', '%1', '%2', '%3')")
            .arg(usuario, senha, baseUrl));
    // Ids run from 10 in the order of recursos(), authentication left out, and tests compare a
    // logged id with that number.
    int id = 10;
    for (const QString& recurso : simulador::SimuladorEcoTrace::recursos()) {
        if (recurso.startsWith(QStringLiteral("Autenticacao")))
            continue;
        // ConsultaSequencial is stored as a bare path; the others carry the whole URL.
        const QString endereco = recurso == QStringLiteral("ConsultaSequencial")
                                     ? simulador::SimuladorEcoTrace::caminho(recurso)
                                     : baseUrl + simulador::SimuladorEcoTrace::caminho(recurso);
        banco.admin(
            QStringLiteral("INSERT INTO korim_mat.integracao_recurso "
                           "(id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) "
                           "VALUES (%1, 1, '%2', '  %3 ')")
                .arg(id++)
                .arg(recurso, endereco));
    }
}

QJsonArray entradasLog(const BancoTeste& banco) {
    // json_agg over no rows gives NULL, which COALESCE turns into an empty array.
    const QVariant v =
        banco.adminValor(QStringLiteral("SELECT COALESCE(json_agg(l ORDER BY l.id_integracao_log), "
                                        "'[]')::text FROM korim_mat.integracao_log_ecotrace l"));
    return QJsonDocument::fromJson(v.toString().toUtf8()).array();
}

void registrarConexaoPorNome(const BancoTeste& banco, const QString& nome) {
    const Cluster& c = Cluster::atual();
    // When a step below throws, the name stays registered and still has to be removed.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    db.setHostName(c.socket);
    db.setPort(c.porta);
    db.setDatabaseName(banco.nome());
    db.setUserName(usuarioTeste());
    db.setPassword(senhaTeste());
    if (!db.open())
        throw std::runtime_error("named connection: " + db.lastError().text().toStdString());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT korim.habilitar_papel(:senha)"));
    q.bindValue(QStringLiteral(":senha"), lerSenhaPapel());
    if (!q.exec())
        throw std::runtime_error("role: " + q.lastError().text().toStdString());
}

void removerConexaoPorNome(const QString& nome) {
    // The temporary handle ends with this statement, so removeDatabase finds none in use.
    QSqlDatabase::database(nome, false).close();
    QSqlDatabase::removeDatabase(nome);
}

} // namespace korim::teste
