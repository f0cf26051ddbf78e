// The RFID tag of reader 2: its text and the check that it was not used in the lot before.
#include "station/tf_ponto_controle.h"

#include "module/nulavel.h"
#include "station/brinco.h"
#include "station/leitura_recusada.h"

#include <QLineEdit>
#include <QTimer>

namespace korim {

namespace {

void pintaCampo(QLineEdit* campo, const QColor& fundo, const QColor& texto) {
    QPalette pal = campo->palette();
    pal.setColor(QPalette::Base, fundo);
    pal.setColor(QPalette::Window, fundo);
    pal.setColor(QPalette::Text, texto);
    campo->setPalette(pal);
}

} // namespace

void TF_PontoControleRastreabilidade1::ProcessaTagRFID(const QString& tag) {
    if (const QString motivo = motivoLeituraRecusada(tag); !motivo.isEmpty()) {
        mostraMensagem(motivo, cor::mensagemVermelha());
        return;
    }
    // A tag read while the ear tag is awaited puts the operator back on the ear-tag field.
    if (operacaoTela.atalhoAcionado == atalho::brinco) {
        setKeyPreview(true);
        executaEstado(atalho::brinco);
    }
    edtIdentificadorRFID->setText(normalizaTagRFID(tag));
    RegistroAbate.tagRFID = QVariant(edtIdentificadorRFID->text());
    VerificaTagRFIDLote();
}

bool TF_PontoControleRastreabilidade1::VerificaTagRFIDLote() {
    operacaoTela.erroLeituraRFID = false;
    pintaCampo(edtIdentificadorRFID, cor::faceBotao(), cor::textoCampo());
    if (!leitorRFIDAtivo())
        return true;
    if (!consultasIdentificacao().tagRFIDJaLida(RegistroAbate.idLoteAbate, comoTexto(RegistroAbate.tagRFID)))
        return true;

    mostraMensagem(QStringLiteral("O Identificador RFID já foi lido neste lote!"), cor::mensagemBranca());
    operacaoTela.erroLeituraRFID = true;
    pintaCampo(edtIdentificadorRFID, cor::mensagemVermelha(), cor::mensagemBranca());
    RegistroAbate.tagRFID = QVariant();
    TimerLimpaMensagem->start(2000);
    HabilitaConfirma();
    return false;
}

} // namespace korim
