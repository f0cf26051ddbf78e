// The lookups of an ear-tag read on a production-size database: a million identification documents
// and half a million registrations. Prints how the server runs each statement (EXPLAIN ANALYZE of
// the prepared statement, custom and generic plans) and then times the statements the station keeps
// prepared, as a read runs them.
//
// Needs the private test cluster: scripts/pg-cluster.sh start <build>/pgcluster, then run this
// program from the build folder (KORIM_TEST_CLUSTER names another cluster folder). The database
// is a fresh copy of the schema template, filled here and dropped at the end.
// KORIM_BENCH_DOCUMENTOS sets how many documents are generated (1000000 when unset).
#include "module/consulta.h"
#include "module/global_library.h"
#include "station/consultas_identificacao.h"
#include "tests/station/cenario_abate.h"
#include "tests/support/banco_teste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace korim;

namespace {

// Fills one generated database, prints the server's plan for each lookup and then times the
// lookups through the station's own query class. main builds one Ambiente and calls gera, which
// loads the rows and only then opens the connection and the queries, so planos and the timed
// bodies have to come after it. The benchmark bodies get the object through a file-level pointer
// that registra reads when a body runs. A full read of one of the three large tables, noticed
// while a plan is printed, is kept in a flag and becomes the exit status.
struct Ambiente {
    // Declared first so that it is destroyed last: members go in reverse order, so the queries and
    // the connection they were built on are gone before the database object.
    teste::BancoTeste banco;
    std::unique_ptr<TGlobal_Library> db;
    std::unique_ptr<ConsultasIdentificacao> q;
    int documentos = 1000000;
    // Only ever goes from false to true, in plano; main reads it for the closing warning and the
    // exit status.
    bool varreduraCompleta = false;

    // Lot 1 of the core scenario (documents 1001 to 1003) among documents of a thousand other purchase
    // orders of the past year; every second generated document is registered, a fifth have a pen row.
    void gera() {
        // Has to come first: the generated rows refer to company 1, lot 1 and lot 2, and no
        // statement below creates them.
        teste::criaCenarioAbate(banco);
        const QByteArray n = qgetenv("KORIM_BENCH_DOCUMENTOS");
        // Text that is not a number gives 0 here, and generate_series(1, 0) then yields no
        // documents.
        if (!n.isEmpty())
            documentos = n.toInt();
        // Started after the scenario, so the printed time leaves its creation out.
        QElapsedTimer t;
        t.start();
        // One statement at a time: a failure then names its statement.
        const QStringList comandos{
            QStringLiteral(
                "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) "
                "SELECT 1000 + k, 1, CURRENT_DATE - 1 - (k % 365) FROM generate_series(0, 999) k"),
            QStringLiteral("INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, "
                           "id_ordem_compra_gado, codigo_empresa) "
                           "SELECT 1000 + k, 1000 + k, 1 FROM generate_series(0, 999) k"),
            QStringLiteral(
                "INSERT INTO korim_pec.gta (id_gta, numero_gta, id_recebimento_gado) "
                "SELECT 10000 + g, lpad(g::text, 6, '0'), 1000 + g % 1000 FROM generate_series(0, 9999) g"),
            // Three forms of the number: 16 characters with a leading zero, 15, and 14.
            QStringLiteral("INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses) "
                           "SELECT 1000000 + i,"
                           "       CASE i % 3 WHEN 0 THEN '010535' || lpad(i::text, 10, '0')"
                           "                  WHEN 1 THEN '1053' || lpad(i::text, 11, '0')"
                           "                  ELSE '1053' || lpad(i::text, 10, '0') END,"
                           "       10000 + i % 10000, CASE WHEN i % 2 = 0 THEN 'M' ELSE 'F' END, 12 + i % 36"
                           "  FROM generate_series(1, %1) i")
                .arg(documentos),
            QStringLiteral(
                "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                "id_lote_abate, "
                "sequencia_abate, id_dia, numero_brinco, cracha, tag_rfid) "
                "SELECT d.id_dia - 1000000, CURRENT_DATE - 1 - ((d.id_dia - 1000000) / 2000)::int, 1, 1,"
                "       (d.id_dia - 1000000) % 2000 + 1, d.id_dia, d.numero_dia,"
                "       lpad((d.id_dia - 1000000)::text, 7, '0'), '982' || lpad((d.id_dia - 1000000)::text, "
                "12, '0')"
                "  FROM korim_pec.dia d WHERE d.id_dia > 1000000 AND d.id_dia % 2 = 0"),
            QStringLiteral(
                "INSERT INTO korim_pec.registro_curral (id_registro_curral, id_lote_abate, numero_dia, sexo) "
                "SELECT d.id_dia, 2, d.numero_dia, d.sexo FROM korim_pec.dia d "
                "WHERE d.id_dia > 1000000 AND d.id_dia % 5 = 0"),
            QStringLiteral("ANALYZE korim_pec.dia"),
            QStringLiteral("ANALYZE korim_pec.registro_abate"),
            QStringLiteral("ANALYZE korim_pec.registro_curral"),
            QStringLiteral("ANALYZE korim_pec.gta"),
        };
        // The order matters: documents point at transit documents, those at receipts, and the
        // registrations and pen rows are selected from the documents. The fixed values used
        // further down follow from these formulas. For i = 20002, 20002 % 3 is 1, so the number is
        // '1053' plus '00000020002'; the id 1020002 is even, so it is registered, on CURRENT_DATE
        // - 1 - 20002 / 2000, which is eleven days ago. ANALYZE comes last so that the planner
        // knows the final sizes.
        for (const QString& c : comandos)
            banco.admin(c);
        std::printf("Gerados %d documentos e %lld registros em %.1f s\n\n", documentos,
                    static_cast<long long>(
                        banco.adminValor(QStringLiteral("SELECT count(*) FROM korim_pec.registro_abate"))
                            .toLongLong()),
                    double(t.elapsed()) / 1000.0);
        db = banco.conectar();
        q = std::make_unique<ConsultasIdentificacao>(db->DBXConnection(), db->dialeto());
    }

