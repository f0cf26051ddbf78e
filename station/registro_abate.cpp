#include "station/registro_abate.h"

namespace korim {

void semeiaMotivosFixos(TAnomalia& anomalias)
{
    anomalias.DIA.siglaMotivo = motivo::dia();
    anomalias.sexo.siglaMotivo = motivo::sexo();
    anomalias.idade.siglaMotivo = motivo::idade();
    anomalias.raca.siglaMotivo = motivo::raca();
    anomalias.sexoRecebimento.siglaMotivo = motivo::sexoRecebimento();
}

} // namespace korim
