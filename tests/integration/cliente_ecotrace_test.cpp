/*
 * Runs the client against a simulated service and a real test database, and checks three sides of
 * each exchange: what the client returns or raises, what the simulator received, and what the log
 * table holds. The fixture starts the simulator, registers its address in the database and hands
 * out clients bound to that connection. Tests then set how a resource behaves, through
 * sim->configurar or sim.recusarConexoes, before they make the call. Such settings, the received
 * requests and the log entries pile up within a test, so a test with several parts clears them in
 * between. A second fixture does the same over TLS.
 */
#include "integration/fmx_ecotrace.h"
#include "integration/fmx_recursos_api.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace korim;
using korim::simulador::Comportamento;
using korim::simulador::SimuladorEmSegundoPlano;

namespace {
// Takes a UTF-16 literal, so accented text does not depend on the narrow character set the
// compiler uses.
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}
QByteArray b(const char16_t* t) {
    return QString::fromUtf16(t).toUtf8();
}

const QString Payload =
    s(u"{\"v_dt_abate\":\"2025-05-22\",\"v_nr_lote_abate\":\"5512-3\",\"v_forn_ie\":\"S\\u00E3o\"}");
// The client's text for not reaching the service at all. A connection that opens and then fails
// keeps a different message.
const QString SocketError = s(u"Socket Error - Servidor não Localizado");

// A positive `vezes` limits the behaviour to that many requests, after which the resource answers
// normally again. With -1 it holds for every request until it is configured anew or restored.
Comportamento responde(int status, const QByteArray& corpo, int vezes = -1) {
    Comportamento c;
    c.status = status;
    c.corpo = corpo;
    c.vezes = vezes;
    return c;
}

