/*
 * Runs the panel's queries against a real PostgreSQL database and compares the snapshot with rows
 * the test has just inserted. Rows go in through the admin connection of BancoTeste and are read
 * through ConexaoPainel with a restricted login, so rights and session settings are exercised
 * along with the SQL. ConsultasDoPainel gives each test a new small day and opens the panel's
 * connection when abrir() is called. PlanosDoPainel loads one large database for the whole suite
 * and looks only at the execution plans. Expected times are set relative to the server's clock, so
 * the checks hold at whatever speed the test runs.
 */
#include "module/consulta.h"
#include "module/erro.h"
#include "painel/conexao_painel.h"
#include "painel/consultas_painel.h"
#include "tests/painel/cenario_painel.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;
using teste::RegistroTeste;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// The panel's statements on the small day, read through a read-only login as the program does.
class ConsultasDoPainel : public ::testing::Test {
protected:
    // Only the data is made here; the connection waits for abrir(), so that each test can choose
    // its own ParametrosRetrato.
    void SetUp() override { teste::criaDiaPainel(banco); }
    // The queries go before the connection whose db() they were built on.
    void TearDown() override {
        consultas.reset();
        conexao.reset();
    }
    // The reference returned belongs to the fixture and lasts until TearDown. conexao is kept as a
    // member because the queries depend on it, and because some tests inspect the session
    // directly.
    ConsultasPainel& abrir(ParametrosRetrato p = {}) {
        conexao = std::make_unique<ConexaoPainel>(login.configuracao());
        consultas = std::make_unique<ConsultasPainel>(conexao->db(), p);
        return *consultas;
    }
    QDate hoje() { return banco.adminValor(QStringLiteral("SELECT CURRENT_DATE")).toDate(); }
    // The pointer leads into r.lotes, so it is good only while that snapshot is neither destroyed
    // nor assigned again; the tests look the lot up afresh after each new snapshot. It is null
    // when the lot is absent.
    static const LotePainel* lote(const RetratoPainel& r, qint64 id) {
        for (const LotePainel& l : r.lotes)
            if (l.id == id)
                return &l;
        return nullptr;
    }
    // Filters by type, so an alert of another kind in the same snapshot does not disturb a
    // comparison of the whole list.
    static QStringList alertas(const RetratoPainel& r, const QString& tipo) {
        QStringList t;
        for (const AlertaPainel& a : r.alertas)
            if (a.tipo == tipo)
                t << a.texto;
        return t;
    }

    teste::BancoTeste banco;
    teste::LoginLeitura login{banco};
    std::unique_ptr<ConexaoPainel> conexao;
    std::unique_ptr<ConsultasPainel> consultas;
};

TEST_F(ConsultasDoPainel, LotesDaDataPorSequenciaComCabecasDasRecepcoesDaOrdem) {
    const QList<LotePainel> lotes = abrir().lotes(hoje());
    ASSERT_EQ(lotes.size(), 3);
    // By schedule, the lot without one last; the pen of another order's reception does not count.
    EXPECT_EQ(lotes[0].id, 10);
    EXPECT_EQ(lotes[0].cabecas, 3);
    EXPECT_EQ(lotes[0].sequencia, 1);
    EXPECT_EQ(lotes[0].numero, 501);
    EXPECT_EQ(lotes[1].id, 11);
    EXPECT_EQ(lotes[1].cabecas, 5);
    EXPECT_EQ(lotes[2].id, 12);
    // A missing schedule is an empty optional and not 0. This lot has no pens either, and must
    // still be listed, with 0 heads.
    EXPECT_FALSE(lotes[2].sequencia.has_value());
    EXPECT_EQ(lotes[2].cabecas, 0);
}

