/*
 * Drives the panel's HTTP server with real requests over loopback and checks what a browser would
 * see. pedir sends one request and returns the finished reply as a plain RespostaHttp; entrar logs
 * in through it and hands back the token that later requests carry as a cookie. Tests steer the
 * server from two sides: rows written to banco feed the snapshot, and agoraMs is the clock the
 * server reads. That clock stands still until a test moves it, so session expiry and snapshot
 * reuse do not depend on how fast the test runs.
 */
#include "module/consulta.h"
#include "painel/conexao_painel.h"
#include "painel/configuracao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/senha_painel.h"
#include "painel/servidor_painel.h"
#include "tests/painel/cenario_painel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;
using teste::RegistroTeste;

namespace {

// Both overloads turn Qt text into std::string, so that a failed comparison prints readable text.
std::string s(const QString& t) {
    return t.toStdString();
}
std::string s(const QByteArray& t) {
    return t.toStdString();
}

// The accent, the spaces and the plus sign each take a different form in a submitted form body, so
// a login succeeds only if the server decodes all three.
const QString kSenha = QString::fromUtf16(u"Gado é vida + 1");

// Holds copies of what the tests look at, so the network reply can be destroyed as soon as pedir
// returns.
struct RespostaHttp {
    int status = 0;
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    // Header names compare without regard to case, and the first match wins. An absent header
    // gives an empty value, the same as a header sent empty.
    QByteArray cabecalho(const QByteArray& nome) const {
        for (const auto& [n, v] : cabecalhos)
            if (n.compare(nome, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
    // A body that is not a JSON object gives an empty object, whose values then read as 0, false
    // or "". Check the status first where such a value is the expected one.
    QJsonObject json() const { return QJsonDocument::fromJson(corpo).object(); }
};

// The panel's server in this process on a free loopback port, over the small day, read through a
// read-only login; its clock is the test's.
class ServidorDoPainel : public ::testing::Test {
protected:
    // Builds from the bottom up: rows, connection, queries, server. Each step takes something from
    // the one before, and the server keeps asking the lambda for the time, so changing agoraMs
    // takes effect on the next request.
    void SetUp() override {
        teste::criaDiaPainel(banco);
        conexao = std::make_unique<ConexaoPainel>(login.configuracao());
        consultas = std::make_unique<ConsultasPainel>(conexao->db(), ParametrosRetrato{});
        servidor = std::make_unique<ServidorPainel>(*consultas, gerarHashSenha(kSenha, 1000),
                                                    [this] { return agoraMs; });
        // Where the settings put it when they name no address.
        endereco = ConfiguracaoPainel::interpretar(QStringLiteral("SERVER NAME=x/y\nDRIVER NAME=PostgreSQL\n"
                                                                  "PANEL PASSWORD HASH=") +
                                                   gerarHashSenha(kSenha, 1000))
                       .enderecoEscuta;
        // Port 0 lets the system choose a free port; the return value is the one really bound, and
        // 0 means that listening failed.
        porta = servidor->escutar(endereco, 0);
        ASSERT_NE(porta, 0);
    }
    // Takes down the users before what they use: the server was given the queries, and the queries
    // the connection. All three go before the login and the database, which are destroyed later as
    // members. After a SetUp that stopped halfway the pointers still null are simply skipped.
    void TearDown() override {
        servidor.reset();
        consultas.reset();
        conexao.reset();
    }

    // Sends one request with the given method and waits for its end. The cookie argument is the
    // bare token, without its name; an empty one sends no Cookie header at all.
    RespostaHttp pedir(const QByteArray& metodo, const QString& caminho, const QByteArray& cookie = {},
                       const QByteArray& corpo = {}) {
        // The path must be filled in last: it may hold escapes such as "%27", which a later arg()
        // would take for a place marker.
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminho)));
        // Cookies and redirects are the test's to see, not the client's to follow.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // With automatic cookies the access manager would store the token from a login and send it
        // again by itself, and the requests meant to have no session would have one.
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Another cookie comes first, so the server has to find its own by name in the list
        // instead of taking the whole header.
        if (!cookie.isEmpty())
            req.setRawHeader("Cookie", "outro=1; " + ServidorPainel::kCookie + '=' + cookie);
        if (!corpo.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        // sendCustomRequest takes the method as text, which lets one helper send GET and POST as
        // well as the methods the server refuses.
        std::unique_ptr<QNetworkReply> r(rede.sendCustomRequest(req, metodo, corpo));
        // The spy sees only signals emitted after it exists. If the reply were already finished,
        // wait() would sit out the full 20 seconds, hence the isFinished check. The wait runs the
        // event loop that the reply needs to make progress.
        QSignalSpy fim(r.get(), &QNetworkReply::finished);
        if (!r->isFinished()) {
            EXPECT_TRUE(fim.wait(20000)) << s(metodo) << ' ' << s(caminho);
        }
        RespostaHttp h;
        // Stays 0 when no HTTP answer arrived, for example on a refused connection, so a
        // comparison with a real status fails.
        h.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        h.corpo = r->readAll();
        h.cabecalhos = r->rawHeaderPairs();
        return h;
    }

    // Logs in and returns the session's token.
    QByteArray entrar() {
        // Encodes as a browser form does: toPercentEncoding makes a space "%20" and a plus "%2B",
        // then "%20" becomes "+". The password goes out as "Gado+%C3%A9+vida+%2B+1".
        const RespostaHttp r = pedir("POST", QStringLiteral("/entrar"), {},
                                     "senha=" + QUrl::toPercentEncoding(kSenha).replace("%20", "+"));
        EXPECT_EQ(r.status, 303);
        const QByteArray cookie = r.cabecalho("Set-Cookie");
        const QByteArray prefixo = ServidorPainel::kCookie + '=';
        EXPECT_TRUE(cookie.startsWith(prefixo)) << s(cookie);
        // From "name=token; HttpOnly; ..." the prefix is cut off first, then everything from the
        // first semicolon on.
        return cookie.mid(prefixo.size()).split(';').constFirst();
    }

    // Asks the database for the date, as its day can differ from this process's when their time
    // zones do.
    QDate hoje() { return banco.adminValor(QStringLiteral("SELECT CURRENT_DATE")).toDate(); }

    // login is made from banco and must stay declared after it. Destruction runs the other way
    // round, so the login goes while its database is still there.
    teste::BancoTeste banco;
    teste::LoginLeitura login{banco};
    std::unique_ptr<ConexaoPainel> conexao;
    std::unique_ptr<ConsultasPainel> consultas;
    std::unique_ptr<ServidorPainel> servidor;
    QHostAddress endereco;
    quint16 porta = 0;
    qint64 agoraMs = 0;
    QNetworkAccessManager rede;
};

TEST_F(ServidorDoPainel, SemSessaoSoEntrarEAssets) {
    // Without a session a page is redirected to the login with 303, while the API answers 401 with
    // JSON, which a script can tell apart from a login page. The login page and its style and
    // script files must load before there is a session.
    RespostaHttp r = pedir("GET", QStringLiteral("/"));
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(s(r.cabecalho("Location")), "/entrar");

    r = pedir("GET", QStringLiteral("/api/retrato"));
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(s(r.json().value(QStringLiteral("erro")).toString()), "Sessão expirada");

    r = pedir("GET", QStringLiteral("/entrar"));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(r.corpo.contains("name=\"senha\""));
    // The message belongs to a failed attempt; the first visit must not show it.
    EXPECT_FALSE(r.corpo.contains("Senha incorreta."));

    r = pedir("GET", QStringLiteral("/painel.css"));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("text/css"));
    r = pedir("GET", QStringLiteral("/painel.js"));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("text/javascript"));
}

