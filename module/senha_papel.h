#pragma once

#include <QString>

namespace korim {

// Password of the database role KORIM_USER. Kept outside the code: the environment variable
// KORIM_ROLE_PASSWORD, else the file named by KORIM_ROLE_PASSWORD_FILE, else
// ~/.config/korim/role-password. A file readable by anyone but its owner is refused. Never logged.
QString lerSenhaPapel();

} // namespace korim
