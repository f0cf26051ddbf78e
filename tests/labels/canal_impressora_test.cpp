#include "labels/canal_impressora.h"
#include "labels/porta_impressao.h"
#include "module/erro.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

using namespace korim;

namespace {

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<ausente>");
    return f.readAll();
}

QString mensagemDeEnvio(const QString& texto, const QString& porta) {
    try {
        EnviarTextoImpressora(texto, porta);
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return QString();
}

ErroImpressora falhaDeEnvio(const QString& texto, const QString& porta) {
    try {
        EnviarTextoImpressora(texto, porta);
    } catch (const ErroImpressora& e) {
        return e;
    }
    return ErroImpressora(QStringLiteral("<enviado>"), QString());
}

class EtiquetasCanalArquivo : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
};

#ifdef Q_OS_LINUX
// A pseudo-terminal as a printer's serial line: the station writes to the terminal, the test reads
// what the line carried from the other side. The terminal starts with the system's usual settings,
// which would turn a line feed into CR LF.
class PseudoTerminal {
public:
    PseudoTerminal() : mestre_(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (mestre_ >= 0 && ::grantpt(mestre_) == 0 && ::unlockpt(mestre_) == 0)
            terminal_ = QString::fromLocal8Bit(::ptsname(mestre_));
    }
    ~PseudoTerminal() {
        if (mestre_ >= 0)
            ::close(mestre_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const QString& terminal() const { return terminal_; }
    QByteArray lido() const {
        QByteArray r;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(mestre_, buffer, sizeof buffer)) > 0)
            r.append(buffer, n);
        return r;
    }

private:
    int mestre_;
    QString terminal_;
};
#endif

// What a network printer received on one connection, until the sender closed it.
QByteArray recebidoPor(QTcpServer& servidor) {
    if (!servidor.hasPendingConnections() && !servidor.waitForNewConnection(5000))
        return QByteArray("<sem conexão>");
    std::unique_ptr<QTcpSocket> conexao(servidor.nextPendingConnection());
    QByteArray r = conexao->readAll();
    while (conexao->state() == QAbstractSocket::ConnectedState && conexao->waitForReadyRead(5000))
        r += conexao->readAll();
    return r + conexao->readAll();
}

} // namespace

TEST_F(EtiquetasCanalArquivo, EnvioGravaOTextoEmUtf8ComCrLfESubstituiOAnterior) {
    const QString porta = caminho(QStringLiteral("etiqueta.prn"));
    const QString zpl = QStringLiteral("^XA^FO20,20^FDAçougue Nº 7^FS^XZ");
    EnviarTextoImpressora(zpl, porta);
    EXPECT_EQ(ler(porta), zpl.toUtf8() + "\r\n");

    // Sent untrimmed; a shorter second label leaves nothing of the first.
    EnviarTextoImpressora(QStringLiteral(" ^XA^XZ "), porta);
    EXPECT_EQ(ler(porta), QByteArray(" ^XA^XZ \r\n"));
}

TEST_F(EtiquetasCanalArquivo, TextoEmBrancoNaoAbreNada) {
    const QString porta = caminho(QStringLiteral("nada.prn"));
    EnviarTextoImpressora(QStringLiteral(" \r\n\t "), porta);
    EnviarTextoImpressora(QString(), porta);
    EXPECT_FALSE(QFile::exists(porta));

    // An existing file is not emptied either.
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antes");
    f.close();
    EnviarTextoImpressora(QStringLiteral("  "), porta);
    EXPECT_EQ(ler(porta), QByteArray("antes"));
}

