// The RFID tag of reader 2: its text, then the flow's check that it was not used in the lot before.
#include "station/tf_ponto_controle.h"

#include "station/brinco.h"
#include "station/leitura_recusada.h"

#include <QLineEdit>

namespace korim {

void TF_PontoControleRastreabilidade1::ProcessaTagRFID(const QString& tag) {
    if (const QString motivo = motivoLeituraRecusada(tag); !motivo.isEmpty()) {
        mostraMensagem(motivo, CorMensagem::vermelha);
        return;
    }
    // A tag read while the ear tag is awaited puts the operator back on the ear-tag field.
    if (operacaoTela.atalhoAcionado == atalho::brinco) {
        setKeyPreview(true);
        fluxo_.executaEstado(atalho::brinco);
    }
    edtIdentificadorRFID->setText(normalizaTagRFID(tag));
    RegistroAbate.tagRFID = QVariant(edtIdentificadorRFID->text());
    fluxo_.VerificaTagRFIDLote();
}

} // namespace korim
