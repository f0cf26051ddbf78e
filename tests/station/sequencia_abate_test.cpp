#include "station/sequencia_abate.h"

#include <gtest/gtest.h>

using namespace korim;

TEST(SequenciaAbate, FaixasConsecutivasNaOrdemDaEscala) {
    struct Caso {
        std::vector<qint64> quantidades;
        qint64 sequencia;
        int lote; // -1: no lot holds it
    };
    const Caso casos[] = {
        {{10, 5}, 13, 1}, // 12 registered: the 13th animal belongs to the second lot (11 to 15)
        {{10, 5}, 1, 0},  // first animal of the day
        {{10, 5}, 10, 0}, // last of the first lot
        {{10, 5}, 11, 1}, // first of the second
        {{10, 5}, 15, 1}, {{10, 5}, 16, -1}, // past the day's schedule
        {{0, 5}, 1, 1},                      // a lot without heads holds no number
        {{}, 1, -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(loteDaSequencia(faixasDaEscala(c.quantidades), c.sequencia), c.lote)
            << "sequencia " << c.sequencia;

    const auto faixas = faixasDaEscala({10, 5, 7});
    ASSERT_EQ(faixas.size(), 3u);
    EXPECT_EQ(faixas[1].minima, 11);
    EXPECT_EQ(faixas[1].maxima, 15);
    EXPECT_EQ(faixas[2].minima, 16);
    EXPECT_EQ(faixas[2].maxima, 22);
}

TEST(SequenciaAbate, ModoEProximoNumero) {
    const QVariant e(QStringLiteral("E"));
    EXPECT_EQ(modoSequencia(QVariant(1), e), ModoSequencia::FaixaDoLote);
    EXPECT_EQ(modoSequencia(QVariant(0), e), ModoSequencia::PorEmpresa);
    EXPECT_EQ(modoSequencia(QVariant(), e), ModoSequencia::FaixaDoLote); // null is not 0
    EXPECT_EQ(modoSequencia(QVariant(1), QVariant(QStringLiteral("G"))), ModoSequencia::TodasEmpresas);
    EXPECT_EQ(modoSequencia(QVariant(1), QVariant()), ModoSequencia::TodasEmpresas);

    EXPECT_EQ(empresaDaNumeracao(e, 7), 7);
    EXPECT_EQ(empresaDaNumeracao(QVariant(), 7), 0);

    // A lot with registrations continues after its last one; otherwise it starts its range.
    EXPECT_EQ(proximaSequenciaDoLote(0, 11), 11);
    EXPECT_EQ(proximaSequenciaDoLote(13, 11), 14);
    EXPECT_EQ(proximaSequenciaDaData(0), 1);
    EXPECT_EQ(proximaSequenciaDaData(12), 13);
}
