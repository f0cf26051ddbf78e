/*
 * Checks, against a test database and a simulated EcoTrace service, that registering a slaughtered
 * animal also reports it to the service with the right body, log entry and error. The fixture
 * loads one scenario and points the integration rows at the simulator. Its tests insert a
 * registration, call the report on the same connection, then compare three records: the requests
 * the simulator received, the integration log and the rows left in registro_abate. Committing is
 * left to the test, so a Transacao that ends without confirmar drops the registration while the
 * log entries stay. Two tests outside the fixture cover the query plan and the demo data.
 */
#include "integration/correlacionamento_estacao.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QFile>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using korim::simulador::Comportamento;
using korim::simulador::SimuladorEmSegundoPlano;

namespace {
// UTF-16 literals keep the accented Portuguese texts exact whatever the compiler's narrow
// character set. The text is read up to its terminating zero.
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}
// A missing, null or non-string field comes back as an empty string, so a comparison with an empty
// text cannot tell these cases apart.
QString campo(const QJsonValue& entrada, const char* nome) {
    return entrada[QString::fromLatin1(nome)].toString();
}
// Runs f and returns the message of the Erro it throws, or an empty string when it returns
// normally. Other exception types pass through and fail the test. The Erro stops here, so a
// Transacao opened by the caller is still alive afterwards.
QString falhaDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return QString();
}

const QString SocketError = s(u"Socket Error - Servidor não Localizado");

// Lot 9101 of purchase order 5512, third in the schedule, 25 + 15 head in two pens, six animals
// (sequences 81 to 86) already registered; its property has a tax number but no state registration
// of its own. Lot 9102 (order 5513, fourth) comes from a property without either.
const QString Cenario =
    s(u"INSERT INTO korim_ven.entidade (id_entidade, nome, cpf_cnpj, rg_inscricao) VALUES "
      u"  (1, 'José Carlos de Andrade', '31544172806', 'ISENTO'), (2, 'Sem Propriedade', '52210987315', "
      u"'77.1');"
      u"INSERT INTO korim_pec.propriedade_rural (id_propriedade_rural, descricao, cnpj_propriedade, "
      u"  inscricao_produtor, id_entidade) VALUES (1, 'Fazenda Boa Esperança', '07321456000270', NULL, 1), "
      u"  (2, 'Sítio', NULL, NULL, 2);"
      u"INSERT INTO korim_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (1, 'BOI', 'M');"
      u"INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, "
      u"id_entidade, "
      u"  id_propriedade_rural) VALUES (5512, 1, '2025-05-22', 1, 1), (5513, 1, '2025-05-22', 2, 2);"
      u"INSERT INTO korim_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, "
      u"numero_nota) "
      u"  VALUES (1, 5512, '1020'), (2, 5512, '1021');"
      u"INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa) "
      u"  VALUES (801, 5512, 1), (802, 5513, 1);"
      u"INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, "
      u"  id_especie_gado, quantidade) VALUES (8011, 801, 1, 25), (8012, 801, 1, 15), (8021, 802, 1, 10);"
      u"INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia) "
      u"  VALUES (9101, 5512, 1, '2025-05-22', 3), (9102, 5513, 2, '2025-05-22', 4);"
      u"INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
      u"id_item_recebimento_gado, "
      u"  curral, quantidade) VALUES (1, 9101, 8011, 'C-01', 25), (2, 9101, 8012, 'C-02', 15), "
      u"  (3, 9102, 8021, 'C-05', 10);"
      u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, id_lote_abate, "
      u"  sequencia_abate, id_especie) SELECT 1000 + i, '2025-05-22', 1, 9101, 80 + i, 1 "
      u"  FROM generate_series(1, 6) i;"
      u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, id_lote_abate, "
      u"  sequencia_abate, id_especie) VALUES (1100, '2025-05-22', 1, 9102, 40, 1);");

// Expected body for sequence 87 of lot 9101. The tax number is the property's, while ISENTO is the
// supplier's, since the property's inscricao_produtor is NULL. The lot number joins order and
// schedule position, 5512-3, and the last sequence is 81 + 40 - 1 = 120. The doubled backslashes
// put the JSON escapes for comma and space literally in the text. Tests compare the whole string,
// so field order and escaping matter too.
const QString Payload87 =
    s(u"{\"v_dt_abate\":\"2025-05-22\",\"v_forn_cpf_cnpj\":\"07321456000270\",\"v_forn_ie\":\"ISENTO\","
      u"\"v_forn_nfes\":\"1020\\u002C\\u00201021\",\"v_nr_lote_abate\":\"5512-3\",\"v_nr_sequencial\":87,"
      u"\"v_nr_sequencial_final\":120,\"v_nr_escala_abate\":3}");
} // namespace