// The message of the failure `f` raises; empty when it raises nothing.
QString falhaDe(const std::function<void()>& f) {
    // Only Erro and what derives from it is caught. Another exception passes through and fails the
    // test that called.
    try {
        f();
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return QString();
}

#ifndef Q_OS_WIN
// A loopback port whose listen queue is full: connecting there hangs, like a host that does not answer.
class PortaSemResposta {
public:
    PortaSemResposta() {
        // The port in `a` stays zero, so bind lets the system choose a free one.
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(escuta_, 0);
        // Reads back the address with the chosen port, needed both for porta() and for the
        // connection made below.
        socklen_t n = sizeof a;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        // Nobody calls accept, so this connection stays in the queue. On Linux a queue of length 0
        // still holds one, and this takes it; later attempts get no reply. It has to stay open as
        // long as the port is used.
        ocupante_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(ocupante_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~PortaSemResposta() {
        ::close(ocupante_);
        ::close(escuta_);
    }
    int porta() const { return porta_; }

private:
    int escuta_ = -1;
    int ocupante_ = -1;
    int porta_ = 0;
};
#endif
} // namespace

// The simulator is a member and so already runs, with its port known, when SetUp writes its
// address into the database. `sim.` controls the server itself, such as its port or refusing
// connections; `sim->` reaches the simulated service and its resources.
class IntegracaoClienteEcoTrace : public teste::TesteComBanco {
protected:
    void SetUp() override {
        // The base class goes first, because the registration below writes through `banco`.
        teste::TesteComBanco::SetUp();
        teste::cadastrarEcoTrace(banco, sim.urlBase());
        // The tax number is stored with punctuation but expected here as 14 digits, so a login
        // succeeds only if the client strips 12.345.678/0001-95 down to 12345678000195.
        sim->definirCredenciais(s(u"12345678000195"), s(u"frigorifico@exemplo"), s(u"s3nh@-secreta"));
    }
    // Each call gives a new client owned by the caller. Host and port serve the resource
    // registered as a bare path; the others bring a full URL from the database.
    std::unique_ptr<teste::EcoTraceTeste> cliente() {
        auto c = std::make_unique<teste::EcoTraceTeste>(s(u"127.0.0.1"), sim.porta());
        c->setCodigoEmpresaAutenticacao(1);
        c->setSQLConexao(db->DBXConnection());
        c->setIdentificador(s(u"Lote 5512-3 - Sequêncial 87"));
        return c;
    }
    // The new address counts from the next request on, also for a client that already exists.
    void enderecoDe(const QString& recurso, const QString& endereco) {
        banco.admin(
            s(u"UPDATE korim_mat.integracao_recurso SET stored_procedure = '%1' WHERE nome_recurso = '%2'")
                .arg(endereco, recurso));
    }
    // No entry of the log may carry the password sent to the service.
    void semSenhaNoLog() {
        // Every entry is searched as a whole JSON object, so a password in any column is found. An
        // empty log passes, so callers check the number of entries themselves.
        const QJsonArray log = teste::entradasLog(banco);
        for (const QJsonValue& e : log)
            EXPECT_FALSE(
                QString::fromUtf8(QJsonDocument(e.toObject()).toJson()).contains(s(u"s3nh@-secreta")));
    }

    SimuladorEmSegundoPlano sim;
};

TEST_F(IntegracaoClienteEcoTrace, AutenticacaoComCabecalhoDeToken) {
    auto c = cliente();
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    EXPECT_TRUE(token.startsWith(s(u"tk")));
    const auto pedidos = sim->recebidas(s(u"Autenticacao"));
    // An assertion rather than an expectation, because the lines below index the first request.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].metodo, s(u"POST"));
    // The body is compared as text, so the order of the keys and the absence of blanks are part of
    // what is checked.
    EXPECT_EQ(
        pedidos[0].corpo,
        b(u"{\"cnpj\":\"12345678000195\",\"email\":\"frigorifico@exemplo\",\"password\":\"s3nh@-secreta\"}"));
    EXPECT_EQ(pedidos[0].cabecalho("Cache-Control"), QByteArrayLiteral("no-cache"));
    EXPECT_EQ(pedidos[0].cabecalho("Content-Type"), QByteArrayLiteral("application/json"));
}

TEST_F(IntegracaoClienteEcoTrace, AutenticacaoRecusada) {
    struct Caso {
        int status;
        QByteArray corpo;
        QString mensagem;
    };
    // A JSON "error" wins over "message", and either one goes out alone, without a prefix. Other
    // content is put whole after "Autenticação falhou: ", so {"code":5} appears as it came, and an
    // empty body is replaced by the status and its reason, as in "HTTP 401 Unauthorized".
    const Caso casos[] = {
        {401, b(u"{\"error\":\"Credenciais inválidas\",\"message\":\"outra\"}"), s(u"Credenciais inválidas")},
        {403, b(u"{\"message\":\"Conta bloqueada\"}"), s(u"Conta bloqueada")},
        {401, QByteArray(), s(u"Autenticação falhou: HTTP 401 Unauthorized")},
        {500, b(u"Erro interno"), s(u"Autenticação falhou: Erro interno")},
        {502, b(u"{\"code\":5}"), s(u"Autenticação falhou: {\"code\":5}")},
    };
    for (const Caso& k : casos) {
        sim->configurar(s(u"Autenticacao"), responde(k.status, k.corpo));
        auto c = cliente();
        EXPECT_EQ(falhaDe([&] { c->AutenticacaoExceptionEcoTraceMETODO(); }), k.mensagem) << k.status;
    }
    // A success without a body gives an empty token and no error; one that is not JSON raises.
    sim->configurar(s(u"Autenticacao"), responde(200, QByteArray()));
    EXPECT_EQ(cliente()->AutenticacaoExceptionEcoTraceMETODO(), QString());
    sim->configurar(s(u"Autenticacao"), responde(200, b(u"ok")));
    EXPECT_FALSE(falhaDe([&] { cliente()->AutenticacaoExceptionEcoTraceMETODO(); }).isEmpty());

    // Goes last, since from here on no connection is accepted.
    sim.recusarConexoes(true);
    EXPECT_EQ(falhaDe([&] { cliente()->AutenticacaoExceptionEcoTraceMETODO(); }),
              s(u"Autenticação falhou: ") + SocketError);
}

TEST_F(IntegracaoClienteEcoTrace, AutenticacaoTolerante) {
    // Only the first request is refused. The second attempt gets the token, and the single log
    // entry shows that a successful login writes none.
    sim->configurar(s(u"Autenticacao"), responde(401, b(u"{\"error\":\"Credenciais inválidas\"}"), 1));
    EXPECT_FALSE(cliente()->AutenticacaoEcoTraceMETODO().isEmpty());
    QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][QStringLiteral("json_retorno")].toString(),
              s(u"{\"msg\": \"Credenciais inválidas\", \"success\": false}"));

    // Refused every time: exactly three requests, three entries, an empty token.
    banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace"));
    sim->configurar(s(u"Autenticacao"), responde(401, b(u"{\"error\":\"Credenciais inválidas\"}")));
    // The first part made two requests, the refused one and the accepted one, which would
    // otherwise be counted below.
    sim->limparRecebidas();
    EXPECT_EQ(cliente()->AutenticacaoEcoTraceMETODO(), QString());
    EXPECT_EQ(sim->recebidas(s(u"Autenticacao")).size(), 3);
    EXPECT_EQ(teste::entradasLog(banco).size(), 3);
    sim->restaurar();

    // Unreachable: exactly three attempts, three entries, an empty token, nothing raised.
    banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace"));
    sim.recusarConexoes(true);
    sim->limparRecebidas();
    auto c = cliente();
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(c->AutenticacaoEcoTraceMETODO(), QString());
    // A refused connection fails at once, so three attempts must take less than three connect
    // time-outs.
    EXPECT_LT(relogio.elapsed(), 3 * TFMXEcoTrace::TempoConexaoMs);
    log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 3);
    for (const QJsonValue& e : log) {
        // For a login the entry carries this fixed sentence in place of the body, which holds the
        // password. The blank at the end belongs to it.
        EXPECT_EQ(e[QStringLiteral("json_envio")].toString(),
                  s(u"Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
        EXPECT_EQ(e[QStringLiteral("json_retorno")].toString(),
                  s(u"{\"msg\": \"Socket Error - Servidor não Localizado\", \"success\": false}"));
        EXPECT_EQ(e[QStringLiteral("situacao")].toString(), s(u"Falha na Execução"));
        // The tolerant login logs the bare cause, while the login that raises puts "Autenticação
        // falhou: " before it.
        EXPECT_EQ(e[QStringLiteral("mensagem_retorno")].toString(), SocketError);
        EXPECT_EQ(e[QStringLiteral("identificador")].toString(), s(u"Lote 5512-3 - Sequêncial 87"));
    }
    semSenhaNoLog();
}

// Follows a token from the login into the request, first with POST and then with GET on the same
// client. SelecionaMetodo decides how EnviaRequisicao sends its text, so it comes before each
// change of kind.
TEST_F(IntegracaoClienteEcoTrace, RequisicaoComCabecalhoDeToken) {
    auto c = cliente();
    c->SelecionaMetodo(MetodoHttp::Post);
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    c->EnviaRequisicao(TIntegracao::tiCorrelacionamento, token, Payload);
    EXPECT_EQ(c->MSGRetorno(), s(u"{\"msg\":\"EnviaCorrelacionamentoAbate recebido\",\"success\":true}"));
    // The registration stores the address with blanks around it; a URL with them left in would not
    // match.
    EXPECT_EQ(c->Servico(), sim.urlBase() + s(u"/Ecotrace/EnviaCorrelacionamentoAbate")) << "address trimmed";
    const auto pedidos = sim->recebidas(s(u"EnviaCorrelacionamentoAbate"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].metodo, s(u"POST"));
    EXPECT_EQ(pedidos[0].corpo, Payload.toUtf8());
    EXPECT_EQ(pedidos[0].cabecalho("x-access-token"), token.toUtf8());
    EXPECT_EQ(pedidos[0].cabecalho("Content-type"), QByteArrayLiteral("application/json"));
    EXPECT_EQ(pedidos[0].cabecalho("Cache-Control"), QByteArrayLiteral("no-cache"));

    // GET sends the text after "?" and no body.
    const QString outro = c->AutenticacaoExceptionEcoTraceMETODO();
    c->SelecionaMetodo(MetodoHttp::Get);
    const QString consulta =
        s(u"in_dt_abate=2025-05-22&in_nr_sequencial=87&in_nr_lote_abate=5512-3&in_nr_lado=2");
    c->EnviaRequisicao(TIntegracao::tiCodigoDeBarra, outro, consulta);
    const auto gets = sim->recebidas(s(u"SolicitaCodigoBarras"));
    ASSERT_EQ(gets.size(), 1);
    EXPECT_EQ(gets[0].metodo, s(u"GET"));
    EXPECT_EQ(gets[0].consulta, consulta);
    EXPECT_TRUE(gets[0].corpo.isEmpty());
    // The service repeats the lot number from the query, so it could read the parameters as they
    // were sent.
    EXPECT_TRUE(c->MSGRetorno().contains(s(u"\"nr_lote_abate\":\"5512-3\"")));
}

// Checks how a failed answer becomes a message. With JSON, "message" wins over "code", and an
// object with none of the known fields is given whole. Text that is not JSON goes out unchanged,
// and a blank answer turns into status and reason. Unlike a login, a request does use "code":
// {"code":17} gives "17".
TEST_F(IntegracaoClienteEcoTrace, StatusDeFalhaDoServico) {
    struct Caso {
        int status;
        QByteArray corpo;
        QString mensagem;
    };
    const QByteArray html = b(u"<html><body><h1>500 Internal Server Error</h1></body></html>");
    // A 302 counts as a failure like 4xx and 5xx. In the last case an empty "error" is treated as
    // no text at all, so the result is "HTTP 400 Bad Request" and not the raw JSON.
    const Caso casos[] = {
        {404, b(u"{\"error\":\"not found\"}"), s(u"not found")},
        {500, html, QString::fromUtf8(html)},
        {422, b(u"{\"message\":\"payload inválido\",\"code\":\"E1\"}"), s(u"payload inválido")},
        {400, b(u"{\"code\":17}"), s(u"17")},
        {409, b(u"{\"outra\":1}"), s(u"{\"outra\":1}")},
        {302, b(u"movido"), s(u"movido")},
        // An answer without text still tells its status and reason.
        {503, QByteArray(), s(u"HTTP 503 Service Unavailable")},
        {404, QByteArray(), s(u"HTTP 404 Not Found")},
        {302, QByteArray(), s(u"HTTP 302 Found")},
        {500, b(u" \r\n"), s(u"HTTP 500 Internal Server Error")},
        {400, b(u"{\"error\":\"\"}"), s(u"HTTP 400 Bad Request")},
    };
    auto c = cliente();
    c->SelecionaMetodo(MetodoHttp::Post);
    for (const Caso& k : casos) {
        sim->configurar(s(u"EnviaCorrelacionamentoAbate"), responde(k.status, k.corpo));
        const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
        // Written out instead of using falhaDe, which tells the message but not the type: a
        // database error must not come out of a failed answer.
        try {
            c->EnviaRequisicao(TIntegracao::tiCorrelacionamento, token, Payload);
            // Reached only when the call raised nothing.
            ADD_FAILURE() << k.status;
        } catch (const ErroBanco&) {
            ADD_FAILURE() << "a plain error is expected";
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), k.mensagem) << k.status;
        }
    }
    // The schedule's failures carry its own prefix and a carriage return.
    sim->configurar(s(u"EscalaAbate"), responde(404, b(u"{\"error\":\"not found\"}")));
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiEscalaAbate, token, s(u"[]")); }),
              s(u"Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                u"Por favor, contacte o Setor de TI!\rnot found"));
    // 2xx of any kind is success.
    sim->configurar(s(u"AtualizaPeso"), responde(201, b(u"{\"msg\":\"criado\",\"success\":true}")));
    c->EnviaRequisicao(TIntegracao::tiAtualizaPeso, c->AutenticacaoExceptionEcoTraceMETODO(), Payload);
    EXPECT_EQ(c->MSGRetorno(), s(u"{\"msg\":\"criado\",\"success\":true}"));
}

