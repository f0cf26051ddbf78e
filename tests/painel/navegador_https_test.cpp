// The panel over HTTPS in a real browser: headless Chromium that trusts the test's own authority
// signs in to the built korim-painel serving the test's certificate and reads the day.
#include "tests/host/processo_host.h"
#include "tests/painel/navegador_webdriver.h"
#include "tests/support/banco_teste.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim::teste;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// A random 64-bit number in base 36: at most 13 lower-case letters and digits, so it needs no
// quoting in SQL after a letter prefix or in the settings file.
QString aleatorio() {
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

// Runs a program to its end and returns its standard output. Closing the write channel gives the
// program end of input, without which one that reads until then would wait for ever. Failures are
// recorded but do not stop the caller, which gets whatever was printed. An empty pasta keeps the
// current folder.
QByteArray executar(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {},
                    const QString& pasta = {}) {
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForStarted(10000));
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << s(programa) << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

class PainelHttpsNoNavegador : public ::testing::Test {
protected:
    // Each step feeds the next: certificates, the browser's key hash, the database role, the
    // password hash, the settings, and last the address the program announces. A failed ASSERT
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        // An authority and the certificate it signed for 127.0.0.1, served with the authority after
        // it; the browser trusts the authority's key alone.
        executar(QStringLiteral("bash"), {QStringLiteral("-euc"), QStringLiteral(R"(
chave() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; chmod 600 "$1"; }
chave ca.key
openssl req -x509 -new -key ca.key -days 2 -subj "/CN=Autoridade de teste" -out ca.crt
chave servidor.key
openssl req -new -key servidor.key -subj "/CN=127.0.0.1" -out servidor.csr
openssl x509 -req -in servidor.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
  -extfile <(printf 'subjectAltName=IP:127.0.0.1\n') -out servidor.crt 2>/dev/null
cat servidor.crt ca.crt >cadeia.crt
openssl x509 -in ca.crt -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64 >ca.spki
)")},
                 {}, dir.path());
        // Holds the base64 of the SHA-256 of the authority's public key in DER, the form the
        // browser's switch takes. The line break that base64 adds is trimmed, as it would become
        // part of the argument.
        QFile spki(dir.filePath(QStringLiteral("ca.spki")));
        ASSERT_TRUE(spki.open(QIODevice::ReadOnly));
        hashAutoridade = QString::fromLatin1(spki.readAll().trimmed());

        // Roles belong to the whole cluster and not to the test's database, hence the random name
        // here and the explicit drop in TearDown.
        banco.admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE korim_leitura")
                        .arg(login, senhaLogin));
        // The hash comes from the program under test, which reads the password as a line on its
        // input. The trailing line break is trimmed so that it does not split the settings text.
        const QString hash = QString::fromUtf8(
            executar(QStringLiteral(KORIM_PAINEL_BIN), {QStringLiteral("--hash-password")}, senha + "\n")
                .trimmed());
        const Cluster& c = Cluster::atual();
        // QString::arg fills the lowest placeholder left, so the calls must follow the numbering:
        // %1, %2, then %3 to %5 together, %6, and %7 to %9. The certificate setting names the
        // chain file, because the browser is told the authority's key and must find that authority
        // in what the server sends.
        const QString configuracao = QStringLiteral("SERVER NAME=%1:%2/%3\nUSER NAME=%4\nPASSWORD=%5\n"
                                                    "DRIVER NAME=PostgreSQL\nLISTEN PORT=%6\n"
                                                    "PANEL PASSWORD HASH=%7\nTLS CERT=%8\nTLS KEY=%9\n")
                                         .arg(c.socket)
                                         .arg(c.porta)
                                         .arg(banco.nome(), login, senhaLogin)
                                         .arg(portaLivre())
                                         .arg(hash, dir.filePath(QStringLiteral("cadeia.crt")),
                                              dir.filePath(QStringLiteral("servidor.key")));
        painel.start(QStringLiteral(KORIM_PAINEL_BIN),
                     {QStringLiteral("--settings"), arquivoConfiguracao(configuracao)});
        ASSERT_TRUE(painel.waitForStarted(10000));
        QByteArray saida;
        // Gathers output until the first full line; it stops early if the program exits or prints
        // nothing for 30 seconds.
        while (!saida.contains('\n') && painel.waitForReadyRead(30000))
            saida += painel.readAllStandardOutput();
        const auto m = QRegularExpression(QStringLiteral("escutando em (https://127\\.0\\.0\\.1:\\d+/)"))
                           .match(QString::fromUtf8(saida));
        ASSERT_TRUE(m.hasMatch()) << saida.toStdString() << painel.readAllStandardError().toStdString();
        endereco = QUrl(m.captured(1));
    }
    // Must cope with a SetUp that stopped halfway: the program may not be running and the role may
    // not exist, hence IF EXISTS. A program that does not end in ten seconds when asked is killed.
    void TearDown() override {
        painel.terminate();
        if (!painel.waitForFinished(10000))
            painel.kill();
        banco.admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
    }

    QTemporaryDir dir;
    BancoTeste banco;
    const QString login = QStringLiteral("painel_https_") + aleatorio();
    const QString senhaLogin = aleatorio() + aleatorio();
    const QByteArray senha = "senha-da-linha-https";
    QString hashAutoridade;
    QProcess painel;
    // Set last in SetUp, from the program's own announcement, so it is filled only once the panel
    // listens.
    QUrl endereco;
};

