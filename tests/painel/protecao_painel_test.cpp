// What keeps one client of the panel from stalling the others: the server in this process on a real
// loopback port, talked to through raw sockets (several source addresses of 127.0.0.0/8), the
// password hashed with the real iteration count where its cost matters.
#include "painel/conexao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/senha_painel.h"
#include "painel/servidor_painel.h"
#include "painel/tentativas_entrada.h"
#include "tests/painel/cenario_painel.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>

using namespace korim;
using namespace korim::painel;
using namespace std::chrono_literals;

namespace {

std::string s(const QByteArray& t) {
    return t.toStdString();
}

const QByteArray kSenha = "senha da planta";

QHostAddress origem(int n) {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

// A raw HTTP/1.1 client on one connection, read through the event loop (the server runs on it too).
class Cliente {
public:
    struct Resposta {
        int status = 0;
        QByteArray cabeca;
        QByteArray corpo;
        qint64 ms = 0; // from the last byte sent to the whole answer
        // Gives the first header with this name, in any letter case, or an empty value when there
        // is none. Lines are split at the line feed only, so trimming also removes the carriage
        // return: "Content-Length: 12\r" gives "12". The status line has no colon before a name
        // that matches, so it is passed over.
        QByteArray cabecalho(const QByteArray& nome) const {
            for (const QByteArray& linha : cabeca.split('\n')) {
                const qsizetype p = linha.indexOf(':');
                if (p > 0 && linha.left(p).trimmed().compare(nome, Qt::CaseInsensitive) == 0)
                    return linha.mid(p + 1).trimmed();
            }
            return {};
        }
    };

    // Binding before connecting fixes the source address, with port 0 for any free one. The
    // connection is only started here and completes once the event loop runs. The handler keeps
    // `this`, so a client must stay where it was built; the tests hold groups of them through
    // pointers.
    Cliente(quint16 porta, const QHostAddress& de = QHostAddress(QHostAddress::LocalHost)) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { recebido_ += socket_.readAll(); });
        EXPECT_TRUE(socket_.bind(de, 0)) << s(de.toString().toUtf8());
        socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), porta);
    }

    // Waits by running the event loop, which the server in this same thread also needs in order to
    // accept; a blocking wait would stall both sides.
    bool conectado(int ms = 5000) {
        return QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, ms);
    }
    // Waits for the connection first when it is not up yet. The clock restarts on each call, after
    // the flush, so connecting time is not counted and a request sent in pieces is timed from its
    // last piece.
    void enviar(const QByteArray& bytes) {
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            EXPECT_TRUE(conectado());
        }
        socket_.write(bytes);
        socket_.flush();
        enviado_.start();
    }
    // One answer, whole (a HEAD's has no body); none within `ms`: nullopt.
    std::optional<Resposta> resposta(int ms = 10000, bool head = false) {
        std::optional<Resposta> r;
        // The answer is taken out of the buffer inside the condition itself, so the result of the
        // wait adds nothing: `r` is empty exactly when the time ran out.
        static_cast<void>(QTest::qWaitFor([&] { return (r = tirar(head)).has_value(); }, ms));
        return r;
    }
    // A request and its answer.
    std::optional<Resposta> pedir(const QByteArray& pedido, int ms = 10000) {
        enviar(pedido);
        // The parser must know that the request was a HEAD, since that answer announces a length
        // for a body that never comes.
        return resposta(ms, pedido.startsWith("HEAD "));
    }
    // An answer already in, without running the event loop.
    std::optional<Resposta> pronta() { return tirar(false); }
    bool fechado(int ms) {
        return QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    bool aberto() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // Bytes received that no answer has claimed; a test expects it empty to show that nothing
    // extra was sent.
    const QByteArray& restante() const { return recebido_; }

private:
    // Cuts one whole answer from the front of the buffer. While the head or part of the body is
    // missing it returns nothing and leaves the buffer untouched, so it can be called again after
    // more bytes arrive.
    std::optional<Resposta> tirar(bool head) {
        const qsizetype fim = recebido_.indexOf("\r\n\r\n");
        if (fim < 0)
            return std::nullopt;
        Resposta r;
        r.cabeca = recebido_.left(fim);
        // A missing Content-Length converts to 0, which means an answer with no body.
        const qsizetype tamanho = head ? 0 : r.cabecalho("Content-Length").toLongLong();
        // The 4 is the blank line that ends the head: a head of 100 bytes with a body of 10 needs
        // 114 bytes in the buffer.
        if (recebido_.size() < fim + 4 + tamanho)
            return std::nullopt;
        r.status = r.cabeca.split(' ').value(1).toInt();
        r.corpo = recebido_.mid(fim + 4, tamanho);
        // Only this answer is removed; the start of a following one on the same connection stays
        // for the next call.
        recebido_.remove(0, fim + 4 + tamanho);
        // Measured when the answer is taken out, so a caller that polls late gets a longer time
        // than the server needed.
        r.ms = enviado_.elapsed();
        return r;
    }

    QTcpSocket socket_;
    QByteArray recebido_;
    QElapsedTimer enviado_;
};

