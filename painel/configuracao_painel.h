#pragma once

#include "module/configuracao_conexao.h"
#include "painel/consultas_painel.h"

#include <QHostAddress>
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
    ParametrosRetrato retrato;

    // Raises korim::Erro naming the setting at fault: a missing SERVER NAME or password hash, a
    // driver other than PostgreSQL, an address, port or number out of form.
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

} // namespace korim::painel
