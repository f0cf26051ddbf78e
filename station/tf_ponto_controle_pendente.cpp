// Operations of the window that are not built yet: identification, attributes, eligibility, confirm,
// labels and the outside service. Each one does nothing but say so once, so the screen runs without
// them and nothing pretends to have been done. Each moves to a file of its own when it is built.
#include "station/tf_ponto_controle.h"

#include <QDebug>
#include <QSet>

namespace korim {

namespace {
void naoConstruido(const char* operacao)
{
    static QSet<QByteArray> avisadas;
    if (avisadas.contains(operacao))
        return;
    avisadas.insert(operacao);
    qWarning("TF_PontoControleRastreabilidade1::%s ainda não foi construída", operacao);
}
} // namespace

// --- identification: tf_ponto_controle_identificacao*.cpp ---------------------------------------

// --- lot lists ------------------------------------------------------------------------------------
void TF_PontoControleRastreabilidade1::CarregaSiglas(const QVariant&) { naoConstruido("CarregaSiglas"); }
void TF_PontoControleRastreabilidade1::CarregaGta() { naoConstruido("CarregaGta"); }
void TF_PontoControleRastreabilidade1::CarregaValidacoes() { naoConstruido("CarregaValidacoes"); }
void TF_PontoControleRastreabilidade1::CarregaGeneros() { naoConstruido("CarregaGeneros"); }
void TF_PontoControleRastreabilidade1::CarregaCarimbos(const QVariant&) { naoConstruido("CarregaCarimbos"); }
void TF_PontoControleRastreabilidade1::CarregaRacas() { naoConstruido("CarregaRacas"); }
void TF_PontoControleRastreabilidade1::CarregaMotivosDesclassificacao() { naoConstruido("CarregaMotivosDesclassificacao"); }
void TF_PontoControleRastreabilidade1::PreencheListaDesclassificacao() { naoConstruido("PreencheListaDesclassificacao"); }

bool TF_PontoControleRastreabilidade1::motivoDesclassificacaoAtivo(const QString&)
{
    naoConstruido("motivoDesclassificacaoAtivo");
    return false;
}

// --- attributes -----------------------------------------------------------------------------------
void TF_PontoControleRastreabilidade1::EntradaTipificacao() { naoConstruido("EntradaTipificacao"); }
void TF_PontoControleRastreabilidade1::EntradaSexo() { naoConstruido("EntradaSexo"); }
void TF_PontoControleRastreabilidade1::EntradaIdade() { naoConstruido("EntradaIdade"); }
void TF_PontoControleRastreabilidade1::EntradaRaca() { naoConstruido("EntradaRaca"); }
void TF_PontoControleRastreabilidade1::EntradaDesclassificacao() { naoConstruido("EntradaDesclassificacao"); }
void TF_PontoControleRastreabilidade1::EntradaGenero() { naoConstruido("EntradaGenero"); }
void TF_PontoControleRastreabilidade1::EntradaCarimbo() { naoConstruido("EntradaCarimbo"); }
void TF_PontoControleRastreabilidade1::EntradaQualidade() { naoConstruido("EntradaQualidade"); }
void TF_PontoControleRastreabilidade1::BuscaFaixaIdade() { naoConstruido("BuscaFaixaIdade"); }
void TF_PontoControleRastreabilidade1::CapturaRaca() { naoConstruido("CapturaRaca"); }
void TF_PontoControleRastreabilidade1::CapturaGenero() { naoConstruido("CapturaGenero"); }
void TF_PontoControleRastreabilidade1::CapturaTipificacao() { naoConstruido("CapturaTipificacao"); }
void TF_PontoControleRastreabilidade1::CapturaQualidade() { naoConstruido("CapturaQualidade"); }
void TF_PontoControleRastreabilidade1::CapturaCarimbo() { naoConstruido("CapturaCarimbo"); }
void TF_PontoControleRastreabilidade1::SaidaRaca() { naoConstruido("SaidaRaca"); }
void TF_PontoControleRastreabilidade1::SaidaGenero() { naoConstruido("SaidaGenero"); }
void TF_PontoControleRastreabilidade1::SaidaTipificacao() { naoConstruido("SaidaTipificacao"); }
void TF_PontoControleRastreabilidade1::SaidaQualidade() { naoConstruido("SaidaQualidade"); }
void TF_PontoControleRastreabilidade1::pesquisaCaixa(QObject*, const QString&) { naoConstruido("pesquisaCaixa"); }
void TF_PontoControleRastreabilidade1::escolheRacaPorCodigo(qint64) { naoConstruido("escolheRacaPorCodigo"); }
void TF_PontoControleRastreabilidade1::escolheTipificacaoPorId(qint64) { naoConstruido("escolheTipificacaoPorId"); }
void TF_PontoControleRastreabilidade1::escolheQualidadePorId(qint64) { naoConstruido("escolheQualidadePorId"); }
void TF_PontoControleRastreabilidade1::escolheGeneroPorId(qint64) { naoConstruido("escolheGeneroPorId"); }
void TF_PontoControleRastreabilidade1::MarcaDesclassificacaoManual() { naoConstruido("MarcaDesclassificacaoManual"); }

// --- eligibility ----------------------------------------------------------------------------------
void TF_PontoControleRastreabilidade1::AvaliaSexo() { naoConstruido("AvaliaSexo"); }
void TF_PontoControleRastreabilidade1::AvaliaIdade() { naoConstruido("AvaliaIdade"); }
void TF_PontoControleRastreabilidade1::PintaAnomalias() { naoConstruido("PintaAnomalias"); }

// --- confirm, labels, outside service -------------------------------------------------------------

} // namespace korim
