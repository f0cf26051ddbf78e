/*
 * Goes through the anomalies of a registration in fixed steps, a to i, and appends a row for each
 * one that applies, so the order of the steps is the order of the rows. Questions about the
 * destination go through the supplied callback, and the registration is only read. An animal
 * without an ear tag skips the DIA, sex, age, breed and pre-slaughter items, but still gets those
 * for reception sex, chronology and manual reasons.
 */
#include "station/historico_anomalias.h"

#include "module/nulavel.h"
#include "station/elegibilidade.h"

namespace korim {

std::vector<LinhaHistoricoAnomalia> HistoricoAnomalias(const TRegistroAbate& r,
                                                       const TSiglaRastreabilidade& siglas,
                                                       const QStringList& motivosMarcados,
                                                       const ConsultaMotivoDestino& motivoDestino) {
    const QString cal = QStringLiteral("CAL");
    const QString ne = QStringLiteral("NE");
    const TAnomalia& a = r.anomalias;
    const bool semBrinco = ehAnimalSemBrinco(r.numeroBrinco, siglas);
    // A reason without an answer for the destination is null, which does not equal 1 and so does
    // not disqualify.
    const auto desclassifica = [&](const QString& sigla) { return igual(motivoDestino(sigla), 1); };
    std::vector<LinhaHistoricoAnomalia> linhas;
    const auto item = [&](const TAnomaliaItem& i, bool tambemSemBrinco) {
        if (conta(i) && (tambemSemBrinco || !semBrinco))
            linhas.push_back({r.resultadoClassificacao, i.siglaMotivo, cal});
    };

    item(a.DIA, false); // a
    const QString brinco = comoTexto(r.numeroBrinco);
    // The row carries the reason SB even when the tag reads SB_EX, and its result is NE whatever
    // the classification of the registration.
    if (a.DIA.desclassificado && !ehNulo(r.numeroBrinco) && (brinco == siglas.SB || brinco == siglas.SB_EX) &&
        r.Gta.qtdDIAGTA > 0 && desclassifica(siglas.SB))
        linhas.push_back({QVariant(ne), siglas.SB, cal}); // b
    item(a.sexo, false);                                  // c
    item(a.sexoRecebimento, true);                        // d
    item(a.idade, false);                                 // e
    if (conta(a.cronologia))
        linhas.push_back({QVariant(a.cronologia.resultadoClassificacao), a.cronologia.siglaMotivo, cal}); // f
    item(a.raca, false);                                                                                  // g
    if (a.desclassificadoCanaleta) {                                                                      // h
        for (const QString& motivoMarcado : motivosMarcados) {
            // An invalid value means the destination has no row for the reason, and the reason is
            // left out. Otherwise 1 gives NE and any other answer, such as 0, gives EX.
            const QVariant d = motivoDestino(motivoMarcado);
            if (!d.isValid())
                continue;
            linhas.push_back({QVariant(igual(d, 1) ? ne : QStringLiteral("EX")), motivoMarcado, cal});
        }
    }
    if (a.desclassificadoPreAbate && a.validarPreAbate && !semBrinco) { // i
        // Each item is asked about separately, so one registration can add several CUR rows or
        // none.
        for (const TAnomaliaItem& p : a.preAbate)
            if (desclassifica(p.siglaMotivo))
                linhas.push_back({QVariant(p.resultadoClassificacao), p.siglaMotivo, QStringLiteral("CUR")});
    }
    return linhas;
}

} // namespace korim
