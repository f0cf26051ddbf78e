#pragma once

#include "module/configuracao_conexao.h"

#include <QString>

namespace korim::host {

// The few settings the host reads itself, read by the library's own rules (the library gets the
// whole text).
struct ConfiguracaoHost : ConfiguracaoConexao {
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