// Each part makes the transport fail in another way and measures how long the client takes. A
// lower bound shows that a time-out really ended the call, an upper bound that it did not wait
// longer than allowed.
TEST_F(IntegracaoClienteEcoTrace, FalhasDeTransporteDentroDosTempos) {
    auto c = cliente();
    c->SelecionaMetodo(MetodoHttp::Post);
    // Taken while the service still answers, so the failures below come from the request and not
    // from the login.
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    QElapsedTimer relogio;

    // Nobody listening on the port.
    enderecoDe(s(u"AtualizaPeso"), s(u"http://127.0.0.1:1/Ecotrace/AtualizaPeso"));
    // Calling start again sets the timer back to zero, so each part measures only its own call.
    relogio.start();
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiAtualizaPeso, token, Payload); }), SocketError);
    // A refusal comes back at once and must not use up the connect time-out.
    EXPECT_LT(relogio.elapsed(), TFMXEcoTrace::TempoConexaoMs);

    // A host name that does not resolve.
    enderecoDe(s(u"AtualizaPeso"), s(u"http://servidor-inexistente.invalid/Ecotrace/AtualizaPeso"));
    // The .invalid domain is reserved and never resolves. The limit below is twice the connect
    // time-out, as looking up the name takes time of its own.
    relogio.start();
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiAtualizaPeso, token, Payload); }), SocketError);
    EXPECT_LT(relogio.elapsed(), 2 * TFMXEcoTrace::TempoConexaoMs);