TEST_F(ConsultasDoPainel, LoteEncerraQuandoRegistradosAtingemCabecas) {
    ConsultasPainel& c = abrir();
    registra(banco, RegistroTeste{.id = 1, .lote = 10});
    registra(banco, RegistroTeste{.id = 2, .lote = 10});
    // Registered on the day before: not the date's.
    registra(banco, RegistroTeste{.id = 3, .lote = 10, .dataAbate = QStringLiteral("CURRENT_DATE - 1")});

    // Lot 10 has 3 heads. Two of the three registrations bear today's date, so 3 - 2 = 1 remains
    // and the lot stays open.
    RetratoPainel r = c.retrato(hoje());
    ASSERT_TRUE(lote(r, 10));
    EXPECT_EQ(lote(r, 10)->registrados, 2);
    EXPECT_EQ(lote(r, 10)->restantes(), 1);
    EXPECT_FALSE(lote(r, 10)->encerrado());
    EXPECT_TRUE(alertas(r, QStringLiteral("lote_encerrado")).isEmpty());

    // The third registration of the day brings the lot to 3 - 3 = 0 remaining. The second snapshot
    // comes from the same object, which has to read the database again to see it.
    registra(banco, RegistroTeste{.id = 4, .lote = 10});
    r = c.retrato(hoje());
    EXPECT_EQ(lote(r, 10)->registrados, 3);
    EXPECT_EQ(lote(r, 10)->restantes(), 0);
    EXPECT_TRUE(lote(r, 10)->encerrado());
    // A lot without heads never closes.
    EXPECT_FALSE(lote(r, 12)->encerrado());
    // Comparing the whole list also shows that lot 11, with 0 of 5, and lot 12 raise no alert.
    EXPECT_EQ(alertas(r, QStringLiteral("lote_encerrado")),
              QStringList{QString::fromUtf16(u"Lote 501 encerrado: 3 de 3 cabeças")});
}

TEST_F(ConsultasDoPainel, ClassificacaoPorLote) {
    ConsultasPainel& c = abrir();
    int id = 0;
    // The last pair has no class, which registra stores as NULL. It counts among the registrations
    // of lot 11, which reach 2, but in none of its classes.
    for (const auto& [loteId, classe] : QList<QPair<int, QString>>{{10, QStringLiteral("EX")},
                                                                   {10, QStringLiteral("EX")},
                                                                   {10, QStringLiteral("NR")},
                                                                   {11, QStringLiteral("NE")},
                                                                   {11, QString()}})
        registra(banco, RegistroTeste{.id = ++id, .lote = loteId, .classificacao = classe});
    // An NE of the day before in lot 10: the count of NE there must stay 0, so the date filter
    // applies to the classes too.
    registra(banco, RegistroTeste{.id = ++id,
                                  .lote = 10,
                                  .classificacao = QStringLiteral("NE"),
                                  .dataAbate = QStringLiteral("CURRENT_DATE - 1")});

    const RetratoPainel r = c.retrato(hoje());
    EXPECT_EQ(lote(r, 10)->classificacao.ex, 2);
    EXPECT_EQ(lote(r, 10)->classificacao.ne, 0);
    EXPECT_EQ(lote(r, 10)->classificacao.nr, 1);
    EXPECT_EQ(lote(r, 11)->classificacao.ex, 0);
    EXPECT_EQ(lote(r, 11)->classificacao.ne, 1);
    EXPECT_EQ(lote(r, 11)->registrados, 2);
}

TEST_F(ConsultasDoPainel, AnomaliasPorMotivoContamCadaAnimalUmaVez) {
    ConsultasPainel& c = abrir();
    for (int id : {1, 2, 3})
        registra(banco, RegistroTeste{.id = id, .lote = 10});
    registra(banco, RegistroTeste{.id = 4, .lote = 11});
    anota(banco, 1, QStringLiteral("IDADE"));
    // The same reason for the same animal at a second control point. Animals 1 and 2 make IDADE 2,
    // where counting rows would give 3.
    anota(banco, 1, QStringLiteral("IDADE"), QStringLiteral("CUR"));
    anota(banco, 2, QStringLiteral("IDADE"));
    anota(banco, 3, QStringLiteral("SEXO"));
    anota(banco, 4, QStringLiteral("SEXO"));

    const RetratoPainel r = c.retrato(hoje());
    const QList<AnomaliaLote>& a = lote(r, 10)->anomalias;
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(s(a[0].motivo), "IDADE");
    EXPECT_EQ(s(a[0].descricao), "Idade fora da faixa");
    EXPECT_EQ(a[0].quantidade, 2);
    EXPECT_EQ(s(a[1].motivo), "SEXO");
    EXPECT_EQ(a[1].quantidade, 1);
    // The SEXO of animal 4 belongs to lot 11 alone; added to the one in lot 10, it would make 2 in
    // one of them.
    ASSERT_EQ(lote(r, 11)->anomalias.size(), 1);
    EXPECT_EQ(lote(r, 11)->anomalias[0].quantidade, 1);
    EXPECT_TRUE(lote(r, 12)->anomalias.isEmpty());
}

