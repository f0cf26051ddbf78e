#pragma once

#include <QVariant>
#include <QtGlobal>
#include <vector>

namespace korim {

// The slaughter schedule numbers the animals of the day consecutively, lot after lot in schedule
// order: a lot of N heads takes the N numbers after those of the lots before it.
struct FaixaSequencia {
    qint64 minima = 0; // first number of the lot (MINIMA_SEQ)
    qint64 maxima = 0; // last number of the lot (MAXIMA_SEQ_LOTE)
    bool contem(qint64 sequencia) const { return sequencia >= minima && sequencia <= maxima; }
};

// Ranges for head counts given in schedule order (a null or missing count is 0 heads).
std::vector<FaixaSequencia> faixasDaEscala(const std::vector<qint64>& quantidades);

// Position of the first lot whose range holds the sequence, or -1.
int loteDaSequencia(const std::vector<FaixaSequencia>& faixas, qint64 sequencia);

// How the next slaughter sequence is numbered.
enum class ModoSequencia {
    FaixaDoLote,   // the lot's reserved range of the schedule
    PorEmpresa,    // one numbering per company and date
    TodasEmpresas, // one numbering per date across companies
};

ModoSequencia modoSequencia(const QVariant& buscaSequenciaRastreabilidade,
                            const QVariant& tipoSequenciaAbate);

// Per-lot range: after the lot's last registered number, or the start of its range when it has none.
qint64 proximaSequenciaDoLote(qint64 maiorRegistradaNoLote, qint64 inicioDaFaixa);
// Per date: after the highest number registered on the date (0 when none).
inline qint64 proximaSequenciaDaData(qint64 maiorRegistradaNaData) {
    return maiorRegistradaNaData + 1;
}

// Company whose registrations share one numbering: the company itself, or 0 for all companies.
qint64 empresaDaNumeracao(const QVariant& tipoSequenciaAbate, qint64 empresa);

} // namespace korim