TEST_F(ServidorDoPainel, SenhaErradaRecusadaSemCookie) {
    // A wrong password, an empty one, a form without the field, and the right password with a
    // space added all get the same answer.
    for (const QByteArray& corpo :
         {QByteArrayLiteral("senha=errada"), QByteArrayLiteral("senha="), QByteArrayLiteral("outra=1"),
          "senha=" + QUrl::toPercentEncoding(kSenha + u' ')}) {
        SCOPED_TRACE(s(corpo));
        const RespostaHttp r = pedir("POST", QStringLiteral("/entrar"), {}, corpo);
        EXPECT_EQ(r.status, 401);
        EXPECT_TRUE(r.cabecalho("Set-Cookie").isEmpty());
        EXPECT_TRUE(r.corpo.contains("Senha incorreta."));
        EXPECT_TRUE(r.corpo.contains("name=\"senha\""));
    }
    // Not sending a cookie is not enough: a refused login must not leave a session open on the
    // server either.
    EXPECT_EQ(servidor->sessoes().abertas(), 0);
}

TEST_F(ServidorDoPainel, SenhaCertaDaCookieDeSessaoEORetrato) {
    const RespostaHttp entrada = pedir("POST", QStringLiteral("/entrar"), {},
                                       "senha=" + QUrl::toPercentEncoding(kSenha).replace("%20", "+"));
    ASSERT_EQ(entrada.status, 303);
    EXPECT_EQ(s(entrada.cabecalho("Location")), "/");
    const QByteArray cookie = entrada.cabecalho("Set-Cookie");
    const QList<QByteArray> partes = cookie.split(';');
    // The extra 1 skips the equals sign after the cookie's name.
    const QByteArray token = partes.constFirst().mid(ServidorPainel::kCookie.size() + 1);
    EXPECT_EQ(token.size(), 43) << s(cookie);
    // Attributes are separated by "; ", so each piece keeps a leading space until trimmed and
    // could not be matched exactly before.
    QList<QByteArray> atributos;
    for (const QByteArray& p : partes.mid(1))
        atributos << p.trimmed();
    EXPECT_TRUE(atributos.contains("HttpOnly")) << s(cookie);
    EXPECT_TRUE(atributos.contains("SameSite=Strict")) << s(cookie);
    EXPECT_TRUE(atributos.contains("Path=/")) << s(cookie);

    RespostaHttp r = pedir("GET", QStringLiteral("/"), token);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.corpo.contains("/painel.js"));

    // Inserted before the first /api/retrato request. The clock does not move in this test, so a
    // snapshot taken earlier would be served again and still count 0.
    registra(banco, RegistroTeste{.id = 1,
                                  .lote = 10,
                                  .classificacao = QStringLiteral("EX"),
                                  .estacao = QStringLiteral("EST01"),
                                  .brinco = QStringLiteral("BR1")});
    r = pedir("GET", QStringLiteral("/api/retrato"), token);
    ASSERT_EQ(r.status, 200) << s(r.corpo);
    EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("application/json"));
    const QJsonObject o = r.json();
    EXPECT_EQ(o.value(QStringLiteral("data")).toString(), hoje().toString(Qt::ISODate));
    EXPECT_TRUE(o.value(QStringLiteral("hoje")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("intervaloMs")).toInt(), 1000);
    const QJsonArray lotes = o.value(QStringLiteral("lotes")).toArray();
    ASSERT_EQ(lotes.size(), 3);
    const QJsonObject l = lotes.at(0).toObject();
    // The record written with lote 10 is counted in the lot shown as number 501: 3 head, 1
    // registered, 2 left.
    EXPECT_EQ(l.value(QStringLiteral("numero")).toInt(), 501);
    EXPECT_EQ(l.value(QStringLiteral("cabecas")).toInt(), 3);
    EXPECT_EQ(l.value(QStringLiteral("registrados")).toInt(), 1);
    EXPECT_EQ(l.value(QStringLiteral("restantes")).toInt(), 2);
    EXPECT_FALSE(l.value(QStringLiteral("encerrado")).toBool());
    EXPECT_EQ(l.value(QStringLiteral("classificacao")).toObject().value(QStringLiteral("EX")).toInt(), 1);
    // isNull is false for a missing key, so this also requires the key to be sent, with an
    // explicit null. The same goes for cracha and ultima below.
    EXPECT_TRUE(lotes.at(2).toObject().value(QStringLiteral("sequencia")).isNull());
    const QJsonObject u = o.value(QStringLiteral("ultimos")).toArray().at(0).toObject();
    EXPECT_EQ(u.value(QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(s(u.value(QStringLiteral("estacao")).toString()), "EST01");
    EXPECT_EQ(s(u.value(QStringLiteral("brinco")).toString()), "BR1");
    EXPECT_TRUE(u.value(QStringLiteral("cracha")).isNull());
    EXPECT_EQ(o.value(QStringLiteral("estacoes")).toArray().size(), 1);
    EXPECT_TRUE(o.value(QStringLiteral("falhasServico")).toObject().value(QStringLiteral("ultima")).isNull());
    EXPECT_TRUE(o.value(QStringLiteral("alertas")).isArray());

    // Yesterday has lots of its own, the first being 601, so an answer that ignored the date would
    // still show 501.
    r = pedir("GET", QStringLiteral("/api/retrato?data=") + hoje().addDays(-1).toString(Qt::ISODate), token);
    ASSERT_EQ(r.status, 200);
    EXPECT_FALSE(r.json().value(QStringLiteral("hoje")).toBool());
    EXPECT_EQ(r.json()
                  .value(QStringLiteral("lotes"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("numero"))
                  .toInt(),
              601);
}

TEST_F(ServidorDoPainel, TokenForjadoOuVencidoRecusado) {
    const QByteArray token = entrar();
    EXPECT_EQ(pedir("GET", QStringLiteral("/api/retrato"), token).status, 200);
    QByteArray forjado = token;
    // Changing one character keeps the length and alphabet of a real token, so the refusal must
    // come from looking it up and not from its shape.
    forjado[0] = forjado[0] == 'A' ? 'B' : 'A';
    // Beside the forged token go one far too short and one of 5000 characters; both must get the
    // ordinary refusal, not some other error.
    for (const QByteArray& t : {forjado, QByteArrayLiteral("x"), QByteArray(5000, 'A')}) {
        EXPECT_EQ(pedir("GET", QStringLiteral("/api/retrato"), t).status, 401);
        EXPECT_EQ(pedir("GET", QStringLiteral("/"), t).status, 303);
    }
    // The session was opened at clock 0, so it is already refused at exactly twelve hours. The
    // product is 43200000 and fits in an int.
    agoraMs += 12 * 3600 * 1000;
    EXPECT_EQ(pedir("GET", QStringLiteral("/api/retrato"), token).status, 401);
    EXPECT_EQ(pedir("GET", QStringLiteral("/"), token).status, 303);
}

TEST_F(ServidorDoPainel, SairEncerraASessao) {
    const QByteArray token = entrar();
    const QByteArray outra = entrar();
    const RespostaHttp r = pedir("POST", QStringLiteral("/sair"), token);
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(s(r.cabecalho("Location")), "/entrar");
    // Max-Age=0 makes the browser drop its cookie. The request after it sends the old token
    // anyway, to see that the server has forgotten it too.
    EXPECT_TRUE(r.cabecalho("Set-Cookie").contains("Max-Age=0"));
    EXPECT_EQ(pedir("GET", QStringLiteral("/api/retrato"), token).status, 401);
    // Another browser's session stays.
    EXPECT_EQ(pedir("GET", QStringLiteral("/api/retrato"), outra).status, 200);
}

TEST_F(ServidorDoPainel, OutrosMetodosRecusados) {
    const QByteArray token = entrar();
    // Sent with a live session, so that a refusal cannot come from a missing login. GET on /sair
    // is among them: following a link must not log anyone out.
    const QList<QPair<QByteArray, QString>> casos{
        {"PUT", QStringLiteral("/api/retrato")},
        {"DELETE", QStringLiteral("/")},
        {"POST", QStringLiteral("/")},
        {"POST", QStringLiteral("/api/retrato")},
        {"GET", QStringLiteral("/sair")},
        {"PATCH", QStringLiteral("/entrar")},
        {"OPTIONS", QStringLiteral("/qualquer")},
        {"DELETE", QStringLiteral("/entrar")},
    };
    for (const auto& [metodo, caminho] : casos) {
        SCOPED_TRACE(s(metodo + ' ' + caminho.toUtf8()));
        const RespostaHttp r = pedir(metodo, caminho, token);
        EXPECT_EQ(r.status, 405);
        EXPECT_FALSE(r.cabecalho("Allow").isEmpty());
    }
    // An unknown path gives 404 to GET, though OPTIONS on the same path gave 405 above.
    EXPECT_EQ(pedir("GET", QStringLiteral("/qualquer"), token).status, 404);
}

TEST_F(ServidorDoPainel, DataInvalida) {
    const QByteArray token = entrar();
    // Includes month 13, 30 February, a real day without zero padding and a date with a time. The
    // empty QString sends "data=", which is refused too; today's snapshot comes from leaving the
    // parameter out.
    for (const QString& data : {QStringLiteral("2026-13-01"), QStringLiteral("2026-02-30"),
                                QStringLiteral("ontem"), QStringLiteral("2026-1-5"), QString(),
                                QStringLiteral("2026-01-01T00:00"), QStringLiteral("%27%3B%20DROP")}) {
        SCOPED_TRACE(s(data));
        const RespostaHttp r = pedir("GET", QStringLiteral("/api/retrato?data=") + data, token);
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(s(r.json().value(QStringLiteral("erro")).toString()), "Data inválida");
    }
}

TEST_F(ServidorDoPainel, CabecalhosDeSegurancaEmTodaResposta) {
    const QByteArray token = entrar();
    // The requests are chosen for their kinds of answer: page, script, JSON, bad date, refused
    // method and unknown path. Each runs with and without a session, 14 in all, since the redirect
    // and the 401 must carry the headers too.
    const QList<QPair<QByteArray, QString>> pedidos{
        {"GET", QStringLiteral("/")},
        {"GET", QStringLiteral("/entrar")},
        {"GET", QStringLiteral("/painel.js")},
        {"GET", QStringLiteral("/api/retrato")},
        {"GET", QStringLiteral("/api/retrato?data=x")},
        {"PUT", QStringLiteral("/")},
        {"GET", QStringLiteral("/nada")},
    };
    for (const QByteArray& cookie : {QByteArray(), token})
        for (const auto& [metodo, caminho] : pedidos) {
            SCOPED_TRACE(s(metodo + ' ' + caminho.toUtf8()) + (cookie.isEmpty() ? "" : " (sessão)"));
            const RespostaHttp r = pedir(metodo, caminho, cookie);
            EXPECT_EQ(s(r.cabecalho("Content-Security-Policy")), "default-src 'self'");
            EXPECT_EQ(s(r.cabecalho("X-Frame-Options")), "DENY");
            EXPECT_EQ(s(r.cabecalho("Cache-Control")), "no-store");
            EXPECT_EQ(s(r.cabecalho("X-Content-Type-Options")), "nosniff");
        }
    const RespostaHttp errada = pedir("POST", QStringLiteral("/entrar"), {}, "senha=x");
    EXPECT_EQ(s(errada.cabecalho("Content-Security-Policy")), "default-src 'self'");
}

TEST_F(ServidorDoPainel, EscutaSoNoLoopbackPorPadrao) {
    EXPECT_TRUE(endereco.isLoopback());
    // Any other address of this machine finds nothing listening.
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        // Checks IPv4 addresses alone. On a machine that has just the loopback address the loop
        // body checks nothing.
        if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        SCOPED_TRACE(s(a.toString()));
        QTcpSocket socket;
        socket.connectToHost(a, porta);
        EXPECT_FALSE(socket.waitForConnected(3000));
    }
}

TEST_F(ServidorDoPainel, RetratoDeUmaDataCalculadoUmaVezPorMeioIntervalo) {
    const QByteArray token = entrar();
    // Reads the registered count of the first lot, the one the record below is written to.
    const auto registrados = [&] {
        return pedir("GET", QStringLiteral("/api/retrato"), token)
            .json()
            .value(QStringLiteral("lotes"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("registrados"))
            .toInt();
    };
    // This first call fixes a snapshot at clock 0, before the record exists.
    EXPECT_EQ(registrados(), 0);
    registra(banco, RegistroTeste{.id = 1, .lote = 10});
    // Within half the refresh interval every page gets the same snapshot ...
    agoraMs += 499;
    // The interval is 1000 ms, so a snapshot lives 500. At 499 the record is in the database but
    // the old 0 is still served; at exactly 500 the snapshot is made anew.
    EXPECT_EQ(registrados(), 0);
    // ... and after it a new one.
    agoraMs += 1;
    EXPECT_EQ(registrados(), 1);
    // Another date has a snapshot of its own.
    EXPECT_EQ(pedir("GET", QStringLiteral("/api/retrato?data=") + hoje().toString(Qt::ISODate), token)
                  .json()
                  .value(QStringLiteral("lotes"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("registrados"))
                  .toInt(),
              1);
}

TEST_F(ServidorDoPainel, BancoIndisponivel503AteVoltar) {
    const QByteArray token = entrar();
    ASSERT_EQ(pedir("GET", QStringLiteral("/api/retrato"), token).status, 200);
    // The order matters: NOLOGIN does not touch a connection already open, and ending the
    // connection first would let the panel log in again at once.
    banco.admin(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(login.nome()));
    banco.admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'")
                    .arg(login.nome()));
    // Moves past the 500 ms life of the snapshot. Without it the kept one would answer 200 and the
    // loss of the database would not show.
    agoraMs += 1000;
    RespostaHttp r = pedir("GET", QStringLiteral("/api/retrato"), token);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(s(r.json().value(QStringLiteral("erro")).toString()), "Banco de dados indisponível");

    banco.admin(QStringLiteral("ALTER ROLE %1 LOGIN").arg(login.nome()));
    agoraMs += 5000;
    r = pedir("GET", QStringLiteral("/api/retrato"), token);
    // The old connection was ended, so a 200 needs a new one. Only 6000 ms have passed on the
    // clock, so the token from before the failure still serves and nobody has to log in again.
    EXPECT_EQ(r.status, 200) << s(r.corpo);
}

TEST_F(ServidorDoPainel, NadaEscreve) {
    // Builds one query with a subselect per table the panel reads and returns the counts as one
    // string, such as "3,1,0". It shows rows added or removed; a change that keeps the counts is
    // left to the read-only check at the end.
    const auto contagens = [&] {
        QStringList partes;
        for (const QString& t : tabelasLidasPeloPainel())
            partes << QStringLiteral("(SELECT count(*) FROM %1)").arg(t);
        return banco
            .adminValor(QStringLiteral("SELECT concat_ws(',', ") + partes.join(QStringLiteral(", ")) + u')')
            .toString();
    };
    registra(banco, RegistroTeste{.id = 1, .lote = 10});
    const QString antes = contagens();
    const QByteArray token = entrar();
    // The replies are ignored here, as the effect on the tables is what counts. /sair stays last
    // because it ends the session that the requests before it use.
    for (const auto& [metodo, caminho] : QList<QPair<QByteArray, QString>>{
             {"GET", QStringLiteral("/")},
             {"GET", QStringLiteral("/entrar")},
             {"GET", QStringLiteral("/painel.css")},
             {"GET", QStringLiteral("/painel.js")},
             {"GET", QStringLiteral("/api/retrato")},
             {"GET", QStringLiteral("/api/retrato?data=2020-01-01")},
             {"PUT", QStringLiteral("/api/retrato")},
             {"DELETE", QStringLiteral("/api/retrato")},
             {"POST", QStringLiteral("/sair")},
         })
        pedir(metodo, caminho, token, metodo == "GET" ? QByteArray() : QByteArrayLiteral("x=1"));
    EXPECT_EQ(s(contagens()), s(antes));
    // The session the panel reads through cannot write at all.
    Consulta q(conexao->db());
    // Asked on the panel's own connection, since the setting belongs to a session and another one
    // could answer differently.
    q.executar(QStringLiteral("SHOW transaction_read_only"));
    ASSERT_TRUE(q.proximo());
    EXPECT_EQ(s(q.valor(0).toString()), "on");
}

} // namespace