// Builds a whole request, leaving out the cookie line when there is no token. A POST states its
// length even for an empty body, as Content-Length: 0.
QByteArray pedido(const QByteArray& metodo, const QByteArray& caminho, const QByteArray& cookie = {},
                  const QByteArray& corpo = {}) {
    QByteArray p = metodo + ' ' + caminho + " HTTP/1.1\r\nHost: painel\r\n";
    if (!cookie.isEmpty())
        p += "Cookie: " + ServidorPainel::kCookie + '=' + cookie + "\r\n";
    if (!corpo.isEmpty() || metodo == "POST")
        p += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
             QByteArray::number(corpo.size()) + "\r\n";
    return p + "\r\n" + corpo;
}

// Percent encoding keeps spaces and form separators inside the value: "senha da planta" travels as
// "senha%20da%20planta".
QByteArray pedidoEntrar(const QByteArray& senha) {
    return pedido("POST", "/entrar", {}, "senha=" + QUrl::toPercentEncoding(QString::fromUtf8(senha)));
}

// What the program logs, kept for the test to read.
class RegistroCapturado {
public:
    // Qt takes a plain function pointer as its handler, so the lambda can capture nothing and the
    // lines live in static storage. Two captures alive at once would share them, so use one at a
    // time. While it is installed, messages are kept here instead of reaching the previous
    // handler, which the destructor puts back.
    RegistroCapturado() {
        linhas().clear();
        anterior_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            // Qt calls the handler in whichever thread logs, so each access from there on needs
            // the lock.
            QMutexLocker trava(&mutex());
            linhas() << m;
        });
    }
    ~RegistroCapturado() { qInstallMessageHandler(anterior_); }
    QStringList texto() const {
        // The copy is made while the lock is held, so the caller can read it freely as logging
        // goes on.
        QMutexLocker trava(&mutex());
        return linhas();
    }

private:
    static QStringList& linhas() {
        static QStringList l;
        return l;
    }
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    QtMessageHandler anterior_;
};

class ProtecaoDoPainel : public ::testing::Test {
protected:
    void SetUp() override {
        teste::criaDiaPainel(banco);
        conexao = std::make_unique<ConexaoPainel>(login.configuracao());
        consultas = std::make_unique<ConsultasPainel>(conexao->db(), ParametrosRetrato{});
    }
    // Taken down in the reverse of the building order, because the server works on the queries and
    // the queries on the connection's database.
    void TearDown() override {
        servidor.reset();
        consultas.reset();
        conexao.reset();
    }
    // The server on a free loopback port with the process's clock; `iteracoes` of the hash.
    void iniciar(const ProtecoesPainel& protecoes, int iteracoes = 1000) {
        servidor =
            std::make_unique<ServidorPainel>(*consultas, gerarHashSenha(QString::fromUtf8(kSenha), iteracoes),
                                             std::function<qint64()>{}, protecoes);
        porta = servidor->escutar(QHostAddress(QHostAddress::LocalHost), 0);
        // A fatal failure here leaves only this helper; the test that called it goes on.
        ASSERT_NE(porta, 0);
    }
    QByteArray entrar() {
        Cliente c(porta);
        const auto r = c.pedir(pedidoEntrar(kSenha));
        EXPECT_TRUE(r && r->status == 303);
        if (!r)
            return {};
        // The cookie reads "name=token; attributes": cutting at the first semicolon and skipping
        // the name and the equals sign leaves the token.
        return r->cabecalho("Set-Cookie").split(';').constFirst().mid(ServidorPainel::kCookie.size() + 1);
    }

