/*
 * Runs the EcoTrace client's operations end to end, with a simulator in place of the service and a
 * database holding its resources and log. The fixture registers the simulator's address in that
 * database, and the tests build datasets from literal SELECT statements and hand them to a client.
 * They then compare three views of the same call: the returned value or raised error, the requests
 * the simulator received, and the entries left in the log table. Received requests, configured
 * replies and log entries pile up within a test, so a later phase clears whatever it is about to
 * count.
 */
#include "integration/fmx_ecotrace.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using korim::simulador::Comportamento;
using korim::simulador::SimuladorEmSegundoPlano;

namespace {
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}
// Gives the UTF-8 bytes of a simulated reply, so an accented text such as "instável" reaches the
// client encoded as it would be on the wire.
QByteArray b(const char16_t* t) {
    return QString::fromUtf16(t).toUtf8();
}
// A missing key, a null or a number comes back as an empty string, because toString() does not
// convert. Numeric columns are therefore read with toInt() in the tests.
QString campo(const QJsonValue& entrada, const char* nome) {
    return entrada[QString::fromLatin1(nome)].toString();
}

const QString Executada = QStringLiteral("Executada");
const QString Falha = s(u"Falha na Execução");
const QString SocketError = s(u"Socket Error - Servidor não Localizado");

// With the default of -1 the reply lasts through all the attempts of a call. A positive count is
// used up: the classification test passes 4, and its fifth request is answered normally again.
Comportamento responde(int status, const QByteArray& corpo, int vezes = -1) {
    Comportamento c;
    c.status = status;
    c.corpo = corpo;
    c.vezes = vezes;
    return c;
}

// The message of the failure `f` raises; empty when it raises nothing.
QString falhaDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erro& e) {
        // Only Erro is caught. Another exception type escapes to the test framework and fails the
        // test, and an Erro without text would look the same as no error, so callers compare with
        // a full message.
        return e.mensagem();
    }
    return QString();
}

// The correlation row of the payload example: lot 5512-3, sequence 87 of a lot ending at 120.
const QString LinhaCorrelacao = s(
    u"SELECT DATE '2025-05-22' AS data_abate, '07321456000270' AS st_forn_cpf_cnpj, 'ISENTO' AS st_forn_ie, "
    u"'1020 1021' AS forn_nfs, '5512-3' AS nr_lote_abate, 87 AS nr_sequencial, 120 AS nr_sequencial_final, "
    u"3 AS id_escala_abate");
const QString PayloadCorrelacao =
    s(u"{\"v_dt_abate\":\"2025-05-22\",\"v_forn_cpf_cnpj\":\"07321456000270\",\"v_forn_ie\":\"ISENTO\","
      u"\"v_forn_nfes\":\"1020\\u00201021\",\"v_nr_lote_abate\":\"5512-3\",\"v_nr_sequencial\":87,"
      u"\"v_nr_sequencial_final\":120,\"v_nr_escala_abate\":3}");
} // namespace

