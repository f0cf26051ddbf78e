#pragma once

#include "module/configuracao_conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace korim::admin {

// The administrator's session: the login of the settings as it is, without the station's role or
// company. A command is short: a session lost midway is that command's failure, not reopened.
class ConexaoAdmin {
public:
    // Raises ErroBanco with the server's text when it refuses. Without a password in the settings,
    // `pedirSenha` gives one when the server asks for it, and only then.
    explicit ConexaoAdmin(const ConfiguracaoConexao& configuracao,
                          const std::function<QString()>& pedirSenha = {});
    ~ConexaoAdmin();
    ConexaoAdmin(const ConexaoAdmin&) = delete;
    ConexaoAdmin& operator=(const ConexaoAdmin&) = delete;

    QSqlDatabase db() const;

private:
    QString nome_;
};

} // namespace korim::admin