#ifndef Q_OS_WIN
    // A host that never completes the connection: the connect time-out ends it.
    PortaSemResposta semResposta;
    enderecoDe(s(u"AtualizaPeso"), s(u"http://127.0.0.1:%1/Ecotrace/AtualizaPeso").arg(semResposta.porta()));
    relogio.start();
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiAtualizaPeso, token, Payload); }), SocketError);
    // The 50 ms allow for timer rounding. A much shorter time would mean the connection was
    // refused rather than left hanging.
    EXPECT_GE(relogio.elapsed(), TFMXEcoTrace::TempoConexaoMs - 50);
    EXPECT_LT(relogio.elapsed(), TFMXEcoTrace::TempoConexaoMs + 1000);
#endif

    // An answer later than the read time-out: the transport's own text.
    Comportamento lento;
    // Has to stay above TempoLeituraMs, or the answer would arrive in time and nothing would be
    // raised.
    lento.atrasoMs = 2500;
    sim->configurar(s(u"CancelaPeso"), lento);
    relogio.start();
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiCancelaPeso, token, Payload); }),
              s(u"Read timed out."));
    EXPECT_GE(relogio.elapsed(), TFMXEcoTrace::TempoLeituraMs - 50);
    EXPECT_LT(relogio.elapsed(), TFMXEcoTrace::TempoLeituraMs + 1000);

    // A connection dropped without an answer keeps the transport's text too.
    Comportamento derruba;
    derruba.derrubar = true;
    sim->configurar(s(u"CancelaPeso"), derruba);
    const QString derrubada =
        falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiCancelaPeso, token, Payload); });
    // The exact text is left open. What matters is that there is one, and that it differs from the
    // message for a service that was not reached.
    EXPECT_FALSE(derrubada.isEmpty());
    EXPECT_NE(derrubada, SocketError);

    // The schedule prefix applies to transport failures as well.
    sim.recusarConexoes(true);
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiEscalaAbate, token, s(u"[]")); }),
              s(u"Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                u"Por favor, contacte o Setor de TI!\r") +
                  SocketError);
}

TEST_F(IntegracaoClienteEcoTrace, ConexaoFechadaSemRespostaNaoReenviaRequisicao) {
    // The service reads the request and closes the connection without answering. It may have acted
    // on it, so the request goes once per attempt: three attempts, three requests.
    struct Caso {
        const char16_t* recurso;
        TIntegracao integracao;
        MetodoHttp metodo;
        QString texto;
        bool derrubar;
    };
    const QString barras =
        s(u"in_dt_abate=2025-05-22&in_nr_sequencial=87&in_nr_lote_abate=5512-3&in_nr_lado=2");
    const QString sequencial = s(u"sequenceNr=0087&sideNr=2&slaughterDt=2025-05-22");
    // In the case for Autenticacao the login is what gets cut off, so AtualizaPeso is never called
    // and the three requests counted are logins. The last field chooses how the connection ends:
    // reset when true, closed in order when false.
    const Caso casos[] = {
        {u"EnviaCorrelacionamentoAbate", TIntegracao::tiCorrelacionamento, MetodoHttp::Post, Payload, false},
        {u"EnviaCorrelacionamentoAbate", TIntegracao::tiCorrelacionamento, MetodoHttp::Post, Payload, true},
        {u"Autenticacao", TIntegracao::tiAtualizaPeso, MetodoHttp::Post, Payload, false},
        {u"SolicitaCodigoBarras", TIntegracao::tiCodigoDeBarra, MetodoHttp::Get, barras, false},
        {u"ConsultaSequencial", TIntegracao::tiConsultaSequencialIA, MetodoHttp::Get, sequencial, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString::fromUtf16(k.recurso).toStdString() + (k.derrubar ? " reset" : " closed"));
        // Every case starts from normal behaviour, no received requests and an empty log, since
        // the counts below are totals.
        sim->restaurar();
        sim->limparRecebidas();
        banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace"));
        Comportamento fecha;
        fecha.fechar = !k.derrubar;
        fecha.derrubar = k.derrubar;
        sim->configurar(QString::fromUtf16(k.recurso), fecha);

        auto c = cliente();
        c->SelecionaMetodo(k.metodo);
        // With false as the last argument the failure of the final attempt is returned and not
        // raised.
        EXPECT_FALSE(c->EnviaComTentativas(k.integracao, k.texto, false));
        // A silent resend below the client's own attempts would show here, for example as six
        // requests instead of three.
        EXPECT_EQ(sim->recebidas(QString::fromUtf16(k.recurso)).size(), TFMXEcoTrace::Tentativas);
        const QJsonArray log = teste::entradasLog(banco);
        ASSERT_EQ(log.size(), TFMXEcoTrace::Tentativas);
        // Compared by its ending, because a failed login puts its prefix before the same text.
        for (const QJsonValue& e : log)
            EXPECT_TRUE(e[QStringLiteral("mensagem_retorno")].toString().endsWith(s(u"Connection closed")))
                << e[QStringLiteral("mensagem_retorno")].toString().toStdString();
    }
}

