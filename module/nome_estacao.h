#pragma once

#include <QString>

namespace korim {

// The workstation's name: the remote-desktop client's name ("ClientName") when it is a real one,
// else the computer name; upper case.
QString NomeEstacao();
// Stricter form for the graphics audit: the variable is read whole and a name with "?" or "ÿ"
// is not trusted.
QString NomeEstacaoValidado();

// The rules themselves, on given values (the variable absent is a null QString).
QString escolheNomeEstacao(const QString& clientName, const QString& computador, bool validado);
QString nomeComputador();

} // namespace korim
