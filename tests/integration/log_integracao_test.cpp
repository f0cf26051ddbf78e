/*
 * Checks what the client stores about its exchanges with the service: one log entry per reply, and
 * weighing records taken from replies. A client is bound either to an open connection or to a
 * registered connection name, and this choice changes which replies are logged and whether
 * weighings are stored. The tests write through the client and read the rows back through `banco`.
 * Entries are compared by position, so each test depends on the exact number and order of writes.
 * The simulator supplies the service address, and one test sends it a real request.
 */
#include "integration/fmx_ecotrace.h"
#include "integration/fmx_recursos_api.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QDateTime>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace korim;

namespace {
// Reads up to the first NUL, so a literal passed here cannot contain one; the NUL test joins its
// pieces with QChar(0) instead.
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}
// These two texts are compared with the stored situacao column, accents included.
const QString Executada = QStringLiteral("Executada");
const QString Falha = QString::fromUtf16(u"Falha na Execução");
} // namespace

class IntegracaoLog : public teste::TesteComBanco {
protected:
    // The simulator is a member, so it is already built when SetUp stores its address in the API
    // registration.
    void SetUp() override {
        teste::TesteComBanco::SetUp();
        teste::cadastrarEcoTrace(banco, sim.urlBase());
    }
    // The name is registered only by tests that call porNome, hence the check. It is removed
    // before the base fixture is torn down; by then the clients local to the test body are gone.
    void TearDown() override {
        if (QSqlDatabase::contains(NomeLog))
            teste::removerConexaoPorNome(NomeLog);
        teste::TesteComBanco::TearDown();
    }
    // Builds a client on the same connection that the tests use for their transactions, which is
    // what lets them check that logging leaves those transactions alone.
    std::unique_ptr<teste::EcoTraceTeste> porConexao() {
        auto c = std::make_unique<teste::EcoTraceTeste>();
        c->setCodigoEmpresaAutenticacao(1);
        c->setSQLConexao(db->DBXConnection());
        c->setIdentificador(s(u"Lote 5512-3 - Sequêncial 87"));
        return c;
    }
    // Registers the connection name on the first call only, so a test can ask for several clients.
    // TearDown removes the name.
    std::unique_ptr<teste::EcoTraceTeste> porNome() {
        if (!QSqlDatabase::contains(NomeLog))
            teste::registrarConexaoPorNome(banco, NomeLog);
        auto c = std::make_unique<teste::EcoTraceTeste>();
        c->setCodigoEmpresaAutenticacao(1);
        c->setDataBaseNameLog(NomeLog);
        c->setIdentificador(s(u"Escala 3"));
        return c;
    }
    // json_agg over no rows gives null, so COALESCE turns an empty table into an empty array. The
    // order by key makes the indexes used in the tests stable.
    QJsonArray pesagens() {
        const QVariant v = banco.adminValor(
            s(u"SELECT COALESCE(json_agg(p ORDER BY p.id_carcaca_pesagem_ecotrace), '[]')::text "
              u"FROM korim_pec.carcaca_pesagem_ecotrace p"));
        return QJsonDocument::fromJson(v.toString().toUtf8()).array();
    }
    void limparLog() { banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace")); }

    const QString NomeLog = QStringLiteral("integracao-log");
    simulador::SimuladorEmSegundoPlano sim;
};

// Each case must produce exactly one entry, because entry i is compared with case i.
TEST_F(IntegracaoLog, ClassificacaoDasRespostasLigadoAConexao) {
    struct Caso {
        QString resposta;
        QString situacao;
        QString mensagem;
        // True when the reply is a JSON object, which is then stored in json_retorno. Otherwise
        // that column is null and the whole reply becomes the message.
        bool retornoJson;
    };
    // The quotes around x are inserted without escaping, so this failure reply is not valid JSON
    // and has to be logged as plain text.
    const QString falhaComAspas = TFMXEcoTrace::MontaRetornoFalha(s(u"valor \"x\" inválido"));
    // A success flag of false, "false", empty text or null means failure; other text such as
    // "sim", or no flag at all, means success. Without "msg" the entire reply is used as the
    // message, even if it has an "error" member. An array is valid JSON but is treated like plain
    // text.
    const Caso casos[] = {
        {s(u"{\"msg\":\"ok\",\"success\":true}"), Executada, s(u"ok"), true},
        {s(u"{\"msg\":\"rejeitado\",\"success\":false}"), Falha, s(u"rejeitado"), true},
        {s(u"{\"msg\":\"x\",\"success\":\"false\"}"), Falha, s(u"x"), true},
        {s(u"{\"msg\":\"x\",\"success\":\"\"}"), Falha, s(u"x"), true},
        {s(u"{\"msg\":\"x\",\"success\":null}"), Falha, s(u"x"), true},
        {s(u"{\"msg\":\"x\",\"success\":\"sim\"}"), Executada, s(u"x"), true},
        {s(u"{\"error\":\"x\",\"success\":false}"), Falha, s(u"{\"error\":\"x\",\"success\":false}"), true},
        {s(u"{\"msg\":\"sem indicador\"}"), Executada, s(u"sem indicador"), true},
        {s(u"Servidor fora do ar"), Falha, s(u"Servidor fora do ar"), false},
        {s(u"[1,2]"), Falha, s(u"[1,2]"), false},
        {falhaComAspas, Falha, falhaComAspas, false},
    };
    auto c = porConexao();
    for (const Caso& k : casos)
        c->GravaLogIntegracao(s(u"{\"enviado\":1}"), k.resposta);
    // Blank and null replies write no entry, which is why the count below still equals the number
    // of cases.
    c->GravaLogIntegracao(s(u"x"), s(u"   "));
    c->GravaLogIntegracao(s(u"x"), QString());
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), static_cast<qsizetype>(std::size(casos)));
    for (qsizetype i = 0; i < log.size(); ++i) {
        const Caso& k = casos[i];
        const QJsonValue e = log[i];
        EXPECT_EQ(e[QStringLiteral("situacao")].toString(), k.situacao) << k.resposta.toStdString();
        EXPECT_EQ(e[QStringLiteral("mensagem_retorno")].toString(), k.mensagem) << k.resposta.toStdString();
        EXPECT_EQ(e[QStringLiteral("json_retorno")].isNull(), !k.retornoJson) << k.resposta.toStdString();
        if (k.retornoJson) {
            EXPECT_EQ(e[QStringLiteral("json_retorno")].toString(), k.resposta);
        }
        EXPECT_EQ(e[QStringLiteral("json_envio")].toString(), s(u"{\"enviado\":1}"));
        EXPECT_EQ(e[QStringLiteral("identificador")].toString(), s(u"Lote 5512-3 - Sequêncial 87"));
        EXPECT_EQ(e[QStringLiteral("usuario")].toString(), teste::usuarioTeste());
    }
    const QDateTime quando =
        QDateTime::fromString(log[0][QStringLiteral("data_hora")].toString(), Qt::ISODate);
    // The exact moment of writing is unknown to the test, so a difference of up to two minutes
    // either way is accepted.
    EXPECT_LT(std::abs(quando.secsTo(QDateTime::currentDateTime())), 120);
}