// The limit itself is still accepted and one byte more is refused, whether the length is announced
// beforehand or only found out while reading.
TEST_F(IntegracaoClienteEcoTrace, RespostaAlemDoLimiteDeTamanhoRecusada) {
    const qsizetype limite = ClienteHttp::TamanhoMaximoResposta;
    // The limit is in bytes and the message in whole megabytes, hence the division.
    const QString excede =
        s(u"A resposta do serviço excede o limite de %1 MB e foi descartada").arg(limite / (1024 * 1024));
    struct Caso {
        qsizetype tamanho;
        bool semTamanho; // the body ends with the connection, so it is measured while it arrives
        bool aceita;
    };
    const Caso casos[] = {
        {limite, false, true},
        {limite, true, true},
        {limite + 1, false, false},
        {limite + 1, true, false},
    };
    auto c = cliente();
    c->SelecionaMetodo(MetodoHttp::Post);
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.tamanho) + (k.semTamanho ? " without length" : " with length"));
        // The body is not JSON. EnviaRequisicao takes a 2xx without parsing it, so a body of any
        // content serves to test the size.
        Comportamento grande = responde(200, QByteArray(k.tamanho, 'x'));
        grande.semTamanho = k.semTamanho;
        sim->configurar(s(u"AtualizaPeso"), grande);
        const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
        EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiAtualizaPeso, token, Payload); }),
                  k.aceita ? QString() : excede);
        if (k.aceita) {
            // One character per byte, as the body is ASCII, so the sizes can be compared directly.
            EXPECT_EQ(c->MSGRetorno().size(), k.tamanho);
        }
    }
    // Authentication and the bearer client read their answers under the same limit.
    sim->configurar(s(u"Autenticacao"), responde(200, QByteArray(limite + 1, 'x')));
    // The login that raises adds its prefix to this failure too, while the bearer login below
    // passes it on bare.
    EXPECT_EQ(falhaDe([&] { c->AutenticacaoExceptionEcoTraceMETODO(); }),
              s(u"Autenticação falhou: ") + excede);
    sim->configurar(s(u"AutenticacaoBearer"), responde(200, QByteArray(limite + 1, 'x')));
    EXPECT_EQ(falhaDe([&] { c->AutenticacaoExceptionEcoTraceMETODO_IA(); }), excede);
}

TEST_F(IntegracaoClienteEcoTrace, RespostaQueNaoTerminaNoTempoTotalRecusada) {
    // Every piece comes within the read time-out; the whole answer does not come within the
    // request's own time.
    const QByteArray corpo = b(u"{\"msg\":\"AtualizaPeso recebido\",\"success\":true}");
    auto c = cliente();
    c->SelecionaMetodo(MetodoHttp::Post);
    Comportamento gotas = responde(200, corpo);
    gotas.pedacos = 10;
    // Half the read time-out between pieces, so no single wait runs into it. Ten pieces have nine
    // gaps, which add up to 4.5 read time-outs.
    gotas.intervaloMs = TFMXEcoTrace::TempoLeituraMs / 2;
    // Guards the test itself: if the total time were raised above the sum of the gaps, the answer
    // would finish and the check below would mean nothing.
    ASSERT_GT((gotas.pedacos - 1) * gotas.intervaloMs, c->RestClient().tempoTotal());
    sim->configurar(s(u"AtualizaPeso"), gotas);
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiAtualizaPeso, token, Payload); }),
              s(u"O serviço não concluiu a resposta em %1 ms").arg(c->RestClient().tempoTotal()));

    // Fewer pieces, within that time: an answer like any other.
    gotas.pedacos = 3;
    // Three pieces have two gaps, one read time-out in all, which must fit in the total time.
    sim->configurar(s(u"AtualizaPeso"), gotas);
    c->EnviaRequisicao(TIntegracao::tiAtualizaPeso, c->AutenticacaoExceptionEcoTraceMETODO(), Payload);
    EXPECT_EQ(c->MSGRetorno(), QString::fromUtf8(corpo));
}

