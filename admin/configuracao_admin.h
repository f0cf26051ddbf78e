#pragma once

#include "module/configuracao_conexao.h"

#include <QString>
#include <QStringList>

namespace korim::admin {

// The administrator's settings: the host's file and names (SERVER NAME, USER NAME, PASSWORD,
// DRIVER NAME), read by the module's rules. The login is one allowed to do what the command asks.
struct ConfiguracaoAdmin {
    ConfiguracaoConexao conexao;

    // A password left out of the file is asked for, never taken from the command line.
    bool faltaSenha() const { return conexao.password.trimmed().isEmpty(); }

    // Raises korim::Erro naming the setting at fault: a malformed line, a missing or malformed
    // SERVER NAME, a driver other than PostgreSQL (the schema's steps are PostgreSQL's).
    static ConfiguracaoAdmin interpretar(const QString& texto);
};

// Where the settings file is looked for without --settings: the host's places, in its order.
QStringList locaisConfiguracaoAdmin(const QString& xdgConfigHome, const QString& home);
// The first of `locais` that exists; raises korim::Erro naming them all when none does.
QString localizarConfiguracaoAdmin(const QStringList& locais);
// The text of the settings file: a regular file of at most 64 KiB. Raises korim::Erro.
QString lerConfiguracaoAdmin(const QString& caminho);

} // namespace korim::admin