// Each test gets the scenario loaded afresh by SetUp, a simulator of its own and a relato working
// on the main connection db.
class CorrelacionamentoEstacao : public teste::TesteComBanco {
protected:
    // The base class goes first because banco and db come from it. The integration rows need the
    // simulator's base address, which is available already because sim is constructed together
    // with the fixture.
    void SetUp() override {
        teste::TesteComBanco::SetUp();
        banco.admin(Cenario);
        teste::cadastrarEcoTrace(banco, sim.urlBase());
        sim->definirCredenciais(s(u"12345678000195"), s(u"frigorifico@exemplo"), s(u"s3nh@-secreta"));
        relato = std::make_unique<TCorrelacionamentoEstacao>(*db);
    }
    // relato was built on *db, so it is destroyed before the base class tears down.
    void TearDown() override {
        relato.reset();
        teste::TesteComBanco::TearDown();
    }
    // The registration as the confirm step writes it, on the main connection.
    void registra(int id, int lote, int sequencia, const QVariant& especie = 1) {
        // Going through db puts the insert inside whatever Transacao the test has open: the report
        // can read the row before the commit, and a rollback removes it.
        Consulta q(db->DBXConnection());
        q.preparar(
            s(u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
              u"id_lote_abate, sequencia_abate, id_especie) VALUES (:id, DATE '2025-05-22', 1, :lote, :seq, "
              u":especie)"));
        q.vincular(s(u"id"), id);
        q.vincular(s(u"lote"), lote);
        q.vincular(s(u"seq"), sequencia);
        // Passing QVariant() here gives a registration without a species.
        q.vincular(s(u"especie"), especie);
        q.executar();
    }
    void relata(int lote, int id) { relato->IntegraCorrelacionamentoEcoTrace(1, lote, id); }
    // condicao is appended to the SQL as written, so it must be a complete WHERE condition. Tests
    // call this after the Transacao block has closed, so the count shows what the commit or
    // rollback left.
    qint64 registros(const QString& condicao) {
        return banco.adminValor(s(u"SELECT count(*) FROM korim_pec.registro_abate WHERE ") + condicao)
            .toLongLong();
    }
    // Body of the latest report received, or an empty string if none arrived. Tests that report
    // several times read it after each call.
    QString corpoEnviado() {
        const auto pedidos = sim->recebidas(s(u"EnviaCorrelacionamentoAbate"));
        return pedidos.isEmpty() ? QString() : QString::fromUtf8(pedidos.last().corpo);
    }

    SimuladorEmSegundoPlano sim;
    std::unique_ptr<TCorrelacionamentoEstacao> relato;
};