TEST_F(ConsultasDoPainel, UltimosRegistrosMaisNovosPrimeiroComEstacao) {
    ConsultasPainel& c = abrir();
    // 22 registrations a minute apart, the newest last inserted but not by id order.
    for (int i = 1; i <= 22; ++i)
        registra(banco,
                 RegistroTeste{.id = 100 - i,
                               .lote = i % 2 ? 10 : 11,
                               .sequencia = i,
                               .classificacao = QStringLiteral("EX"),
                               .estacao = i % 2 ? QStringLiteral("EST01") : QStringLiteral("EST02"),
                               .dataRegistro =
                                   QStringLiteral("LOCALTIMESTAMP(0) - interval '%1 minutes'").arg(30 - i),
                               .brinco = QStringLiteral("BR%1").arg(i),
                               .cracha = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))});
    // Its registration time is the default, now, which makes it the newest row of all; only its
    // slaughter date of yesterday keeps it off the list.
    registra(banco, RegistroTeste{.id = 500, .lote = 20, .dataAbate = QStringLiteral("CURRENT_DATE - 1")});

    const QList<RegistroPainel> u = c.ultimos(hoje());
    // 22 rows are on the date and the list stops at 20, so it runs from sequence 22 down to 3,
    // leaving out the two oldest.
    ASSERT_EQ(u.size(), 20);
    EXPECT_EQ(u[0].sequencia, 22);
    EXPECT_EQ(u[0].id, 78);
    // `lote` is the lot's number, 502, and not its id, 11.
    EXPECT_EQ(u[0].lote, 502);
    EXPECT_EQ(u[0].loteSequencia, 2);
    EXPECT_EQ(u[0].brinco, QStringLiteral("BR22"));
    EXPECT_EQ(u[0].cracha, QStringLiteral("0022"));
    EXPECT_EQ(u[0].estacao, QStringLiteral("EST02"));
    EXPECT_EQ(u[0].classificacao, QStringLiteral("EX"));
    EXPECT_EQ(u[1].sequencia, 21);
    EXPECT_EQ(u[1].estacao, QStringLiteral("EST01"));
    EXPECT_EQ(u[19].sequencia, 3);
    // Strictly greater, as the rows are a whole minute apart and no two times are equal.
    for (int i = 1; i < u.size(); ++i)
        EXPECT_GT(u[i - 1].hora, u[i].hora);
}

TEST_F(ConsultasDoPainel, EstacaoParadaAlemDoLimiteERitmoDaUltimaHora) {
    ConsultasPainel& c = abrir(ParametrosRetrato{.minutosEstacaoParada = 10});
    const auto ha = [](int minutos) {
        return QStringLiteral("LOCALTIMESTAMP(0) - interval '%1 minutes'").arg(minutos);
    };
    // EST01 registers 70, 50 and 20 minutes ago: the last hour holds two of them, and the 20
    // minutes since the latest exceed the limit of 10. EST02, at 1 minute, is still working.
    registra(banco, RegistroTeste{.id = 1, .estacao = QStringLiteral("EST01"), .dataRegistro = ha(70)});
    registra(banco, RegistroTeste{.id = 2, .estacao = QStringLiteral("EST01"), .dataRegistro = ha(50)});
    registra(banco, RegistroTeste{.id = 3, .estacao = QStringLiteral("EST01"), .dataRegistro = ha(20)});
    registra(banco,
             RegistroTeste{.id = 4, .lote = 11, .estacao = QStringLiteral("EST02"), .dataRegistro = ha(1)});

    const RetratoPainel r = c.retrato(hoje());
    ASSERT_EQ(r.estacoes.size(), 2);
    const EstacaoPainel& e1 = r.estacoes[0];
    EXPECT_EQ(s(e1.nome), "EST01");
    EXPECT_EQ(e1.ultimaHora, 2);
    // A range and not an exact figure, because time goes on between the insert and the snapshot;
    // up to a minute of delay is allowed.
    EXPECT_GE(e1.segundosDesdeUltimo, 20 * 60);
    EXPECT_LT(e1.segundosDesdeUltimo, 21 * 60);
    EXPECT_TRUE(e1.parada);
    const EstacaoPainel& e2 = r.estacoes[1];
    EXPECT_EQ(s(e2.nome), "EST02");
    EXPECT_EQ(e2.ultimaHora, 1);
    EXPECT_FALSE(e2.parada);
    // The alert counts whole minutes, so the range allowed above, 1200 to 1259 seconds, reads as
    // 20 min throughout.
    EXPECT_EQ(alertas(r, QStringLiteral("estacao_parada")),
              QStringList{QString::fromUtf16(u"Estação EST01 parada há 20 min")});
}

