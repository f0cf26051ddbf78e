#pragma once

#include <QString>

namespace korim::host {

class BibliotecaEstacao;

// Drives a real station window through a scenario file and prints what happened.
// Returns false when a step of the scenario failed.
bool executarTurnoRoteirizado(BibliotecaEstacao& biblioteca, const QString& roteiro);

} // namespace korim::host
