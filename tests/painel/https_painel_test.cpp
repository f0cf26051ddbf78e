/*
 * Checks the panel's TLS from its settings text up to the running program. The first tests need no
 * server: they parse the certificate and key settings, then load the files themselves, comparing
 * whole error messages. The fixture then runs the server in the test's own thread, over a database
 * filled beforehand, with certificates made afresh by a shell script. Because client and server
 * share that thread, waits on the in-process server have to run the event loop; a blocking socket
 * call would stall both sides. The last test starts the built program as a separate process and
 * learns its port from the line it prints.
 */
#include "module/erro.h"
#include "module/permissao_arquivo.h"
#include "painel/conexao_painel.h"
#include "painel/configuracao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/senha_painel.h"
#include "painel/servidor_painel.h"
#include "tests/painel/cenario_painel.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}
std::string s(const QByteArray& t) {
    return t.toStdString();
}

const QString kSenha = QStringLiteral("senha do painel");

// An authority, a certificate it signed for 127.0.0.1 and localhost with its key, and an authority
// that signed nothing, made by the openssl tool in a folder of the test's own.
class CertificadosTeste {
public:
    // EXPECT is used here because ASSERT returns from the function, which a constructor does not
    // allow; a failed script is therefore recorded and the test goes on without usable files. The
    // -e flag stops the script at the first failing command, so the exit code covers the whole
    // sequence. Keys get mode 600 because lerTlsPainel refuses a key that others can read.
    CertificadosTeste() {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // It has to be bash and not plain sh: the extension file is passed through process
        // substitution, <(...).
        p.start(QStringLiteral("bash"), {QStringLiteral("-euc"), QStringLiteral(R"(
chave() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; chmod 600 "$1"; }
chave ca.key
openssl req -x509 -new -key ca.key -days 2 -subj "/CN=Autoridade de teste" -out ca.crt
chave outra_ca.key
openssl req -x509 -new -key outra_ca.key -days 2 -subj "/CN=Outra autoridade" -out outra_ca.crt
chave servidor.key
openssl req -new -key servidor.key -subj "/CN=localhost" -out servidor.csr
openssl x509 -req -in servidor.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
  -extfile <(printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n') -out servidor.crt 2>/dev/null
)")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << s(p.readAllStandardError());
    }
    QString caminho(const QString& nome) const { return dir.filePath(nome); }
    // value(0) yields a null certificate when the file is missing or holds none, where indexing
    // the empty list would be out of range.
    QSslCertificate ca() const {
        return QSslCertificate::fromPath(caminho(QStringLiteral("ca.crt"))).value(0);
    }

    // The folder and the files in it are deleted with this object, so paths from caminho() are
    // good only during its lifetime.
    QTemporaryDir dir;
};

// Gives the message of the Erro that f throws, or an empty string when f returns normally, so
// comparing with an expected message also fails when nothing was refused. Exceptions of other
// types pass through to the test framework.
QString erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return {};
}

// Ends in an open setting: the hash must be appended directly, and whatever follows it must begin
// with a line break.
const QString kBase = QStringLiteral("SERVER NAME=x/y\nDRIVER NAME=PostgreSQL\nPANEL PASSWORD HASH=");

// Both settings or neither: without them the parsed paths stay empty, and one alone is refused by
// naming the one that lacks.
TEST(ConfiguracaoTlsPainel, CertificadoEChaveJuntosEAbsolutos) {
    const QString hash = gerarHashSenha(kSenha, 1000);
    const ConfiguracaoPainel sem = ConfiguracaoPainel::interpretar(kBase + hash);
    EXPECT_TRUE(sem.certificadoTls.isEmpty());
    EXPECT_TRUE(sem.chaveTls.isEmpty());
    // The second setting is written in lower case with spaces around the equals sign, and must
    // still give the bare path. The test creates neither file, so parsing is judged on the text
    // alone.
    const ConfiguracaoPainel com = ConfiguracaoPainel::interpretar(
        kBase + hash + QStringLiteral("\nTLS CERT=/etc/korim/painel.crt\ntls key = /etc/korim/painel.key"));
    EXPECT_EQ(s(com.certificadoTls), "/etc/korim/painel.crt");
    EXPECT_EQ(s(com.chaveTls), "/etc/korim/painel.key");

    // The last two rows give both settings but make one path relative, first the certificate's,
    // then the key's, so each is seen to be checked on its own.
    const struct {
        QString linhas;
        const char* erro;
    } casos[] = {
        {QStringLiteral("TLS CERT=/etc/korim/painel.crt"),
         "configuração do painel: TLS CERT e TLS KEY vão juntos (falta TLS KEY)"},
        {QStringLiteral("TLS KEY=/etc/korim/painel.key"),
         "configuração do painel: TLS CERT e TLS KEY vão juntos (falta TLS CERT)"},
        {QStringLiteral("TLS CERT=painel.crt\nTLS KEY=/etc/korim/painel.key"),
         "configuração do painel: TLS CERT deve ser um caminho absoluto: painel.crt"},
        {QStringLiteral("TLS CERT=/etc/korim/painel.crt\nTLS KEY=../painel.key"),
         "configuração do painel: TLS KEY deve ser um caminho absoluto: ../painel.key"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(erroDe([&] { ConfiguracaoPainel::interpretar(kBase + hash + u'\n' + c.linhas); })),
                  c.erro)
            << s(c.linhas);
}

// The order matters: the good pair is loaded first, which shows that the later refusals come from
// the file swapped in, and the key's permissions are opened last, since that spoils it for every
// load after.
TEST(ConfiguracaoTlsPainel, ArquivosIlegiveisOuInvalidosNomeados) {
    const CertificadosTeste certs;
    const QString crt = certs.caminho(QStringLiteral("servidor.crt"));
    const QString key = certs.caminho(QStringLiteral("servidor.key"));
    const QString ausente = certs.caminho(QStringLiteral("ausente.pem"));
    // Carries the PEM markers around content that does not decode. It is closed to others so that,
    // when passed as the key, it is refused for its content and not for its permissions.
    const QString lixo = certs.caminho(QStringLiteral("lixo.pem"));
    {
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\nnao e base64\n-----END CERTIFICATE-----\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // A certificate where the key should be, closed to others as a key is.
    const QString crtPrivado = certs.caminho(QStringLiteral("certificado_privado.pem"));
    ASSERT_TRUE(QFile::copy(crt, crtPrivado));
    // QFile::copy carries over the permissions of the source, and the script sets none on the
    // certificate, so they are narrowed here. Otherwise the openness check could answer before the
    // content check.
    ASSERT_TRUE(QFile::setPermissions(crtPrivado, QFile::ReadOwner | QFile::WriteOwner));
    const QSslConfiguration tls = lerTlsPainel(crt, key);
    EXPECT_FALSE(tls.localCertificate().isNull());
    EXPECT_FALSE(tls.privateKey().isNull());

    // Each row puts one wrong file in one position and keeps the other good, and the message must
    // end in the path of the wrong one. In the row with the key twice, the fault is the first: a
    // well-formed PEM that holds no certificate.
    const struct {
        QString certificado, chave, erro;
    } casos[] = {
        {ausente, key, QStringLiteral("arquivo do certificado TLS do painel não encontrado: ") + ausente},
        {crt, ausente, QStringLiteral("arquivo da chave TLS do painel não encontrado: ") + ausente},
        {lixo, key, QStringLiteral("certificado TLS do painel inválido (PEM esperado): ") + lixo},
        {key, key, QStringLiteral("certificado TLS do painel inválido (PEM esperado): ") + key},
        {crt, lixo, QStringLiteral("chave TLS do painel inválida (PEM sem senha esperado): ") + lixo},
        {crt, crtPrivado,
         QStringLiteral("chave TLS do painel inválida (PEM sem senha esperado): ") + crtPrivado},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(erroDe([&] { lerTlsPainel(c.certificado, c.chave); })), s(c.erro))
            << s(c.certificado) << ' ' << s(c.chave);

    // The key open to others is refused with the command that closes it.
    ASSERT_TRUE(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // Caught by its own type because the cause and the command are read apart. The command must
    // end in the key's path, so that it can be run as printed.
    try {
        lerTlsPainel(crt, key);
        ADD_FAILURE() << "chave aberta a outros aceita";
    } catch (const ErroArquivoAberto& e) {
        EXPECT_EQ(s(e.causa()),
                  s(QStringLiteral("arquivo da chave TLS do painel acessível a outros usuários: ") + key));
        EXPECT_TRUE(e.comando().contains(QStringLiteral("chmod ")) && e.comando().endsWith(key))
            << s(e.comando());
    }
}

// What a test needs from a reply, copied out so that the QNetworkReply can be deleted. A status of
// 0 means that no HTTP answer came, as when the handshake fails; erro then tells why.
struct RespostaHttp {
    int status = 0;
    QNetworkReply::NetworkError erro = QNetworkReply::NoError;
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    // Header names are compared without regard to case, as HTTP requires, and the first match
    // wins. An absent header gives an empty value, which is how the plain HTTP test checks that
    // one was not sent.
    QByteArray cabecalho(const QByteArray& nome) const {
        for (const auto& [n, v] : cabecalhos)
            if (n.compare(nome, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// The panel's server in this process on a free loopback port, over the small day read through a
// read-only login, serving HTTPS with the test's certificate (or plain HTTP, to compare).
class PainelHttps : public ::testing::Test {
protected:
    // The day's rows go in before the login connects, and the queries are built on the open
    // connection, so these steps cannot be reordered. The server is left to each test, since they
    // differ in how it listens.
    void SetUp() override {
        teste::criaDiaPainel(banco);
        conexao = std::make_unique<ConexaoPainel>(login.configuracao());
        consultas = std::make_unique<ConsultasPainel>(conexao->db(), ParametrosRetrato{});
    }
    // Released from the user down to what it uses: the server was built on the queries, and the
    // queries on the connection. In a test that started no server here, the first reset does
    // nothing.
    void TearDown() override {
        servidor.reset();
        consultas.reset();
        conexao.reset();
    }
    // Port 0 lets the system pick a free one, and escutar returns the port chosen, which pedir
    // then uses. A default QSslConfiguration, without certificate or key, is what selects plain
    // HTTP.
    void servir(bool tls) {
        servidor = std::make_unique<ServidorPainel>(*consultas, gerarHashSenha(kSenha, 1000));
        porta = servidor->escutar(QHostAddress::LocalHost, 0,
                                  tls ? lerTlsPainel(certs.caminho(QStringLiteral("servidor.crt")),
                                                     certs.caminho(QStringLiteral("servidor.key")))
                                      : QSslConfiguration());
        ASSERT_NE(porta, 0);
    }

    // Through a client that trusts the test's authority alone.
    RespostaHttp pedir(const QString& esquema, const QByteArray& metodo, const QString& caminho,
                       const QByteArray& cookie = {}, const QByteArray& corpo = {}) {
        QNetworkRequest req(QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(esquema).arg(porta).arg(caminho)));
        // Redirects are not followed, so a test sees the 303 itself and its headers, not the page
        // it leads to.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The manager's cookie jar neither sends nor stores anything here: a request carries just
        // the cookie passed in, so one made without it is truly signed out.
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // This changes a copy of the default configuration, and setCaCertificates replaces the
        // list, so the system's authorities do not count.
        QSslConfiguration confianca = QSslConfiguration::defaultConfiguration();
        confianca.setCaCertificates({certs.ca()});
        req.setSslConfiguration(confianca);
        if (!cookie.isEmpty())
            req.setRawHeader("Cookie", ServidorPainel::kCookie + '=' + cookie);
        if (!corpo.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> r(rede.sendCustomRequest(req, metodo, corpo));
        // The spy is attached before the finished check. Its wait runs the event loop, which is
        // also what lets the server in this thread accept, decrypt and answer. After a timeout the
        // failure is recorded and the reply is read as it stands.
        QSignalSpy fim(r.get(), &QNetworkReply::finished);
        if (!r->isFinished()) {
            EXPECT_TRUE(fim.wait(20000)) << s(metodo) << ' ' << s(caminho);
        }
        RespostaHttp h;
        h.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        h.erro = r->error();
        h.corpo = r->readAll();
        h.cabecalhos = r->rawHeaderPairs();
        return h;
    }

    // The password is percent-encoded because the body is a form: "senha do painel" travels as
    // "senha%20do%20painel".
    RespostaHttp entrar(const QString& esquema) {
        return pedir(esquema, "POST", QStringLiteral("/entrar"), {},
                     "senha=" + QUrl::toPercentEncoding(kSenha));
    }

    // Cuts the value out of a Set-Cookie header: it skips the name and the equals sign, then stops
    // at the first semicolon, so "nome=abc; Secure" gives "abc". It expects the header to start
    // with kCookie, which the caller checks first.
    static QByteArray token(const QByteArray& setCookie) {
        return setCookie.mid(ServidorPainel::kCookie.size() + 1).split(';').constFirst();
    }

    CertificadosTeste certs;
    teste::BancoTeste banco;
    // Built from banco, so it must stay declared after it: members are built in this order and
    // destroyed in reverse.
    teste::LoginLeitura login{banco};
    std::unique_ptr<ConexaoPainel> conexao;
    std::unique_ptr<ConsultasPainel> consultas;
    std::unique_ptr<ServidorPainel> servidor;
    quint16 porta = 0;
    QNetworkAccessManager rede;
};

TEST_F(PainelHttps, EntraComCookieSeguroEHsts) {
    servir(true);
    const RespostaHttp r = entrar(QStringLiteral("https"));
    ASSERT_EQ(r.status, 303) << r.erro;
    const QByteArray cookie = r.cabecalho("Set-Cookie");
    EXPECT_TRUE(cookie.startsWith(ServidorPainel::kCookie + '=')) << s(cookie);
    // Compared as a whole attribute, leading space included: "nome=abc; Secure" splits into
    // "nome=abc" and " Secure". The word inside the cookie's value would not pass.
    EXPECT_TRUE(cookie.split(';').contains(" Secure")) << s(cookie);
    EXPECT_EQ(s(r.cabecalho("Strict-Transport-Security")), "max-age=31536000");

    const RespostaHttp retrato =
        pedir(QStringLiteral("https"), "GET", QStringLiteral("/api/retrato"), token(cookie));
    EXPECT_EQ(retrato.status, 200) << s(retrato.corpo);
    EXPECT_TRUE(retrato.corpo.contains("\"lotes\"")) << s(retrato.corpo);
    EXPECT_EQ(s(retrato.cabecalho("Strict-Transport-Security")), "max-age=31536000");

    // Every answer, the refused ones too.
    for (const QString& caminho :
         {QStringLiteral("/entrar"), QStringLiteral("/nada"), QStringLiteral("/api/retrato")})
        EXPECT_EQ(s(pedir(QStringLiteral("https"), "GET", caminho).cabecalho("Strict-Transport-Security")),
                  "max-age=31536000")
            << s(caminho);
    // Comes last because it ends the session whose token the earlier request used. The cookie set
    // on the way out must carry Secure as well.
    const RespostaHttp sair = pedir(QStringLiteral("https"), "POST", QStringLiteral("/sair"), token(cookie));
    EXPECT_EQ(sair.status, 303);
    EXPECT_TRUE(sair.cabecalho("Set-Cookie").split(';').contains(" Secure"))
        << s(sair.cabecalho("Set-Cookie"));
}

// Over plain HTTP both must be absent: a browser does not send a Secure cookie back over an
// unencrypted address in general, which would break the sign-in, and browsers ignore
// Strict-Transport-Security received without TLS.
TEST_F(PainelHttps, HttpSimplesSemMudanca) {
    servir(false);
    const RespostaHttp r = entrar(QStringLiteral("http"));
    ASSERT_EQ(r.status, 303);
    EXPECT_FALSE(r.cabecalho("Set-Cookie").contains("Secure")) << s(r.cabecalho("Set-Cookie"));
    EXPECT_TRUE(r.cabecalho("Strict-Transport-Security").isEmpty());
}

TEST_F(PainelHttps, LimitesDoPedidoValemSobTls) {
    servir(true);
    // A raw socket, so that the test controls the exact bytes of the head and sees the answer's
    // bytes as they come.
    QSslSocket cliente;
    QSslConfiguration confianca = QSslConfiguration::defaultConfiguration();
    confianca.setCaCertificates({certs.ca()});
    cliente.setSslConfiguration(confianca);
    cliente.connectToHostEncrypted(QStringLiteral("127.0.0.1"), porta);
    // The server runs in this thread: waits go through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cliente.isEncrypted(); }, 10000)) << s(cliente.errorString());
    // The head is read after decryption: too long a head is refused as over plain HTTP.
    cliente.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Grande: " + QByteArray(20000, 'a') + "\r\n\r\n");
    QByteArray recebido;
    // Each readAll drains the socket, so the pieces are gathered across calls until the blank line
    // that ends the answer's head.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            recebido += cliente.readAll();
            return recebido.contains("\r\n\r\n");
        },
        10000));
    EXPECT_TRUE(recebido.startsWith("HTTP/1.1 431 ")) << s(recebido.left(200));
    EXPECT_TRUE(recebido.contains("Strict-Transport-Security: max-age=31536000\r\n")) << s(recebido);
}

TEST_F(PainelHttps, HttpSimplesNaPortaTlsSemResposta) {
    servir(true);
    // Connects without TLS and sends a readable request where the server expects a handshake.
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cliente.state() == QAbstractSocket::ConnectedState; }, 5000));
    cliente.write("GET /entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray recebido;
    // The wait ends when the server closes the connection; a connection still open after ten
    // seconds is the failure.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            recebido += cliente.readAll();
            return cliente.state() != QAbstractSocket::ConnectedState;
        },
        10000))
        << "conexão deixada aberta";
    // Picks up bytes that arrived together with the close. TLS may answer with an alert, so the
    // check is for the absence of an HTTP answer and not for silence.
    recebido += cliente.readAll();
    EXPECT_FALSE(recebido.contains("HTTP/")) << s(recebido);