TEST_F(ConsultasDoPainel, FalhasDoServicoSoDentroDaJanela) {
    ConsultasPainel& c = abrir(ParametrosRetrato{.minutosFalhaServico = 15});
    const QString falha = QString::fromUtf16(u"Falha na Execução");
    // 20 minutes old against a window of 15: the count is 0, and the time of the last failure is
    // empty too, not the time of this older one.
    registraLog(banco, falha, QStringLiteral("LOCALTIMESTAMP - interval '20 minutes'"));
    EXPECT_EQ(c.falhasServico().quantidade, 0);
    EXPECT_FALSE(c.falhasServico().ultima.has_value());

    registraLog(banco, falha, QStringLiteral("LOCALTIMESTAMP - interval '10 minutes'"));
    // Cut to whole seconds, so the time compared below has no fraction that could be lost on its
    // way through the driver.
    registraLog(banco, falha, QStringLiteral("date_trunc('second', LOCALTIMESTAMP) - interval '5 minutes'"));
    // The newest row of the log, but not a failure: it must neither raise the count to 3 nor
    // become the last failure.
    registraLog(banco, QStringLiteral("Executada"), QStringLiteral("LOCALTIMESTAMP - interval '1 minute'"));
    // Read back from the table because LOCALTIMESTAMP was evaluated at the insert; computing it
    // again here would give a later time.
    const QDateTime ultima =
        banco
            .adminValor(QStringLiteral("SELECT max(data_hora) FROM korim_mat.integracao_log_ecotrace "
                                       "WHERE situacao <> 'Executada'"))
            .toDateTime();
    const RetratoPainel r = c.retrato(hoje());
    EXPECT_EQ(r.falhasServico.minutos, 15);
    EXPECT_EQ(r.falhasServico.quantidade, 2);
    ASSERT_TRUE(r.falhasServico.ultima.has_value());
    EXPECT_EQ(*r.falhasServico.ultima, ultima);
    EXPECT_EQ(alertas(r, QStringLiteral("falhas_servico")),
              QStringList{QString::fromUtf16(u"2 falhas de envio ao serviço nos últimos 15 min")});
}

TEST_F(ConsultasDoPainel, OutraDataMostraSeusLotesESemEstacaoParada) {
    ConsultasPainel& c = abrir();
    // A day without activity is far beyond the 10 minute limit, so EST09 would count as stopped if
    // the rule were applied to dates other than today. The snapshot below must still list the
    // station.
    registra(banco, RegistroTeste{.id = 1,
                                  .lote = 20,
                                  .estacao = QStringLiteral("EST09"),
                                  .dataRegistro = QStringLiteral("LOCALTIMESTAMP(0) - interval '1 day'"),
                                  .dataAbate = QStringLiteral("CURRENT_DATE - 1")});
    const RetratoPainel r = c.retrato(hoje().addDays(-1));
    EXPECT_FALSE(r.hoje);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes[0].numero, 601);
    EXPECT_EQ(r.lotes[0].registrados, 1);
    ASSERT_EQ(r.ultimos.size(), 1);
    ASSERT_EQ(r.estacoes.size(), 1);
    EXPECT_FALSE(r.estacoes[0].parada);
    EXPECT_TRUE(alertas(r, QStringLiteral("estacao_parada")).isEmpty());

    // Without a date: the server's today.
    const RetratoPainel semData = c.retrato();
    EXPECT_TRUE(semData.hoje);
    EXPECT_EQ(semData.data, hoje());
    EXPECT_EQ(semData.lotes.size(), 3);
}

// The panel's login and session: read-only, and refused when it may write.
TEST_F(ConsultasDoPainel, SessaoSomenteLeitura) {
    abrir();
    Consulta q(conexao->db());
    // Asked of the server through the panel's own connection, so the check covers the setting in
    // force and not merely what the program meant to set.
    q.executar(QStringLiteral("SHOW transaction_read_only"));
    ASSERT_TRUE(q.proximo());
    EXPECT_EQ(s(q.valor(0).toString()), "on");
}

