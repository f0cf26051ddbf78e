/*
 * Drives a headless Chromium by sending WebDriver commands over HTTP to a chromedriver process
 * that it starts itself. The constructor picks a free loopback port, waits until the driver
 * reports ready and opens a session, whose id is part of the path of the later commands; the
 * destructor closes that session before it stops the driver. The page operations all go through
 * comando, which blocks in a local event loop and turns failures into std::runtime_error. Qt
 * events therefore keep running during a call, and a Qt application object must exist.
 */
#include "tests/painel/navegador_webdriver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace korim::teste {

namespace {
// How WebDriver names an element reference in its JSON.
const QString chaveElemento = QStringLiteral("element-6066-11e4-a52e-4f735466cecf");

// Follows JavaScript's idea of truth for JSON values: null, false, 0 and "" are false. Arrays and
// objects are true even when empty, which lets a script for esperar return an object as its sign
// of success.
bool verdadeiro(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return false;
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble() != 0;
    case QJsonValue::String:
        return !v.toString().isEmpty();
    default:
        return true;
    }
}
} // namespace

// Port 0 lets the system choose. The number is read while the socket still listens; the socket
// closes on return, which frees the port for the process about to be started on it.
quint16 portaLivre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free loopback port: " + s.errorString().toStdString());
    return s.serverPort();
}

// Waits in an event loop instead of sleeping, so process and network events are still handled
// meanwhile.
void aguardar(int ms) {
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

NavegadorWebDriver::NavegadorWebDriver(const QStringList& maisArgumentos) {
    if (!perfil_.isValid())
        throw std::runtime_error("cannot make the browser's profile folder");
    const quint16 porta = portaLivre();
    driver_.setProgram(QStringLiteral(KORIM_CHROMEDRIVER));
    driver_.setArguments(
        {QStringLiteral("--port=%1").arg(porta),
         QStringLiteral("--log-path=") + perfil_.filePath(QStringLiteral("chromedriver.log"))});
    // Both streams are discarded, so nobody has to read them; the driver's log goes to a file in
    // the profile folder.
    driver_.setStandardOutputFile(QProcess::nullDevice());
    driver_.setStandardErrorFile(QProcess::nullDevice());
    driver_.start();
    if (!driver_.waitForStarted(10000))
        throw std::runtime_error(
            "chromedriver did not start (" KORIM_CHROMEDRIVER "): " + driver_.errorString().toStdString() +
            " — apt-get install chromium chromium-driver");
    base_ = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(porta));

    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        try {
            // Each question gets 2 seconds. While the driver is not listening yet comando throws,
            // and the handler below swallows that until 20 seconds have passed.
            if (comando("GET", QStringLiteral("/status"), {}, 2000).toObject().value(u"ready").toBool())
                break;
        } catch (const std::runtime_error&) {
            // Not listening yet: asked again below until the time runs out.
            if (relogio.elapsed() > 20000)
                throw;
        }
        // A driver that has ended will not answer any more, so this fails at once instead of using
        // up the time limit.
        if (driver_.state() != QProcess::Running)
            throw std::runtime_error("chromedriver ended at start");
        aguardar(100);
    }

    // Chromium refuses to run as root with its sandbox on, hence --no-sandbox. The profile lies in
    // this object's own folder, so browsers running side by side do not share one.
    QJsonArray argumentos{
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--hide-scrollbars"),
        QStringLiteral("--lang=pt-BR"),
        QStringLiteral("--window-size=1920,1080"),
        QStringLiteral("--user-data-dir=") + perfil_.filePath(QStringLiteral("perfil")),
    };
    for (const QString& a : maisArgumentos)
        argumentos.append(a);
    const QJsonObject opcoes{{QStringLiteral("binary"), QStringLiteral(KORIM_CHROMIUM)},
                             {QStringLiteral("args"), argumentos}};
    // The logging preference makes the driver keep the browser's console messages, which
    // errosDoConsole reads later.
    const QJsonObject capacidades{{QStringLiteral("browserName"), QStringLiteral("chrome")},
                                  {QStringLiteral("goog:chromeOptions"), opcoes},
                                  {QStringLiteral("goog:loggingPrefs"),
                                   QJsonObject{{QStringLiteral("browser"), QStringLiteral("ALL")}}}};
    const QJsonObject pedido{
        {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("alwaysMatch"), capacidades}}}};
    // The browser itself starts inside this request, which is why it gets 90 seconds.
    sessao_ =
        comando("POST", QStringLiteral("/session"), pedido, 90000).toObject().value(u"sessionId").toString();
    if (sessao_.isEmpty())
        throw std::runtime_error("chromedriver gave no session");
}

