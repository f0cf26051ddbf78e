/*
 * Tests how PacoteLeitura cuts a serial byte stream into readings between a start and an end text.
 * Each alimentar call takes one arrival and returns the readings it completes, while an unfinished
 * one waits inside for the next call. A reading with control bytes counts as noise and replaces
 * the others of its arrival.
 */
#include "peripherals/pacote_leitura.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace korim;

namespace {
// chegadas holds the bytes split as the port might deliver them; leituras is what all arrivals
// together must give, in order.
struct Caso {
    const char* nome;
    QByteArray inicio;
    QByteArray fim;
    QByteArrayList chegadas;
    QByteArrayList leituras;
};
} // namespace

TEST(PerifPacoteLeitura, CortaLeiturasEntreInicioEFim) {
    const QByteArray stx("\x02");
    const QByteArray cr("\r");
    const QByteArray crlf("\r\n");
    // In the split start case the "<" ending "xx<" is held back and joins the "<" of "<ABC>"; the
    // reading then waits for the second ">" and gives "ABC". With an empty end text an arrival
    // lacking the start text, "CD", is dropped. In the noise case A1 and B2 are lost and just the
    // first noisy reading, two NULs, comes out.
    const QList<Caso> casos{
        {"inteira", stx, cr, {stx + "123456\r"}, {"123456"}},
        {"em pedacos", stx, cr, {stx + "12", "34", "56", "\r"}, {"123456"}},
        {"inicio partido entre chegadas", "<<", ">>", {"xx<", "<ABC>", ">"}, {"ABC"}},
        {"fim partido entre chegadas", stx, crlf, {stx + "A\r", "\n"}, {"A"}},
        {"duas numa chegada", stx, cr, {stx + "A1\r" + stx + "B2\r"}, {"A1", "B2"}},
        {"uma e meia, depois o resto", stx, cr, {stx + "A\r" + stx + "B", "C\r"}, {"A", "BC"}},
        {"lixo antes do inicio", stx, cr, {"lixo" + stx + "A\r"}, {"A"}},
        {"lixo entre leituras", stx, cr, {stx + "A\rxyz" + stx + "B\r"}, {"A", "B"}},
        {"sem fim nao entrega", stx, cr, {stx + "A", "BC"}, {}},
        {"inicio vazio", "", crlf, {"A\r\nB\r", "\n"}, {"A", "B"}},
        {"inicio igual ao fim", "#", "#", {"#A##B#"}, {"A", "B"}},
        {"fim vazio: cada chegada e uma leitura", stx, "", {stx + "AB", "CD", stx + "EF"}, {"AB", "EF"}},
        {"sem textos", "", "", {"ABC", "DE"}, {"ABC", "DE"}},
        {"leitura vazia descartada", stx, cr, {stx + "\r" + stx + "A\r"}, {"A"}},
        {"bytes de controle na leitura",
         stx,
         cr,
         {stx + QByteArray("A\0B", 3) + "\r"},
         {QByteArray("A\0B", 3)}},
        // Noise: a reading with control bytes takes the readings of its arrival with it.
        {"ruido leva as leituras da mesma chegada",
         stx,
         cr,
         {stx + "A1\r" + stx + QByteArray("\0\0", 2) + "\r" + stx + "B2\r" + stx + "\x01\r"},
         {QByteArray("\0\0", 2)}},
        {"leitura comecada no ruido tambem e ruido", stx, cr, {stx + "\x01\r" + stx + "12", "3\r"}, {"\x01"}},
        {"chegada limpa depois do ruido", stx, cr, {stx + "\x01\r", stx + "123\r"}, {"\x01", "123"}},
        {"brancos nas pontas nao sao ruido", "", cr, {"A\r\nB \r\t\n"}, {"A", "\nB "}},
        {"estouro do limite e ruido", "", cr, {"A\r" + QByteArray(PacoteLeitura::kLimite + 1, 'x')}, {}},
        {"novo inicio recomeca a leitura", stx, cr, {stx + "lixo", stx + "123\r"}, {"123"}},
        {"novo inicio na mesma chegada", stx, cr, {stx + "12" + stx + "345\r"}, {"345"}},
    };
    for (const Caso& c : casos) {
        // A new object per case, so no half reading carries over into the next.
        PacoteLeitura corte;
        corte.definirInicio(c.inicio);
        corte.definirFim(c.fim);
        QByteArrayList lidas;
        for (const QByteArray& chegada : c.chegadas)
            lidas += corte.alimentar(chegada);
        EXPECT_EQ(lidas, c.leituras) << c.nome;
    }
}

TEST(PerifPacoteLeitura, LeituraSemFimQueExcedeOLimiteEDescartada) {
    PacoteLeitura corte;
    corte.definirFim("\r");
    EXPECT_TRUE(corte.alimentar(QByteArray(PacoteLeitura::kLimite + 1, 'x')).isEmpty());
    // One byte over the limit empties the buffer at once, so the next reading is "B" with no x
    // before it.
    EXPECT_EQ(corte.pendentes(), 0);
    EXPECT_EQ(corte.alimentar("B\r"), QByteArrayList{"B"});
}

TEST(PerifPacoteLeitura, TrocarOsTextosEsqueceLeituraPelaMetade) {
    PacoteLeitura corte;
    corte.definirInicio("\x02");
    corte.definirFim("\r");
    EXPECT_TRUE(corte
                    .alimentar("\x02"
                               "ABC")
                    .isEmpty());
    corte.definirFim("\n");
    // The leading "\n" is the new end text. Had the half reading "ABC" been kept, it would end
    // here and come out before "D".
    EXPECT_EQ(corte.alimentar("\n\x02"
                              "D\n"),
              QByteArrayList{"D"});
}

// 16 MiB of random bytes in reader-sized arrivals, framed by STX and CR as the station's reader is:
// nothing that comes out could pass for a reading, and the reader's next packet comes through.
TEST(PerifPacoteLeitura, EnxurradaDeBytesAleatoriosNaoViraLeitura) {
    PacoteLeitura corte;
    corte.definirInicio("\x02");
    corte.definirFim("\r");
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator aleatorio(20261215);
    QByteArray chegada(4096, '\0');
    qsizetype entregues = 0;
    for (int i = 0; i < 16 * 256; ++i) {
        // fillRange counts 32-bit words, hence 4096 / 4 = 1024 to fill the whole arrival.
        aleatorio.fillRange(reinterpret_cast<quint32*>(chegada.data()), chegada.size() / 4);
        const QByteArrayList lidas = corte.alimentar(chegada);
        // Noise reduces an arrival to a single reading, so the station is not flooded with one
        // error per fragment.
        ASSERT_LE(lidas.size(), 1);
        for (const QByteArray& lida : lidas)
            ASSERT_TRUE(PacoteLeitura::ehRuido(lida)) << lida.toHex().toStdString();
        entregues += lidas.size();
    }
    EXPECT_GT(entregues, 0); // the station gets to say what went wrong
    // The random bytes may end inside a reading; the STX here starts afresh, so the digits come
    // out with nothing before them.
    EXPECT_EQ(corte.alimentar("\x02"
                              "105350012345678\r"),
              QByteArrayList{"105350012345678"});
    // Sixteen megabytes of NUL bytes: one refusable reading per arrival at most, then a good read.
    for (int i = 0; i < 16 * 256; ++i)
        ASSERT_LE(corte.alimentar(QByteArray(4096, '\0')).size(), 1);
    EXPECT_EQ(corte.alimentar("\x02"
                              "105350087654321\r"),
              QByteArrayList{"105350087654321"});
}
