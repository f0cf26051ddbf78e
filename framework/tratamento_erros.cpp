/*
 * Runs a piece of work and turns the exceptions it handles into a log line and an error box, or
 * into silence for a deliberate abort.
 */
#include "framework/tratamento_erros.h"

#include "framework/dialogos.h"
#include "module/erro.h"

#include <QApplication>

namespace korim {

bool ExecutaProtegido(Dialogos& dialogos, QWidget* pai, const std::function<void()>& trabalho) {
    // The general std::exception handler comes last so that it cannot take exceptions meant for
    // the specific ones.
    try {
        trabalho();
        return true;
    } catch (const AbortoSilencioso&) {
    } catch (const Erro& e) {
        qWarning("Erro mostrado ao operador: %s", qUtf8Printable(e.mensagem()));
        dialogos.mensagem(pai, TipoMensagem::erro, QStringLiteral("Erro"), e.mensagem());
    } catch (const std::exception& e) {
        qWarning("Erro mostrado ao operador: %s", e.what());
        dialogos.mensagem(pai, TipoMensagem::erro, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace korim
