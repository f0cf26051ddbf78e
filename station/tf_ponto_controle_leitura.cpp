// Reads from the serial readers: handed to the flow.
#include "station/tf_ponto_controle.h"

namespace korim {

void TF_PontoControleRastreabilidade1::ComDataPacketPacket(const QString& leitura) {
    if (fluxo_.operacaoTela.atalhoAcionado == atalho::brinco)
        fluxo_.operacaoTela.brincoManual = 0;
    fluxo_.TrataLeitura(leitura);
}

void TF_PontoControleRastreabilidade1::ComDataPacketRFIDPacket(const QString& leitura) {
    ProcessaTagRFID(leitura);
}

} // namespace korim
