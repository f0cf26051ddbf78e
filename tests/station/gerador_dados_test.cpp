// The history generator of tools/gerador_dados, run at a small size into a fresh test database.
#include "module/consulta.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "station/consultas_identificacao.h"
#include "station/lote_sql.h"
#include "tests/support/banco_teste.h"

#include <QDate>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

using namespace korim;

namespace {

// 300 registrations in lots of 20 over 5 days: 15 lots, 11 documents per lot (55%, rounded up), the
// odd-numbered documented animals through the pens.
void gera(const teste::BancoTeste& banco) {
    // The generator runs as a separate process, so it gets the test cluster's socket and port and
    // the database name as arguments rather than sharing the test's connection.
    const teste::Cluster& c = teste::Cluster::atual();
    QProcess p;
    // Standard error is merged into standard output so that readAll() in the exit code check below
    // shows the script's own error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The sizes come before "--" and the connection options after it. Changing a size here changes
    // the expected counts and the ids looked up in the tests below.
    p.start(QStringLiteral("bash"),
            {QStringLiteral(KORIM_GERADOR_DADOS), QStringLiteral("--registros"), QStringLiteral("300"),
             QStringLiteral("--dias"), QStringLiteral("5"), QStringLiteral("--cabecas-lote"),
             QStringLiteral("20"), QStringLiteral("--"), QStringLiteral("-h"), c.socket, QStringLiteral("-p"),
             QString::number(c.porta), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
             banco.nome()});
    // A fatal assertion only returns from this function, so callers wrap gera in
    // ASSERT_NO_FATAL_FAILURE; without it a test would go on with a database left half filled.
    ASSERT_TRUE(p.waitForFinished(120000));
    // Checked before the exit code, which means nothing when the process has crashed.
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// Generated rows, apart from the demo day's.
const char* const kGerados = "id_%1 >= 10000000";

} // namespace

class GeradorDeDados : public teste::TesteComBanco {};

TEST_F(GeradorDeDados, TamanhosPedidosEAchadosPelaEstacao) {
    ASSERT_NO_FATAL_FAILURE(gera(banco));

    // The key is the part of the id column's name after "id_", which kGerados needs to leave out
    // the demo day. The counts follow from the sizes: 300 / 20 = 15 lots, 15 * 11 = 165 documents,
    // and animals 1, 3, 5, 7, 9 and 11 of each lot through the pens, 15 * 6 = 90.
    struct Contagem {
        const char* tabela;
        const char* chave;
        int esperado;
    } const contagens[] = {
        {"lote_abate", "lote_abate", 15},
        {"lote_abate_curral", "lote_abate_curral", 30},
        {"gta", "gta", 15},
        {"dia", "dia", 165},
        {"registro_curral", "registro_curral", 90},
        {"registro_abate", "registro_abate", 300},
        {"historico_anomalia_dia", "historico_anomalia_dia", 6},
    };
    // The inner arg() completes the condition first, for example "id_dia >= 10000000", and the
    // outer one puts it after the table name.
    for (const Contagem& k : contagens)
        EXPECT_EQ(banco
                      .adminValor(QStringLiteral("SELECT count(*) FROM korim_pec.%1 WHERE %2")
                                      .arg(QLatin1String(k.tabela),
                                           QString::fromLatin1(kGerados).arg(QLatin1String(k.chave))))
                      .toInt(),
                  k.esperado)
            << k.tabela;
    // Each day numbers its registrations from 1 with no gap.
    EXPECT_EQ(banco
                  .adminValor(QStringLiteral(
                      "SELECT count(*) FROM (SELECT data_abate FROM korim_pec.registro_abate "
                      "WHERE id_registro_abate >= 10000000 GROUP BY data_abate "
                      "HAVING max(sequencia_abate) <> count(*) OR min(sequencia_abate) <> 1) x"))
                  .toInt(),
              0);

    // The station's lot statement and document lookups find the generated rows.
    Consulta lote(db->DBXConnection());
    lote.preparar(sql::loteAbate(db->dialeto()));
    lote.vincular(QStringLiteral("ID_LOTE_ABATE"), QVariant(10000003));
    lote.executar();
    ASSERT_TRUE(lote.proximo());
    // The 300 registrations fill the 15 lots exactly, so the heads slaughtered equal the heads of
    // the lot.
    EXPECT_EQ(comoInteiro(lote.valor(QStringLiteral("QUANTIDADE_CABECAS"))), 20);
    EXPECT_EQ(comoInteiro(lote.valor(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"))), 20);
    lote.fechar();

    // The lookups search by document number, not by id. The document must belong to lot 10000003
    // and have gone through the pens, or one of the two lookups below finds nothing.
    const QString numero =
        banco.adminValor(QStringLiteral("SELECT numero_dia FROM korim_pec.dia WHERE id_dia = 10000041"))
            .toString();
    ASSERT_FALSE(numero.isEmpty());
    ConsultasIdentificacao consultas(db->DBXConnection(), db->dialeto());
    TDia dia;
    EXPECT_TRUE(consultas.verificaDia(QVariant(10000003), numero, dia)) << numero.toStdString();
    EXPECT_EQ(comoInteiro(dia.idDIA), 10000041);
    EXPECT_TRUE(consultas.verificaDiaCurral(QVariant(10000003), numero).has_value());
}

// The same sizes give the same rows.
TEST_F(GeradorDeDados, MesmosTamanhosMesmasLinhas) {
    teste::BancoTeste outro;
    ASSERT_NO_FATAL_FAILURE(gera(banco));
    ASSERT_NO_FATAL_FAILURE(gera(outro));
    // The rows are joined in id order because string_agg has no fixed order of its own. Whole rows
    // are hashed, so a difference in any column of the registrations, times included, changes the
    // result.
    const QString resumo = QStringLiteral(
        "SELECT md5(string_agg(r::text, '|' ORDER BY r.id_registro_abate)) FROM korim_pec.registro_abate r");
    EXPECT_EQ(banco.adminValor(resumo).toString(), outro.adminValor(resumo).toString());
}

// What the supervisor's panel reads: a few stations, each day's registrations timed in the order of
// their sequence within the slaughter date, and reports to the service with failed attempts among them.
TEST_F(GeradorDeDados, EstacoesHorariosELogDoServico) {
    ASSERT_NO_FATAL_FAILURE(gera(banco));
    // The statements are UTF-16 literals because some compare accented text, such as 'Falha na
    // Execução', with stored values.
    const auto valor = [this](const char16_t* sql) {
        return banco.adminValor(QString::fromUtf16(sql)).toLongLong();
    };
    // Apart from the station count, each query counts the rows that break its rule, so 0 is a
    // pass. The first registration of a day has no previous time: lag() gives null and the
    // comparison does not count it, while two equal times do count. Reports are matched by a text
    // built from lot and sequence, such as "Lote 7 - Sequêncial 12", and by date.
    struct Caso {
        const char* regra;
        const char16_t* sql;
        qint64 esperado;
    } const casos[] = {
        {"registrations without a station",
         u"SELECT count(*) FROM korim_pec.registro_abate WHERE id_registro_abate >= 10000000 "
         u"AND estacao_trabalho IS NULL",
         0},
        {"stations",
         u"SELECT count(DISTINCT estacao_trabalho) FROM korim_pec.registro_abate WHERE id_registro_abate >= "
         u"10000000",
         3},
        {"registrations timed outside their date or out of sequence order",
         u"SELECT count(*) FROM (SELECT data_abate, data_registro, lag(data_registro) OVER "
         u"(PARTITION BY data_abate ORDER BY sequencia_abate) AS anterior FROM korim_pec.registro_abate "
         u"WHERE id_registro_abate >= 10000000) r WHERE data_registro::date <> data_abate "
         u"OR data_registro <= anterior",
         0},
        {"registrations of traced lots without their report",
         u"SELECT count(*) FROM korim_pec.registro_abate r JOIN korim_pec.lote_abate l USING (id_lote_abate) "
         u"WHERE r.id_registro_abate >= 10000000 AND l.rastreado = 1 AND NOT EXISTS (SELECT 1 FROM "
         u"korim_mat.integracao_log_ecotrace g WHERE g.situacao = 'Executada' AND g.identificador = "
         u"'Lote ' || l.numero_lote || ' - Sequêncial ' || r.sequencia_abate AND g.data_hora >= "
         u"r.data_registro AND g.data_hora::date = r.data_abate)",
         0},
        {"failed attempts not followed by the report that went through",
         u"SELECT count(*) FROM korim_mat.integracao_log_ecotrace f WHERE f.situacao = 'Falha na Execução' "
         u"AND NOT EXISTS (SELECT 1 FROM korim_mat.integracao_log_ecotrace g WHERE g.situacao = 'Executada' "
         u"AND g.identificador = f.identificador AND g.data_hora > f.data_hora "
         u"AND g.data_hora::date = f.data_hora::date)",
         0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(valor(c.sql), c.esperado) << c.regra;
    // With no failed attempt in the log, the last case above would pass without checking anything,
    // so at least one is required, and at least one entry that did not fail.
    const qint64 falhas =
        valor(u"SELECT count(*) FROM korim_mat.integracao_log_ecotrace WHERE situacao = 'Falha na Execução'");
    EXPECT_GT(falhas, 0);
    EXPECT_LT(falhas, valor(u"SELECT count(*) FROM korim_mat.integracao_log_ecotrace"));
}