class IntegracaoOperacoes : public teste::TesteComBanco {
protected:
    // The base prepares the database before the addresses are written to it. The simulator is a
    // member, already constructed at this point, so its base address is known.
    void SetUp() override {
        teste::TesteComBanco::SetUp();
        teste::cadastrarEcoTrace(banco, sim.urlBase());
    }
    // Clients are locals of the test body and are gone by now, so the named connection has no user
    // left. It exists only in tests that called clientePorNome(), hence the check before removing
    // it.
    void TearDown() override {
        if (QSqlDatabase::contains(NomeBanco))
            teste::removerConexaoPorNome(NomeBanco);
        teste::TesteComBanco::TearDown();
    }
    // Builds a client bound to the fixture's open connection. Each call gives a new object, so
    // nothing is carried over from an earlier client, and the identifier set here is the one
    // expected in the log entry.
    std::unique_ptr<teste::EcoTraceTeste> cliente() {
        auto c = std::make_unique<teste::EcoTraceTeste>();
        c->setCodigoEmpresaAutenticacao(1);
        c->setSQLConexao(db->DBXConnection());
        c->setIdentificador(s(u"Lote 5512-3 - Sequêncial 87"));
        return c;
    }
    // Builds a client that knows its database by connection name instead. The tests expect
    // weighing records from this form only, and none from cliente(). The name is registered once,
    // because a test may ask for a second client.
    std::unique_ptr<teste::EcoTraceTeste> clientePorNome() {
        if (!QSqlDatabase::contains(NomeBanco))
            teste::registrarConexaoPorNome(banco, NomeBanco);
        auto c = std::make_unique<teste::EcoTraceTeste>();
        c->setCodigoEmpresaAutenticacao(1);
        c->setDataBaseNameLog(NomeBanco);
        return c;
    }
    // A dataset: the statement run, before its first row.
    std::unique_ptr<Consulta> dados(const QString& sql) {
        // The query belongs to the returned pointer. In calls written as dados(sql).get() the
        // temporary lives until the end of the full expression, which covers the whole operation.
        auto q = std::make_unique<Consulta>(db->DBXConnection());
        q->executar(sql);
        return q;
    }
    // Nothing puts the row back within the test, so this comes after the last use that needs the
    // resource.
    void semRecurso(const QString& recurso) {
        banco.admin(s(u"DELETE FROM korim_mat.integracao_recurso WHERE nome_recurso = '%1'").arg(recurso));
    }
    void limparLog() { banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace")); }
    QJsonArray log() { return teste::entradasLog(banco); }
    QJsonArray pesagens() {
        // json_agg gives NULL over no rows, and the COALESCE turns that into '[]', so an empty
        // table reads as an empty array. Ordering by the record's id keeps the indexes used in the
        // checks stable.
        const QVariant v = banco.adminValor(
            s(u"SELECT COALESCE(json_agg(p ORDER BY p.id_carcaca_pesagem_ecotrace), '[]')::text "
              u"FROM korim_pec.carcaca_pesagem_ecotrace p"));
        return QJsonDocument::fromJson(v.toString().toUtf8()).array();
    }

    const QString NomeBanco = QStringLiteral("integracao-operacoes");
    // The dot reaches the background runner, for instance to refuse connections, while the arrow
    // reaches the simulator itself, with its replies and received requests.
    SimuladorEmSegundoPlano sim;
};

TEST_F(IntegracaoOperacoes, CorrelacionamentoEnviaALinhaAtual) {
    auto ds = dados(LinhaCorrelacao);
    EXPECT_TRUE(cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(ds.get()));
    ASSERT_EQ(sim->recebidas(s(u"Autenticacao")).size(), 1);
    const auto pedidos = sim->recebidas(s(u"EnviaCorrelacionamentoAbate"));
    // The size is asserted, not just expected, because the lines below index the list and must not
    // run when it is empty.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].metodo, s(u"POST"));
    EXPECT_EQ(QString::fromUtf8(pedidos[0].corpo), PayloadCorrelacao);
    const QJsonArray entradas = log();
    ASSERT_EQ(entradas.size(), 1);
    EXPECT_EQ(campo(entradas[0], "situacao"), Executada);
    EXPECT_EQ(campo(entradas[0], "json_envio"), PayloadCorrelacao);
    EXPECT_EQ(campo(entradas[0], "mensagem_retorno"), s(u"EnviaCorrelacionamentoAbate recebido"));
    EXPECT_EQ(campo(entradas[0], "identificador"), s(u"Lote 5512-3 - Sequêncial 87"));

    // The row the cursor stands on is the one sent, and the cursor stays there.
    auto dois = dados(LinhaCorrelacao + s(u" UNION ALL ") +
                      QString(LinhaCorrelacao).replace(s(u"87 AS"), s(u"88 AS")));
    // at() counts from 0: primeiro() stands on row 0, with sequence 87, and proximo() on row 1,
    // with sequence 88. The payload must therefore hold 88 and at() must still be 1 after the
    // call.
    dois->primeiro();
    dois->proximo();
    EXPECT_TRUE(cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(dois.get()));
    EXPECT_TRUE(
        sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).last().corpo.contains("\"v_nr_sequencial\":88"));
    EXPECT_EQ(dois->query().at(), 1);

    // A 2xx answer whose "success" is false is still a success; only the log tells the failure.
    sim->configurar(s(u"EnviaCorrelacionamentoAbate"),
                    responde(200, b(u"{\"msg\":\"lote fechado\",\"success\":false}")));
    // The two earlier sends have each left an entry, so the log is emptied before expecting
    // exactly one.
    limparLog();
    EXPECT_TRUE(cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(dados(LinhaCorrelacao).get()));
    ASSERT_EQ(log().size(), 1);
    EXPECT_EQ(campo(log()[0], "situacao"), Falha);
    EXPECT_EQ(campo(log()[0], "mensagem_retorno"), s(u"lote fechado"));
}