TEST_F(ConsultasDoPainel, LoginComDireitoDeEscritaRecusado) {
    // A second login beside the fixture's, with INSERT on one table. The object is local, so its
    // role is dropped before the fixture's database goes.
    const teste::LoginLeitura escrita(banco, true);
    try {
        // The constructor itself has to refuse, before a query object can be built on the
        // connection; the message must name the table that could be changed.
        ConexaoPainel c(escrita.configuracao());
        FAIL() << "login with INSERT right accepted";
    } catch (const Erro& e) {
        EXPECT_NE(e.mensagem().indexOf(QStringLiteral("pode alterar korim_pec.registro_abate")), -1)
            << s(e.mensagem());
    }
}

TEST_F(ConsultasDoPainel, SessaoPerdidaReabertaNaProximaConsulta) {
    ConsultasPainel& c = abrir();
    registra(banco, RegistroTeste{.id = 1, .lote = 10});
    // The login's name is unique, so this ends the panel's session alone and leaves the admin's.
    // The queries object is not told: it meets the dead connection in its next call.
    banco.admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'")
                    .arg(login.nome()));
    // One call has to notice the loss, connect again and answer; an exception here would fail the
    // test.
    const RetratoPainel r = c.retrato(hoje());
    EXPECT_EQ(lote(r, 10)->registrados, 1);
    // Opened again read-only.
    Consulta q(conexao->db());
    // A new session starts with the server's defaults, so the read-only setting has to be applied
    // again on reopening, not just on the first connection.
    q.executar(QStringLiteral("SHOW transaction_read_only"));
    ASSERT_TRUE(q.proximo());
    EXPECT_EQ(s(q.valor(0).toString()), "on");
}

// Each statement reads through an index, with the plan the driver's prepared statement gets both
// at first (custom) and once PostgreSQL settles on a generic one.
class PlanosDoPainel : public ::testing::Test {
protected:
    // Loaded once for the suite, since PostgreSQL reads a small table sequentially whatever its
    // indexes; 120,000 registrations make an index worth using. Integer division spreads them: i =
    // 600 is day 1 and lot 1000 + 30 + 0 + 1 = 1031, the first lot of that day, and i = 120599 is
    // day 200. ANALYZE at the end gives the planner the statistics it chooses by.
    static void SetUpTestSuite() {
        banco = new teste::BancoTeste;
        teste::criaDiaPainel(*banco);
        // 200 days of 30 lots of 20 registrations, a tenth of them with an anomaly, and a log.
        banco->admin(QStringLiteral(
            "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) "
            "SELECT 1000 + d, 1, CURRENT_DATE - d FROM generate_series(1, 200) d;"
            "INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
            "sequencia) SELECT 1000 + d * 30 + l, 1000 + d, d * 30 + l, CURRENT_DATE - d, l "
            "FROM generate_series(1, 200) d, generate_series(1, 30) l;"
            "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
            "id_lote_abate, sequencia_abate, resultado_classificacao, estacao_trabalho, data_registro) "
            "SELECT 100000 + i, CURRENT_DATE - i / 600, 1, 1000 + (i / 600) * 30 + (i % 30) + 1, i % 600 + "
            "1, "
            "(ARRAY['EX', 'NE', 'NR'])[i % 3 + 1], 'EST0' || (i % 4), "
            "(CURRENT_DATE - i / 600) + interval '6 hours' + (i % 600) * interval '1 minute' "
            "FROM generate_series(600, 120599) i;"
            "INSERT INTO korim_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, "
            "motivo_desclassificacao) SELECT i, 100000 + i, 'IDADE' FROM generate_series(600, 120599, 10) i;"
            "INSERT INTO korim_mat.integracao_log_ecotrace (data_hora, situacao, usuario) "
            "SELECT LOCALTIMESTAMP - i * interval '1 minute', CASE WHEN i % 7 = 0 THEN 'Falha na Execução' "
            "ELSE 'Executada' END, 'carga' FROM generate_series(1, 50000) i;"
            "ANALYZE"));
        // EXPLAIN EXECUTE returns rows: read through a function, one admin value holds them all.
        banco->admin(
            QStringLiteral("CREATE FUNCTION korim.explicar_painel(parametros text) RETURNS SETOF text "
                           "LANGUAGE plpgsql AS $$ DECLARE l text; BEGIN "
                           "FOR l IN EXECUTE 'EXPLAIN EXECUTE leitura' || parametros LOOP "
                           "RETURN NEXT l; END LOOP; END $$"));
    }
    // The database is a static pointer because it must outlive the fixture object made for each
    // test; it is deleted when the suite ends.
    static void TearDownTestSuite() {
        delete banco;
        banco = nullptr;
    }

