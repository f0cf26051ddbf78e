#include "module/consulta.h"
#include "module/global_library.h"
#include "station/lote_sql.h"
#include "tests/station/cenario_abate.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace korim;

namespace {

// The downgrade function as it was before its filters were split; the current one must answer the
// same for every lot and document.
const char* const kFuncaoAnterior = R"SQL(
CREATE FUNCTION public.procedencia_anterior(p_id_dia numeric, p_id_gta numeric,
                                                                        p_id_lote_abate numeric) RETURNS numeric
  LANGUAGE sql STABLE AS $$
  WITH lote AS (
    SELECT l.id_lote_abate, d.id_destino_abate, d.id_destino_rebaixamento
      FROM korim_pec.lote_abate l JOIN korim_pec.destino_abate d ON d.id_destino_abate = l.id_destino_abate
     WHERE l.id_lote_abate = p_id_lote_abate),
  gtas AS (
    SELECT g.id_gta FROM lote
      JOIN korim_pec.lote_abate_curral c ON c.id_lote_abate = lote.id_lote_abate
      JOIN korim_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
      JOIN korim_pec.gta g ON g.id_recebimento_gado = i.id_recebimento_gado
    UNION
    SELECT g.id_gta FROM lote JOIN korim_pec.gta g ON g.id_lote_abate = lote.id_lote_abate)
  SELECT lote.id_destino_rebaixamento FROM lote
   WHERE EXISTS (
     SELECT 1 FROM korim_pec.historico_anomalia_gta h
       JOIN korim_pec.destino_abate_motivo dm ON dm.motivo_desclassificacao = h.motivo_desclassificacao
      WHERE dm.id_destino_abate = lote.id_destino_abate AND dm.desclassifica = 1
        AND h.id_gta IN (SELECT id_gta FROM gtas)
        AND (COALESCE(p_id_gta, 0) = 0 OR h.id_gta = p_id_gta))
      OR EXISTS (
     SELECT 1 FROM korim_pec.historico_anomalia_dia h
       JOIN korim_pec.dia dd ON dd.id_dia = h.id_dia
       JOIN korim_pec.destino_abate_motivo dm ON dm.motivo_desclassificacao = h.motivo_desclassificacao
      WHERE dm.id_destino_abate = lote.id_destino_abate AND dm.desclassifica = 1
        AND dd.id_gta IN (SELECT id_gta FROM gtas)
        AND (COALESCE(p_id_dia, 0) = 0 OR h.id_dia = p_id_dia));
$$;
)SQL";

// Lots reaching their documents by reception and directly, anomalies that disqualify, that are
// listed without disqualifying and that belong to another destination, documents of no lot.
//   lot 1 (UE -> LISTA): document 1 with VACINA, identification 1001 with B#D.I.A.
//   lot 3 (UE): direct document 3, identification 3001 with S#D.I.A.
//   lot 4 (UE): direct document 4 with R#D.I.A. (listed, not disqualifying), 4001 with CONTUSAO
//   lot 5 (the type-X UE, no downgrade): direct document 5 with CONTUSAO
//   lot 6 (no destination): direct document 6 with VACINA
//   lot 7 (UE): direct document 7 with SB, identification 7001 clean
//   document 8 of no lot with VACINA, identification 8001 with S#D.I.A.
void criaAnomalias(const teste::BancoTeste& banco) {
    banco.admin(QStringLiteral(R"SQL(
INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, rastreado, id_destino_abate) VALUES
  (3, 1, 103, CURRENT_DATE - 1, 2, 1, 1), (4, 1, 104, CURRENT_DATE - 1, 3, 1, 1), (5, 1, 105, CURRENT_DATE - 1, 4, 1, 2),
  (6, 1, 106, CURRENT_DATE - 1, 5, 1, NULL), (7, 1, 107, CURRENT_DATE - 1, 6, 1, 1);
INSERT INTO korim_pec.gta (id_gta, numero_gta, id_lote_abate) VALUES
  (3, 'G3', 3), (4, 'G4', 4), (5, 'G5', 5), (6, 'G6', 6), (7, 'G7', 7), (8, 'G8', NULL);
INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta) VALUES
  (3001, '105350030000001', 3), (4001, '105350040000001', 4), (7001, '105350070000001', 7), (8001, '105350080000001', 8);
INSERT INTO korim_pec.historico_anomalia_gta (id_historico_anomalia_gta, id_gta, motivo_desclassificacao) VALUES
  (1, 1, 'VACINA'), (2, 4, 'R#D.I.A.'), (3, 5, 'CONTUSAO'), (4, 6, 'VACINA'), (5, 7, 'SB'), (6, 8, 'VACINA');
INSERT INTO korim_pec.historico_anomalia_dia (id_historico_anomalia_dia, id_dia, motivo_desclassificacao) VALUES
  (1, 1001, 'B#D.I.A.'), (2, 3001, 'S#D.I.A.'), (3, 4001, 'CONTUSAO'), (4, 8001, 'S#D.I.A.');
)SQL"));
}

