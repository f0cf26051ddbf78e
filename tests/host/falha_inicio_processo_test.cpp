// A start-up failure under a real X display: besides the exit status and the line on stderr, the
// operator gets a dialog; the check and a scripted shift never wait on one.
#include "tests/host/processo_host.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace korim::teste;

namespace {
// A private X server (Xvfb) on a display number of its own choosing, stopped by its process id.
class TelaVirtual {
public:
    TelaVirtual() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        servidor_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24")});
        if (!servidor_.waitForStarted(10000))
            return;
        while (!servidor_.canReadLine() && servidor_.waitForReadyRead(30000)) {
        }
        const QString numero = QString::fromLatin1(servidor_.readLine()).trimmed();
        if (!numero.isEmpty())
            tela_ = u':' + numero;
    }
    ~TelaVirtual() {
        servidor_.terminate();
        servidor_.waitForFinished(10000);
    }
    const QString& tela() const { return tela_; }

    QProcessEnvironment ambiente() const {
        QProcessEnvironment e = ambienteHost();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        e.insert(QStringLiteral("DISPLAY"), tela_);
        return e;
    }

    // The names of every window on the screen.
    QString janelas() const {
        QProcess olhar;
        olhar.setProcessEnvironment(ambiente());
        olhar.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        olhar.waitForFinished(10000);
        return QString::fromUtf8(olhar.readAllStandardOutput());
    }

private:
    QProcess servidor_;
    QString tela_;
};

// Nothing listens on port 1 of the loopback address.
const QString inalcancavel = QStringLiteral(
    "SERVER NAME=127.0.0.1:1/korim\nUSER NAME=korim_app\nPASSWORD=x\nDRIVER NAME=PostgreSQL\n");
const QString tituloFalha = QStringLiteral("Falha ao iniciar a esta");
} // namespace

TEST(HostFalhaInicioTela, BancoInalcancavelMostraODialogo) {
    TelaVirtual x;
    if (x.tela().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        GTEST_SKIP() << "Xvfb and xwininfo are needed for a real display";

    QProcess host;
    host.setProcessEnvironment(x.ambiente());
    // The dialog closes itself after 5 s (from when it shows): long enough to be seen here, and the test
    // waits on no person.
    host.start(QStringLiteral(KORIM_HOST_BIN),
               {QStringLiteral("--settings"), arquivoConfiguracao(inalcancavel), QStringLiteral("--library"),
                QStringLiteral(KORIM_BIBLIOTECA), QStringLiteral("--close-after"), QStringLiteral("5000")});
    ASSERT_TRUE(host.waitForStarted(10000));
    QString arvore;
    for (int tentativa = 0;
         tentativa < 300 && !arvore.contains(tituloFalha) && host.state() == QProcess::Running; ++tentativa) {
        arvore = x.janelas();
        if (!arvore.contains(tituloFalha))
            host.waitForFinished(200);
    }
    EXPECT_TRUE(arvore.contains(tituloFalha)) << arvore.toStdString();
    // The line on stderr comes before the dialog: support has it while the dialog is still up.
    EXPECT_TRUE(host.state() == QProcess::Running) << "the host ended without waiting on its dialog";
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitCode(), 4);
    const QString erro = QString::fromLocal8Bit(host.readAllStandardError());
    EXPECT_TRUE(erro.contains(QStringLiteral("korim-host: falha ao conectar ao banco")))
        << erro.toStdString();
}

// The check and a scripted shift report on their output and end; no dialog waits for a person.
TEST(HostFalhaInicioTela, VerificacaoERoteiroNaoMostramDialogo) {
    TelaVirtual x;
    if (x.tela().isEmpty())
        GTEST_SKIP() << "Xvfb is needed for a real display";
    const QString config = arquivoConfiguracao(inalcancavel);
    const QString roteiro = arquivoConfiguracao(QStringLiteral("abrir\nfechar\n"));
    struct Caso {
        QStringList mais;
        int codigo;
    };
    const Caso casos[] = {
        {{QStringLiteral("--check")}, 1},
        {{QStringLiteral("--script"), roteiro}, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mais.join(u' ').toStdString());
        const ExecucaoHost r =
            executarHost(QStringList{QStringLiteral("--settings"), config, QStringLiteral("--library"),
                                     QStringLiteral(KORIM_BIBLIOTECA)} +
                             c.mais,
                         x.ambiente(), 60000);
        EXPECT_EQ(r.codigo, c.codigo) << r.linhasErro.join(u'\n').toStdString();
    }
}