// Bound by name, the client is stricter with JSON objects: it skips one that has neither "msg" nor
// "error", and one without a success flag. It also takes the message from "error", where the
// connection binding stores the whole reply. Plain text is still logged, so a, d and e remain of
// the five calls.
TEST_F(IntegracaoLog, ClassificacaoLigadoPorNomeDeBanco) {
    auto c = porNome();
    c->GravaLogIntegracao(s(u"a"), s(u"{\"error\":\"recusado\",\"success\":false}"));
    c->GravaLogIntegracao(s(u"b"), s(u"{\"success\":false}")); // neither msg nor error
    c->GravaLogIntegracao(s(u"c"), s(u"{\"msg\":\"ok\"}"));    // no success flag
    c->GravaLogIntegracao(s(u"d"), s(u"{\"msg\":\"ok\",\"success\":true}"));
    c->GravaLogIntegracao(s(u"e"), s(u"texto"));
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0][QStringLiteral("json_envio")].toString(), s(u"a"));
    EXPECT_EQ(log[0][QStringLiteral("mensagem_retorno")].toString(), s(u"recusado"));
    EXPECT_EQ(log[0][QStringLiteral("situacao")].toString(), Falha);
    EXPECT_EQ(log[1][QStringLiteral("json_envio")].toString(), s(u"d"));
    EXPECT_EQ(log[1][QStringLiteral("situacao")].toString(), Executada);
    EXPECT_EQ(log[2][QStringLiteral("json_envio")].toString(), s(u"e"));
    EXPECT_EQ(log[2][QStringLiteral("identificador")].toString(), s(u"Escala 3"));

    TFMXEcoTrace semVinculo;
    EXPECT_NO_THROW(semVinculo.MontaRetornoFalha(s(u"x")));
}

