#pragma once

#include "module/configuracao_conexao.h"
#include "painel/consultas_painel.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

namespace korim::painel {

// The panel's settings file: "NAME=value" lines as the station's, names without regard to case,
// blank lines and lines starting with "#" or ";" ignored.
struct ConfiguracaoPainel {
    ConfiguracaoConexao conexao; // SERVER NAME, USER NAME, PASSWORD, DRIVER NAME
    QHostAddress enderecoEscuta{QHostAddress::LocalHost};
    quint16 portaEscuta = 8470; // 0: any free port (the program prints the one it got)
    QString hashSenha;          // PANEL PASSWORD HASH
    // TLS CERT and TLS KEY: absolute paths of PEM files, both or neither; with them, HTTPS only.
    QString certificadoTls;
    QString chaveTls;
    ParametrosRetrato retrato;

    // Raises korim::Erro naming the setting at fault: a missing SERVER NAME or password hash, a
    // driver other than PostgreSQL, an address, port or number out of form, one of TLS CERT and
    // TLS KEY without the other or not an absolute path.
    static ConfiguracaoPainel interpretar(const QString& texto);
};

// Where the settings file is looked for without --settings, in order: the user's configuration
// folder ($XDG_CONFIG_HOME, ~/.config when unset or relative), then /etc/korim.
QStringList locaisConfiguracaoPainel(const QString& xdgConfigHome, const QString& home);
// The first of `locais` that exists; raises korim::Erro naming them all when none does.
QString localizarConfiguracaoPainel(const QStringList& locais);
// The text of the settings file: a regular file of at most 64 KiB that others may not read or write
// (it holds the database password). Raises korim::Erro.
QString lerConfiguracaoPainel(const QString& caminho);
// The server side of HTTPS from PEM files: the certificate (any after the first are its chain) and
// its key without a passphrase, the key's file closed to others. Raises korim::Erro naming the file
// (ErroArquivoAberto for a key open to others).
QSslConfiguration lerTlsPainel(const QString& certificado, const QString& chave);

} // namespace korim::painel
