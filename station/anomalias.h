#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <vector>

namespace korim {

// Reason codes of the fixed anomaly items, seeded with the station parameters.
namespace motivo {
inline QString dia() {
    return QStringLiteral("B#D.I.A.");
}
inline QString sexo() {
    return QStringLiteral("S#D.I.A.");
}
inline QString idade() {
    return QStringLiteral("I#D.I.A.");
}
inline QString raca() {
    return QStringLiteral("R#D.I.A.");
}
inline QString sexoRecebimento() {
    return QStringLiteral("S#RECEB");
}
} // namespace motivo

// The lot's texts that stand in the ear-tag field for an animal without a usable tag.
struct TSiglaRastreabilidade {
    QString NR = QStringLiteral("NR");       // not traced
    QString SB = QStringLiteral("SB");       // without ear tag
    QString SB_EX = QStringLiteral("SB-EX"); // without ear tag, still exportable
};

// The lot's destination (market) as it stands after any downgrade, with its chronology rule.
struct TDestino {
    QVariant siglaDestinoAbate;
    QVariant exigenciaCronologia; // 1: the destination enforces the chronology rule
    QVariant mesMinimoCronologia;
    QVariant mesMaximoCronologia;
    QVariant motivoDesclassCronologia;
    QVariant siglaDestinoRebaixada;
};

// Animal counts of the lot's transit documents.
struct TGta {
    qint32 qtdMacho = 0;
    qint32 qtdFemea = 0;
    QVariant faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, faixa5_m,
        faixa5_f;
    double qtdDIAGTA = 0.0;
};

struct TAnomaliaItem {
    QString siglaMotivo;            // reason code (MOTIVO_DESCLASSIFICACAO.SIGLA)
    bool validar = false;           // the lot's destination disqualifies for this reason
    bool desclassificado = false;   // the animal shows the anomaly
    QString resultadoClassificacao; // classification the anomaly imposes (pre-slaughter items)
};

using TListaPreAbate = std::vector<TAnomaliaItem>;

struct TAnomalia {
    QString formaClassificacao; // "DIA" when the destination counts the document anomaly, else "GTA"
    TListaPreAbate preAbate;
    TAnomaliaItem DIA;
    TAnomaliaItem sexo;
    TAnomaliaItem idade;
    TAnomaliaItem raca;
    TAnomaliaItem cronologia;
    bool validarPreAbate = false;
    bool desclassificadoPreAbate = false;
    bool desclassificadoCanaleta = false;
    TAnomaliaItem sexoRecebimento;
};

} // namespace korim