TEST_F(IntegracaoOperacoes, CorrelacionamentoSemPayloadOuSemRecursoRegistraERetornaFalso) {
    const QString problema = s(u"Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO");
    // No dataset.
    EXPECT_FALSE(cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(nullptr));
    // A field that cannot be read as its type.
    auto invalida = dados(QString(LinhaCorrelacao).replace(s(u"87 AS"), s(u"'8x7' AS")));
    // Unlike the schedule and classification operations, which raise an unreadable field, this one
    // turns it into a log entry and returns false. The offending text 8x7 has to appear in the
    // entry's message.
    EXPECT_FALSE(cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(invalida.get()));
    // No resource registered: nothing is sent, not even the authentication.
    semRecurso(s(u"EnviaCorrelacionamentoAbate"));
    EXPECT_FALSE(cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(dados(LinhaCorrelacao).get()));
    // Asking without a resource name covers everything received, authentication included, so this
    // holds for all three refused calls above.
    EXPECT_TRUE(sim->recebidas().isEmpty());

    const QJsonArray entradas = log();
    ASSERT_EQ(entradas.size(), 3);
    for (const QJsonValue& e : entradas) {
        EXPECT_EQ(campo(e, "json_envio"), problema);
        EXPECT_EQ(campo(e, "situacao"), Falha);
    }
    // Here "success" is the quoted text "false". The schedule and weight operations are expected
    // to write the bare boolean, so the two forms cannot share one constant.
    EXPECT_EQ(campo(entradas[0], "json_retorno"),
              s(u"{\"msg\":\"Não foi possível gerar o JSON em EnviaCorrelacionamentoAbateMETODO.\","
                u"\"success\":\"false\"}"));
    EXPECT_TRUE(campo(entradas[1], "mensagem_retorno").contains(s(u"8x7")));
    EXPECT_EQ(campo(entradas[2], "json_retorno"),
              s(u"{\"msg\":\"EnviaCorrelacionamentoAbate , Recurso não encontrado/não cadastrado\","
                u"\"success\":\"false\"}"));
    // toInt() also gives 0 for a null or absent key, so this accepts an entry with no resource id
    // as well as one with a stored 0.
    EXPECT_EQ(entradas[2][QStringLiteral("id_integracao_recurso")].toInt(), 0);
}

TEST_F(IntegracaoOperacoes, CorrelacionamentoRelancaATerceiraFalha) {
    // Unreachable: three attempts, each logged with the payload, the third raised.
    sim.recusarConexoes(true);
    // The first contact with the service is the authentication, which is why the connection
    // failure carries its prefix even though the operation called is the correlation.
    EXPECT_EQ(
        falhaDe([&] { cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(dados(LinhaCorrelacao).get()); }),
        s(u"Autenticação falhou: ") + SocketError);
    QJsonArray entradas = log();
    ASSERT_EQ(entradas.size(), 3);
    for (const QJsonValue& e : entradas) {
        EXPECT_EQ(campo(e, "json_envio"), PayloadCorrelacao);
        EXPECT_EQ(campo(e, "mensagem_retorno"), s(u"Autenticação falhou: ") + SocketError);
        EXPECT_EQ(campo(e, "situacao"), Falha);
    }
    sim.recusarConexoes(false);

    // Refused by the service every time: three authentications and three requests.
    limparLog();
    sim->configurar(s(u"EnviaCorrelacionamentoAbate"), responde(500, b(u"{\"error\":\"instável\"}")));
    EXPECT_EQ(
        falhaDe([&] { cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(dados(LinhaCorrelacao).get()); }),
        s(u"instável"));
    // The refused connections above never reached the simulator, so its list needs no clearing.
    // The counts belong to this phase alone: each of the three attempts takes a new token and then
    // sends the payload.
    EXPECT_EQ(sim->recebidas(s(u"Autenticacao")).size(), 3);
    EXPECT_EQ(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).size(), 3);
    EXPECT_EQ(log().size(), 3);
}