// The entry takes its resource id from the last lookup made through RecursoAPI, not from an
// argument, so a lookup must come before the log call for the id to be the right one.
TEST_F(IntegracaoLog, RecursoDaUltimaConsulta) {
    auto c = porConexao();
    // Called for its side effect on the last id; the address itself is not needed.
    c->RecursoAPI().EscalaAbate();
    const int id = c->RecursoAPI().ULTIMOIDINTEGRACAO();
    ASSERT_GT(id, 0);
    c->GravaLogIntegracao(s(u"x"), s(u"{\"msg\":\"ok\",\"success\":true}"));
    banco.admin(s(u"DELETE FROM korim_mat.integracao_recurso WHERE nome_recurso = 'AtualizaPeso'"));
    EXPECT_THROW(c->RecursoAPI().AtualizaPeso(), Erro);
    // After the failed lookup the entry is still written, but with 0 as both resource and key
    // instead of the earlier id.
    c->GravaLogIntegracao(s(u"x"), s(u"{\"msg\":\"ok\",\"success\":true}"));
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0][QStringLiteral("id_integracao_recurso")].toInt(), id);
    EXPECT_EQ(log[0][QStringLiteral("chave")].toInt(), id);
    EXPECT_EQ(log[1][QStringLiteral("id_integracao_recurso")].toInt(), 0);
    EXPECT_EQ(log[1][QStringLiteral("chave")].toInt(), 0);
}

// Entries must outlive the caller's rollback, since a failed operation is exactly when the log is
// needed.
TEST_F(IntegracaoLog, EntradaSobreviveAoDesfazerDaTransacao) {
    auto c = porConexao();
    {
        Transacao t(db->DBXConnection());
        c->GravaLogIntegracao(s(u"{\"v\":1}"), TFMXEcoTrace::MontaRetornoFalha(s(u"timeout")));
        t.desfazer();
    }
    ASSERT_EQ(teste::entradasLog(banco).size(), 1);

    // A log that cannot be written leaves the caller's transaction whole.
    banco.admin(s(u"ALTER TABLE korim_mat.integracao_log_ecotrace RENAME TO integracao_log_fora"));
    {
        Transacao t(db->DBXConnection());
        // The table is out of reach under its old name, so this write fails. The call does not
        // raise.
        c->GravaLogIntegracao(s(u"{\"v\":2}"), TFMXEcoTrace::MontaRetornoFalha(s(u"timeout")));
        Consulta q(db->DBXConnection());
        // PostgreSQL refuses further statements in a transaction once one of them has failed. That
        // this query and the commit succeed shows the failed write did not touch the caller's
        // transaction.
        EXPECT_NO_THROW(q.executar(s(u"SELECT 1 FROM DUAL")));
        EXPECT_NO_THROW(t.confirmar());
    }
    banco.admin(s(u"ALTER TABLE korim_mat.integracao_log_fora RENAME TO integracao_log_ecotrace"));
    // The entry lost during the rename is not written later; only the first one is there.
    EXPECT_EQ(teste::entradasLog(banco).size(), 1);
    c->GravaLogIntegracao(s(u"{\"v\":3}"), TFMXEcoTrace::MontaRetornoFalha(s(u"timeout")));
    EXPECT_EQ(teste::entradasLog(banco).size(), 2) << "the next entry is written again";
}

