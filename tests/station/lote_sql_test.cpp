/*
 * Checks the SQL texts of the lot queries as plain strings, without running them: the lot search
 * is built once per dialect, and fragments show where the Oracle and PostgreSQL forms, or the
 * search, schedule and single-lot forms, differ.
 */
#include "module/dialeto.h"
#include "station/lote_sql.h"

#include <gtest/gtest.h>

using namespace korim;

TEST(TextosLote, FormaOracleEPostgres) {
    const DialetoOracle oracle;
    const DialetoPostgres postgres;
    const QString o = sql::pesquisaLote(oracle);
    EXPECT_TRUE(o.startsWith(QStringLiteral("SELECT /*PRG #8445*/ ")));
    EXPECT_TRUE(o.contains(
        QStringLiteral("SUBSTR(KORIM_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) CURRAL")));
    EXPECT_TRUE(o.contains(QStringLiteral(
        "KORIM_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, X.ID_LOTE_ABATE)")));
    EXPECT_TRUE(o.contains(QStringLiteral(
        "KORIM_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE)")));
    const QString p = sql::pesquisaLote(postgres);
    // The Oracle text contains this fragment too, so it cannot tell the dialects apart; the next
    // check does, by ruling out the KORIM_PEC prefix on package calls.
    EXPECT_TRUE(p.contains(QStringLiteral("PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE)")));
    EXPECT_FALSE(p.contains(QStringLiteral("KORIM_PEC.PKG_")));

    // Only the schedule form numbers the day; only the single-lot form counts every date.
    EXPECT_TRUE(sql::loteAbateAutomaticoEscala(oracle).contains(QStringLiteral("SEQUENCIA_LIDA")));
    EXPECT_FALSE(sql::pesquisaLote(oracle).contains(QStringLiteral("SEQUENCIA_LIDA")));
    EXPECT_FALSE(sql::loteAbate(oracle).contains(QStringLiteral(":DATA_ABATE")));
    EXPECT_TRUE(sql::loteAbate(oracle).contains(QStringLiteral("L.ID_LOTE_ABATE = :ID_LOTE_ABATE")));

    // Compared whole, so even the three spaces before FROM must match.
    EXPECT_EQ(sql::legendaIdade(),
              QStringLiteral("SELECT /*PRG #8445*/ (I.CODIGO_IDADE || ' - ' || I.DESCRICAO) LEGENDA   FROM "
                             "KORIM_PEC.IDADE I ORDER BY I.MESES_INICIO"));
}
