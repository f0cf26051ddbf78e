#include "peripherals/pacote_leitura.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

using namespace korim;

namespace {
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
    };
    for (const Caso& c : casos) {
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
    EXPECT_EQ(corte.alimentar("\n\x02"
                              "D\n"),
              QByteArrayList{"D"});
}