    teste::BancoTeste banco;
    teste::LoginLeitura login{banco};
    std::unique_ptr<ConexaoPainel> conexao;
    std::unique_ptr<ConsultasPainel> consultas;
    std::unique_ptr<ServidorPainel> servidor;
    quint16 porta = 0;
};

// Checks the rule alone, with times passed in by hand, so nothing waits. Each try comes just as
// the previous delay ends: 0 + 100 = 100, 100 + 200 = 300, 300 + 300 = 600, 600 + 300 = 900. The
// delay doubles from 100 to 200, is held at 300 where doubling would give 400, and the fifth
// failure locks out instead of delaying.
TEST(TentativasDeEntrada, AtrasoCresceBloqueiaEAcertoEsquece) {
    RegraTentativas regra;
    regra.falhasAteBloqueio = 5;
    regra.atrasoInicial = 100ms;
    regra.atrasoMaximo = 300ms;
    regra.bloqueio = 10000ms;
    regra.esquecimento = 60000ms;
    TentativasEntrada t(regra);
    const QHostAddress a = origem(2), b = QHostAddress(QStringLiteral("::1"));
    struct Caso {
        qint64 agora;
        int seguidas;
        qint64 atraso;
        bool bloqueou;
    };
    for (const Caso& c : {Caso{0, 1, 100, false}, Caso{100, 2, 200, false}, Caso{300, 3, 300, false},
                          Caso{600, 4, 300, false}, Caso{900, 5, 0, true}}) {
        SCOPED_TRACE(c.seguidas);
        EXPECT_EQ(t.esperaMs(a, c.agora), 0);
        const TentativasEntrada::Falha f = t.falhou(a, c.agora);
        EXPECT_EQ(f.seguidas, c.seguidas);
        EXPECT_EQ(f.atrasoMs, c.atraso);
        EXPECT_EQ(f.bloqueou, c.bloqueou);
        EXPECT_EQ(t.esperaMs(a, c.agora), c.bloqueou ? 10000 : c.atraso);
    }
    // The lock-out set at 900 ends at 10900, so one millisecond is left at 10899.
    EXPECT_EQ(t.esperaMs(a, 900 + 9999), 1);
    EXPECT_EQ(t.esperaMs(b, 1000), 0); // another address is not touched
    // The lock-out over, the count starts again.
    EXPECT_EQ(t.esperaMs(a, 10900), 0);
    EXPECT_EQ(t.falhou(a, 10900).seguidas, 1);
    EXPECT_EQ(t.falhou(a, 11000).seguidas, 2);
    // A success forgets; so does a long quiet time.
    t.acertou(a);
    EXPECT_EQ(t.falhou(a, 11100).seguidas, 1);
    // Exactly 60000 ms after the previous failure is already long enough to forget it.
    EXPECT_EQ(t.falhou(a, 11100 + 60000).seguidas, 1);
    // Address `b` was only asked about, never failed, so it takes no entry.
    EXPECT_EQ(t.enderecos(), 1);
}

// Failures from three times as many distinct addresses as the table may hold, one per millisecond,
// must not make it grow past its cap.
TEST(TentativasDeEntrada, TabelaLimitada) {
    TentativasEntrada t;
    for (quint32 i = 0; i < 3 * TentativasEntrada::kMaxEnderecos; ++i)
        t.falhou(QHostAddress(0x0a000000u + i), i);
    EXPECT_LE(t.enderecos(), TentativasEntrada::kMaxEnderecos);
}