TEST_F(IntegracaoOperacoes, CodigoDeBarrasSegueParaALinhaSeguinte) {
    // The second row's lot does not fit its weighing record, so each of its attempts fails after
    // the answer came; the third row is still requested.
    auto ds = dados(
        s(u"SELECT * FROM (VALUES (DATE '2025-05-22', 87, '5512-3', 2, 101), "
          u"(DATE '2025-05-22', 88, repeat('L', 40), 1, 102), (DATE '2025-05-22', 89, '5512-3', 1, 103)) "
          u"v(dt_abate, nr_sequencial, nr_lote_abate, nr_lado, id_carcaca_pesagem)"));
    auto c = clientePorNome();
    // True although the middle row fails every attempt: one row that goes through is enough, and
    // false is kept for the case where none does.
    EXPECT_TRUE(c->SolicitaCodigoBarrasEcotraceMETODO(ds.get()));
    EXPECT_FALSE(ds->query().isValid()) << "left after the last row";

    const auto pedidos = sim->recebidas(s(u"SolicitaCodigoBarras"));
    // Row 87 takes one request, row 88 takes three and row 89 takes one, so 1 + 3 + 1 = 5, with
    // indexes 1 to 3 belonging to the middle row.
    ASSERT_EQ(pedidos.size(), 5);
    const QString primeira =
        s(u"in_dt_abate=2025-05-22&in_nr_sequencial=87&in_nr_lote_abate=5512-3&in_nr_lado=2");
    EXPECT_EQ(pedidos[0].metodo, s(u"GET"));
    EXPECT_EQ(pedidos[0].consulta, primeira);
    EXPECT_TRUE(pedidos[0].corpo.isEmpty());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(pedidos[i].consulta.contains(s(u"in_nr_sequencial=88"))) << i;
    EXPECT_EQ(pedidos[4].consulta,
              s(u"in_dt_abate=2025-05-22&in_nr_sequencial=89&in_nr_lote_abate=5512-3&in_nr_lado=1"));
    EXPECT_EQ(sim->recebidas(s(u"Autenticacao")).size(), 5) << "a token for every attempt";

    const QJsonArray registros = pesagens();
    // Row 102 leaves no record, since its 40-character lot is what the table refuses. The records
    // of 101 and 103 stay, so a failed row does not undo its neighbours.
    ASSERT_EQ(registros.size(), 2);
    EXPECT_EQ(registros[0][QStringLiteral("id_carcaca_pesagem")].toInt(), 101);
    EXPECT_EQ(registros[1][QStringLiteral("id_carcaca_pesagem")].toInt(), 103);

    const QJsonArray entradas = log();
    ASSERT_EQ(entradas.size(), 5);
    EXPECT_EQ(campo(entradas[0], "json_envio"), primeira);
    EXPECT_EQ(campo(entradas[0], "situacao"), Executada);
    EXPECT_EQ(campo(entradas[0], "mensagem_retorno"), s(u"Código Solicitado com Sucesso"));
    EXPECT_EQ(campo(entradas[0], "identificador"), s(u"Sequência: 87 Banda: 2 Lote: 5512-3"));
    for (int i = 1; i <= 3; ++i) {
        // The answer stands as the text sent when only its weighing record failed.
        EXPECT_TRUE(campo(entradas[i], "json_envio").startsWith(s(u"{\"msg\":{"))) << i;
        EXPECT_EQ(campo(entradas[i], "situacao"), Falha);
        EXPECT_EQ(campo(entradas[i], "identificador"),
                  s(u"Sequência: 88 Banda: 1 Lote: ") + QString(40, u'L'));
    }
    EXPECT_EQ(campo(entradas[4], "situacao"), Executada);

    // Every row failing gives false, nothing raised (a new client: the old one's connection stays open).
    sim.recusarConexoes(true);
    // The dataset was left after its last row, yet all three rows are tried again, so the
    // operation starts over from the first. Three rows with three attempts each add 9 entries to
    // the 5 already there.
    EXPECT_FALSE(clientePorNome()->SolicitaCodigoBarrasEcotraceMETODO(ds.get()));
    EXPECT_EQ(log().size(), 5 + 9);
    EXPECT_FALSE(c->SolicitaCodigoBarrasEcotraceMETODO(nullptr));
}

TEST_F(IntegracaoOperacoes, CodigoDeBarrasComLinhaInvalidaEncerraAsLinhas) {
    // The sequence column is text in all rows, since a VALUES column has a single type and 'x' has
    // to fit in it. The null date is not an error: it is sent as the word null.
    auto ds = dados(s(u"SELECT * FROM (VALUES (NULL::date, '87', '5512-3', 2, 1), (DATE '2025-05-22', 'x', "
                      u"'5512-3', 2, 2), (DATE '2025-05-22', '89', '5512-3', 2, 3)) "
                      u"v(dt_abate, nr_sequencial, nr_lote_abate, nr_lado, id_carcaca_pesagem)"));
    // The first row went through, and that decides the result. Row 'x' stops the loop, so the
    // valid row 89 after it is never requested.
    EXPECT_TRUE(cliente()->SolicitaCodigoBarrasEcotraceMETODO(ds.get()));
    const auto pedidos = sim->recebidas(s(u"SolicitaCodigoBarras"));
    ASSERT_EQ(pedidos.size(), 1) << "the rows end at the row that cannot be written";
    EXPECT_EQ(pedidos[0].consulta,
              s(u"in_dt_abate=null&in_nr_sequencial=87&in_nr_lote_abate=5512-3&in_nr_lado=2"));
    EXPECT_TRUE(pesagens().isEmpty()) << "bound to a connection: no weighing record";
    const QJsonArray entradas = log();
    // One entry is the successful first row and the other is the exception. A row that cannot be
    // written is not retried, as a repeat would fail on the same value.
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_EQ(campo(entradas[1], "json_envio"),
              s(u"Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "));
    EXPECT_EQ(campo(entradas[1], "situacao"), Falha);
    EXPECT_TRUE(campo(entradas[1], "mensagem_retorno").contains(u'x'));
}