TEST_F(PainelHttpsNoNavegador, EntraELeODia) {
    // The switch lifts certificate errors just for chains that contain a key with this hash, so
    // the check is not turned off for other certificates.
    NavegadorWebDriver navegador({QStringLiteral("--ignore-certificate-errors-spki-list=") + hashAutoridade});
    navegador.abrir(endereco.resolved(QUrl(QStringLiteral("/"))));
    ASSERT_EQ(s(navegador.executar(QStringLiteral("return location.href")).toString()),
              s(endereco.resolved(QUrl(QStringLiteral("/entrar"))).toString()));
    navegador.digitar(navegador.elemento(QStringLiteral("#senha")), QString::fromLatin1(senha));
    // A mark on the current page's window, which disappears when another page loads. It must be
    // set before the click: the sign-in page is already complete, so readiness alone would end the
    // wait below at once.
    navegador.executar(QStringLiteral("window.korimAntes = true"));
    navegador.clicar(navegador.elemento(QStringLiteral("button[type=submit]")));
    navegador.esperar(QStringLiteral("return document.readyState === 'complete' && !window.korimAntes"),
                      20000);
    // Signed in: the browser kept the Secure cookie and sends it back over HTTPS.
    EXPECT_EQ(s(navegador.executar(QStringLiteral("return location.pathname")).toString()), "/");
    // The script's last argument is the callback that ends it, so both paths must call it or the
    // call would hang until its timeout. A failed fetch, or a body that is not JSON, comes back as
    // status 0 with the error's text, which the first check prints. The no-store option makes the
    // browser ask the server and not its cache.
    const QJsonObject r = navegador
                              .executarAssincrono(QStringLiteral(
                                  "const feito = arguments[arguments.length - 1];"
                                  "fetch('/api/retrato', {cache: 'no-store'})"
                                  "  .then(async r => feito({status: r.status, hsts: "
                                  "r.headers.get('strict-transport-security'),"
                                  "                          lotes: Array.isArray((await r.json()).lotes)}))"
                                  "  .catch(e => feito({status: 0, erro: String(e)}));"))
                              .toObject();
    EXPECT_EQ(r.value(u"status").toInt(), 200) << s(r.value(u"erro").toString());
    EXPECT_EQ(s(r.value(u"hsts").toString()), "max-age=31536000");
    EXPECT_TRUE(r.value(u"lotes").toBool());
    // Nothing refused over HTTPS (the browser's own ask for an icon aside).
    QStringList erros = navegador.errosDoConsole();
    // The icon is requested by the browser itself and not by the page, so errors naming it are
    // dropped before the list must be empty.
    erros.removeIf([](const QString& e) { return e.contains(QStringLiteral("/favicon.ico")); });
    EXPECT_TRUE(erros.isEmpty()) << s(erros.join(u'\n'));
}

} // namespace