    // EXPLAIN ANALYZE of the statement prepared the way the driver prepares it (positional
    // parameters), with the server's custom plan for these values or its generic plan. Runs on a
    // connection of its own, so the station's prepared statements are left alone.
    void plano(const char* nome, const QString& sql, const QStringList& valores) {
        // Finds the named markers, a colon followed by a letter or an underscore. The second colon
        // of a ::type cast would match as well.
        static const QRegularExpression marcador(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        QStringList nomes;
        QString posicional;
        qsizetype ultimo = 0;
        // Rewrites the markers as $1, $2 and so on, in order of first appearance; a repeated name
        // keeps its number. "a = :X AND b = :Y OR c = :X" becomes "a = $1 AND b = $2 OR c = $1",
        // so valores holds two entries, for X and then Y.
        for (auto it = marcador.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            if (!nomes.contains(m.captured(1)))
                nomes << m.captured(1);
            posicional += sql.mid(ultimo, m.capturedStart() - ultimo) + u'$' +
                          QString::number(nomes.indexOf(m.captured(1)) + 1);
            ultimo = m.capturedEnd();
        }
        posicional += sql.mid(ultimo);

        // Opened at the first call and kept for the later ones, which is why the loop below has to
        // clear what the previous round prepared.
        static std::unique_ptr<TGlobal_Library> explicacao = banco.conectar();
        Consulta c(explicacao->DBXConnection());
        for (const bool generico : {false, true}) {
            // The name leitura is still taken from the round before, and PREPARE refuses a name in
            // use.
            c.executar(QStringLiteral("DEALLOCATE ALL"));
            // Left to itself the server plans the first executions for their values and only later
            // considers a generic plan; forcing the mode shows either plan at the first execution.
            c.executar(
                QStringLiteral("SET plan_cache_mode = ") +
                (generico ? QStringLiteral("force_generic_plan") : QStringLiteral("force_custom_plan")));
            c.executar(QStringLiteral("PREPARE leitura AS ") + posicional);
            // The values are pasted in as SQL expressions, so texts bring their own quotes and
            // entries such as CURRENT_DATE - 11 or NULL work. ANALYZE really runs the statement.
            c.executar(QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, SUMMARY ON) EXECUTE leitura(") +
                       valores.join(QStringLiteral(", ")) + u')');
            std::printf("=== %s (%s; %s)\n", nome, generico ? "plano genérico" : "plano para os valores",
                        qPrintable(nomes.join(QStringLiteral(", "))));
            while (c.proximo()) {
                const QString linha = c.valor(0).toString();
                std::printf("  %s\n", qPrintable(linha));
                // A substring test, so "Parallel Seq Scan on dia" and a line with an alias count
                // too. Scans of other tables are left out of the flag.
                if (linha.contains(QStringLiteral("Seq Scan on dia")) ||
                    linha.contains(QStringLiteral("Seq Scan on registro_abate")) ||
                    linha.contains(QStringLiteral("Seq Scan on registro_curral")))
                    varreduraCompleta = true;
            }
            c.fechar();
        }
        std::printf("\n");
    }

    void planos() {
        const Dialeto& d = db->dialeto();
        const QString lote = QStringLiteral("1");
        plano("Q_VerificaDia, número inteiro", ConsultasIdentificacao::sqlVerificaDia(d),
              {QStringLiteral("'105350012345678'"), lote});
        // The end of document i = 777777: it is divisible by 3, so its number is '010535' plus
        // '0000777777'. It exists only when at least that many documents are generated.
        plano("Q_VerificaDia, final do número", ConsultasIdentificacao::sqlVerificaDia(d),
              {QStringLiteral("'0000777777'"), lote});
        // Document i = 77777 leaves 2 when divided by 3, so it has the form of 14 characters,
        // '10530000077777', which ends in these six.
        plano("Q_14Digitos", ConsultasIdentificacao::sql14Digitos(d), {QStringLiteral("'077777'")});
        plano("Q_SISBOV", ConsultasIdentificacao::sqlSISBOV(d),
              {QStringLiteral("CURRENT_DATE"), QStringLiteral("1"), QStringLiteral("'345678'")});
        plano("Q_SISBOVLote", ConsultasIdentificacao::sqlSISBOVLote(d), {QStringLiteral("'345678'"), lote});
        // Document 1020000 is i = 20000, registered on lot 1 eleven days ago. With 'DIA' the id is
        // given and the number is NULL; the 'BRINCO' call below does the reverse.
        plano("Q_RegistroAbate, documento", ConsultasIdentificacao::sqlRegistroAbate(d),
              {QStringLiteral("CURRENT_DATE - 11"), QStringLiteral("'DIA'"), QStringLiteral("1020000"), lote,
               QStringLiteral("NULL")});
        plano("Q_RegistroAbate, brinco", ConsultasIdentificacao::sqlRegistroAbate(d),
              {QStringLiteral("CURRENT_DATE - 11"), QStringLiteral("'BRINCO'"), QStringLiteral("NULL"), lote,
               QStringLiteral("'105300000020002'")});
        plano("Q_Desclassificacao", ConsultasIdentificacao::sqlDesclassificacao(d),
              {QStringLiteral("1001"), QStringLiteral("'UE'"), lote});
        // i = 20005 is divisible by 5 and so has a pen row, on lot 2.
        plano("Q_VerificaDiaCurral", ConsultasIdentificacao::sqlVerificaDiaCurral(d),
              {QStringLiteral("2"), QStringLiteral("'105300000020005'")});
        plano("Q_VerificaCracha", ConsultasIdentificacao::sqlVerificaCracha(d),
              {QStringLiteral("CURRENT_DATE - 11"), QStringLiteral("'0020000'")});
        plano("Q_VerificaIdentificadorRFIDLote", ConsultasIdentificacao::sqlVerificaIdentificadorRFIDLote(d),
              {lote, QStringLiteral("'982000000020000'")});
    }
};

// Set in main before a benchmark runs and cleared before the object it points to is destroyed.
Ambiente* ambiente = nullptr;

// The bodies are lambdas without captures, so they convert to a plain function pointer; the
// environment is looked up at run time and handed to them.
void registra(const char* nome, void (*corpo)(benchmark::State&, Ambiente&)) {
    benchmark::RegisterBenchmark(nome, [corpo](benchmark::State& s) {
        corpo(s, *ambiente);
    })->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("KORIM_ROLE_PASSWORD"))
        qputenv("KORIM_ROLE_PASSWORD", "korim-demo");
    // Takes the benchmark library's own flags out of argv before Qt sees the arguments.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);

