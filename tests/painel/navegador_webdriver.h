#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace korim::teste {

// Debian's headless Chromium driven through chromedriver's WebDriver HTTP protocol: one browser
// session on a fresh profile, the driver on a free loopback port. The session is deleted and the
// driver stopped when the object goes. Failures raise std::runtime_error with the driver's answer.
class NavegadorWebDriver {
public:
    // `argumentos`: more of the browser's command line.
    explicit NavegadorWebDriver(const QStringList& argumentos = {});
    ~NavegadorWebDriver();
    NavegadorWebDriver(const NavegadorWebDriver&) = delete;
    NavegadorWebDriver& operator=(const NavegadorWebDriver&) = delete;

    // Loads the address and waits for the page's load, as WebDriver navigation does.
    void abrir(const QUrl& url);
    // The reference of the first element matching the CSS selector.
    QString elemento(const QString& seletor);
    void digitar(const QString& elemento, const QString& texto);
    void clicar(const QString& elemento);
    // Runs the body of a function in the page and gives what it returns.
    QJsonValue executar(const QString& script, const QJsonArray& argumentos = {});
    // The same for a body that ends by calling its last argument with the result.
    QJsonValue executarAssincrono(const QString& script, const QJsonArray& argumentos = {});
    // Runs `script` every 100 ms until it returns something truthy or `limiteMs` has passed; gives
    // its last value (null or false when the time ran out).
    QJsonValue esperar(const QString& script, int limiteMs);
    // The page's viewport exactly this size (CSS pixels, scale 1), through the DevTools protocol.
    void tamanhoTela(int largura, int altura);
    QByteArray capturaPng();
    // The page printed to PDF by the browser on paper of this size (centimetres), as its print
    // dialog would, without headers or footers.
    QByteArray imprimirPdf(double larguraCm, double alturaCm);
    // The page's console messages of level SEVERE since the last call (script errors, refusals by
    // the content security policy, failed loads).
    QStringList errosDoConsole();

private:
    QJsonValue comando(const QByteArray& metodo, const QString& caminho, const QJsonObject& corpo = {},
                       int limiteMs = 30000);

    QTemporaryDir perfil_;
    QProcess driver_;
    QNetworkAccessManager rede_;
    QUrl base_;
    QString sessao_;
};

// A loopback TCP port nobody listens on at the moment of the call.
quint16 portaLivre();

// Lets this thread's event loop run for `ms` milliseconds.
void aguardar(int ms);

} // namespace korim::teste
