#pragma once

#include <QString>

namespace korim {

// The host's settings text: one "NAME=value" a line; names without regard to case, the value is
// everything after the first "=", a missing name is empty. DRIVER NAME (Oracle or PostgreSQL) is
// this product's own addition; empty means Oracle, as in production.
struct ConfiguracaoConexao {
    QString serverName;
    QString userName;
    QString password;
    QString defaultCompany;
    QString driverName;

    static ConfiguracaoConexao interpretar(const QString& texto);
};

} // namespace korim