// Compares the SQL character by character, so even a change of line break or indentation has to be
// repeated here.
TEST_F(CorrelacionamentoEstacao, TextosDasConsultas) {
    EXPECT_EQ(TCorrelacionamentoEstacao::sqlTestaMetodo(),
              s(u"select id_integracao_api from korim_mat.integracao_api where nome = 'ECOTRACE'"));
    const QString oracle = TCorrelacionamentoEstacao::sqlCorrelacionamento(DialetoOracle());
    // Pens are summed per lot before the join with the registrations; joined directly, the two
    // pens of lot 9101 would give each animal two rows instead of one row with 25 + 15 = 40. The
    // left joins keep the registration's row when pens, property or supplier are missing, which
    // lets the report say what is missing. The first sequence is the minimum over the whole lot,
    // while the outer filter picks the one animal.
    EXPECT_EQ(oracle,
              s(u"select x.data_abate, x.st_forn_cpf_cnpj, x.st_forn_ie, x.forn_nfs, x.nr_lote_abate,\n"
                u"       x.nr_sequencial, x.nr_sequencial_final, x.id_escala_abate, x.id_registro_abate,\n"
                u"       x.id_ordem_compra, x.id_propriedade_rural, x.id_fornecedor, x.quantidade_lote\n"
                u"  from (select r.data_abate,\n"
                u"               nvl(p.cnpj_propriedade, f.cpf_cnpj) st_forn_cpf_cnpj,\n"
                u"               nvl(p.inscricao_produtor, f.rg_inscricao) st_forn_ie,\n"
                u"               "
                u"korim_pec.pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR(l.id_ordem_compra_gado) "
                u"forn_nfs,\n"
                u"               concat(concat(l.id_ordem_compra_gado, '-'), l.sequencia) nr_lote_abate,\n"
                u"               r.sequencia_abate nr_sequencial,\n"
                u"               (select min(rl.sequencia_abate)\n"
                u"                  from korim_pec.registro_abate rl\n"
                u"                 where rl.id_lote_abate = :id_lote_abate_2) + l.quantidade - 1 "
                u"nr_sequencial_final,\n"
                u"               l.sequencia id_escala_abate,\n"
                u"               r.id_registro_abate,\n"
                u"               o.id_ordem_compra_gado id_ordem_compra,\n"
                u"               p.id_propriedade_rural,\n"
                u"               f.id_entidade id_fornecedor,\n"
                u"               l.quantidade quantidade_lote\n"
                u"          from korim_pec.registro_abate r\n"
                u"         inner join (select la.id_lote_abate, la.id_ordem_compra_gado, la.numero_lote, "
                u"la.sequencia,\n"
                u"                            sum(lc.quantidade) quantidade\n"
                u"                       from korim_pec.lote_abate la\n"
                u"                       left join korim_pec.lote_abate_curral lc on lc.id_lote_abate = "
                u"la.id_lote_abate\n"
                u"                      where la.id_lote_abate = :id_lote_abate_1\n"
                u"                      group by la.id_lote_abate, la.id_ordem_compra_gado, la.numero_lote, "
                u"la.sequencia) l\n"
                u"            on l.id_lote_abate = r.id_lote_abate\n"
                u"          left join korim_pec.ordem_compra_gado o on o.id_ordem_compra_gado = "
                u"l.id_ordem_compra_gado\n"
                u"          left join korim_pec.propriedade_rural p on p.id_propriedade_rural = "
                u"o.id_propriedade_rural\n"
                u"          left join korim_ven.entidade f on f.id_entidade = o.id_entidade\n"
                u"         where r.id_lote_abate = :id_lote_abate_2) x\n"
                u" where x.id_registro_abate = :id_registro_abate"));
    // The PostgreSQL form differs only in the package routine's name.
    QString postgres = TCorrelacionamentoEstacao::sqlCorrelacionamento(DialetoPostgres());
    // The PostgreSQL text calls the routine without the korim_pec prefix. Adding the prefix must
    // reproduce the Oracle text exactly; a text that already had it would end up with it twice and
    // fail.
    EXPECT_EQ(postgres.replace(s(u"pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR("),
                               s(u"korim_pec.pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR(")),
              oracle);

    EXPECT_EQ(TCorrelacionamentoEstacao::identificador(s(u"5512-3"), 87), s(u"Lote 5512-3 - Sequêncial 87"));
    EXPECT_EQ(mensagemFalhaCorrelacionamento(), s(u"Falha na Integração Ecotrace - Correlacionamento"));
}

