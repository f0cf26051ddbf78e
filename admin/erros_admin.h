#pragma once

#include "module/erro.h"

namespace korim::admin {

// The database is in no state for the command (newer than the program, not empty, a row missing
// or already there, only part of a step there): it was refused before anything changed.
class ErroRecusa : public Erro {
public:
    using Erro::Erro;
};

// What the administrator typed is not a value the command takes (a field unknown or out of its
// range, a malformed name): refused before the database was asked anything.
class ErroValor : public Erro {
public:
    using Erro::Erro;
};

// The command line itself is wrong (a command, an action, an option or an argument missing or
// unknown): the usage is worth showing.
class ErroUso : public ErroValor {
public:
    using ErroValor::ErroValor;
};

} // namespace korim::admin
