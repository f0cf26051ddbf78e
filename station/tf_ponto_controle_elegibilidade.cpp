// Eligibility of the animal for the lot's destination: the lot's no-tag texts, validations and
// transit-document counts, the sex, age and breed anomalies, their colours and the classification.
#include "station/tf_ponto_controle.h"

#include "module/global_library.h"
#include "module/nulavel.h"
#include "station/caixa_marcavel.h"
#include "station/elegibilidade.h"

#include <QFrame>
#include <QLineEdit>
#include <optional>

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

ConsultasElegibilidade& TF_PontoControleRastreabilidade1::consultasElegibilidade() {
    // Prepared on first use and reused for every lot and animal.
    if (!consultasElegibilidade_)
        consultasElegibilidade_.emplace(db_.DBXConnection(), db_.dialeto());
    return *consultasElegibilidade_;
}

// --- what belongs to the lot ----------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CarregaSiglas(const QVariant& idLoteAbate) {
    consultasElegibilidade().carregaSiglas(idLoteAbate, SiglaRastreabilidade);
}

void TF_PontoControleRastreabilidade1::CarregaValidacoes() {
    // Every next animal asks for the same reasons of the destination: one statement reads them all.
    const QVariant siglaDestino = RegistroAbate.destino.siglaDestinoAbate;
    std::optional<QHash<QString, QVariant>> motivos;
    AplicaValidacoes(RegistroAbate.anomalias, RegistroAbate.idLoteAbate, RegistroAbate.destino,
                     [this, siglaDestino, &motivos](const QString& siglaMotivo) {
                         if (!motivos)
                             motivos = consultasElegibilidade().motivosDestino(siglaDestino);
                         return igual(motivos->value(siglaMotivo), QVariant(1));
                     });
}

void TF_PontoControleRastreabilidade1::CarregaGta() {
    RegistroAbate.Gta = consultasElegibilidade().carregaGta(RegistroAbate.idLoteAbate);
}

// --- what belongs to the animal -------------------------------------------------------------------

bool TF_PontoControleRastreabilidade1::AvaliaSexoGta(const QString& argumento) {
    if (argumento != QStringLiteral("SEXO"))
        return false;
    return korim::AvaliaSexoGta(argumento, RegistroAbate.sexo.value, RegistroAbate.Gta,
                                consultasElegibilidade().faixaAnimaisAbatidos(RegistroAbate.idLoteAbate));
}

void TF_PontoControleRastreabilidade1::AvaliaSexo() {
    AvaliaSexoRegra(RegistroAbate, edtSexo->text(), Parametros, [this] {
        return consultasElegibilidade().faixaAnimaisAbatidos(RegistroAbate.idLoteAbate);
    });
    PintaAnomalias();
}

void TF_PontoControleRastreabilidade1::AvaliaIdade() {
    if (!operacaoTela.leuBrinco)
        return;
    BuscaFaixaIdade();
    AvaliaIdadeRegra(RegistroAbate, Parametros);
    PintaAnomalias();
}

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

QString TF_PontoControleRastreabilidade1::ClassificaRegistro() const {
    return korim::ClassificaRegistro(RegistroAbate, SiglaRastreabilidade);
}

} // namespace korim