// The report runs between the insert and the commit, so it has to find row 2000 while that row is
// still uncommitted. One authentication and one report are expected, and the log must hold the
// same body that was sent.
TEST_F(CorrelacionamentoEstacao, RelataDentroDaTransacaoAntesDoCommit) {
    {
        Transacao t(db->DBXConnection());
        registra(2000, 9101, 87);
        relata(9101, 2000);
        t.confirmar();
    }
    const auto autenticacoes = sim->recebidas(s(u"Autenticacao"));
    // The size checks use ASSERT because the lines after them index the lists, which would be
    // invalid on an empty one.
    ASSERT_EQ(autenticacoes.size(), 1);
    EXPECT_TRUE(autenticacoes[0].corpo.startsWith("{\"cnpj\":\"12345678000195\""));
    const auto pedidos = sim->recebidas(s(u"EnviaCorrelacionamentoAbate"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(sim->recebidas().size(), 2) << "nothing else is sent";
    EXPECT_EQ(pedidos[0].metodo, s(u"POST"));
    EXPECT_EQ(QString::fromUtf8(pedidos[0].corpo), Payload87);
    EXPECT_TRUE(pedidos[0].cabecalho("x-access-token").startsWith("tk"));

    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(campo(log[0], "situacao"), s(u"Executada"));
    EXPECT_EQ(campo(log[0], "identificador"), s(u"Lote 5512-3 - Sequêncial 87"));
    EXPECT_EQ(campo(log[0], "json_envio"), Payload87);
    EXPECT_EQ(registros(s(u"id_registro_abate = 2000")), 1);
}

// The steps build on each other: there is no Transacao here, so each registration stays for the
// next step. The lot's lowest sequence goes from 81 to 79 to 70, and the last sequence expected
// with 40 head goes from 120 to 118 to 109.
TEST_F(CorrelacionamentoEstacao, LinhaDoRelato) {
    // The last sequence expected for the lot does not depend on the animal reported.
    relata(9101, 1003);
    EXPECT_EQ(corpoEnviado(),
              QString(Payload87).replace(s(u"\"v_nr_sequencial\":87"), s(u"\"v_nr_sequencial\":83")));
    // An earlier sequence registered later lowers it: 79 + 40 - 1.
    registra(2001, 9101, 79);
    relata(9101, 1003);
    EXPECT_TRUE(corpoEnviado().contains(s(u"\"v_nr_sequencial\":83,\"v_nr_sequencial_final\":118,")));
    // A property without tax numbers of its own: the supplier's.
    relata(9102, 1100);
    // With 10 head and sequence 40 as the lot's first, the last is 40 + 10 - 1 = 49. Order 5513
    // has no producer invoices, which gives an empty v_forn_nfes rather than a missing field.
    EXPECT_EQ(corpoEnviado(),
              s(u"{\"v_dt_abate\":\"2025-05-22\",\"v_forn_cpf_cnpj\":\"52210987315\",\"v_forn_ie\":\"77.1\","
                u"\"v_forn_nfes\":\"\",\"v_nr_lote_abate\":\"5513-4\",\"v_nr_sequencial\":40,"
                u"\"v_nr_sequencial_final\":49,\"v_nr_escala_abate\":4}"));

    // A station that does not ask for the genus registers no species: the species is in no field, so
    // the row is built all the same, and such a registration counts for the lot's first sequence.
    registra(2002, 9101, 88, QVariant());
    // Emptying the log lets the count below cover just the two reports that follow.
    banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace"));
    relata(9101, 2002);
    // Sequence 88 lies above the lot's lowest, 79, so the last sequence stays at 79 + 40 - 1 =
    // 118.
    EXPECT_EQ(corpoEnviado(),
              QString(Payload87)
                  .replace(s(u"\"v_nr_sequencial\":87"), s(u"\"v_nr_sequencial\":88"))
                  .replace(s(u"\"v_nr_sequencial_final\":120"), s(u"\"v_nr_sequencial_final\":118")));
    // This registration has no species either, yet it becomes the lot's first: 70 + 40 - 1 = 109.
    registra(2003, 9101, 70, QVariant());
    relata(9101, 1003);
    EXPECT_TRUE(corpoEnviado().contains(s(u"\"v_nr_sequencial\":83,\"v_nr_sequencial_final\":109,")));
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(campo(log[0], "situacao"), s(u"Executada"));
    EXPECT_EQ(campo(log[0], "identificador"), s(u"Lote 5512-3 - Sequêncial 88"));
}

// What the supplier's CPF/CNPJ comes from: the property's, else the supplier's, whichever of the two
// the lot's purchase order names. When neither gives one (or the lot has no head count), nothing
// reaches the service, not even the authentication: the report is refused naming what is missing and
// the lot, and the integration log keeps the refusal.
TEST_F(CorrelacionamentoEstacao, DadosQueFaltamNaoChegamAoServico) {
    // ajuste is SQL run after the reset to the starting state, so it overrides the reset. An empty
    // recusa marks a case that must be sent, checked against cpfCnpj and ie; otherwise recusa is
    // the full error text and nothing may be sent.
    struct Caso {
        const char* nome;
        QString ajuste;
        QString cpfCnpj; // sent
        QString ie;
        QString recusa; // or refused
    };
    const QString naoEnviado = s(u": correlacionamento não enviado, chame o supervisor!");
    // The message names the lot by its schedule position, sequencia 4, not by its numero_lote,
    // which is 2, nor by its id. This text is for an order naming neither property nor supplier;
    // the next one is for an order that names at least one of them but finds no tax number.
    const QString semNenhum =
        s(u"Lote 4 (ordem de compra 5513) sem propriedade rural nem fornecedor para o CPF/CNPJ");
    const QString semCpfCnpj =
        s(u"Lote 4 (ordem de compra 5513) sem CPF/CNPJ da propriedade rural nem do fornecedor");
    // The arguments are pasted in as SQL text, which lets a case pass NULL as well as an id. The
    // closing semicolon allows more statements to be appended.
    const auto ordem = [](const char* entidade, const char* propriedade) {
        return s(u"UPDATE korim_pec.ordem_compra_gado SET id_entidade = %1, id_propriedade_rural = %2 "
                 u"WHERE id_ordem_compra_gado = 5513;")
            .arg(QString::fromLatin1(entidade), QString::fromLatin1(propriedade));
    };
    const QString cnpjNaPropriedade = s(u"UPDATE korim_pec.propriedade_rural SET cnpj_propriedade = "
                                        u"'07321456000190' WHERE id_propriedade_rural = 2;");
    const QString fornecedorSemCpf =
        s(u"UPDATE korim_ven.entidade SET cpf_cnpj = NULL WHERE id_entidade = 2;");
    // In the case without a supplier the state registration is expected empty, because property 2
    // has none of its own and there is no supplier to fall back on.
    const Caso casos[] = {
        {"sem propriedade", ordem("2", "NULL"), s(u"52210987315"), s(u"77.1"), {}},
        {"sem fornecedor", ordem("NULL", "2") + cnpjNaPropriedade, s(u"07321456000190"), {}, {}},
        {"sem propriedade nem fornecedor", ordem("NULL", "NULL"), {}, {}, semNenhum + naoEnviado},
        {"propriedade sem CNPJ e sem fornecedor", ordem("NULL", "2"), {}, {}, semCpfCnpj + naoEnviado},
        {"nenhum dos dois com CPF/CNPJ", fornecedorSemCpf, {}, {}, semCpfCnpj + naoEnviado},
        {"lote sem currais",
         s(u"DELETE FROM korim_pec.lote_abate_curral WHERE id_lote_abate = 9102;"),
         {},
         {},
         s(u"Lote 4 sem currais") + naoEnviado},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case starts from the scenario's lot 9102: order 5513 of supplier 2 and property 2 (a
        // property without tax numbers of its own).
        banco.admin(ordem("2", "2") +
                    s(u"UPDATE korim_pec.propriedade_rural SET cnpj_propriedade = NULL WHERE "
                      u"id_propriedade_rural = 2;"
                      u"UPDATE korim_ven.entidade SET cpf_cnpj = '52210987315' WHERE id_entidade = 2;"
                      u"INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
                      u"id_item_recebimento_gado, curral, quantidade) VALUES (3, 9102, 8021, 'C-05', 10) "
                      u"ON CONFLICT DO NOTHING;"
                      u"DELETE FROM korim_mat.integracao_log_ecotrace;") +
                    k.ajuste);
        sim->limparRecebidas();
        QString falha;
        {
            // Never confirmed, so registration 2100 disappears at the end of the block, in
            // accepted cases too, and the next case can insert the same id and sequence. The log
            // entry read afterwards survives that rollback.
            Transacao t(db->DBXConnection());
            registra(2100, 9102, 41);
            falha = falhaDe([&] { relata(9102, 2100); });
        }
        const QJsonArray log = teste::entradasLog(banco);
        ASSERT_EQ(log.size(), 1);
        if (k.recusa.isEmpty()) {
            EXPECT_EQ(falha, QString());
            const QJsonObject corpo = QJsonDocument::fromJson(corpoEnviado().toUtf8()).object();
            EXPECT_EQ(corpo.value(s(u"v_forn_cpf_cnpj")).toString(), k.cpfCnpj);
            EXPECT_EQ(corpo.value(s(u"v_forn_ie")).toString(), k.ie);
            EXPECT_EQ(corpo.value(s(u"v_nr_lote_abate")).toString(), s(u"5513-4"));
            EXPECT_EQ(corpo.value(s(u"v_nr_sequencial")).toInt(), 41);
            // The scenario's sequence 40 is still the lot's lowest, so registering 41 leaves the
            // last at 40 + 10 - 1 = 49.
            EXPECT_EQ(corpo.value(s(u"v_nr_sequencial_final")).toInt(), 49);
            EXPECT_EQ(campo(log[0], "situacao"), s(u"Executada"));
            continue;
        }
        EXPECT_EQ(falha, k.recusa);
        EXPECT_TRUE(sim->recebidas().isEmpty()) << "nothing reaches the service";
        // The same relato serves all the cases, and the accepted ones come first, so a report
        // remembered from them would show up here.
        EXPECT_FALSE(relato->UltimoRelato().has_value());
        EXPECT_EQ(campo(log[0], "situacao"), s(u"Falha na Execução"));
        EXPECT_EQ(campo(log[0], "identificador"), s(u"Lote 5513-4 - Sequêncial 41"));
        EXPECT_EQ(campo(log[0], "mensagem_retorno"), k.recusa);
        // No body exists when the data is refused, so the log carries this fixed text in its
        // place.
        EXPECT_EQ(campo(log[0], "json_envio"),
                  s(u"Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"));
    }

    // A registration the lot does not hold has no row at all: refused the same way.
    banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace"));
    sim->limparRecebidas();
    // Registration 1003 exists but belongs to lot 9101. The query filters by lot and by
    // registration, so the pair matches no row, and the error names both ids.
    EXPECT_EQ(
        falhaDe([&] { relata(9102, 1003); }),
        s(u"Registro de abate 1003 não encontrado no lote de abate 9102: correlacionamento não enviado!"));
    EXPECT_TRUE(sim->recebidas().isEmpty());
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(campo(log[0], "situacao"), s(u"Falha na Execução"));
}

// Follows one animal through an outage, a successful retry and a refusal by the service. The
// simulator's list of requests and the log are not cleared in between, so the later counts include
// the earlier steps.
TEST_F(CorrelacionamentoEstacao, ServicoInalcancavelDesfazORegistro) {
    sim.recusarConexoes(true);
    QString falha;
    {
        Transacao t(db->DBXConnection());
        registra(2000, 9101, 87);
        // falhaDe catches the error inside the block; what undoes the registration is the
        // Transacao ending without confirmar.
        falha = falhaDe([&] { relata(9101, 2000); });
    }
    EXPECT_EQ(falha, s(u"Autenticação falhou: ") + SocketError);
    EXPECT_EQ(registros(s(u"id_lote_abate = 9101 AND sequencia_abate = 87")), 0) << "rolled back";
    QJsonArray log = teste::entradasLog(banco);
    // One call leaves three entries, each with the complete body, although the failure is in the
    // authentication: the body is built before the service is contacted.
    ASSERT_EQ(log.size(), 3) << "the failed attempts stay on record";
    for (const QJsonValue& e : log) {
        EXPECT_EQ(campo(e, "situacao"), s(u"Falha na Execução"));
        EXPECT_EQ(campo(e, "json_envio"), Payload87);
        EXPECT_EQ(campo(e, "identificador"), s(u"Lote 5512-3 - Sequêncial 87"));
    }

    // The service is back: confirming again registers the animal once and reports it once.
    sim.recusarConexoes(false);
    {
        Transacao t(db->DBXConnection());
        // A new id with the same sequence 87, as when the operator confirms again. The count below
        // is 1 because the first insert was rolled back.
        registra(2001, 9101, 87);
        relata(9101, 2001);
        t.confirmar();
    }
    EXPECT_EQ(registros(s(u"id_lote_abate = 9101 AND sequencia_abate = 87")), 1);
    EXPECT_EQ(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).size(), 1);
    EXPECT_EQ(corpoEnviado(), Payload87);
    log = teste::entradasLog(banco);
    // Three failures plus this success. The newest entry comes last, hence index 3.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(campo(log[3], "situacao"), s(u"Executada"));

    // A refusal of the service itself fails the same way, after three requests.
    Comportamento recusa;
    recusa.status = 500;
    recusa.corpo = s(u"{\"error\":\"lote desconhecido\"}").toUtf8();
    sim->configurar(s(u"EnviaCorrelacionamentoAbate"), recusa);
    {
        Transacao t(db->DBXConnection());
        registra(2002, 9101, 88);
        // The error raised is the text of the error field in the service's reply, not the HTTP
        // status.
        EXPECT_EQ(falhaDe([&] { relata(9101, 2002); }), s(u"lote desconhecido"));
    }
    EXPECT_EQ(registros(s(u"id_registro_abate = 2002")), 0);
    // One report from the successful retry plus three attempts at the refused one. The unreachable
    // phase adds none, since its connections were refused.
    EXPECT_EQ(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).size(), 4);
}

