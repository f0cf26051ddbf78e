#pragma once

#include <QString>

namespace korim::host {

class BibliotecaEstacao;
struct OpcoesHost;

// Drives a real station window through the scenario file named in the options (see host/roteiro.h
// for its commands), logs each step, the messages and dialogs, and prints the shift's summary with
// the slaughter registrations of the day, read through a read-only connection of the host's own
// opened from the same settings text, and the labels held by each file that KORIM_ETIQUETAS_TURNO
// names (paths separated by ':'; the demo's label ports write to files). Returns false when a step
// of the scenario failed.
// Raises korim::Erro when the scenario file cannot be read or has a bad line.
bool executarTurnoRoteirizado(BibliotecaEstacao& biblioteca, const OpcoesHost& opcoes,
                              const QString& configuracao);

} // namespace korim::host