class RebaixamentoDoLote : public teste::TesteComBanco {
protected:
    void SetUp() override {
        teste::criaCenarioAbate(banco);
        criaAnomalias(banco);
        banco.admin(QString::fromUtf8(kFuncaoAnterior));
        // Counts the function's calls in the station's own session.
        banco.admin(QStringLiteral("ALTER DATABASE \"%1\" SET track_functions = 'all'").arg(banco.nome()));
        teste::TesteComBanco::SetUp();
    }
};

} // namespace

TEST_F(RebaixamentoDoLote, MesmaRespostaQueAFuncaoAnterior) {
    const QString casos = QStringLiteral(
        "FROM unnest(ARRAY[1, 2, 3, 4, 5, 6, 7, 999]::numeric[]) lote, "
        "unnest(ARRAY[NULL, 0, 1001, 1002, 2001, 3001, 4001, 7001, 8001, 999999]::numeric[]) dia, "
        "unnest(ARRAY[NULL, 0, 1, 2, 3, 4, 5, 6, 7, 8, 999]::numeric[]) gta");
    const QString atual =
        QStringLiteral("pkg_historico_anomalia_dia.retorna_proxima_procedencia(dia, gta, lote)");
    const QString anterior = QStringLiteral("public.procedencia_anterior(dia, gta, lote)");

    EXPECT_EQ(
        banco
            .adminValor(
                QStringLiteral("SELECT count(*) %1 WHERE %2 IS DISTINCT FROM %3").arg(casos, atual, anterior))
            .toInt(),
        0)
        << banco
               .adminValor(QStringLiteral("SELECT string_agg(format('lote %s dia %s gta %s: %s/%s', lote, "
                                          "dia, gta, %2, %3), '; ') "
                                          "%1 WHERE %2 IS DISTINCT FROM %3")
                               .arg(casos, atual, anterior))
               .toString()
               .toStdString();

    // The fixture reaches both answers through each kind of document.
    struct Caso {
        const char* chamada;
        const char* esperado;
    } const esperados[] = {
        {"(0, 0, 1)", "3"},      {"(NULL, NULL, 1)", "3"}, {"(1001, 999, 1)", "3"}, {"(1002, 2, 1)", ""},
        {"(0, 0, 3)", "3"},      {"(3001, 999, 3)", "3"},  {"(8001, 999, 3)", ""},  {"(0, 0, 4)", ""},
        {"(0, 0, 5)", ""},       {"(0, 0, 6)", ""},        {"(0, 0, 7)", "3"},      {"(7001, 999, 7)", ""},
        {"(999999, 7, 7)", "3"}, {"(999999, 8, 7)", ""},   {"(0, 0, 999)", ""},
    };
    for (const Caso& c : esperados)
        EXPECT_EQ(
            banco
                .adminValor(
                    QStringLiteral(
                        "SELECT COALESCE(pkg_historico_anomalia_dia.retorna_proxima_procedencia%1::text, '')")
                        .arg(QLatin1String(c.chamada)))
                .toString(),
            QLatin1String(c.esperado))
            << c.chamada;
}

// The lot statements call the downgrade once per lot they return.
TEST_F(RebaixamentoDoLote, UmaChamadaPorLote) {
    struct Forma {
        const char* nome;
        QString texto;
        std::vector<std::pair<const char*, QVariant>> binds;
        int lotes;
    } const formas[] = {
        {"lote", sql::loteAbate(db->dialeto()), {{"ID_LOTE_ABATE", 1}}, 1},
        {"pesquisa",
         sql::pesquisaLote(db->dialeto()),
         {{"DATA_ABATE", QDate::currentDate().addDays(-1)}, {"EMPRESA", 1}},
         5},
        {"escala",
         sql::loteAbateAutomaticoEscala(db->dialeto()),
         {{"EMPRESA", 1}, {"DATA_ABATE", QDate::currentDate().addDays(-1)}, {"EMPRESA_SEQUENCIA", 0}},
         5},
    };
    // The session's count holds what it has not yet reported; inside one transaction it only grows.
    auto contagem = [this] {
        Consulta c(db->DBXConnection());
        c.executar(QStringLiteral("SELECT COALESCE(pg_stat_get_xact_function_calls("
                                  "'pkg_historico_anomalia_dia.retorna_proxima_procedencia'::regproc), 0)"));
        EXPECT_TRUE(c.proximo());
        return c.valor(0).toInt();
    };
    for (const Forma& f : formas) {
        Consulta transacao(db->DBXConnection());
        transacao.executar(QStringLiteral("BEGIN"));
        const int antes = contagem();
        Consulta q(db->DBXConnection());
        q.preparar(f.texto);
        for (const auto& [nome, valor] : f.binds)
            q.vincular(QLatin1String(nome), valor);
        q.executar();
        int linhas = 0;
        while (q.proximo())
            ++linhas;
        q.fechar();
        const int chamadas = contagem() - antes;
        transacao.executar(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(linhas, f.lotes) << f.nome;
        EXPECT_EQ(chamadas, f.lotes) << f.nome;
    }
}
