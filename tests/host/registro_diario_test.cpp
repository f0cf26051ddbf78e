/*
 * Tests the log handler from its pure formatting up to a real journal. The first tests compare
 * journal fields and standard error lines built from fixed input. The next installs the handler in
 * this process and reads back what reached descriptor 2. The last ones start a small logging
 * program, with standard error chosen through KORIM_LOG or inside a private mount namespace with a
 * working, missing or broken journal socket. The runs that end on standard error share one list of
 * expected lines.
 */
#include "host/registro_diario.h"
#include "module/campos_registro.h"
#include "tests/support/variavel_ambiente.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace korim;
using namespace korim::host;

namespace {

QMessageLogContext contexto(const char* arquivo, int linha, const char* funcao) {
    return QMessageLogContext(arquivo, linha, funcao, "default");
}

TEST(RegistroDiario, CamposDoDiario) {
    struct Caso {
        QtMsgType tipo;
        const char* prioridade;
    };
    // The numbers are the syslog levels, where a lower one is more severe. Qt has no type for 5
    // (notice), so the values step from 6 for info to 4 for a warning.
    for (const Caso& c :
         {Caso{QtDebugMsg, "PRIORITY=7"}, Caso{QtInfoMsg, "PRIORITY=6"}, Caso{QtWarningMsg, "PRIORITY=4"},
          Caso{QtCriticalMsg, "PRIORITY=3"}, Caso{QtFatalMsg, "PRIORITY=2"}}) {
        // Nothing known: the message, its priority and the identifier alone.
        EXPECT_EQ(
            camposDiario(c.tipo, contexto(nullptr, 0, nullptr), QStringLiteral("Conexão perdida"), {}),
            (QList<QByteArray>{"MESSAGE=Conexão perdida", c.prioridade, "SYSLOG_IDENTIFIER=korim-host"}));
    }
    // Everything known; a message keeps its line ends (the journal takes them).
    const CamposEstacao campos{QStringLiteral("ABATE 1"), QStringLiteral("4711"), QStringLiteral("38")};
    // The lists are compared as a whole, so the order is part of the check: message, priority and
    // identifier, then the station's fields, then the source position.
    EXPECT_EQ(
        camposDiario(QtWarningMsg, contexto("station/x.cpp", 12, "void f()"), QStringLiteral("a\nb"), campos),
        (QList<QByteArray>{"MESSAGE=a\nb", "PRIORITY=4", "SYSLOG_IDENTIFIER=korim-host",
                           "KORIM_ESTACAO=ABATE 1", "KORIM_LOTE=4711", "KORIM_SEQUENCIA=38",
                           "CODE_FILE=station/x.cpp", "CODE_LINE=12", "CODE_FUNC=void f()"}));
    // Only the known ones.
    EXPECT_EQ(
        camposDiario(QtInfoMsg, contexto(nullptr, 0, nullptr), QStringLiteral("m"),
                     CamposEstacao{QStringLiteral("E2"), QString(), QString()}),
        (QList<QByteArray>{"MESSAGE=m", "PRIORITY=6", "SYSLOG_IDENTIFIER=korim-host", "KORIM_ESTACAO=E2"}));
}

TEST(RegistroDiario, LinhaDeErroPadrao) {
    // A fixed time makes the whole line comparable; the 123 ms must show up as .123.
    const QDateTime quando(QDate(2026, 12, 15), QTime(10, 5, 14, 123));
    struct Caso {
        QtMsgType tipo;
        QMessageLogContext ctx;
        QString mensagem;
        CamposEstacao campos;
        QByteArray linha;
    };
    // One message must stay one line, so the line end "\r\n" comes out as a backslash and an n. A
    // value with a space is quoted (KORIM_ESTACAO="ABATE 1") and a plain one is not
    // (KORIM_LOTE=4711). Empty fields are left out, and with no field at all the brackets go too.
    const Caso casos[] = {
        {QtInfoMsg,
         contexto(nullptr, 0, nullptr),
         QStringLiteral("korim-host 1.0.0"),
         {},
         "2026-12-15T10:05:14.123 INFO korim-host: korim-host 1.0.0\n"},
        {QtWarningMsg,
         contexto(nullptr, 0, nullptr),
         QStringLiteral("Falha de impressão:\r\nporta fechada"),
         {QStringLiteral("ABATE 1"), QStringLiteral("4711"), QStringLiteral("38")},
         "2026-12-15T10:05:14.123 AVISO korim-host: Falha de impressão:\\nporta fechada "
         "[KORIM_ESTACAO=\"ABATE 1\" KORIM_LOTE=4711 KORIM_SEQUENCIA=38]\n"},
        {QtCriticalMsg,
         contexto("host/main.cpp", 40, "int main()"),
         QStringLiteral("x"),
         {QStringLiteral("E2"), QString(), QString()},
         "2026-12-15T10:05:14.123 CRÍTICO korim-host: x "
         "[KORIM_ESTACAO=E2 CODE_FILE=host/main.cpp CODE_LINE=40 CODE_FUNC=\"int main()\"]\n"},
        {QtDebugMsg,
         contexto(nullptr, 0, nullptr),
         QStringLiteral("d"),
         {},
         "2026-12-15T10:05:14.123 DEBUG korim-host: d\n"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(linhaErroPadrao(quando, c.tipo, c.ctx, c.mensagem, c.campos), c.linha);
}

// Standard error of this process sent to a file while it lives.
class ErroPadraoEmArquivo {
public:
    explicit ErroPadraoEmArquivo(const QString& caminho) {
        // Flushes first, so that text still buffered goes to the old target and not into the file.
        std::fflush(stderr);
        // Keeps a second descriptor for the original target, since dup2 below closes what
        // descriptor 2 referred to.
        anterior_ = ::dup(2);
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~ErroPadraoEmArquivo() {
        // Flushes while descriptor 2 still points to the file; later, the buffered text would miss
        // it.
        std::fflush(stderr);
        ::dup2(anterior_, 2);
        ::close(anterior_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    ErroPadraoEmArquivo(const ErroPadraoEmArquivo&) = delete;
    ErroPadraoEmArquivo& operator=(const ErroPadraoEmArquivo&) = delete;

private:
    // Owned by this object from the constructor until the destructor puts it back on 2 and closes
    // it.
    int anterior_ = -1;
};

// A file that cannot be opened gives an empty list, which the caller's check on the number of
// lines then reports. Skipping empty parts drops the piece after the last line end.
QStringList linhasDe(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                       : QStringList();
}

// The handler in this process, on its real standard error: the station's fields as the library set
// them on the application object, dropped when cleared and on other threads.
TEST(RegistroDiario, ErroPadraoComOsCamposDaEstacao) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("stderr"));
    {
        // The inner block ends the redirection before the file is read, so everything has been
        // flushed into it and later output goes to the usual place again.
        ErroPadraoEmArquivo redirecao(arquivo);
        // Asks for standard error by name and keeps the handler that was there before, to be put
        // back at the end of the block.
        const QtMessageHandler anterior = instalarRegistroDiario(DestinoRegistro::erroPadrao);
        anotarCampoRegistro(kCampoEstacao, QStringLiteral("ABATE1"));
        anotarCampoRegistro(kCampoLote, QStringLiteral("4711"));
        anotarCampoRegistro(kCampoSequencia, QStringLiteral("38"));
        qWarning("Conexão com o banco de dados não reaberta: server closed the connection");
        // An empty string clears a field: the next message must carry KORIM_ESTACAO and neither of
        // the other two.
        anotarCampoRegistro(kCampoLote, QString());
        anotarCampoRegistro(kCampoSequencia, QString());
        qInfo("sem lote");
        QThread* outra = QThread::create([] { qCritical("de outra linha de execução"); });
        outra->start();
        // Waiting is needed before the delete, and it also fixes the order: this thread's line is
        // the third in the file. The station is still set at this point, yet the line must come
        // without it.
        outra->wait();
        delete outra;
        // Clears the last field, so that tests running later in this process do not inherit the
        // station.
        anotarCampoRegistro(kCampoEstacao, QString());
        qInstallMessageHandler(anterior);
    }
    const QStringList linhas = linhasDe(arquivo);
    // Stops here on a wrong count, because the loop below indexes three lines.
    ASSERT_EQ(linhas.size(), 3) << linhas.join(u'\n').toStdString();
    const QString hora = QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
    // The CODE_ part is optional, as it depends on whether the build records source positions. The
    // third pattern allows brackets with CODE_ fields only, so a KORIM_ field on the other
    // thread's line would fail it.
    const QString esperadas[] = {
        hora +
            QStringLiteral(
                "AVISO korim-host: Conexão com o banco de dados não reaberta: server closed the connection "
                "\\[KORIM_ESTACAO=ABATE1 KORIM_LOTE=4711 KORIM_SEQUENCIA=38( CODE_[^\\]]+)?\\]$"),
        hora + QStringLiteral("INFO korim-host: sem lote \\[KORIM_ESTACAO=ABATE1( CODE_[^\\]]+)?\\]$"),
        hora + QStringLiteral("CRÍTICO korim-host: de outra linha de execução( \\[CODE_[^\\]]+\\])?$"),
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QRegularExpression(esperadas[i]).match(linhas[i]).hasMatch()) << linhas[i].toStdString();
}

// A process that logs as the host does: installed before the application exists, so the first
// message goes out without fields.
QStringList esperadasDaProva() {
    // These are fragments to be found in a line, not whole lines: the time before them varies, and
    // the closing bracket is left out because CODE_ fields may follow. In the last one the line
    // end of the message appears as a backslash and an n.
    return {QStringLiteral(" INFO korim-host: início antes da aplicação"),
            QStringLiteral(" AVISO korim-host: Falha no canal da impressora: porta fechada "
                           "[KORIM_ESTACAO=ABATE1 KORIM_LOTE=4711 KORIM_SEQUENCIA=38"),
            QStringLiteral(" CRÍTICO korim-host: primeira linha\\nsegunda linha [KORIM_ESTACAO=ABATE1")};
}

// Checks the standard error of one run of the logging program. An ASSERT needs a void function and
// leaves only this one, so a caller carries on after a wrong count.
void confereLinhasDaProva(const QByteArray& erro) {
    const QStringList linhas = QString::fromUtf8(erro).split(u'\n', Qt::SkipEmptyParts);
    const QStringList esperadas = esperadasDaProva();
    ASSERT_EQ(linhas.size(), esperadas.size()) << erro.toStdString();
    for (int i = 0; i < linhas.size(); ++i)
        EXPECT_TRUE(linhas[i].contains(esperadas[i])) << linhas[i].toStdString();
}

// The order matters: the program takes its first argument as the station, the second as the lot
// and the third as the sequence.
const QStringList argumentosProva{QStringLiteral("ABATE1"), QStringLiteral("4711"), QStringLiteral("38")};

TEST(RegistroDiario, ProcessoComKorimLogStderr) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Chooses standard error explicitly, so the result is the same on a machine where a journal is
    // running.
    ambiente.insert(QStringLiteral("KORIM_LOG"), QStringLiteral("stderr"));
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(KORIM_REGISTRO_PROVA), argumentosProva);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    confereLinhasDaProva(p.readAllStandardError());
}

// A real journal: systemd-journald started in a private mount namespace (its own /run/systemd and
// /run/log, nothing of the machine's touched), the test program logging to it, journalctl reading
// it back. Then the same namespace without a journal, and with a socket that takes nothing.
class DiarioPrivado : public ::testing::Test {
protected:
    // Used twice: SetUp skips when this path does not exist, and executar puts it into its script
    // in place of %1.
    static constexpr char kJournald[] = "/lib/systemd/systemd-journald";

    void SetUp() override {
        if (::geteuid() != 0 || !QFileInfo::exists(QString::fromLatin1(kJournald)))
            GTEST_SKIP() << "a private journal needs root and systemd-journald";
        QProcess prova;
        // Tries the namespace and a mount for real, since a container may refuse them even to
        // root. A missing unshare command also ends in a skip, because waitForFinished then
        // returns false.
        prova.start(QStringLiteral("unshare"),
                    {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                     QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs tmpfs /run/systemd")});
        if (!prova.waitForFinished(30000) || prova.exitStatus() != QProcess::NormalExit ||
            prova.exitCode() != 0)
            GTEST_SKIP() << "no private mount namespace here";
    }

    // Runs the test program in the namespace prepared for `modo`; stdout is journalctl's export.
    struct Saida {
        // Stays -1 when the run did not end by itself, so a check for 0 fails.
        int codigo = -1;
        QByteArray saida;
        QByteArray erro;
    };
    static Saida executar(const char* modo) {
        // Mode diario starts journald in the background, waits up to 300 x 0.1 s = 30 s for its
        // socket, runs the program, and then polls until the journal holds everything. It waits
        // for four lines although there are three messages, because "-o cat" prints the two-line
        // message as two. The trap stops journald on exit. Mode quebrado puts a plain file where
        // the socket belongs, and ausente leaves that place empty.
        static const QString roteiro = QStringLiteral(R"sh(
set -e
mount -t tmpfs tmpfs /run/systemd
mkdir -p /run/log && mount -t tmpfs tmpfs /run/log
if [ -d /var/log/journal ]; then mount -t tmpfs tmpfs /var/log/journal; fi
modo=$1; shift
case $modo in
diario)
  %1 2>/dev/null &
  J=$!
  trap 'kill $J 2>/dev/null; wait $J 2>/dev/null || true' EXIT
  i=0
  while [ ! -S /run/systemd/journal/socket ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done
  "$@"
  i=0
  while [ "$(journalctl --directory=/run/log/journal -t korim-host -o cat --no-pager 2>/dev/null | wc -l)" -lt 4 ] && [ $i -lt 300 ]; do
    sleep 0.1; i=$((i+1))
  done
  journalctl --directory=/run/log/journal -t korim-host -o json --no-pager 2>/dev/null
  ;;
quebrado)
  mkdir -p /run/systemd/journal && : > /run/systemd/journal/socket
  "$@"
  ;;
ausente)
  "$@"
  ;;
esac
)sh")
                                           .arg(QString::fromLatin1(kJournald));
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // A KORIM_LOG inherited from the caller could steer the program away from the journal,
        // which is what these runs are about.
        ambiente.remove(QStringLiteral("KORIM_LOG"));
        QProcess p;
        p.setProcessEnvironment(ambiente);
        // After "sh -c" and the script, the extra "sh" fills $0 and modo becomes $1. The script
        // shifts modo away, so "$@" is the program followed by its three arguments.
        p.start(QStringLiteral("unshare"),
                QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                            QStringLiteral("sh"), QStringLiteral("-c"), roteiro, QStringLiteral("sh"),
                            QString::fromLatin1(modo), QStringLiteral(KORIM_REGISTRO_PROVA)} +
                    argumentosProva);
        Saida s;
        // The limit of 120 s leaves room for both 30 s waits in the script.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the private journal did not finish";
            return s;
        }
        s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.saida = p.readAllStandardOutput();
        s.erro = p.readAllStandardError();
        return s;
    }
};

