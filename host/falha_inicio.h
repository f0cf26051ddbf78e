#pragma once

#include <QString>
#include <memory>

class QMessageBox;

namespace korim::host {

// What failed before the station window was up.
enum class FalhaInicio { configuracao, biblioteca, banco };

// The short message the operator reads for a failure, from its technical text (the database's refusals
// of the login and of the role password have their own).
QString mensagemOperador(FalhaInicio falha, const QString& tecnico);

// Whether a failure at start is also shown in a dialog: only where someone sees the screen, never on
// the offscreen or minimal platforms.
bool plataformaMostraDialogos(const QString& plataforma);

// The dialog: critical icon, the short message, the technical text as its detail.
std::unique_ptr<QMessageBox> criarDialogoFalha(FalhaInicio falha, const QString& tecnico);
// Shows it until the operator closes it, or for `fecharAposMs` when it is not negative.
void mostrarFalhaInicio(FalhaInicio falha, const QString& tecnico, int fecharAposMs);

} // namespace korim::host