TEST_F(IntegracaoOperacoes, EscalaEnviaUmArrayComAsNotasEmCadaLinha) {
    auto escala =
        dados(s(u"SELECT * FROM (VALUES ('OP 77', DATE '2025-05-22', 'Fazenda São João', 'MS-5002', 20, "
                u"'Agropecuária "
                u"Ribeirão'), ('OP 78', DATE '2025-05-22', 'Sítio Três Irmãos', NULL, 15, 'José da Silva')) "
                u"v(numero_ordem_producao, data_abate, propriedade_rural, id_lote_ecotrace, quantidade, "
                u"nome_produtor)"));
    // The invoices repeat inside every schedule row, so this dataset has to be walked from its
    // start once per row. If it were not rewound, the second object would have an empty array.
    auto notas =
        dados(s(u"SELECT * FROM (VALUES ('35250507321456000270550010000045181000045180', '004518', '1'), "
                u"('35250507321456000270550010000045191000045190', '004519', '1')) "
                u"v(chave_acesso, numero_nota_fiscal_produtor, serie)"));
    EXPECT_TRUE(cliente()->EscalaAbateEcotraceMETODO(escala.get(), notas.get()));
    EXPECT_FALSE(escala->query().isValid());
    EXPECT_FALSE(notas->query().isValid());

    const auto pedidos = sim->recebidas(s(u"EscalaAbate"));
    ASSERT_EQ(pedidos.size(), 1);
    const QString corpo = QString::fromUtf8(pedidos[0].corpo);
    EXPECT_FALSE(corpo.contains(s(u"\\u"))) << "the characters themselves, not escapes";
    EXPECT_TRUE(
        corpo.startsWith(s(u"[{\"nr_op\":\"OP 77\",\"dt_abate\":\"2025-05-22\",\"cnpj_emp_destino\":\"\","
                           u"\"faz_nome\":\"Fazenda São João\",")));
    EXPECT_TRUE(corpo.contains(s(u"\"prod_nome_razaosocial\":\"Agropecuária Ribeirão\"")));
    // Columns the dataset does not have still appear in the body: text as an empty string, and the
    // date below as null.
    EXPECT_TRUE(corpo.contains(s(u"\"faz_num_lar_lau\":\"\",")));
    EXPECT_TRUE(corpo.contains(s(u"\"dt_alteracao_escala\":null,")));
    const QString arrayNotas = s(
        u"\"notas_fiscais\":[{\"chave\":\"35250507321456000270550010000045181000045180\",\"numero\":"
        u"\"004518\","
        u"\"serie\":\"1\"},{\"chave\":\"35250507321456000270550010000045191000045190\",\"numero\":\"004519\","
        u"\"serie\":\"1\"}]}");
    // Two rows, each holding both invoices. The closing bracket and brace are part of the searched
    // text, so it also proves that the array is the last key of each object.
    EXPECT_EQ(corpo.count(arrayNotas), 2) << corpo.toStdString();
    const QJsonArray objetos = QJsonDocument::fromJson(pedidos[0].corpo).array();
    ASSERT_EQ(objetos.size(), 2);
    EXPECT_EQ(objetos[1][QStringLiteral("qtde")].toInt(), 15);
    EXPECT_EQ(objetos[1][QStringLiteral("nr_lote_abate")].toString(), QString());
    ASSERT_EQ(log().size(), 1);
    EXPECT_EQ(campo(log()[0], "json_envio"), corpo);
}