TEST_F(IntegracaoClienteEcoTrace, RespostaLongaGravadaEmTrechoNoLog) {
    const int limite = TFMXEcoTrace::LimiteTrechoLog;
    // What the log keeps of a longer text: its start and how much of it was kept.
    const auto trecho = [limite](const QString& inteiro) {
        // The numbers are filled into the suffix only, so a percent sign in the text itself is
        // left alone.
        return inteiro.left(limite) +
               s(u" [... cortado: gravados %1 de %2 caracteres]").arg(limite).arg(inteiro.size());
    };
    const QString longo(3 * limite, u'x');
    // Adds 25 characters around `longo`. The logged answer is therefore cut from 3 * limite + 25
    // characters, but the message, which is `longo` alone, from 3 * limite. The two columns end in
    // different totals.
    const QString aceita = s(u"{\"msg\":\"") + longo + s(u"\",\"success\":true}");
    const QString pagina = s(u"<html><body>") + longo + s(u"</body></html>");
    struct Caso {
        int status;
        QString corpo;
        QString retorno; // the answer as the log receives it
        QString mensagem;
        QString situacao;
    };
    // In the success the message is the "msg" field. In the failure it is the whole page, and
    // json_retorno holds the same page wrapped by MontaRetornoFalha and cut after the wrapping.
    const Caso casos[] = {
        {200, aceita, aceita, longo, s(u"Executada")},
        {500, pagina, TFMXEcoTrace::MontaRetornoFalha(pagina), pagina, s(u"Falha na Execução")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.status);
        banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace"));
        // Answers once only. After the 500 the second attempt meets the normal service, which is
        // why both cases return true and the entry to look at is the first.
        sim->configurar(s(u"AtualizaPeso"), responde(k.status, k.corpo.toUtf8(), 1));
        auto c = cliente();
        c->SelecionaMetodo(MetodoHttp::Post);
        EXPECT_TRUE(c->EnviaComTentativas(TIntegracao::tiAtualizaPeso, Payload, false));
        const QJsonArray log = teste::entradasLog(banco);
        ASSERT_GE(log.size(), 1);
        EXPECT_EQ(log[0][QStringLiteral("situacao")].toString(), k.situacao);
        // The sent text is short enough to be kept whole.
        EXPECT_EQ(log[0][QStringLiteral("json_envio")].toString(), Payload);
        // Both columns follow the same rule, so one loop checks them with their uncut texts.
        for (const auto& [coluna, inteiro] :
             {std::pair{u"json_retorno", k.retorno}, std::pair{u"mensagem_retorno", k.mensagem}}) {
            const QString gravado = log[0][QString::fromUtf16(coluna)].toString();
            const QString esperado = trecho(inteiro);
            // Compared whole, told in short: the texts run to thousands of characters.
            EXPECT_TRUE(gravado == esperado)
                << QString::fromUtf16(coluna).toStdString() << ": " << gravado.size()
                << " characters ending in \"" << gravado.right(60).toStdString() << "\"; expected "
                << esperado.size() << " ending in \"" << esperado.right(60).toStdString() << '"';
        }
    }
}

// This login sends no tax number, and its token travels in the Authorization header instead of
// x-access-token. The resource is registered as a path only, so a request that arrives also shows
// that the client added its own host and port.
TEST_F(IntegracaoClienteEcoTrace, AutenticacaoERequisicaoBearer) {
    auto c = cliente();
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO_IA();
    EXPECT_FALSE(token.isEmpty());
    const auto auth = sim->recebidas(s(u"AutenticacaoBearer"));
    ASSERT_EQ(auth.size(), 1);
    EXPECT_EQ(auth[0].corpo, b(u"{\"email\":\"frigorifico@exemplo\",\"password\":\"s3nh@-secreta\"}"));

    const QString consulta = s(u"sequenceNr=0087&sideNr=2&slaughterDt=2025-05-22");
    c->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, token, consulta);
    EXPECT_TRUE(c->MSGRetorno().contains(s(u"\"sequenceNr\":\"0087\"")));
    const auto pedidos = sim->recebidas(s(u"ConsultaSequencial"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].metodo, s(u"GET"));
    EXPECT_EQ(pedidos[0].consulta, consulta);
    EXPECT_EQ(pedidos[0].cabecalho("Authorization"), "Bearer " + token.toUtf8());

    sim->configurar(s(u"ConsultaSequencial"), responde(200, QByteArray()));
    // The call returns nothing, so the comma supplies the value the macro needs. The check fails
    // when the call raises.
    EXPECT_TRUE((c->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, token, consulta), true));
    EXPECT_EQ(c->MSGRetorno(), QString());

    sim->configurar(s(u"ConsultaSequencial"), responde(401, QByteArray()));
    // The bearer requests word their failures in their own way, with path, status and message;
    // without a message in the body the text is "Erro desconhecido".
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, token, consulta); }),
              s(u"O Serviço (/api/ConsultaSequencial) falhou. Código: 401 Mensagem: Erro desconhecido"));
    sim->configurar(s(u"ConsultaSequencial"), responde(404, b(u"{\"message\":\"sequência inexistente\"}")));
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, token, consulta); }),
              s(u"O Serviço (/api/ConsultaSequencial) falhou. Código: 404 Mensagem: sequência inexistente"));
    // Back to normal behaviour, so that the simulator itself examines the token and turns down the
    // wrong one.
    sim->restaurar();
    EXPECT_EQ(
        falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, s(u"falso"), consulta); }),
        s(u"O Serviço (/api/ConsultaSequencial) falhou. Código: 401 Mensagem: Token inválido"));
}