    // The server goes on serving HTTPS.
    EXPECT_EQ(entrar(QStringLiteral("https")).status, 303);
}

TEST_F(PainelHttps, ClienteQueNaoConfiaNaAutoridadeNaoEntra) {
    servir(true);
    QSslSocket cliente;
    QSslConfiguration outra = QSslConfiguration::defaultConfiguration();
    // The only authority this client trusts did not sign the server's certificate, so the chain
    // cannot be verified.
    outra.setCaCertificates(QSslCertificate::fromPath(certs.caminho(QStringLiteral("outra_ca.crt"))));
    cliente.setSslConfiguration(outra);
    cliente.connectToHostEncrypted(QStringLiteral("127.0.0.1"), porta);
    // Either outcome ends the wait, so a handshake that wrongly succeeds is reported at once by
    // the next check instead of after the timeout.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return cliente.isEncrypted() || cliente.state() == QAbstractSocket::UnconnectedState; },
        10000));
    EXPECT_FALSE(cliente.isEncrypted());
    EXPECT_FALSE(cliente.sslHandshakeErrors().isEmpty());

    // The same through the network manager with the system's default authorities, which do not
    // include one made moments ago. pedir cannot serve here because it trusts that authority.
    // Status 0 shows that the refusal came before any HTTP answer.
    const RespostaHttp r = [&] {
        QSslConfiguration padrao = QSslConfiguration::defaultConfiguration();
        QNetworkRequest req(QUrl(QStringLiteral("https://127.0.0.1:%1/entrar").arg(porta)));
        req.setSslConfiguration(padrao);
        std::unique_ptr<QNetworkReply> reply(rede.get(req));
        QSignalSpy fim(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished()) {
            EXPECT_TRUE(fim.wait(20000));
        }
        RespostaHttp h;
        h.erro = reply->error();
        h.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return h;
    }();
    EXPECT_EQ(r.erro, QNetworkReply::SslHandshakeFailedError);
    EXPECT_EQ(r.status, 0);
}