#ifdef Q_OS_LINUX
TEST(EtiquetasPortas, NomesDaPortaNestaEstacao) {
    struct Caso {
        QString porta;
        AlvoImpressao alvo;
    };
    const Caso casos[] = {
        // Names that settings of earlier set-ups hold, whatever their case.
        {QStringLiteral("LPT1"), AlvoImpressao::dispositivo(QStringLiteral("/dev/lp0"))},
        {QStringLiteral("lpt3"), AlvoImpressao::dispositivo(QStringLiteral("/dev/lp2"))},
        {QStringLiteral("COM1"), AlvoImpressao::dispositivo(QStringLiteral("/dev/ttyS0"))},
        {QStringLiteral("Com4"), AlvoImpressao::dispositivo(QStringLiteral("/dev/ttyS3"))},
        {QStringLiteral("PRN"), AlvoImpressao::fila()},
        {QStringLiteral("prn"), AlvoImpressao::fila()},
        // Devices, even absent ones, and plain files by their absolute path.
        {QStringLiteral("/dev/usb/lp0"), AlvoImpressao::dispositivo(QStringLiteral("/dev/usb/lp0"))},
        {QStringLiteral("/var/tmp/etiqueta.prn"),
         AlvoImpressao::arquivo(QStringLiteral("/var/tmp/etiqueta.prn"))},
        // Network label printers, on their raw port unless another is given.
        {QStringLiteral("tcp://10.1.2.3:6101"), AlvoImpressao::rede(QStringLiteral("10.1.2.3"), 6101)},
        {QStringLiteral("TCP://zebra.local"), AlvoImpressao::rede(QStringLiteral("zebra.local"), 9100)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(resolverPortaImpressao(c.porta, DestinoPorta::ArquivoOuDispositivo), c.alvo)
            << c.porta.toStdString();
    EXPECT_EQ(resolverPortaImpressao(QStringLiteral("LPT1"), DestinoPorta::ImpressoraDoSistema),
              AlvoImpressao::fila());

    // Anything else is not a port here: refused when opened.
    for (const QString& porta :
         {QStringLiteral("tsprn"), QStringLiteral("zebra.prn"), QStringLiteral("LPT5"),
          QStringLiteral("COM0"), QStringLiteral("\\\\servidor\\zebra"), QStringLiteral("tcp://"),
          QStringLiteral("tcp://zebra:porta"), QStringLiteral("tcp://zebra/fila"), QStringLiteral(" ")}) {
        try {
            resolverPortaImpressao(porta, DestinoPorta::ArquivoOuDispositivo);
            ADD_FAILURE() << porta.toStdString() << " was taken as a port";
        } catch (const ErroCanal& e) {
            EXPECT_EQ(e.etapa(), ErroCanal::Etapa::Abrir) << porta.toStdString();
            EXPECT_FALSE(e.mensagem().isEmpty());
        }
    }
}

// Bytes reach a serial printer's line unchanged: the line end is not doubled by the terminal.
TEST_F(EtiquetasCanalArquivo, DispositivoRecebeOsBytesSemAlteracao) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.terminal().isEmpty());
    const QString zpl = QStringLiteral("^XA^FDAçougue^FS\n^XZ");
    EnviarTextoImpressora(zpl, pty.terminal());
    EXPECT_EQ(pty.lido(), zpl.toUtf8() + "\r\n");

    // Through a stable name (a link to the device), as the system names serial adapters.
    ASSERT_TRUE(QFile::link(pty.terminal(), caminho(QStringLiteral("usb-Zebra_ZD220-if00"))));
    EnviarTextoImpressora(QStringLiteral("^XA^XZ"), caminho(QStringLiteral("usb-Zebra_ZD220-if00")));
    EXPECT_EQ(pty.lido(), QByteArray("^XA^XZ\r\n"));
}
#endif

TEST_F(EtiquetasCanalArquivo, ImpressoraDeRedeRecebeOsBytesNaPortaBruta) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    const QString porta = QStringLiteral("tcp://127.0.0.1:%1").arg(servidor.serverPort());
    const QString zpl = QStringLiteral("^XA^FDAçougue^FS^XZ");
    EnviarTextoImpressora(zpl, porta);
    EXPECT_EQ(recebidoPor(servidor), zpl.toUtf8() + "\r\n");

    // Field-based labels: several lines on one connection.
    {
        CanalImpressora canal(porta, DestinoPorta::ArquivoOuDispositivo, Codificacao::Ansi);
        canal.abrir();
        canal.escreverLinha(QStringLiteral("Peça 1"));
        canal.escreverLinha(QStringLiteral("FIM"));
        canal.fechar();
    }
    EXPECT_EQ(recebidoPor(servidor), QByteArray("Pe\xE7"
                                                "a 1\r\nFIM\r\n"));
}