TEST_F(IntegracaoClienteEcoTrace, AutenticacaoBearerRecusada) {
    struct Caso {
        int status;
        QByteArray corpo;
        QString mensagem;
    };
    // Here 201 is refused even though it brings a token, whereas EnviaRequisicao takes 201 as
    // success. The first text has two blanks before "Erro desconhecido" and the others one, and
    // the comparison is exact.
    const Caso casos[] = {
        {401, QByteArray(), s(u"Autenticação falhou. Código: 401 Mensagem:  Erro desconhecido")},
        {401, b(u"{\"message\":\"Credenciais inválidas\"}"),
         s(u"Autenticação falhou. Código: 401 Mensagem: Credenciais inválidas")},
        {201, b(u"{\"message\":\"criado\",\"token\":\"x\"}"),
         s(u"Autenticação falhou. Código: 201 Mensagem: criado")},
    };
    for (const Caso& k : casos) {
        sim->configurar(s(u"AutenticacaoBearer"), responde(k.status, k.corpo));
        EXPECT_EQ(falhaDe([&] { cliente()->AutenticacaoExceptionEcoTraceMETODO_IA(); }), k.mensagem)
            << k.status;
    }
    // Content that is not JSON: the reader's error.
    sim->configurar(s(u"AutenticacaoBearer"), responde(500, b(u"<html>falha</html>")));
    const QString leitor = falhaDe([&] { cliente()->AutenticacaoExceptionEcoTraceMETODO_IA(); });
    EXPECT_FALSE(leitor.isEmpty());
    // The parser fails before the message is put together, so its error goes out without the
    // prefix.
    EXPECT_FALSE(leitor.startsWith(s(u"Autenticação falhou")));
    // The transport's failure goes out unchanged.
    sim.recusarConexoes(true);
    // The bearer login keeps the transport's own wording; it is not replaced by the text in
    // SocketError.
    EXPECT_EQ(falhaDe([&] { cliente()->AutenticacaoExceptionEcoTraceMETODO_IA(); }),
              s(u"Socket Error: Connection refused"));
}

// The last argument of EnviaComTentativas decides what happens after the third failure: true
// raises its error, false returns false. The log gets one entry per attempt in both cases.
TEST_F(IntegracaoClienteEcoTrace, TentativasRegistradasERelancadas) {
    // Unreachable service: three attempts, three failure entries with the payload, the third error raised.
    sim.recusarConexoes(true);
    auto c = cliente();
    c->SelecionaMetodo(MetodoHttp::Post);
    // Each attempt begins with a login, so with no service the login is what fails and gives the
    // message its prefix.
    EXPECT_EQ(falhaDe([&] { c->EnviaComTentativas(TIntegracao::tiCorrelacionamento, Payload, true); }),
              s(u"Autenticação falhou: ") + SocketError);
    QJsonArray log = teste::entradasLog(banco);
    ASSERT_EQ(log.size(), 3);
    for (const QJsonValue& e : log) {
        EXPECT_EQ(e[QStringLiteral("json_envio")].toString(), Payload);
        EXPECT_EQ(e[QStringLiteral("json_retorno")].toString(),
                  TFMXEcoTrace::MontaRetornoFalha(s(u"Autenticação falhou: ") + SocketError));
        EXPECT_EQ(e[QStringLiteral("situacao")].toString(), s(u"Falha na Execução"));
    }
    EXPECT_FALSE(c->EnviaComTentativas(TIntegracao::tiAtualizaPeso, Payload, false));
    // Three entries from the call that raised and three from the one that returned false.
    EXPECT_EQ(teste::entradasLog(banco).size(), 6);

    // A failed first attempt, then success: two entries; a 2xx whose "success" is false still succeeds.
    sim.recusarConexoes(false);
    banco.admin(s(u"DELETE FROM korim_mat.integracao_log_ecotrace"));
    // Fails once, so the first entry is the failure and the second the success of the repeated
    // attempt.
    sim->configurar(s(u"EnviaCorrelacionamentoAbate"), responde(500, b(u"{\"error\":\"instável\"}"), 1));
    EXPECT_TRUE(c->EnviaComTentativas(TIntegracao::tiCorrelacionamento, Payload, true));
    sim->configurar(s(u"AtualizaPeso"), responde(200, b(u"{\"msg\":\"rejeitado\",\"success\":false}")));
    EXPECT_TRUE(c->EnviaComTentativas(TIntegracao::tiAtualizaPeso, Payload, false));
    log = teste::entradasLog(banco);
    // Two entries from the first call and one from the second. The latter returned true after a
    // single attempt, yet its entry is marked as failed, because "success" was false in the
    // answer.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0][QStringLiteral("mensagem_retorno")].toString(), s(u"instável"));
    EXPECT_EQ(log[0][QStringLiteral("situacao")].toString(), s(u"Falha na Execução"));
    EXPECT_EQ(log[1][QStringLiteral("situacao")].toString(), s(u"Executada"));
    EXPECT_EQ(log[1][QStringLiteral("mensagem_retorno")].toString(),
              s(u"EnviaCorrelacionamentoAbate recebido"));
    // Ids are given out from 10 in the simulator's order, so this holds while
    // EnviaCorrelacionamentoAbate is its first resource after authentication is left out.
    EXPECT_EQ(log[1][QStringLiteral("id_integracao_recurso")].toInt(), 10);
    EXPECT_EQ(log[2][QStringLiteral("situacao")].toString(), s(u"Falha na Execução"));
    // The failed request and its repetition. While connections were refused the login never got
    // through, so nothing was received then.
    EXPECT_EQ(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).size(), 2);
    semSenhaNoLog();
}