// Wrong passwords from several addresses at full speed, half-open and dripping connections: a
// logged-in page's polls stay fast all along.
TEST_F(ProtecaoDoPainel, PaginaRapidaSobEnxurradaDeSenhasEConexoes) {
    ProtecoesPainel p;
    // Short limits, so that the half-open connections expire within the test's own five seconds.
    p.conexoes.pedido = 1500ms;
    p.conexoes.ociosa = 3000ms;
    // No delay and no lock-out: the password checks run back to back the whole time.
    p.tentativas.falhasAteBloqueio = 1000000;
    p.tentativas.atrasoInicial = 0ms;
    p.tentativas.atrasoMaximo = 0ms;
    iniciar(p, kIteracoesPadrao);
    // The session is opened before the flood, so the login itself does not compete with the wrong
    // passwords.
    const QByteArray token = entrar();
    ASSERT_FALSE(token.isEmpty());

    int recusadas = 0;
    std::vector<std::unique_ptr<Cliente>> atacantes;
    std::vector<std::unique_ptr<QTcpSocket>> meioAbertas;
    for (int i = 0; i < 8; ++i) {
        atacantes.push_back(std::make_unique<Cliente>(porta, origem(10 + i)));
        atacantes.back()->enviar(pedidoEntrar("errada" + QByteArray::number(i)));
    }
    // Sixty sockets over twenty source addresses, three from each.
    for (int i = 0; i < 60; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(origem(40 + i % 20), 0);
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), porta);
        // The lambda takes the raw pointer because ownership moves into the vector below; the
        // socket is also the connection's context, so the handler goes away with it.
        QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [s = socket.get(), i] {
            // Half a request: a head that never ends, or a body that never comes.
            s->write(i % 2 ? QByteArray("GET /api/retrato HTTP/1.1\r\nHost: x\r\n")
                           : QByteArray("POST /entrar HTTP/1.1\r\nContent-Length: 100\r\n\r\nsen"));
        });
        meioAbertas.push_back(std::move(socket));
    }
    QTimer gotas;
    // Every 20 ms the first ten half-open connections get one more byte. Those waiting for a body
    // lack 97 of their 100 bytes, which takes about 1.9 s at this pace, longer than the 1.5 s
    // allowed for a request. The same tick collects refusals and sends each answered client's next
    // password, using only answers already received so that no event loop runs inside the timer's
    // callback.
    gotas.callOnTimeout([&] {
        for (int i = 0; i < 10; ++i)
            meioAbertas[i]->write("X");
        for (auto& a : atacantes)
            if (auto r = a->pronta()) {
                EXPECT_EQ(r->status, 401) << s(r->corpo);
                ++recusadas;
                a->enviar(pedidoEntrar("errada"));
            }
    });
    gotas.start(20);

    Cliente pagina(porta);
    ASSERT_TRUE(pagina.conectado());
    QElapsedTimer total;
    total.start();
    int pedidos = 0;
    qint64 pior = 0;
    // Polls as a logged-in page would, for five seconds. Each answer must take under 300 ms, and
    // the twenty polls required below leave 250 ms on average for one answer and its 100 ms pause.
    while (total.elapsed() < 5000) {
        const auto r = pagina.pedir(pedido("GET", "/api/retrato", token), 5000);
        ASSERT_TRUE(r.has_value()) << "pedido " << pedidos;
        EXPECT_EQ(r->status, 200) << s(r->corpo);
        EXPECT_LT(r->ms, 300) << "pedido " << pedidos;
        pior = std::max(pior, r->ms);
        ++pedidos;
        QTest::qWait(100);
    }
    gotas.stop();
    EXPECT_GE(pedidos, 20);
    // The flood was real: many checks of a full-cost hash ran meanwhile.
    EXPECT_GE(recusadas, 8);
    std::cout << pedidos << " pedidos, o mais lento " << pior << " ms; " << recusadas << " senhas erradas\n";
    // The half-open connections are gone after the request time-out.
    for (auto& m : meioAbertas)
        EXPECT_TRUE(m->state() == QAbstractSocket::UnconnectedState ||
                    QTest::qWaitFor([&] { return m->state() == QAbstractSocket::UnconnectedState; }, 3000));
}

