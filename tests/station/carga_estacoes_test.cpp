// Stations in processes of their own on one lot, all confirming at once: every animal registered on
// its first confirm, no error shown, no sequence, document or badge twice on the date, no gap.
#include "bench/carga_estacoes.h"

#include <gtest/gtest.h>

using namespace korim::teste;

TEST(CargaEstacoes, QuatroEstacoesNumLoteSemCorrida) {
    BancoTeste banco;
    const QStringList brincos = preparaCarga(banco, 4 * 20);
    const ResultadoCarga r = executaCarga(banco, QStringLiteral(KORIM_ESTACAO_CONFIRMA), brincos, 4, 20);
    SCOPED_TRACE(r.texto().toStdString() + "\n" + r.mensagensErro.join(u'\n').toStdString());
    EXPECT_EQ(r.confirmacoes, 80);
    EXPECT_EQ(r.confirmadas, 80);
    EXPECT_EQ(r.errosMostrados, 0);
    EXPECT_EQ(r.registrados, 80);
    EXPECT_EQ(r.sequenciasRepetidas, 0);
    EXPECT_EQ(r.documentosRepetidos, 0);
    EXPECT_EQ(r.crachasRepetidos, 0);
    EXPECT_EQ(r.lacunas, 0);
}