// With the resource row gone, the report neither throws nor contacts the service, not even to
// authenticate. It leaves one log entry, and the registration can still be committed.
TEST_F(CorrelacionamentoEstacao, RecursoNaoCadastradoConfirmaSemRelato) {
    banco.admin(
        s(u"DELETE FROM korim_mat.integracao_recurso WHERE nome_recurso = 'EnviaCorrelacionamentoAbate'"));
    {
        Transacao t(db->DBXConnection());
        registra(2000, 9101, 87);
        EXPECT_NO_THROW(relata(9101, 2000));
        t.confirmar();
    }
    EXPECT_TRUE(sim->recebidas().isEmpty());
    EXPECT_EQ(teste::entradasLog(banco).size(), 1);
    EXPECT_EQ(registros(s(u"id_registro_abate = 2000")), 1);
}

TEST_F(CorrelacionamentoEstacao, EnderecoBaseSemPortaNumericaFalhaORelato) {
    struct Caso {
        QString url;
        QString mensagem;
    };
    const QString base = sim.urlBase();
    // The port is the text after the last colon and must be a whole number. A trailing path
    // becomes part of it, an address without a port gives an empty text, and a blank address gets
    // a message of its own.
    const Caso casos[] = {
        {base + s(u"/api"), s(u"'%1/api' não é um valor inteiro válido").arg(sim.porta())},
        {s(u"http://127.0.0.1"), s(u"'' não é um valor inteiro válido")},
        {s(u"http://127.0.0.1:porta"), s(u"'porta' não é um valor inteiro válido")},
        {s(u"   "), s(u"Atenção! URL não informada na API ECOTRACE")},
    };
    for (const Caso& k : casos) {
        banco.admin(s(u"UPDATE korim_mat.integracao_api SET url = '%1'").arg(k.url));
        // Left unconfirmed in each round, which is why id 2000 can be inserted again and no such
        // row remains after the loop.
        Transacao t(db->DBXConnection());
        registra(2000, 9101, 87);
        EXPECT_EQ(falhaDe([&] { relata(9101, 2000); }), k.mensagem) << k.url.toStdString();
    }
    EXPECT_TRUE(sim->recebidas().isEmpty());
    EXPECT_EQ(registros(s(u"id_registro_abate = 2000")), 0);
}