// A body or a head too large is refused as soon as its head says so, without reading it.
TEST_F(ProtecaoDoPainel, CorpoECabecalhoGrandesRecusadosSemLer) {
    iniciar({});
    struct Caso {
        const char* nome;
        QByteArray bytes;
        int status;
    };
    const QByteArray form =
        "POST /entrar HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    // The refusals must rest on the head alone: the cases announcing 50 MB or 8193 bytes send only
    // a few bytes of body, so a server waiting for the rest would miss the 3 s limit. The last
    // case never ends its head, so it must be refused on size while still incomplete.
    const QList<Caso> casos{
        {"50 MB anunciados", form + "Content-Length: 52428800\r\n\r\nsenha=abc", 413},
        {"um byte acima", form + "Content-Length: 8193\r\n\r\nsenha=", 413},
        {"sem comprimento", form + "Transfer-Encoding: chunked\r\n\r\n5\r\nsenha\r\n", 411},
        {"comprimento malformado", form + "Content-Length: 12abc\r\n\r\nsenha=abc", 400},
        {"comprimentos divergentes", form + "Content-Length: 9\r\nContent-Length: 10\r\n\r\nsenha=abc", 400},
        {"cabeçalho de 20 KiB", "GET /entrar HTTP/1.1\r\nCookie: " + QByteArray(20 * 1024, 'a') + "\r\n\r\n",
         431},
        {"cabeçalho sem fim", "GET /entrar HTTP/1.1\r\nX-A: " + QByteArray(17 * 1024, 'a'), 431},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new connection for each case, because a refusal closes the one it came on.
        Cliente cliente(porta);
        const auto r = cliente.pedir(c.bytes, 3000);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->status, c.status) << s(r->cabeca);
        EXPECT_LT(r->ms, 1000);
        EXPECT_EQ(s(r->cabecalho("Connection")), "close");
        // Refusals made before the request is complete must still carry the protective headers.
        EXPECT_EQ(s(r->cabecalho("X-Frame-Options")), "DENY");
        // The rest of the body goes nowhere: the connection ends.
        cliente.enviar(QByteArray(256 * 1024, 'x'));
        EXPECT_TRUE(cliente.fechado(5000));
    }
    // Just within the limits, the request is served.
    Cliente cliente(porta);
    auto r = cliente.pedir("GET /entrar HTTP/1.1\r\nCookie: " + QByteArray(15 * 1024, 'a') + "\r\n\r\n");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 200);
    // "senha=" and 8186 characters make exactly 8192 bytes, the largest body accepted. It reaches
    // the password check, hence 401 and not 413.
    r = cliente.pedir(pedido("POST", "/entrar", {}, "senha=" + QByteArray(8186, 'x')));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 401);
}

// Compares HEAD with GET path by path on one connection, without fixing which status each path
// gives.
TEST_F(ProtecaoDoPainel, HeadComoGetSemCorpo) {
    iniciar({});
    const QByteArray token = entrar();
    Cliente c(porta);
    for (const QByteArray& caminho :
         {QByteArrayLiteral("/entrar"), QByteArrayLiteral("/painel.css"), QByteArrayLiteral("/"),
          QByteArrayLiteral("/api/retrato"), QByteArrayLiteral("/nada"), QByteArrayLiteral("/sair")}) {
        SCOPED_TRACE(s(caminho));
        const auto get = c.pedir(pedido("GET", caminho, token));
        const auto head = c.pedir(pedido("HEAD", caminho, token));
        ASSERT_TRUE(get && head);
        EXPECT_EQ(head->status, get->status);
        EXPECT_EQ(s(head->cabecalho("Content-Type")), s(get->cabecalho("Content-Type")));
        // HEAD announces the length of the body that GET really delivered.
        EXPECT_EQ(head->cabecalho("Content-Length").toInt(), get->corpo.size());
        // A body sent after a HEAD would stay in the buffer and spoil the reading of the next
        // answer, so each following request checks this as well.
        EXPECT_TRUE(head->corpo.isEmpty());
    }
    // Nothing followed the heads: the next answer on the connection reads right.
    const auto js = c.pedir(pedido("GET", "/painel.js"));
    ASSERT_TRUE(js.has_value());
    EXPECT_EQ(js->status, 200);
    EXPECT_TRUE(js->cabecalho("Content-Type").startsWith("text/javascript"));
    EXPECT_TRUE(c.restante().isEmpty());
    const auto put = c.pedir(pedido("PUT", "/entrar"));
    ASSERT_TRUE(put.has_value());
    EXPECT_EQ(put->status, 405);
    EXPECT_EQ(s(put->cabecalho("Allow")), "GET, HEAD, POST");
}

