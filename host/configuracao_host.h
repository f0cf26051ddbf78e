#pragma once

#include <QString>

namespace korim::host {

// The few settings the host reads itself (the library gets the whole text): one "NAME=value" a
// line, names without regard to case, the value everything after the first "=", a missing name
// empty.
struct ConfiguracaoHost {
    QString serverName;
    QString userName;
    QString password;
    QString defaultCompany;
    QString driverName;

    static ConfiguracaoHost interpretar(const QString& texto);

    bool ehPostgres() const;
    // DEFAULT COMPANY as the session takes it: 0 when empty or not a number.
    double empresaPadrao() const;
};

// PostgreSQL's SERVER NAME: host[:port]/database, host a name, an address or a socket folder.
struct EnderecoPostgres {
    QString host;
    int porta = 5432;
    QString banco;
};
// Raises korim::Erro when the text has no database or a bad port.
EnderecoPostgres interpretarEnderecoPostgres(const QString& serverName);

} // namespace korim::host