TEST_F(DiarioPrivado, CamposNoDiario) {
    const Saida s = executar("diario");
    ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
    // Nothing on standard error while the journal takes it.
    EXPECT_TRUE(s.erro.isEmpty()) << s.erro.toStdString();
    QList<QJsonObject> entradas;
    // journalctl's json output has one object on each line, so the text can be split at line ends;
    // those inside a message are escaped.
    for (const QByteArray& l : s.saida.split('\n'))
        if (!l.trimmed().isEmpty())
            entradas.append(QJsonDocument::fromJson(l).object());
    // Three entries for three messages: the one with a line end must not be broken in two.
    ASSERT_EQ(entradas.size(), 3) << s.saida.toStdString();
    struct Esperado {
        const char* mensagem;
        const char* prioridade;
        // False for the message logged before the application exists, when no station field has
        // been set yet.
        bool comCampos;
    };
    const Esperado esperados[] = {
        {"início antes da aplicação", "6", false},
        {"Falha no canal da impressora: porta fechada", "4", true},
        {"primeira linha\nsegunda linha", "3", true},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject& e = entradas[i];
        SCOPED_TRACE(esperados[i].mensagem);
        EXPECT_EQ(e.value(QStringLiteral("MESSAGE")).toString(), QString::fromUtf8(esperados[i].mensagem));
        EXPECT_EQ(e.value(QStringLiteral("PRIORITY")).toString(),
                  QString::fromLatin1(esperados[i].prioridade));
        EXPECT_EQ(e.value(QStringLiteral("SYSLOG_IDENTIFIER")).toString(), QStringLiteral("korim-host"));
        // A key that is absent gives a null string, which equals QString(), so the first message
        // passes only if it has no station value.
        EXPECT_EQ(e.value(QStringLiteral("KORIM_ESTACAO")).toString(),
                  esperados[i].comCampos ? QStringLiteral("ABATE1") : QString());
        EXPECT_EQ(e.value(QStringLiteral("KORIM_LOTE")).toString(),
                  esperados[i].comCampos ? QStringLiteral("4711") : QString());
        EXPECT_EQ(e.value(QStringLiteral("KORIM_SEQUENCIA")).toString(),
                  esperados[i].comCampos ? QStringLiteral("38") : QString());
    }
}

// Without a socket, and with one that refuses the message, the program must still exit with 0 and
// write the same lines as under KORIM_LOG=stderr. The count in confereLinhasDaProva also rules out
// extra lines, such as a complaint about the journal.
TEST_F(DiarioPrivado, SemDiarioOuComEnvioRecusadoVaiParaErroPadrao) {
    for (const char* modo : {"ausente", "quebrado"}) {
        SCOPED_TRACE(modo);
        const Saida s = executar(modo);
        ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
        confereLinhasDaProva(s.erro);
    }
}

} // namespace