// Three wrong passwords on one connection: the first answer is held 300 ms, the second 600 ms, and
// the third reaches the limit and gets the lock-out answer instead of a plain refusal.
TEST_F(ProtecaoDoPainel, SenhasErradasAtrasamEBloqueiamOEnderecoComRegistro) {
    ProtecoesPainel p;
    p.tentativas.falhasAteBloqueio = 3;
    p.tentativas.atrasoInicial = 300ms;
    p.tentativas.bloqueio = 2000ms;
    iniciar(p);
    const RegistroCapturado registro;
    const QHostAddress atacante = origem(7);
    Cliente c(porta, atacante);
    auto r = c.pedir(pedidoEntrar("errada"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 401);
    EXPECT_GE(r->ms, 300);
    r = c.pedir(pedidoEntrar("errada"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 401);
    EXPECT_GE(r->ms, 600);
    r = c.pedir(pedidoEntrar("errada"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 429);
    EXPECT_TRUE(r->corpo.contains("Muitas tentativas; tente de novo em 2 s")) << s(r->corpo);
    // The lock-out page still carries the password field, so the user can try again from it.
    EXPECT_TRUE(r->corpo.contains("name=\"senha\""));
    EXPECT_EQ(s(r->cabecalho("Retry-After")), "2");
    EXPECT_TRUE(r->cabecalho("Set-Cookie").isEmpty());
    // Locked out, even the right password is not checked.
    r = c.pedir(pedidoEntrar(kSenha));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 429);
    // A refusal during the lock-out comes at once, with no delay added.
    EXPECT_LT(r->ms, 200);
    EXPECT_TRUE(r->corpo.contains("Muitas tentativas; tente de novo em ")) << s(r->corpo);
    // Another address is not.
    EXPECT_FALSE(entrar().isEmpty());

    const QStringList linhas = registro.texto();
    // Four requests were refused but only three passwords were checked: the one sent during the
    // lock-out is not logged as wrong.
    EXPECT_EQ(linhas.filter(QStringLiteral("senha incorreta de 127.0.0.7")).size(), 3)
        << s(linhas.join(u'\n').toUtf8());
    EXPECT_EQ(linhas.filter(QStringLiteral("127.0.0.7 (3 seguidas): bloqueado por 2 s")).size(), 1)
        << s(linhas.join(u'\n').toUtf8());

    // The window over, the right password enters and the count starts again.
    QTest::qWait(2100);
    r = c.pedir(pedidoEntrar(kSenha));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 303);
    r = c.pedir(pedidoEntrar("errada"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 401);
    // Under 600 ms shows that the count restarted: a first failure waits 300 ms, a second one
    // would wait at least 600.
    EXPECT_LT(r->ms, 600);
}

// The pool and its queue full, a password is refused at once rather than waited for.
TEST_F(ProtecaoDoPainel, VerificacoesDemaisRecusadasCom503) {
    ProtecoesPainel p;
    p.verificacoesSimultaneas = 1;
    p.verificacoesEmEspera = 0;
    // Four times the usual iterations keep the single check running while the other two requests
    // arrive.
    iniciar(p, 4 * kIteracoesPadrao);
    std::vector<std::unique_ptr<Cliente>> clientes;
    for (int i = 0; i < 3; ++i) {
        // Different source addresses keep the per-address delays and lock-out out of this test.
        // All are connected before the first password goes out, so that the three arrive together.
        clientes.push_back(std::make_unique<Cliente>(porta, origem(20 + i)));
        ASSERT_TRUE(clientes.back()->conectado());
    }
    for (auto& c : clientes)
        c->enviar(pedidoEntrar("errada"));
    // Which client gets the only place is not fixed, so the answers are counted by status.
    QMap<int, int> status;
    for (auto& c : clientes) {
        const auto r = c->resposta();
        ASSERT_TRUE(r.has_value());
        ++status[r->status];
        if (r->status == 503) {
            EXPECT_TRUE(r->corpo.contains("Servidor ocupado; tente de novo.")) << s(r->corpo);
        }
    }
    EXPECT_EQ(status.value(401), 1);
    EXPECT_EQ(status.value(503), 2);
}

// Four connections run side by side: one that never sends, one idle after its answer, one that
// drips a request, and one waiting for a delayed answer. The 1200 ms delay is longer than both
// time-outs on purpose.
TEST_F(ProtecaoDoPainel, ConexoesOciosasELentasFechadas) {
    ProtecoesPainel p;
    p.conexoes.ociosa = 500ms;
    p.conexoes.pedido = 800ms;
    p.tentativas.atrasoInicial = 1200ms;
    iniciar(p);
    QElapsedTimer t;
    t.start();
    Cliente muda(porta);
    Cliente respondida(porta);
    ASSERT_TRUE(respondida.pedir(pedido("GET", "/entrar")).has_value());
    Cliente gotejando(porta);
    ASSERT_TRUE(gotejando.conectado());
    QTimer gotas;
    // Long enough not to run out: at one byte every 100 ms it would last over 100 s, so only the
    // 800 ms request limit can end this connection.
    const QByteArray devagar = "GET /entrar HTTP/1.1\r\nX-Devagar: " + QByteArray(1000, 'a');
    qsizetype enviados = 0;
    gotas.callOnTimeout([&] {
        // Nothing is sent once the server has closed, since sending would first wait for a
        // connection that will not return.
        if (gotejando.aberto())
            gotejando.enviar(devagar.mid(enviados++, 1));
    });
    gotas.start(100);
    // A wrong password's answer held longer than the idle time-out still arrives.
    Cliente esperando(porta, origem(30));
    esperando.enviar(pedidoEntrar("errada"));

    EXPECT_TRUE(muda.fechado(3000));
    EXPECT_TRUE(respondida.fechado(3000));
    EXPECT_TRUE(gotejando.fechado(3000));
    EXPECT_GE(t.elapsed(), 500);
    // The waits follow one another, but the server's timers run at the same time, so all three
    // closings fit within two seconds.
    EXPECT_LT(t.elapsed(), 2000);
    const auto r = esperando.resposta(5000);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 401);
    EXPECT_GE(r->ms, 1200);
}

TEST_F(ProtecaoDoPainel, ConexoesAlemDoLimiteRecusadasAoAceitar) {
    ProtecoesPainel p;
    p.conexoes.maxConexoes = 4;
    iniciar(p);
    std::vector<std::unique_ptr<Cliente>> abertas;
    for (int i = 0; i < 4; ++i) {
        abertas.push_back(std::make_unique<Cliente>(porta));
        ASSERT_TRUE(abertas.back()->conectado());
    }
    // A client counts as connected once the system completes the handshake, before the server
    // accepts it. This pause lets the server take in all four, so that the next one is surely over
    // the limit.
    QTest::qWait(200);
    Cliente alem(porta);
    // The extra connection is closed without a single byte of answer.
    EXPECT_TRUE(alem.fechado(2000));
    EXPECT_TRUE(alem.restante().isEmpty());
    // Those within the cap are served.
    const auto r = abertas.front()->pedir(pedido("GET", "/entrar"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 200);
    // One gone, a new one gets in.
    abertas.pop_back();
    // The server must first notice the closed connection before its place is free for the new one.
    QTest::qWait(200);
    Cliente nova(porta);
    const auto n = nova.pedir(pedido("GET", "/entrar"), 3000);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->status, 200);
}

} // namespace