// TestaMetodo keeps its first answer until FechaTestaMetodo discards it. Both directions are
// checked: a row that stops matching and one that matches again are each noticed only after the
// close.
TEST_F(CorrelacionamentoEstacao, TestaMetodoLidoAoAbrir) {
    EXPECT_TRUE(relato->TestaMetodo());
    // A row removed while the station is open counts from the next opening on.
    banco.admin(s(u"UPDATE korim_mat.integracao_api SET nome = 'EcoTrace'"));
    EXPECT_TRUE(relato->TestaMetodo());
    relato->FechaTestaMetodo();
    EXPECT_FALSE(relato->TestaMetodo()) << "the name is compared exactly";
    banco.admin(s(u"UPDATE korim_mat.integracao_api SET nome = 'ECOTRACE'"));
    EXPECT_FALSE(relato->TestaMetodo());
    relato->FechaTestaMetodo();
    EXPECT_TRUE(relato->TestaMetodo());
}

// Many lots and registrations, so that only an index makes the correlation read cheap.
TEST(CorrelacionamentoEstacaoIndices, LeituraDoRelatoUsaIndices) {
    teste::BancoTeste banco;
    banco.admin(Cenario);
    // Adds 200 lots with 200 registrations each, 40000 rows in all: i / 200 picks the lot and i %
    // 200 + 1 the sequence, so i = 201 is sequence 2 of lot 10001. ANALYZE gives the planner
    // statistics on these sizes; without it the chosen plan could rest on outdated estimates.
    banco.admin(
        s(u"INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
          u"sequencia) "
          u"SELECT 10000 + l, 5512, l, DATE '2024-01-01' + l, 1 FROM generate_series(0, 199) l;"
          u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
          u"id_lote_abate, "
          u"sequencia_abate, id_especie) SELECT 100000 + i, DATE '2024-01-01' + i / 200, 1, 10000 + i / 200, "
          u"i % 200 + 1, 1 FROM generate_series(0, 39999) i;"
          u"ANALYZE korim_pec.lote_abate; ANALYZE korim_pec.registro_abate; ANALYZE "
          u"korim_pec.lote_abate_curral;"));
    auto db = banco.conectar();
    QString sql = TCorrelacionamentoEstacao::sqlCorrelacionamento(db->dialeto());
    // PREPARE takes numbered parameters instead of named ones. The second lot parameter occurs
    // twice in the query, and replace changes both places, so EXECUTE passes lot, lot and
    // registration.
    sql.replace(s(u":id_lote_abate_1"), s(u"$1"))
        .replace(s(u":id_lote_abate_2"), s(u"$2"))
        .replace(s(u":id_registro_abate"), s(u"$3"));
    Consulta q(db->DBXConnection());
    q.executar(s(u"PREPARE correlacao AS ") + sql);
    // A custom plan is made for the given values, a generic one without knowing them. PostgreSQL
    // may use either for a prepared statement, so both must avoid reading the whole table.
    for (const QString& modo : {s(u"force_custom_plan"), s(u"force_generic_plan")}) {
        q.executar(s(u"SET plan_cache_mode = ") + modo);
        q.executar(s(u"EXPLAIN EXECUTE correlacao(9101, 9101, 1003)"));
        QStringList linhas;
        while (q.proximo())
            linhas << q.valor(0).toString();
        const QString plano = linhas.join(u'\n');
        EXPECT_FALSE(plano.contains(s(u"Seq Scan on registro_abate"))) << plano.toStdString();
        EXPECT_TRUE(plano.contains(s(u"registro_abate_lote_sequencia"))) << plano.toStdString();
    }
}

