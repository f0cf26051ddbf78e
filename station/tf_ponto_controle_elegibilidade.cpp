// The colours of the anomalies the flow's eligibility rules marked.
#include "station/tf_ponto_controle.h"

#include "station/caixa_marcavel.h"
#include "station/elegibilidade.h"

#include <QFrame>
#include <QLineEdit>

namespace korim {

namespace {

// Red with white text where an anomaly counts; otherwise the fields' usual colours.
void pintaAnomalia(QWidget* painel, QWidget* campo, bool conta) {
    const QColor fundo = conta ? cor::mensagemVermelha() : cor::faceBotao();
    const QColor texto = conta ? cor::mensagemBranca() : cor::textoCampo();
    for (QWidget* w : {painel, campo}) {
        QPalette pal = w->palette();
        for (QPalette::ColorRole papel : {QPalette::Window, QPalette::Base, QPalette::Button})
            pal.setColor(papel, fundo);
        for (QPalette::ColorRole papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(papel, texto);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

} // namespace

void TF_PontoControleRastreabilidade1::PintaAnomalias() {
    const CamposAnomalos c = camposAnomalos(RegistroAbate.anomalias);
    pintaAnomalia(pnlEdtBrinco, edtBrinco, c.brinco);
    pintaAnomalia(pnlEdtSexo, edtSexo, c.sexo);
    pintaAnomalia(pnlEdtIdade, edtIdade, c.idade);
    pintaAnomalia(pnlEdtRaca, dblkRaca, c.raca);
    pintaAnomalia(pnlEdtDesclassificacao, dblkDesclassificacao, c.desclassificacao);
    // Painted when the handler returns to the event loop, once however often a handler repaints.
    for (QWidget* painel : {pnlEdtBrinco, pnlEdtSexo, pnlEdtIdade, pnlEdtRaca, pnlEdtDesclassificacao})
        painel->update();
}

} // namespace korim
