#pragma once

#include "module/configuracao_conexao.h"

#include <QSqlDatabase>
#include <QString>

namespace korim::admin {

// The administrator's session: the login of the settings as it is, without the station's role or
// company. A command is short: a session lost midway is that command's failure, not reopened.
class ConexaoAdmin {
public:
    // Raises ErroBanco with the server's text when it refuses.
    explicit ConexaoAdmin(const ConfiguracaoConexao& configuracao);
    ~ConexaoAdmin();
    ConexaoAdmin(const ConexaoAdmin&) = delete;
    ConexaoAdmin& operator=(const ConexaoAdmin&) = delete;

    QSqlDatabase db() const;

private:
    QString nome_;
};

} // namespace korim::admin
