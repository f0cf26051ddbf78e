// korim-simulador: a stand-in for the EcoTrace traceability service, for the demo and manual tests.
#include "tools/simulador/simulador_ecotrace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using korim::simulador::SimuladorEcoTrace;

// Exits with 2 when an option's value can't be used and with 1 when the address can't be listened
// on. Otherwise it runs until the event loop ends and returns the loop's code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korim-simulador"));

    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Simulador do serviço de rastreabilidade EcoTrace."));
    opcoes.addHelpOption();
    const QCommandLineOption porta(QStringLiteral("port"), QStringLiteral("Porta TCP (0 = uma livre)."),
                                   QStringLiteral("N"), QStringLiteral("8089"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Endereço de escuta."),
                                  QStringLiteral("endereco"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption certificado(QStringLiteral("tls-cert"),
                                         QStringLiteral("Certificado PEM (ativa HTTPS)."),
                                         QStringLiteral("arquivo"));
    const QCommandLineOption chave(QStringLiteral("tls-key"),
                                   QStringLiteral("Chave privada PEM do certificado."),
                                   QStringLiteral("arquivo"));
    const QCommandLineOption email(
        QStringLiteral("email"),
        QStringLiteral("Usuário aceito (sem ele, qualquer usuário e senha não vazios; "
                       "a senha vem de KORIM_SIMULADOR_SENHA)."),
        QStringLiteral("email"));
    const QCommandLineOption cnpj(QStringLiteral("cnpj"), QStringLiteral("CNPJ aceito (só dígitos)."),
                                  QStringLiteral("cnpj"));
    opcoes.addOptions({porta, host, certificado, chave, email, cnpj});
    opcoes.process(app);

    // Both streams are declared before the simulator and so outlive it, which matters because the
    // handler connected below writes to `saida` by reference.
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    SimuladorEcoTrace simulador;
    // Credentials are restricted only when --email is given; --cnpj on its own has no effect.
    if (opcoes.isSet(email))
        simulador.definirCredenciais(opcoes.value(cnpj), opcoes.value(email),
                                     QString::fromUtf8(qgetenv("KORIM_SIMULADOR_SENHA")));
    // HTTPS depends on --tls-cert alone. Without --tls-key the key's file name is empty, it can't
    // be opened, and the program stops here.
    if (opcoes.isSet(certificado)) {
        QFile c(opcoes.value(certificado));
        QFile k(opcoes.value(chave));
        if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
            erro << "korim-simulador: não foi possível ler o certificado ou a chave\n";
            return 2;
        }
        const QSslCertificate cert(c.readAll(), QSsl::Pem);
        // The key is read as RSA, so a PEM key of another algorithm comes out null and is refused
        // below.
        const QSslKey key(k.readAll(), QSsl::Rsa, QSsl::Pem);
        if (cert.isNull() || key.isNull()) {
            erro << "korim-simulador: certificado ou chave inválidos\n";
            return 2;
        }
        // Has to come before escutar, because the TLS setup counts for the next listen.
        simulador.configurarTls(cert, key);
    }
    bool ok = false;
    const int numero = opcoes.value(porta).toInt(&ok);
    // The range is checked before the cast to 16 bits, which would otherwise wrap: 70000 would
    // become port 4464.
    if (!ok || numero < 0 || numero > 65535) {
        erro << "korim-simulador: porta inválida: " << opcoes.value(porta) << '\n';
        return 2;
    }
    const QHostAddress endereco(opcoes.value(host));
    const quint16 escutando = simulador.escutar(endereco, static_cast<quint16>(numero));
    // Zero can only mean failure: when port 0 is asked for, the return value is the port the
    // system chose.
    if (escutando == 0) {
        erro << "korim-simulador: não foi possível escutar em " << opcoes.value(host) << ':' << numero
             << '\n';
        return 1;
    }
    // A status of 0 stands for a connection dropped or closed without an answer. Qt::endl flushes,
    // so each line appears at once even when the output goes to a pipe.
    QObject::connect(&simulador, &SimuladorEcoTrace::atendida, &simulador,
                     [&saida](const QString& metodo, const QString& caminho, int status) {
                         saida << metodo << ' ' << caminho << " -> "
                               << (status ? QString::number(status) : QStringLiteral("conexão derrubada"))
                               << Qt::endl;
                     });
    // Prints the port really in use, which differs from the option when that was 0.
    saida << "korim-simulador: ouvindo em " << (simulador.usaTls() ? "https://" : "http://")
          << opcoes.value(host) << ':' << escutando << Qt::endl;
    return app.exec();
}