TEST_F(PainelHttps, ConexaoOciosaFechadaSobTls) {
    ProtecoesPainel protecoes;
    // A short idle limit keeps the test quick. servir does not take these settings, so the server
    // is built here directly.
    protecoes.conexoes.ociosa = std::chrono::milliseconds(300);
    servidor = std::make_unique<ServidorPainel>(*consultas, gerarHashSenha(kSenha, 1000), nullptr, protecoes);
    porta = servidor->escutar(QHostAddress::LocalHost, 0,
                              lerTlsPainel(certs.caminho(QStringLiteral("servidor.crt")),
                                           certs.caminho(QStringLiteral("servidor.key"))));
    ASSERT_NE(porta, 0);
    // One that finished its handshake and asks nothing, one that never starts it.
    QSslSocket cifrada;
    QSslConfiguration confianca = QSslConfiguration::defaultConfiguration();
    confianca.setCaCertificates({certs.ca()});
    cifrada.setSslConfiguration(confianca);
    cifrada.connectToHostEncrypted(QStringLiteral("127.0.0.1"), porta);
    // Opens the TCP connection and sends nothing, so the limit must also hold while the server
    // still waits for the handshake.
    QTcpSocket calada;
    calada.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cifrada.isEncrypted(); }, 10000)) << s(cifrada.errorString());
    // Neither client closes its end, so reaching the unconnected state is the server's doing.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return cifrada.state() == QAbstractSocket::UnconnectedState &&
                   calada.state() == QAbstractSocket::UnconnectedState;
        },
        10000))
        << cifrada.state() << ' ' << calada.state();
}