TEST_F(IntegracaoOperacoes, EscalaSemLinhasFalhaOuSemRecurso) {
    auto notas = dados(s(u"SELECT '1' AS chave_acesso, '2' AS numero_nota_fiscal_produtor, '3' AS serie"));
    // WHERE false gives a dataset that has its column but no rows, which is a different case from
    // passing no dataset at all.
    auto vazia = dados(s(u"SELECT 'OP' AS numero_ordem_producao WHERE false"));
    EXPECT_FALSE(cliente()->EscalaAbateEcotraceMETODO(vazia.get(), notas.get()));
    EXPECT_TRUE(sim->recebidas().isEmpty());
    ASSERT_EQ(log().size(), 1);
    EXPECT_EQ(campo(log()[0], "json_envio"),
              s(u"Problema com a geração do JSON em EscalaAbateEcotraceMETODO"));
    EXPECT_EQ(
        campo(log()[0], "json_retorno"),
        s(u"{\"msg\":\"Não foi possível gerar o JSON em EscalaAbateEcotraceMETODO.\",\"success\":false}"));

    // Three refusals: false, nothing raised, each failure with the schedule's own text.
    limparLog();
    sim->configurar(s(u"EscalaAbate"), responde(404, b(u"{\"error\":\"not found\"}")));
    auto escala = dados(s(u"SELECT 'OP 77' AS numero_ordem_producao"));
    EXPECT_FALSE(cliente()->EscalaAbateEcotraceMETODO(escala.get(), notas.get()));
    EXPECT_EQ(sim->recebidas(s(u"EscalaAbate")).size(), 3);
    const QJsonArray entradas = log();
    ASSERT_EQ(entradas.size(), 3);
    for (const QJsonValue& e : entradas) {
        // The service's own text, "not found", follows the fixed sentence after a lone carriage
        // return, so a search for a line feed would not split the two.
        EXPECT_EQ(campo(e, "mensagem_retorno"),
                  s(u"Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                    u"Por favor, contacte o Setor de TI!\rnot found"));
        EXPECT_TRUE(campo(e, "json_envio").startsWith(s(u"[{\"nr_op\":\"OP 77\",")));
        EXPECT_EQ(campo(e, "situacao"), Falha);
    }

    // A field that cannot be written and a missing resource are raised.
    auto invalida = dados(s(u"SELECT 'x' AS quantidade"));
    // The refusals above were logged and gave false, but a value that cannot be converted is
    // raised to the caller. Callers of this operation need to handle both outcomes.
    EXPECT_THROW(cliente()->EscalaAbateEcotraceMETODO(invalida.get(), notas.get()), Erro);
    semRecurso(s(u"EscalaAbate"));
    EXPECT_EQ(falhaDe([&] { cliente()->EscalaAbateEcotraceMETODO(escala.get(), notas.get()); }),
              s(u"EscalaAbate , Recurso não encontrado/não cadastrado"));
}

TEST_F(IntegracaoOperacoes, ClassificacaoUmaRequisicaoPorLinhaComTentativasProprias) {
    const QString linhas =
        s(u"SELECT * FROM (VALUES (1, 11, DATE '2025-05-22', 87), (2, 12, DATE '2025-05-22', 88), "
          u"(3, 13, DATE '2025-05-22', 89)) v(id_acabamento, id_conformacao, data_abate, nr_sequencial)");
    // The first row fails three times, the second once, the third not at all.
    sim->configurar(s(u"EnviaClassificacaoAbate"), responde(500, b(u"{\"error\":\"ocupado\"}"), 4));
    auto ds = dados(linhas);
    // The 4 configured failures are spent as three on the first row and one on the second, whose
    // next attempt succeeds. With the third row that makes 3 + 2 + 1 = 6 requests, and the result
    // is true because two rows went through.
    EXPECT_TRUE(cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
    EXPECT_FALSE(ds->query().isValid()) << "left after the last row";
    const auto pedidos = sim->recebidas(s(u"EnviaClassificacaoAbate"));
    ASSERT_EQ(pedidos.size(), 6);
    // Index 5 is the third row's only request. The dataset has just four columns, so the other
    // fields show the defaults: 0 for numbers and an empty string for text.
    EXPECT_EQ(
        QString::fromUtf8(pedidos[5].corpo),
        s(u"{\"in_id_acabamento\":3,\"in_id_conformacao\":13,\"in_flag_contusao\":0,\"in_dt_abate\":"
          u"\"2025-05-22\",\"in_id_destino_abate\":0,\"in_id_destino_mercado\":0,\"in_st_genero_animal\":"
          u"\"\",\"in_st_forn_cpf_cnpj\":\"\",\"in_nr_escala_abate\":0,\"in_id_empresa_abate\":\"\","
          u"\"in_st_forn_ie\":\"\",\"in_id_status_integracao\":0,\"in_nr_banda\":0,\"in_id_maturidade\":0,"
          u"\"in_nr_lote_abate\":\"\",\"in_id_raca\":0,\"in_nr_sequencial\":89,\"in_nr_sequencial_final\":0,"
          u"\"in_st_sisbov\":\"\",\"in_st_chip\":\"\",\"in_peso\":0,\"in_dif\":\"\",\"in_cod_barra_ind\":"
          u"\"\"}"));
    EXPECT_EQ(log().size(), 6);

    // From the row the cursor stands on.
    sim->limparRecebidas();
    auto doSegundo = dados(linhas);
    doSegundo->primeiro();
    doSegundo->proximo();
    // Starting on the second of three rows leaves two to send. The limited failures are used up by
    // now, so each row takes one request.
    EXPECT_TRUE(cliente()->EnviaClassificaoAbateEcotraceMETODO(doSegundo.get()));
    EXPECT_EQ(sim->recebidas(s(u"EnviaClassificacaoAbate")).size(), 2);

    // A row that cannot be written is raised, the cursor past it.
    sim->limparRecebidas();
    auto invalida = dados(s(u"SELECT * FROM (VALUES ('1'), ('x'), ('3')) v(id_acabamento)"));
    EXPECT_THROW(cliente()->EnviaClassificaoAbateEcotraceMETODO(invalida.get()), Erro);
    // Row 0 was sent and row 1 raised, but the cursor has already moved on to row 2. A caller that
    // catches the error and calls again goes on with '3' and does not meet 'x' twice.
    EXPECT_EQ(invalida->query().at(), 2);
    EXPECT_EQ(sim->recebidas(s(u"EnviaClassificacaoAbate")).size(), 1);

    // Every attempt failing gives false; no dataset gives false; no resource raises.
    sim->configurar(s(u"EnviaClassificacaoAbate"), responde(500, b(u"{\"error\":\"ocupado\"}")));
    // This reply has no limit, so all nine attempts fail and no row is left to make the result
    // true.
    EXPECT_FALSE(cliente()->EnviaClassificaoAbateEcotraceMETODO(dados(linhas).get()));
    EXPECT_FALSE(cliente()->EnviaClassificaoAbateEcotraceMETODO(nullptr));
    semRecurso(s(u"EnviaClassificacaoAbate"));
    EXPECT_THROW(cliente()->EnviaClassificaoAbateEcotraceMETODO(dados(linhas).get()), Erro);
}

TEST_F(IntegracaoOperacoes, OperacoesDePeso) {
    using Operacao = bool (TFMXEcoTrace::*)(Consulta*);
    struct Caso {
        Operacao operacao;
        QString recurso;
        QString rotina;
        QString payload; // of the row the operation sends
    };
    // All three get the same two-row dataset, not yet on a row. The two updates are expected to
    // send the first row, sequence 87, while the cancellation sends the last, 88. The weight
    // travels as quoted text, "131.25", not as a JSON number.
    const Caso casos[] = {
        {&TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO, s(u"AtualizaPesoResgate"),
         s(u"AtualizaPesoResgateMETODO"),
         s(u"{\"in_dt_abate\":\"2025-05-22\",\"in_nr_sequencial\":87,\"in_nr_banda\":1,\"in_peso\":\"131."
           u"25\","
           u"\"in_nr_lote_abate\":\"5512-3\"}")},
        {&TFMXEcoTrace::AtualizaPesoEcotraceMETODO, s(u"AtualizaPeso"), s(u"AtualizaPesoMETODO"),
         s(u"{\"in_dt_abate\":\"2025-05-22\",\"in_nr_sequencial\":87,\"in_nr_banda\":1,\"in_peso\":\"131."
           u"25\"}")},
        {&TFMXEcoTrace::CancelaPesoEcotraceMETODO, s(u"CancelaPeso"), s(u"CancelaPesoMETODO"),
         s(u"{\"in_dt_abate\":\"2025-05-22\",\"in_nr_sequencial\":88,\"in_nr_banda\":2,\"in_nr_lote_abate\":"
           u"\"5512-3\"}")},
    };
    const QString linhas = s(
        u"SELECT * FROM (VALUES (DATE '2025-05-22', 87, 1, 131.25::numeric(9,2), '5512-3'), "
        u"(DATE '2025-05-22', 88, 2, 129.5::numeric(9,2), '5512-3')) v(data_abate, sequencia, carcaca, peso, "
        u"id_lote_ecotrace)");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.recurso.toStdString());
        // Drops the 503 reply and the requests of the previous case. The resource that case
        // deleted stays deleted, which does no harm because each case uses its own.
        sim->restaurar();
        sim->limparRecebidas();
        limparLog();
        auto c = cliente();
        auto ds = dados(linhas);
        // The inner parentheses are required: a call binds tighter than the .* operator. The
        // client is dereferenced first because unique_ptr has no ->* operator.
        EXPECT_TRUE(((*c).*k.operacao)(ds.get()));
        auto pedidos = sim->recebidas(k.recurso);
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].metodo, s(u"POST"));
        EXPECT_EQ(QString::fromUtf8(pedidos[0].corpo), k.payload);
        ASSERT_EQ(log().size(), 1);
        EXPECT_EQ(campo(log()[0], "situacao"), Executada);

        // No dataset: logged under the routine's name.
        limparLog();
        EXPECT_FALSE(((*c).*k.operacao)(nullptr));
        ASSERT_EQ(log().size(), 1);
        EXPECT_EQ(campo(log()[0], "json_envio"), s(u"Problema com a geração do JSON em ") + k.rotina);
        EXPECT_EQ(campo(log()[0], "json_retorno"), s(u"{\"msg\":\"Não foi possível gerar o JSON em ") +
                                                       k.rotina + s(u".\",\"success\":false}"));

        // Three failed attempts: false, each logged with the payload.
        limparLog();
        sim->configurar(k.recurso, responde(503, b(u"{\"message\":\"manutenção\"}")));
        EXPECT_FALSE(((*c).*k.operacao)(dados(linhas).get()));
        const QJsonArray entradas = log();
        ASSERT_EQ(entradas.size(), 3);
        for (const QJsonValue& e : entradas) {
            EXPECT_EQ(campo(e, "json_envio"), k.payload);
            EXPECT_EQ(campo(e, "mensagem_retorno"), s(u"manutenção"));
        }

        // No resource: raised before anything is sent.
        sim->limparRecebidas();
        semRecurso(k.recurso);
        EXPECT_EQ(falhaDe([&] { ((*c).*k.operacao)(dados(linhas).get()); }),
                  k.recurso + s(u" , Recurso não encontrado/não cadastrado"));
        EXPECT_TRUE(sim->recebidas().isEmpty());
    }
}