// A port that cannot be reached is a failure with its cause; nothing is left in the current folder.
TEST_F(EtiquetasCanalArquivo, PortaInalcancavelFalhaComACausaESemCriarNada) {
    QTcpServer fechado;
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost));
    const QString recusada = QStringLiteral("tcp://127.0.0.1:%1").arg(fechado.serverPort());
    fechado.close();

    struct Caso {
        QString porta;
        QString causa;
    };
    const Caso casos[] = {
        {QStringLiteral("/dev/usb/lp97"), QStringLiteral("/dev/usb/lp97: ")},
        {QStringLiteral("/dev/korim-impressora-ausente"), QStringLiteral("/dev/korim-impressora-ausente: ")},
        {recusada, recusada + QStringLiteral(": ")},
        {QStringLiteral("zebra.prn"), QStringLiteral("A porta \"zebra.prn\" não é uma fila de impressão")},
    };
    QList<Caso> todos(std::begin(casos), std::end(casos));
    // A setting of an earlier set-up naming the parallel port of a workstation that has none.
    if (!QFile::exists(QStringLiteral("/dev/lp0")))
        todos.append({QStringLiteral("LPT1"), QStringLiteral("/dev/lp0: ")});
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    for (const Caso& c : todos) {
        const ErroImpressora erro = falhaDeEnvio(QStringLiteral("^XA^XZ"), c.porta);
        EXPECT_EQ(erro.mensagem(), QStringLiteral("Problemas ao abrir a porta ") + c.porta +
                                       QStringLiteral(" da impressora !"));
        EXPECT_TRUE(erro.causa().startsWith(c.causa)) << erro.causa().toStdString();
    }
    QDir::setCurrent(anterior);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/korim-impressora-ausente")));
}

TEST_F(EtiquetasCanalArquivo, MensagensDeCadaEtapa) {
    const QString inexistente = caminho(QStringLiteral("nao/existe/porta"));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), inexistente),
              QStringLiteral("Problemas ao abrir a porta ") + inexistente +
                  QStringLiteral(" da impressora !"));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), QString()),
              QStringLiteral("Problemas ao abrir a porta  da impressora !"));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), pasta.path()),
              QStringLiteral("Problemas ao abrir a porta ") + pasta.path() +
                  QStringLiteral(" da impressora !"));

    const QString longa = caminho(QString(260, u'a'));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), longa),
              QStringLiteral("Problemas ao abrir conexão com a porta ") + longa +
                  QStringLiteral(" da impressora !"));

#ifdef Q_OS_LINUX
    // A device that refuses the data.
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), QStringLiteral("/dev/full")),
              QStringLiteral("Problemas ao enviar dados para a impressora !"));
#endif
}

TEST_F(EtiquetasCanalArquivo, CanalAnsiLinhasETextoSemFimDeLinha) {
    const QString porta = caminho(QStringLiteral("campos.prn"));
    {
        CanalImpressora canal(porta, DestinoPorta::ArquivoOuDispositivo, Codificacao::Ansi);
        canal.abrir();
        canal.escreverLinha(QStringLiteral("Peça 1"));
        canal.escrever(QStringLiteral("€"));
        canal.escreverLinha(QString());
        canal.fechar();
        EXPECT_FALSE(canal.aberto());
    }
#ifndef Q_OS_WIN
    EXPECT_EQ(ler(porta), QByteArray("Pe\xE7"
                                     "a 1\r\n\x80\r\n"));
#endif

    // A channel left open is closed by its owner going away.
    {
        CanalImpressora canal(porta, DestinoPorta::ArquivoOuDispositivo, Codificacao::Utf8);
        canal.abrir();
        canal.escrever(QStringLiteral("~DG"));
    }
    EXPECT_EQ(ler(porta), QByteArray("~DG"));
}