// For bar codes the identifier is the three fields joined as sequence, side and lot, in place of
// the one set by porConexao. Nothing is put between them, so the leading spaces in " Banda: 2" and
// " Lote: 5512-3" are what separate them.
TEST_F(IntegracaoLog, CodigoDeBarrasIdentificadoPelosTresCampos) {
    auto c = porConexao();
    c->setSeqCodBarras(s(u"Sequência: 87"));
    c->setBandaCodBarras(s(u" Banda: 2"));
    c->setLoteCodBarras(s(u" Lote: 5512-3"));
    // The token is fetched first because EnviaRequisicao takes it as an argument, and the method
    // is chosen before sending. MSGRetorno then holds the reply that gets logged.
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    c->SelecionaMetodo(MetodoHttp::Get);
    const QString consulta =
        s(u"in_dt_abate=2025-05-22&in_nr_sequencial=87&in_nr_lote_abate=5512-3&in_nr_lado=2");
    c->EnviaRequisicao(TIntegracao::tiCodigoDeBarra, token, consulta);
    c->GravaLogIntegracao(consulta, c->MSGRetorno());
    // Stands for a timeout by passing a built failure reply, without sending another request.
    c->GravaLogIntegracao(consulta, TFMXEcoTrace::MontaRetornoFalha(s(u"Read timed out.")));
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0][QStringLiteral("identificador")].toString(), s(u"Sequência: 87 Banda: 2 Lote: 5512-3"));
    EXPECT_EQ(log[0][QStringLiteral("mensagem_retorno")].toString(), s(u"Código Solicitado com Sucesso"));
    EXPECT_EQ(log[0][QStringLiteral("situacao")].toString(), Executada);
    EXPECT_EQ(log[0][QStringLiteral("json_envio")].toString(), consulta);
    EXPECT_EQ(log[1][QStringLiteral("mensagem_retorno")].toString(), s(u"Read timed out."));
    EXPECT_EQ(log[1][QStringLiteral("situacao")].toString(), Falha);
}

TEST_F(IntegracaoLog, RegistroDePesagemSoLigadoPorNome) {
    // Every value is text, as in "87" and "480.00", and has to be converted for the numeric
    // columns. pesoCarcaca is left out to check that it is stored as 0.
    const QString registro =
        s(u"{\"cod_barra\":\"789000872\",\"dt_abate\":\"2025-05-22T13:00:00.000\",\"nr_sequencial\":\"87\","
          u"\"nr_lote_abate\":\"5512-3\",\"tipo_selo\":\"SISBOV\",\"pesoVivo\":\"480.00\",\"pesoPagadoria\":"
          u"\"130.50\","
          u"\"nr_lado\":\"2\"}");
    auto c = porNome();
    // Here the record is an object directly under "msg". The second argument becomes
    // id_carcaca_pesagem.
    c->GravaPesagemCarcaca(s(u"{\"msg\":") + registro + s(u",\"success\":true}"), 501);
    // The record may also come as a JSON text inside "msg".
    const QString comoTexto = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("msg"), QString(registro)
                                                              .replace(s(u"\"87\""), s(u"\"88\""))
                                                              .replace(s(u"T13:00:00.000"), QString())},
                                  {QStringLiteral("success"), true}})
            .toJson(QJsonDocument::Compact));
    // This record has sequence 88 and a date without a time. Both date forms must store
    // 2025-05-22.
    c->GravaPesagemCarcaca(comoTexto, 502);
    QJsonArray linhas = pesagens();
    ASSERT_EQ(linhas.size(), 2);
    const QJsonValue p = linhas[0];
    EXPECT_EQ(p[QStringLiteral("id_carcaca_pesagem")].toInt(), 501);
    EXPECT_EQ(p[QStringLiteral("codigo_barra")].toString(), s(u"789000872"));
    EXPECT_EQ(p[QStringLiteral("data_abate")].toString(), s(u"2025-05-22"));
    EXPECT_EQ(p[QStringLiteral("sequencial")].toInt(), 87);
    EXPECT_EQ(p[QStringLiteral("numero_lote_abate")].toString(), s(u"5512-3"));
    EXPECT_EQ(p[QStringLiteral("tipo_selo")].toString(), s(u"SISBOV"));
    EXPECT_DOUBLE_EQ(p[QStringLiteral("peso_vivo")].toDouble(), 480.0);
    EXPECT_DOUBLE_EQ(p[QStringLiteral("peso_carcaca")].toDouble(), 0.0) << "missing pesoCarcaca";
    EXPECT_DOUBLE_EQ(p[QStringLiteral("peso_pagadoria")].toDouble(), 130.5);
    EXPECT_EQ(p[QStringLiteral("numero_lado")].toInt(), 2);
    EXPECT_EQ(linhas[1][QStringLiteral("sequencial")].toInt(), 88);
    EXPECT_EQ(linhas[1][QStringLiteral("data_abate")].toString(), s(u"2025-05-22"));

    // A missing member raises and stores nothing; a client bound to a connection stores nothing.
    EXPECT_THROW(c->GravaPesagemCarcaca(s(u"{\"msg\":{\"cod_barra\":\"1\"},\"success\":true}"), 503), Erro);
    EXPECT_THROW(c->GravaPesagemCarcaca(s(u"sem json"), 503), Erro);
    porConexao()->GravaPesagemCarcaca(s(u"{\"msg\":") + registro + s(u",\"success\":true}"), 504);
    // The reply for 504 has the same form as the one stored for 501, so the unchanged count comes
    // from the connection binding alone.
    EXPECT_EQ(pesagens().size(), 2);
}

