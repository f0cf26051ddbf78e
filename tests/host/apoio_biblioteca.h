#pragma once

#include "tests/support/banco_teste.h"

#include <QString>

namespace korim::teste {

// Makes the database's server clock (LOCALTIMESTAMP of new sessions) run `segundos` ahead of this
// process's local clock (behind when negative), through the database's time zone.
void deslocaRelogioServidor(const BancoTeste& banco, int segundos);

// The time zone text PostgreSQL takes for a fixed offset east of UTC.
QString fusoFixo(int segundosLesteUtc);

} // namespace korim::teste
