// Operations of the window that are not built yet: identification, attributes, eligibility, confirm,
// labels and the outside service. Each one does nothing but say so once, so the screen runs without
// them and nothing pretends to have been done. Each moves to a file of its own when it is built.
#include "station/tf_ponto_controle.h"

#include <QDebug>
#include <QSet>

namespace korim {

namespace {
[[maybe_unused]] void naoConstruido(const char* operacao) {
    static QSet<QByteArray> avisadas;
    if (avisadas.contains(operacao))
        return;
    avisadas.insert(operacao);
    qWarning("TF_PontoControleRastreabilidade1::%s ainda não foi construída", operacao);
}
} // namespace

// --- identification: tf_ponto_controle_identificacao*.cpp ---------------------------------------

// --- attributes and eligibility: tf_ponto_controle_atributos.cpp, tf_ponto_controle_elegibilidade.cpp

// --- confirm and outside service: tf_ponto_controle_confirma*.cpp

} // namespace korim
