/*
 * Turns what an integration object is bound to, either an open connection or a registered name,
 * into a connection that is ready to use.
 */
#include "integration/vinculo_banco.h"

#include "module/erro.h"

#include <QSqlError>

namespace korim {

QSqlDatabase bancoPorNome(const QString& nome) {
    if (!QSqlDatabase::contains(nome))
        throw ErroBanco(QStringLiteral("Banco de dados '%1' não configurado").arg(nome));
    // The false stops Qt from opening it here, so a failed open() below leaves its reason in
    // lastError().
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    if (!db.isOpen() && !db.open()) {
        const QSqlError e = db.lastError();
        throw ErroBanco(e.databaseText().trimmed().isEmpty() ? e.text().trimmed()
                                                             : e.databaseText().trimmed());
    }
    return db;
}

QSqlDatabase bancoDoVinculo(bool isDBX, const QSqlDatabase& conexao, const QString& nome) {
    return isDBX ? conexao : bancoPorNome(nome);
}

bool mesmaConexao(const QSqlDatabase& a, const QSqlDatabase& b) {
    return a.isValid() == b.isValid() && a.connectionName() == b.connectionName();
}

} // namespace korim