TEST_F(IntegracaoOperacoes, CancelaPesoMorto) {
    auto c = cliente();
    // This operation takes no dataset and posts an empty body, so no payload can fail to be built;
    // what remains is the token, the call and the resource.
    EXPECT_TRUE(c->CancelaPesoMortoEcotraceMETODO());
    ASSERT_EQ(sim->recebidas(s(u"Autenticacao")).size(), 1);
    const auto pedidos = sim->recebidas(s(u"CancelaPesoMorto"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].metodo, s(u"POST"));
    EXPECT_TRUE(pedidos[0].corpo.isEmpty());
    EXPECT_TRUE(log().isEmpty()) << "a success leaves no entry";

    // The call's own failure is raised.
    sim->configurar(s(u"CancelaPesoMorto"), responde(500, b(u"{\"error\":\"sem peso\"}")));
    EXPECT_EQ(falhaDe([&] { c->CancelaPesoMortoEcotraceMETODO(); }), s(u"sem peso"));

    // No token: the tolerant authentication logs its three failures, the call is not made, and the
    // last answer (empty here) makes no entry of its own.
    sim->restaurar();
    sim->limparRecebidas();
    sim->configurar(s(u"Autenticacao"), responde(401, b(u"{\"error\":\"Credenciais inválidas\"}")));
    // A new client holds neither a token nor an answer from the calls above, which is what makes
    // the empty-answer case possible.
    auto novo = cliente();
    // The result is true even though the call was not made. Only the log and the received requests
    // tell this apart from a real cancellation.
    EXPECT_TRUE(novo->CancelaPesoMortoEcotraceMETODO());
    EXPECT_TRUE(sim->recebidas(s(u"CancelaPesoMorto")).isEmpty());
    QJsonArray entradas = log();
    ASSERT_EQ(entradas.size(), 3);
    for (const QJsonValue& e : entradas)
        EXPECT_EQ(campo(e, "json_envio"),
                  s(u"Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
    // With an earlier answer kept, it is logged as the token's problem.
    limparLog();
    novo->setMSGRetorno(s(u"{\"msg\":\"token expirado\",\"success\":false}"));
    EXPECT_TRUE(novo->CancelaPesoMortoEcotraceMETODO());
    entradas = log();
    // Three entries come from the failed authentications, and the fourth, at index 3, from the
    // kept answer, whose "msg" becomes the entry's message.
    ASSERT_EQ(entradas.size(), 4);
    EXPECT_EQ(campo(entradas[3], "json_envio"), s(u"Problema com a geração do Token"));
    EXPECT_EQ(campo(entradas[3], "mensagem_retorno"), s(u"token expirado"));

    semRecurso(s(u"CancelaPesoMorto"));
    EXPECT_THROW(cliente()->CancelaPesoMortoEcotraceMETODO(), Erro);
}

TEST_F(IntegracaoOperacoes, ConsultaSequencial) {
    auto c = cliente();
    // Filled beforehand so that the checks prove the operation overwrites it, with the answer on
    // success and with nothing on failure.
    QString retorno = s(u"anterior");
    EXPECT_TRUE(
        c->ConsultaSequencialMETODO_IA(QDateTime(QDate(2025, 5, 22), QTime(14, 30)), s(u"0087"), 2, retorno));
    // Only the date part is sent, so 14:30 leaves no trace, and the sequence stays text, which
    // keeps the leading zeros of 0087.
    const QString consulta = s(u"sequenceNr=0087&sideNr=2&slaughterDt=2025-05-22");
    const auto pedidos = sim->recebidas(s(u"ConsultaSequencial"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].metodo, s(u"GET"));
    EXPECT_EQ(pedidos[0].consulta, consulta);
    EXPECT_TRUE(pedidos[0].cabecalho("Authorization").startsWith("Bearer "));
    // The token for this query comes from its own resource, not from the Autenticacao used by the
    // other operations, and goes in the Authorization header.
    EXPECT_EQ(sim->recebidas(s(u"AutenticacaoBearer")).size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(retorno.toUtf8())[QStringLiteral("sequenceNr")].toString(), s(u"0087"));
    ASSERT_EQ(log().size(), 1);
    EXPECT_EQ(campo(log()[0], "json_envio"), consulta);
    EXPECT_EQ(campo(log()[0], "json_retorno"), retorno);

    // Three failures: false, an empty answer, nothing raised.
    limparLog();
    sim->configurar(s(u"ConsultaSequencial"), responde(500, b(u"{\"message\":\"fora do ar\"}")));
    retorno = s(u"anterior");
    EXPECT_FALSE(
        c->ConsultaSequencialMETODO_IA(QDateTime(QDate(2025, 5, 22), QTime()), s(u"0087"), 2, retorno));
    EXPECT_TRUE(retorno.isEmpty());
    // The received list was not cleared: one token from the successful query plus one for each of
    // the three failed attempts gives 4, so the same client does not reuse its token.
    EXPECT_EQ(sim->recebidas(s(u"AutenticacaoBearer")).size(), 4);
    const QJsonArray entradas = log();
    ASSERT_EQ(entradas.size(), 3);
    for (const QJsonValue& e : entradas)
        EXPECT_EQ(campo(e, "mensagem_retorno"),
                  s(u"O Serviço (/api/ConsultaSequencial) falhou. Código: 500 Mensagem: fora do ar"));

    semRecurso(s(u"ConsultaSequencial"));
    // A missing resource is raised here too, although failures of the service itself only give
    // false.
    EXPECT_THROW(c->ConsultaSequencialMETODO_IA(QDateTime::currentDateTime(), s(u"1"), 1, retorno), Erro);
}
