/*
 * Turns head counts into consecutive number ranges, finds the lot that holds a number, and lets
 * two settings choose the numbering mode. It works on plain values only, so callers supply the
 * highest number already registered.
 */
#include "station/sequencia_abate.h"

#include "module/nulavel.h"

namespace korim {

std::vector<FaixaSequencia> faixasDaEscala(const std::vector<qint64>& quantidades) {
    std::vector<FaixaSequencia> faixas;
    faixas.reserve(quantidades.size());
    qint64 acumulado = 0;
    for (const qint64 quantidade : quantidades) {
        acumulado += quantidade;
        // Counts 3, 0, 2 give 1-3, 4-3 and 4-5; the inverted range of an empty lot contains no
        // number but keeps positions aligned with the schedule.
        faixas.push_back({acumulado - quantidade + 1, acumulado});
    }
    return faixas;
}

int loteDaSequencia(const std::vector<FaixaSequencia>& faixas, qint64 sequencia) {
    for (std::size_t i = 0; i < faixas.size(); ++i)
        if (faixas[i].contem(sequencia))
            return static_cast<int>(i);
    return -1;
}

ModoSequencia modoSequencia(const QVariant& buscaSequenciaRastreabilidade,
                            const QVariant& tipoSequenciaAbate) {
    const bool porEmpresa = igual(tipoSequenciaAbate, QVariant(QStringLiteral("E")));
    // A null switch equals no number, 0 included: it is on, as 1 is.
    const bool faixaDoLote =
        ehNulo(buscaSequenciaRastreabilidade) || comoDouble(buscaSequenciaRastreabilidade) != 0.0;
    // Without "E" the range switch has no effect.
    if (porEmpresa && faixaDoLote)
        return ModoSequencia::FaixaDoLote;
    return porEmpresa ? ModoSequencia::PorEmpresa : ModoSequencia::TodasEmpresas;
}

qint64 proximaSequenciaDoLote(qint64 maiorRegistradaNoLote, qint64 inicioDaFaixa) {
    // Zero means none registered: with a range starting at 41, 0 gives 41 and 45 gives 46.
    return maiorRegistradaNoLote != 0 ? maiorRegistradaNoLote + 1 : inicioDaFaixa;
}

qint64 empresaDaNumeracao(const QVariant& tipoSequenciaAbate, qint64 empresa) {
    return igual(tipoSequenciaAbate, QVariant(QStringLiteral("E"))) ? empresa : 0;
}

} // namespace korim
