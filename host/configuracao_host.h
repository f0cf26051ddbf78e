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

} // namespace korim::host