TEST_F(IntegracaoClienteEcoTrace, RecursoAusenteNaoFazRequisicao) {
    banco.admin(
        s(u"DELETE FROM korim_mat.integracao_recurso WHERE nome_recurso = 'EnviaCorrelacionamentoAbate'"));
    auto c = cliente();
    // The address is looked up before anything is sent, so the made-up token never reaches the
    // service.
    EXPECT_EQ(falhaDe([&] { c->EnviaRequisicao(TIntegracao::tiCorrelacionamento, s(u"t"), Payload); }),
              s(u"EnviaCorrelacionamentoAbate , Recurso não encontrado/não cadastrado"));
    EXPECT_TRUE(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).isEmpty());
    EXPECT_EQ(c->RecursoAPI().ULTIMOIDINTEGRACAO(), 0);

    // Neither company nor connection is set, and the login raises Erro instead of trying to go on
    // without credentials.
    TFMXEcoTrace semVinculo;
    EXPECT_THROW(semVinculo.AutenticacaoExceptionEcoTraceMETODO(), Erro);
}

// Separate from the other fixture because the simulator needs its certificate when it is built.
// There is no SetUp here, so the test registers the service and prepares the client itself.
class IntegracaoClienteEcoTraceTls : public teste::TesteComBanco {
protected:
    // Static, as it runs while the members of the fixture are still being initialised.
    static SimuladorEmSegundoPlano::Tls tls() {
        QFile cert(QStringLiteral(KORIM_SOURCE_DIR "/tests/integration/dados/servidor.pem"));
        QFile chave(QStringLiteral(KORIM_SOURCE_DIR "/tests/integration/dados/servidor.key"));
        // Stops here with a clear message; empty certificate data would only show up later as a
        // failed handshake.
        if (!cert.open(QIODevice::ReadOnly) || !chave.open(QIODevice::ReadOnly))
            throw std::runtime_error("test certificate missing");
        return {QSslCertificate(cert.readAll(), QSsl::Pem), QSslKey(chave.readAll(), QSsl::Rsa, QSsl::Pem)};
    }
    SimuladorEmSegundoPlano sim{tls()};
};

TEST_F(IntegracaoClienteEcoTraceTls, CertificadoVerificadoContraAutoridadeConfigurada) {
    teste::cadastrarEcoTrace(banco, sim.urlBase());
    ASSERT_TRUE(sim.urlBase().startsWith(QStringLiteral("https://")));
    // Built without host and port, which is enough because the resources used here are registered
    // with full URLs.
    teste::EcoTraceTeste c;
    c.setCodigoEmpresaAutenticacao(1);
    c.setSQLConexao(db->DBXConnection());
    // With no extra authority the client has nothing to verify the test certificate against, so
    // the login must fail.
    c.RestClient().setArquivoCaExtra(QString());
    const QString recusa = falhaDe([&] { c.AutenticacaoExceptionEcoTraceMETODO(); });
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("Autenticação falhou: "))) << recusa.toStdString();
    EXPECT_NE(recusa, QStringLiteral("Autenticação falhou: ") + SocketError)
        << "a certificate failure is told as such";
    // Nothing was received on any resource: the handshake ended before the body with the password
    // was sent.
    EXPECT_TRUE(sim->recebidas().isEmpty());

    // The same client accepts the server once the authority is given, so the setting takes effect
    // on the next connection.
    c.RestClient().setArquivoCaExtra(QStringLiteral(KORIM_SOURCE_DIR "/tests/integration/dados/ca.pem"));
    const QString token = c.AutenticacaoExceptionEcoTraceMETODO();
    EXPECT_FALSE(token.isEmpty());
    c.SelecionaMetodo(MetodoHttp::Post);
    c.EnviaRequisicao(TIntegracao::tiCorrelacionamento, token, Payload);
    EXPECT_EQ(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).size(), 1);
    // Over TLS too, a connection closed without an answer does not make the request go again.
    Comportamento fecha;
    fecha.fechar = true;
    sim->configurar(s(u"EnviaCorrelacionamentoAbate"), fecha);
    EXPECT_EQ(falhaDe([&] { c.EnviaRequisicao(TIntegracao::tiCorrelacionamento, token, Payload); }),
              s(u"Connection closed"));
    // One request from the successful call above and one from the closed connection; a resend
    // would make it three.
    EXPECT_EQ(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).size(), 2);

    // A file that cannot be read makes the login fail. The client neither ignores it nor goes on
    // with the authority set before.
    c.RestClient().setArquivoCaExtra(QStringLiteral("/caminho/que/nao/existe.pem"));
    EXPECT_FALSE(falhaDe([&] { c.AutenticacaoExceptionEcoTraceMETODO(); }).isEmpty());
}