// The program itself: the line it starts with, and its settings errors (exit status 3).
TEST_F(PainelHttps, ProgramaAnunciaHttps) {
    QTemporaryDir pasta;
    // Writes the settings file anew on each call, at the same path, which is why the failing
    // program must have finished before the second call. The permissions are narrowed before the
    // content goes in, since it holds the login's settings and the password hash. The file is
    // flushed when f goes out of scope, before the caller starts the program.
    const auto configuracao = [&](const QString& chave) {
        const QString caminho = pasta.filePath(QStringLiteral("painel.conf"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        f.write((login.textoConfiguracao() + QStringLiteral("\nLISTEN PORT=0\nPANEL PASSWORD HASH=") +
                 gerarHashSenha(kSenha, 1000) + QStringLiteral("\nTLS CERT=") +
                 certs.caminho(QStringLiteral("servidor.crt")) + QStringLiteral("\nTLS KEY=") + chave + u'\n')
                    .toUtf8());
        return caminho;
    };

    // Lies in the certificates' folder but is never created; the program must exit with 3 and name
    // this path on its error output.
    const QString ausente = certs.caminho(QStringLiteral("ausente.key"));
    QProcess falho;
    falho.start(QStringLiteral(KORIM_PAINEL), {QStringLiteral("--settings"), configuracao(ausente)});
    ASSERT_TRUE(falho.waitForFinished(60000));
    EXPECT_EQ(falho.exitCode(), 3);
    EXPECT_TRUE(falho.readAllStandardError().contains(ausente.toUtf8()));

    QProcess p;
    p.start(QStringLiteral(KORIM_PAINEL),
            {QStringLiteral("--settings"), configuracao(certs.caminho(QStringLiteral("servidor.key")))});
    ASSERT_TRUE(p.waitForStarted());
    QString linha;
    // Output may come in pieces, so it is gathered until a full line is there. The loop also ends
    // when the process exits or stays silent for 30 seconds, and the match below then fails with
    // what was read.
    while (!linha.contains(u'\n') && p.waitForReadyRead(30000))
        linha += QString::fromUtf8(p.readAllStandardOutput());
    const auto m =
        QRegularExpression(QStringLiteral("^korim-painel: escutando em https://127\\.0\\.0\\.1:(\\d+)/\n"))
            .match(linha);
    ASSERT_TRUE(m.hasMatch()) << s(linha) << s(p.readAllStandardError());
    // From here on pedir talks to the separate program, as this test starts no server of its own.
    porta = static_cast<quint16>(m.captured(1).toUInt());
    const RespostaHttp r = pedir(QStringLiteral("https"), "GET", QStringLiteral("/entrar"));
    EXPECT_EQ(r.status, 200) << r.erro;
    EXPECT_EQ(s(r.cabecalho("Strict-Transport-Security")), "max-age=31536000");
    // Asks the program to end and expects it to do so in time. Should an earlier ASSERT leave the
    // test, the QProcess destructor kills it.
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
}

} // namespace
