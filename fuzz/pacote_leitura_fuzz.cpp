// The reader's framing against any byte stream cut into any chunks.
//
// Input: one byte giving the start and end texts' lengths (0-3 each), those texts, then chunks,
// each a length byte followed by that many bytes.
#include "fuzz/exige.h"
#include "peripherals/pacote_leitura.h"

#include <cstdint>
#include <cstdlib>

using korim::PacoteLeitura;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    QByteArrayView resto(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    if (resto.isEmpty())
        return 0;
    const qsizetype nInicio = qMin(qsizetype(resto[0] & 0x03), resto.size() - 1);
    const qsizetype nFim = qMin(qsizetype((resto[0] >> 2) & 0x03), resto.size() - 1 - nInicio);
    const QByteArray inicio = resto.sliced(1, nInicio).toByteArray();
    const QByteArray fim = resto.sliced(1 + nInicio, nFim).toByteArray();
    resto = resto.sliced(1 + nInicio + nFim);

    PacoteLeitura pacote;
    pacote.definirInicio(inicio);
    pacote.definirFim(fim);
    while (!resto.isEmpty()) {
        const qsizetype n = qMin(qsizetype(uchar(resto[0])), resto.size() - 1);
        const QByteArrayView chegada = resto.sliced(1, n);
        resto = resto.sliced(1 + n);

        const QList<QByteArray> leituras = pacote.alimentar(chegada);
        bool ruido = false;
        for (const QByteArray& leitura : leituras) {
            exige(!leitura.isEmpty());
            // A reading ends where its end text first shows.
            exige(fim.isEmpty() || !leitura.contains(fim));
            ruido = ruido || PacoteLeitura::ehRuido(leitura);
        }
        // Noise yields one reading at most, never good readings mixed with it.
        exige(!ruido || leituras.size() == 1);
        exige(pacote.pendentes() <= PacoteLeitura::kLimite);
    }
    pacote.limpar();
    exige(pacote.pendentes() == 0);
    return 0;
}
