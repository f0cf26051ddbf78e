/*
 * Keeps the concrete station window class out of callers, which see a QWidget.
 */
#include "module/exports/fabrica_janela.h"

#include "station/tf_ponto_controle.h"

namespace korim {

std::unique_ptr<QWidget> criarJanelaEstacao(TGlobal_Library& dados, Dialogos& dialogos) {
    return std::make_unique<TF_PontoControleRastreabilidade1>(dados, dialogos);
}

} // namespace korim
