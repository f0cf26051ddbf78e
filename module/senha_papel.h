#pragma once

#include <QString>

namespace korim {

// Password of the database role KORIM_USER. Kept outside the code: the environment variable
// KORIM_ROLE_PASSWORD, else the file named by KORIM_ROLE_PASSWORD_FILE, else the file
// role-password of the station's configuration folder ($XDG_CONFIG_HOME/korim, ~/.config/korim);
// its first line. A file readable by anyone but its owner is refused. Never logged.
// No password in any of them raises korim::Erro saying where to set it, before any server is asked.
QString lerSenhaPapel();

// The file the password is read from when the variable does not give it.
QString arquivoSenhaPapel();

} // namespace korim
