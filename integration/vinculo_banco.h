#pragma once

#include <QSqlDatabase>
#include <QString>

namespace korim {

// The integration classes are bound either to an open connection (the station passes its main
// connection) or to a database by name: the name of a connection registered with Qt SQL
// (QSqlDatabase::addDatabase), opened here on first use.
QSqlDatabase bancoPorNome(const QString& nome);
QSqlDatabase bancoDoVinculo(bool isDBX, const QSqlDatabase& conexao, const QString& nome);
bool mesmaConexao(const QSqlDatabase& a, const QSqlDatabase& b);

} // namespace korim