    Ambiente montado;
    ambiente = &montado;
    montado.gera();
    montado.planos();

    // A miss would time a different path from the one intended, so it is reported as an error
    // instead of a figure.
    registra("VerificaDia/numero_inteiro", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s) {
            TDia dia;
            if (!a.q->verificaDia(QVariant(1), QStringLiteral("105350012345678"), dia))
                s.SkipWithError("document not found");
        }
    });
    registra("VerificaDia/final_do_numero", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s) {
            TDia dia;
            benchmark::DoNotOptimize(a.q->verificaDia(QVariant(1), QStringLiteral("12345678"), dia));
        }
    });
    // This document exists, but hangs from generated purchase order 1002 and not from lot 1's, so
    // the lookup for lot 1 must come back empty.
    registra("VerificaDia/documento_de_outro_lote", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s) {
            TDia dia;
            if (a.q->verificaDia(QVariant(1), QStringLiteral("105300000020002"), dia))
                s.SkipWithError("another lot's document was found");
        }
    });
    registra("BuscaSisbov/codigo_curto", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s)
            benchmark::DoNotOptimize(
                a.q->buscaSisbov(QStringLiteral("077777"), QDate::currentDate(), QVariant(1), QVariant(1)));
    });
    // Looks for the registration of i = 20000. The date is counted from the client's clock while
    // the rows were dated by the server, so both have to be on the same day, and a run across
    // midnight looks one day off.
    registra("DocumentoJaRegistrado", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s)
            benchmark::DoNotOptimize(a.q->documentoJaRegistrado(
                QVariant(1020000), QDate::currentDate().addDays(-11), QVariant(1)));
    });
    registra("BrincoJaRegistrado", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s)
            benchmark::DoNotOptimize(a.q->brincoJaRegistrado(QStringLiteral("105300000020002"),
                                                             QDate::currentDate().addDays(-11), QVariant(1)));
    });
    registra("Desclassificacoes", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s)
            benchmark::DoNotOptimize(
                a.q->desclassificacoes(QVariant(1001), QVariant(QStringLiteral("UE")), QVariant(1)));
    });
    registra("VerificaDiaCurral", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s)
            benchmark::DoNotOptimize(a.q->verificaDiaCurral(QVariant(2), QStringLiteral("105300000020005")));
    });
    // Badge and tag of i = 20000: the number padded to 7 digits, and '982' followed by the number
    // padded to 12.
    registra("CrachaJaLido", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s)
            benchmark::DoNotOptimize(
                a.q->crachaJaLido(QStringLiteral("0020000"), QDate::currentDate().addDays(-11)));
    });
    registra("TagRFIDJaLida", [](benchmark::State& s, Ambiente& a) {
        for (auto _ : s)
            benchmark::DoNotOptimize(a.q->tagRFIDJaLida(QVariant(1), QStringLiteral("982000000020000")));
    });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (montado.varreduraCompleta)
        std::printf("\nATENÇÃO: algum plano lê uma tabela inteira (Seq Scan acima).\n");
    ambiente = nullptr;
    // The timings do not affect the status; a full table read in a plan gives 1.
    return montado.varreduraCompleta ? 1 : 0;
}