// The session is closed first because that is what makes the driver shut the browser down. A
// failure there is only logged: an exception must not leave a destructor, and the driver still has
// to be stopped.
NavegadorWebDriver::~NavegadorWebDriver() {
    if (!sessao_.isEmpty()) {
        try {
            comando("DELETE", QStringLiteral("/session/") + sessao_);
        } catch (const std::runtime_error& e) {
            qWarning("browser session not closed: %s", e.what());
        }
    }
    driver_.terminate();
    if (!driver_.waitForFinished(5000)) {
        driver_.kill();
        driver_.waitForFinished(5000);
    }
}

// Sends one command and returns the "value" member in which WebDriver wraps its answers. Throws
// when there is no HTTP answer or the status is not 200, so callers need not check for errors.
QJsonValue NavegadorWebDriver::comando(const QByteArray& metodo, const QString& caminho,
                                       const QJsonObject& corpo, int limiteMs) {
    QNetworkRequest pedido(QUrl(base_.toString() + caminho));
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    pedido.setTransferTimeout(limiteMs);
    // WebDriver wants a JSON object in every POST, so an empty corpo goes out as {}; other methods
    // carry no body.
    const QByteArray dados =
        metodo == "POST" ? QJsonDocument(corpo).toJson(QJsonDocument::Compact) : QByteArray();
    std::unique_ptr<QNetworkReply> resposta(rede_.sendCustomRequest(pedido, metodo, dados));
    // If the reply had already finished, its signal would not come again and the loop would never
    // end.
    if (!resposta->isFinished()) {
        QEventLoop laco;
        QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
        laco.exec();
    }
    // Without an HTTP answer, as after a refused connection or a timeout, the attribute is missing
    // and reads as 0.
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonValue valor = QJsonDocument::fromJson(resposta->readAll()).object().value(u"value");
    const std::string pedidoTexto = metodo.toStdString() + ' ' + caminho.toStdString();
    if (status == 0)
        throw std::runtime_error("webdriver " + pedidoTexto + ": " + resposta->errorString().toStdString());
    if (status != 200)
        throw std::runtime_error("webdriver " + pedidoTexto + ": HTTP " + std::to_string(status) + ' ' +
                                 valor.toObject().value(u"error").toString().toStdString() + ": " +
                                 valor.toObject().value(u"message").toString().left(2000).toStdString());
    return valor;
}

// Under WebDriver's default settings the command returns once the page has loaded, hence the
// longer limit.
void NavegadorWebDriver::abrir(const QUrl& url) {
    comando("POST", QStringLiteral("/session/%1/url").arg(sessao_),
            {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}}, 60000);
}

// Gives the reference of the first match; when nothing matches, the driver answers with an error
// and comando throws. The reference belongs to the current document and is of no use after another
// page loads.
QString NavegadorWebDriver::elemento(const QString& seletor) {
    return comando("POST", QStringLiteral("/session/%1/element").arg(sessao_),
                   {{QStringLiteral("using"), QStringLiteral("css selector")},
                    {QStringLiteral("value"), seletor}})
        .toObject()
        .value(chaveElemento)
        .toString();
}