// PostgreSQL refuses NUL in text, and a refused parameter aborts the transaction it is sent in: a
// service answering NUL must neither undo the caller's work nor lose its entry.
TEST_F(IntegracaoLog, NULDoServicoNaoDesfazATransacaoNemPerdeAEntrada) {
    // Takes the place of each NUL one for one, so three NULs are stored as three replacement
    // characters.
    const QChar troca = QChar::ReplacementCharacter;
    const QString nul(QChar(0));
    struct Caso {
        const char* nome;
        QString enviado;
        QString resposta;
        QString envioGravado;
        QString mensagemGravada;
    };
    const Caso casos[] = {
        {"texto com NUL", s(u"{\"v\":1}"), s(u"Servidor") + nul + s(u" fora"), s(u"{\"v\":1}"),
         s(u"Servidor") + troca + s(u" fora")},
        {"JSON com NUL escapado na mensagem", s(u"{\"v\":2}"),
         s(u"{\"msg\":\"a\\u0000b\",\"success\":false}"), s(u"{\"v\":2}"), s(u"a") + troca + s(u"b")},
        {"NUL cru dentro do JSON", s(u"{\"v\":3}"), s(u"{\"msg\":\"a") + nul + s(u"b\",\"success\":true}"),
         s(u"{\"v\":3}"), s(u"a") + troca + s(u"b")},
        {"so NUL", s(u"{\"v\":4}"), QString(3, QChar(0)), s(u"{\"v\":4}"), QString(3, troca)},
        {"NUL no enviado", s(u"{\"v\":\"") + nul + s(u"\"}"), s(u"{\"msg\":\"ok\",\"success\":true}"),
         s(u"{\"v\":\"") + troca + s(u"\"}"), s(u"ok")},
    };
    auto c = porConexao();
    {
        // All cases share one transaction, so a single refused parameter would make the query or
        // the commit below fail.
        Transacao t(db->DBXConnection());
        for (const Caso& k : casos)
            c->GravaLogIntegracao(k.enviado, k.resposta);
        Consulta q(db->DBXConnection());
        EXPECT_NO_THROW(q.executar(s(u"SELECT 1 FROM DUAL")));
        EXPECT_NO_THROW(t.confirmar());
    }
    const QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), static_cast<qsizetype>(std::size(casos)));
    for (qsizetype i = 0; i < log.size(); ++i) {
        // Adds the case name to any failure message, since the index alone says little.
        SCOPED_TRACE(casos[i].nome);
        EXPECT_EQ(log[i][QStringLiteral("json_envio")].toString(), casos[i].envioGravado);
        EXPECT_EQ(log[i][QStringLiteral("mensagem_retorno")].toString(), casos[i].mensagemGravada);
    }
}
