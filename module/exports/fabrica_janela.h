#pragma once

#include <QWidget>
#include <memory>

namespace korim {

class Dialogos;
class TGlobal_Library;

// A new station window on the library's connection, asking its dialogs through the gateway.
std::unique_ptr<QWidget> criarJanelaEstacao(TGlobal_Library& dados, Dialogos& dialogos);

} // namespace korim