// The demo's integration rows, pointed at the simulator, report the demo's registrations.
TEST(CorrelacionamentoEstacaoDemonstracao, LinhasDaDemonstracaoRelatamOsRegistros) {
    SimuladorEmSegundoPlano sim;
    teste::BancoTeste banco;
    for (const char* arquivo : {"10_pecuaria_demo.sql", "50_integracao_demo.sql"}) {
        QFile f(QStringLiteral(KORIM_SOURCE_DIR "/sql/demo/") + QString::fromLatin1(arquivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
        banco.admin(QString::fromUtf8(f.readAll()));
    }
    // Each entry holds the table and the column to change. section(' ', 2) takes the third word,
    // so the first entry becomes SET url = replace(url, ...), which swaps the demo's base address
    // for the simulator's and keeps the rest of the value.
    for (const char* tabela : {"integracao_api SET url", "integracao_recurso SET stored_procedure"}) {
        const QString coluna = QString::fromLatin1(tabela).section(u' ', 2);
        banco.admin(s(u"UPDATE korim_mat.%1 = replace(%2, 'http://127.0.0.1:18080', '%3')")
                        .arg(QString::fromLatin1(tabela), coluna, sim.urlBase()));
    }
    auto db = banco.conectar();
    TCorrelacionamentoEstacao relato(*db);
    ASSERT_TRUE(relato.TestaMetodo());
    Consulta registros(db->DBXConnection());
    registros.executar(s(u"SELECT id_lote_abate, id_registro_abate FROM korim_pec.registro_abate "
                         u"ORDER BY sequencia_abate"));
    int relatados = 0;
    while (registros.proximo()) {
        relato.IntegraCorrelacionamentoEcoTrace(1, registros.valor(0), registros.valor(1));
        ++relatados;
    }
    ASSERT_EQ(relatados, 5);
    const auto pedidos = sim->recebidas(s(u"EnviaCorrelacionamentoAbate"));
    ASSERT_EQ(pedidos.size(), 5);
    // Registrations are read by sequence, so the first request is the animal with sequence 1. That
    // is also its lot's lowest, so a last sequence of 20 means a lot of 20 head: 1 + 20 - 1.
    const QJsonObject primeiro = QJsonDocument::fromJson(pedidos[0].corpo).object();
    EXPECT_EQ(primeiro[QStringLiteral("v_forn_cpf_cnpj")].toString(), s(u"31544172806"));
    EXPECT_EQ(primeiro[QStringLiteral("v_forn_ie")].toString(), s(u"001.234.567/0089"));
    EXPECT_EQ(primeiro[QStringLiteral("v_forn_nfes")].toString(), s(u"004518/1, 004519/1"));
    EXPECT_EQ(primeiro[QStringLiteral("v_nr_lote_abate")].toString(), s(u"5512-1"));
    EXPECT_EQ(primeiro[QStringLiteral("v_nr_sequencial")].toInt(), 1);
    EXPECT_EQ(primeiro[QStringLiteral("v_nr_sequencial_final")].toInt(), 20);
    EXPECT_EQ(primeiro[QStringLiteral("v_dt_abate")].toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // One entry for each of the five reports, all successful, so none needed a second attempt.
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 5);
    for (const QJsonValue& e : log)
        EXPECT_EQ(campo(e, "situacao"), s(u"Executada"));
}