void NavegadorWebDriver::digitar(const QString& elemento, const QString& texto) {
    comando("POST", QStringLiteral("/session/%1/element/%2/value").arg(sessao_, elemento),
            {{QStringLiteral("text"), texto}});
}

void NavegadorWebDriver::clicar(const QString& elemento) {
    comando("POST", QStringLiteral("/session/%1/element/%2/click").arg(sessao_, elemento));
}

// The script is the body of a function: without a return it gives null, and argumentos are seen as
// arguments[0] onwards.
QJsonValue NavegadorWebDriver::executar(const QString& script, const QJsonArray& argumentos) {
    return comando("POST", QStringLiteral("/session/%1/execute/sync").arg(sessao_),
                   {{QStringLiteral("script"), script}, {QStringLiteral("args"), argumentos}});
}

// The result is what the script passes to the callback found as its last argument. If it never
// calls it, the driver's script timeout ends the command with an error.
QJsonValue NavegadorWebDriver::executarAssincrono(const QString& script, const QJsonArray& argumentos) {
    return comando("POST", QStringLiteral("/session/%1/execute/async").arg(sessao_),
                   {{QStringLiteral("script"), script}, {QStringLiteral("args"), argumentos}});
}

// Runs the script at least once, even with a limit of 0 or less, and returns its last value
// instead of throwing on a timeout, so the caller must check it. With a limit of 250 and quick
// scripts it asks at about 0, 100, 200 and 300 ms.
QJsonValue NavegadorWebDriver::esperar(const QString& script, int limiteMs) {
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        const QJsonValue v = executar(script);
        if (verdadeiro(v) || relogio.elapsed() >= limiteMs)
            return v;
        aguardar(100);
    }
}

// Sets the page's viewport through the DevTools protocol, so innerWidth becomes largura itself.
// With a scale factor of 1, a screenshot has one pixel per CSS pixel.
void NavegadorWebDriver::tamanhoTela(int largura, int altura) {
    const QJsonObject parametros{{QStringLiteral("width"), largura},
                                 {QStringLiteral("height"), altura},
                                 {QStringLiteral("deviceScaleFactor"), 1},
                                 {QStringLiteral("mobile"), false}};
    comando("POST", QStringLiteral("/session/%1/goog/cdp/execute").arg(sessao_),
            {{QStringLiteral("cmd"), QStringLiteral("Emulation.setDeviceMetricsOverride")},
             {QStringLiteral("params"), parametros}});
}

QByteArray NavegadorWebDriver::capturaPng() {
    return QByteArray::fromBase64(
        comando("GET", QStringLiteral("/session/%1/screenshot").arg(sessao_)).toString().toLatin1());
}

// WebDriver takes paper sizes in centimetres: 21.0 and 29.7 give an upright A4 page.
QByteArray NavegadorWebDriver::imprimirPdf(double larguraCm, double alturaCm) {
    const QJsonObject papel{{QStringLiteral("width"), larguraCm}, {QStringLiteral("height"), alturaCm}};
    return QByteArray::fromBase64(comando("POST", QStringLiteral("/session/%1/print").arg(sessao_),
                                          {{QStringLiteral("page"), papel}}, 60000)
                                      .toString()
                                      .toLatin1());
}

// Reading the log also empties it, so a second call gives just the entries that came since the
// first. Entries below SEVERE, such as warnings, are consumed too but not returned.
QStringList NavegadorWebDriver::errosDoConsole() {
    QStringList erros;
    const QJsonArray entradas = comando("POST", QStringLiteral("/session/%1/se/log").arg(sessao_),
                                        {{QStringLiteral("type"), QStringLiteral("browser")}})
                                    .toArray();
    for (const QJsonValue& e : entradas)
        if (e.toObject().value(u"level").toString() == QStringLiteral("SEVERE"))
            erros << e.toObject().value(u"message").toString();
    return erros;
}

} // namespace korim::teste
