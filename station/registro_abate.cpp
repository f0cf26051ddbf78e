/*
 * Sets the reason codes of the anomaly items and resets the flags that one animal would otherwise
 * leave for the next.
 */
#include "station/registro_abate.h"

namespace korim {

void semeiaMotivosFixos(TAnomalia& anomalias) {
    anomalias.DIA.siglaMotivo = motivo::dia();
    anomalias.sexo.siglaMotivo = motivo::sexo();
    anomalias.idade.siglaMotivo = motivo::idade();
    anomalias.raca.siglaMotivo = motivo::raca();
    anomalias.sexoRecebimento.siglaMotivo = motivo::sexoRecebimento();
}

void limpaAnomaliasDoAnimal(TAnomalia& a) {
    // cronologia is reset too, although semeiaMotivosFixos gives it no code; siglaMotivo stays in
    // each item.
    for (TAnomaliaItem* item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->desclassificado = false;
    a.desclassificadoPreAbate = false;
    a.desclassificadoCanaleta = false;
    a.preAbate.clear();
}

} // namespace korim
