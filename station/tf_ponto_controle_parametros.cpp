// The station parameters, loaded at every show of the window.
#include "station/tf_ponto_controle.h"

namespace korim {

void TF_PontoControleRastreabilidade1::CarregaParametros() {
    if (fluxo_.CarregaParametros())
        Layout_EXP_GRF = double(Parametros.idLayoutEtqIdentificaAbate.value_or(0));
}

} // namespace korim