    // The plan of a statement as the driver runs it: prepared with positional parameters.
    static QString plano(const QString& sql, const QString& valores, bool generico) {
        QString posicional = sql;
        QStringList nomes;
        // The lookbehind leaves casts alone: in ::date the second colon follows another colon, so
        // no marker is found there.
        static const QRegularExpression marcador(QStringLiteral("(?<!:):([A-Za-z_][A-Za-z0-9_]*)"));
        QString saida;
        qsizetype ultimo = 0;
        // Copies the text between markers and puts $n in place of each one, n being the position
        // of the name's first appearance. A repeated name keeps its number: :a, :b, :a becomes $1,
        // $2, $1.
        for (auto it = marcador.globalMatch(posicional); it.hasNext();) {
            const auto m = it.next();
            if (!nomes.contains(m.captured(1)))
                nomes << m.captured(1);
            saida += posicional.mid(ultimo, m.capturedStart() - ultimo) + u'$' +
                     QString::number(nomes.indexOf(m.captured(1)) + 1);
            ultimo = m.capturedEnd();
        }
        saida += posicional.mid(ultimo);
        // Each call prepares under the same name, leitura, and PREPARE fails on a name still in
        // use.
        banco->admin(QStringLiteral("DEALLOCATE ALL"));
        QString linhas;
        // Left on automatic, PostgreSQL would use custom plans for the first executions, and a
        // single EXPLAIN would never show the generic one. The setting stays in the session, so
        // each call sets it again.
        banco->admin(QStringLiteral("SET plan_cache_mode = ") +
                     (generico ? QStringLiteral("force_generic_plan") : QStringLiteral("force_custom_plan")));
        banco->admin(QStringLiteral("PREPARE leitura AS ") + saida);
        // The values travel inside a string literal, so their quotes are doubled: ('x', 15) is
        // sent as (''x'', 15) and arrives in the function as it was. string_agg joins the lines of
        // the plan into the single value that adminValor returns.
        linhas =
            banco
                ->adminValor(QStringLiteral("SELECT string_agg(l, E'\\n') FROM korim.explicar_painel('%1') l")
                                 .arg(QString(valores).replace(u'\'', QStringLiteral("''"))))
                .toString();
        return linhas;
    }

    static teste::BancoTeste* banco;
};

teste::BancoTeste* PlanosDoPainel::banco = nullptr;

TEST_F(PlanosDoPainel, CadaConsultaUsaIndice) {
    // Keys are the names given by ConsultasPainel::textos(); each value is pasted after EXECUTE
    // leitura, so arguments follow the order in which the markers first appear. A statement added
    // there with parameters needs an entry here, or its EXECUTE fails for lack of arguments. Day
    // 50 lies inside the 200 loaded.
    const QHash<QString, QString> parametros{
        {QStringLiteral("lotes"), QStringLiteral("(CURRENT_DATE - 50)")},
        {QStringLiteral("classificacoes"), QStringLiteral("(CURRENT_DATE - 50)")},
        {QStringLiteral("anomalias"), QStringLiteral("(CURRENT_DATE - 50)")},
        {QStringLiteral("ultimos"), QStringLiteral("(CURRENT_DATE - 50, 20)")},
        {QStringLiteral("estacoes"), QStringLiteral("(CURRENT_DATE - 50)")},
        {QStringLiteral("falhasServico"), QString::fromUtf16(u"('Falha na Execução', 15)")},
        {QStringLiteral("agora"), QString()},
        {QStringLiteral("registrosDoDia"), QStringLiteral("(CURRENT_DATE - 50)")},
    };
    for (const auto& [nome, sql] : ConsultasPainel::textos()) {
        for (const bool generico : {false, true}) {
            const QString p = plano(sql, parametros.value(nome), generico);
            // The plan goes into the trace, so a failure shows which step reads the whole table.
            SCOPED_TRACE(s(nome + (generico ? QStringLiteral(" (generic)") : QStringLiteral(" (custom)")) +
                           u'\n' + p));
            // The space after lote_abate keeps the search from matching lote_abate_curral, a small
            // table that may be read sequentially. The text searched for also matches a "Parallel
            // Seq Scan on" step.
            for (const QString& tabela :
                 {QStringLiteral("registro_abate"), QStringLiteral("historico_anomalia"),
                  QStringLiteral("integracao_log_ecotrace"), QStringLiteral("lote_abate ")})
                EXPECT_EQ(p.indexOf(QStringLiteral("Seq Scan on ") + tabela), -1);
        }
    }
}

} // namespace
