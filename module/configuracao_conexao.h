#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korim {

// The host's settings text: one "NAME=value" a line; names without regard to case, the value is
// everything after the first "=", a missing name is empty. DRIVER NAME (Oracle or PostgreSQL) is
// this product's own addition; empty means Oracle, as in production. The SSL settings are libpq's
// (PostgreSQL only): SSL MODE in lower case, the files' paths trimmed, empty when not named.
struct ConfiguracaoConexao {
    QString serverName;
    QString userName;
    QString password;
    QString defaultCompany;
    QString driverName;
    QString sslMode;     // SSL MODE: one of modosSsl()
    QString sslRootCert; // SSL ROOT CERT: the authority that signed the server's certificate
    QString sslCert;     // SSL CERT and SSL KEY: the client's certificate and its key
    QString sslKey;

    static ConfiguracaoConexao interpretar(const QString& texto);
};

// How SERVER NAME reads for PostgreSQL: "host[:port]/database"; host may be a socket folder.
// Several hosts, "host1[:port],host2[:port]/database", are a primary and its standbys; a host
// without a port takes the last host's. Every program that connects from the settings (the
// library, the host, the panel) reads the text here.
struct EnderecoPostgres {
    QString host;     // the hosts, comma-separated
    int porta = 5432; // the first host's port
    QString banco;
    QStringList portas; // one per host
    bool variosHosts() const { return portas.size() > 1; }
};
// Raises korim::Erro when the text has no database or a bad port.
EnderecoPostgres interpretarServidorPostgres(const QString& serverName);

// libpq's SSL modes, weakest first: the values SSL MODE takes.
const QStringList& modosSsl();

// One "NAME=value" line of a settings text.
struct LinhaConfiguracao {
    int numero = 0; // from 1
    QString nome;   // trimmed, upper case
    QString valor;  // everything after the first "=", as written
    QString texto;  // the whole line
};
// The settings lines of `texto`, blank lines and lines starting with "#" or ";" left out. A line
// without a name before an "=" raises korim::Erro: `prefixoErro` + "linha N: esperado NOME=valor"; so
// does an SSL MODE libpq would not take, naming the line.
QList<LinhaConfiguracao> linhasConfiguracao(const QString& texto, const QString& prefixoErro);

} // namespace korim
