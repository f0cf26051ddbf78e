#pragma once

#include <functional>

class QWidget;

namespace korim {

class Dialogos;

// Runs an event handler's work the way the window framework does: a korim::Erro (database errors
// included) shows its message in an error box, a silent abort shows nothing, and no exception leaves
// the handler. Returns true when the work ended normally.
bool ExecutaProtegido(Dialogos& dialogos, QWidget* pai, const std::function<void()>& trabalho);

} // namespace korim
