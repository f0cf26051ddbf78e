#pragma once

#include <QString>
#include <optional>

namespace korim {

// The graphics printer port, kept in a PORT.INI of its own: one line in the workstation's ANSI code
// page, "[PORTA] " followed by the port, without line end.

// The file's path: "graficos/PORT.INI" in the workstation's folder (PastaTrabalho), apart from the
// reader settings file of the same name there.
QString arquivoPortaGraficos();
// The port named by the file (its first line from the eighth character on, trimmed); none when the
// file does not exist. A file that cannot be read raises the platform's file error.
std::optional<QString> lerPortaGraficos();
// Deletes the file and writes it anew (its folder made when missing); a failure raises the
// platform's file error.
void gravarPortaGraficos(const QString& porta);

} // namespace korim
