// korim-host run as the installer or operator would: its exit status and its one-line message.
#include "tests/host/processo_host.h"
#include "tests/support/banco_teste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

using namespace korim::teste;

namespace {
// Runs the host binary as a separate process and judges it from outside, by exit status, stdout,
// stderr and log. Most tests write a settings or scenario file, build the command line with
// argumentos, run it through executarHost and pass the result to confereUmaLinha. The expected
// status tells how far start-up got: 0 for help and version, 2 for bad usage, settings or
// scenario, 3 for the library, 4 for the database. Settings that point at port 1 of the loopback
// address let a case pass the settings stage without a server; BancoTeste supplies a database
// where one must answer. The export test runs nm on the library instead.
const QString biblioteca = QStringLiteral(KORIM_BIBLIOTECA);

// The extra arguments go after the two fixed options, so a case can end the command line with an
// option that lacks its value, such as a bare --script.
QStringList argumentos(const QString& configuracao, const QStringList& mais = {}) {
    return QStringList{QStringLiteral("--settings"), configuracao, QStringLiteral("--library"), biblioteca} +
           mais;
}

// Exactly one line on stderr, the host's own, holding every expected piece.
void confereUmaLinha(const ExecucaoHost& r, int codigo, const QStringList& trechos) {
    EXPECT_EQ(r.codigo, codigo);
    // An ASSERT, because constFirst below needs a non-empty list. It returns from this helper
    // only; the calling test goes on to its next case.
    ASSERT_EQ(r.linhasErro.size(), 1) << r.linhasErro.join(u'\n').toStdString();
    const QString& linha = r.linhasErro.constFirst();
    EXPECT_TRUE(linha.startsWith(QStringLiteral("korim-host: "))) << linha.toStdString();
    // The pieces are looked for one by one, in any order, so the wording between them may change
    // without breaking the tests.
    for (const QString& t : trechos)
        EXPECT_TRUE(linha.contains(t)) << linha.toStdString() << "\n  lacks: " << t.toStdString();
}
} // namespace

TEST(HostProcesso, ArquivoDeConfiguracaoAusenteOuMalformado) {
    struct Caso {
        QString texto; // null: the file does not exist
        QStringList trechos;
    };
    const Caso casos[] = {
        {QString(), {QStringLiteral("arquivo de configuração não encontrado")}},
        {QStringLiteral("# estação\nSERVER NAME=x/y\nesta linha não tem igual\n"),
         {QStringLiteral("malformado"), QStringLiteral("linha 3")}},
        {QStringLiteral("=sem nome\n"), {QStringLiteral("malformado"), QStringLiteral("linha 1")}},
        {QStringLiteral("USER NAME=app\nPASSWORD=x\n"), {QStringLiteral("falta SERVER NAME")}},
    };
    for (const Caso& c : casos) {
        // isNull rather than isEmpty: a null text stands for a missing file, while an empty one
        // would still be written out as a file.
        const QString caminho = c.texto.isNull() ? QStringLiteral("/nonexistent/korim/estacao.settings")
                                                 : arquivoConfiguracao(c.texto);
        SCOPED_TRACE(caminho.toStdString());
        confereUmaLinha(executarHost(argumentos(caminho)), 2, c.trechos);
    }
}

// The settings hold the database password: a file others may read or write is refused at start with
// the command that closes it; its owner and group reading it is what the package installs.
TEST(HostProcesso, ArquivoDeConfiguracaoAbertoAOutrosERecusado) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The content is valid in every case, so the file mode alone decides between status 2 and
    // status 4.
    const QByteArray texto = "SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n";
    // Only the read and write bits for others lead to a refusal: 0644 leaves them read, 0602 write
    // and 0606 both. 0601 leaves them just the execute bit and is accepted, and so is the group's
    // read bit in 0640.
    const struct {
        mode_t modo;
        bool recusado;
    } casos[] = {{0644, true}, {0606, true}, {0602, true}, {0640, false}, {0600, false}, {0601, false}};
    for (const auto& c : casos) {
        // The mode is written in octal, so 0644 gives estacao-644.conf and each case has a file of
        // its own.
        const QString caminho = pasta.filePath(QStringLiteral("estacao-%1.conf").arg(c.modo, 0, 8));
        {
            // The inner scope closes the file, which flushes the text to disk before the host
            // reads it.
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(texto);
        }
        // The mode is set by chmod because the mode of a newly created file is cut down by the
        // umask; 0606 or 0602 might not survive that.
        ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), c.modo), 0);
        SCOPED_TRACE(caminho.toStdString());
        const ExecucaoHost r = executarHost(argumentos(caminho), ambienteHost(), 30000);
        // The command offered depends on who runs the host: root is told to take the bits away
        // from others, which keeps the group's access, and any other user to set 0600. The host
        // runs as a child with the same user, so geteuid here picks the same branch.
        if (c.recusado)
            confereUmaLinha(
                r, 2,
                {QStringLiteral("arquivo de configuração acessível a outros usuários: ") + caminho,
                 (::geteuid() == 0 ? QStringLiteral("sudo chmod o-rwx ") : QStringLiteral("chmod 0600 ")) +
                     caminho});
        else
            // past the settings: the database that is not there
            confereUmaLinha(r, 4, {QStringLiteral("falha ao conectar ao banco")});
    }
}

// Settings and scenario files are read whole: a device, a FIFO or a huge file must be refused at
// once with the usage exit, never read for ever (a FIFO without a writer blocks its opener).
TEST(HostProcesso, ArquivoQueNaoEComumOuGrandeDemaisERecusado) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fifo = pasta.filePath(QStringLiteral("fifo"));
    // Mode 0600 keeps the FIFO clear of the check on access by others, so its type is the only
    // ground for refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString grande = pasta.filePath(QStringLiteral("grande"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)); // refused for its size alone
        f.write("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n");
        // 8 MiB is 8388608 bytes, over both the 65536 allowed for settings and the 4194304 allowed
        // for a scenario, so one file serves both rows. It begins with valid settings, which must
        // not save it.
        f.write(QByteArray(8 * 1024 * 1024, '#'));
    }
    const QString config =
        arquivoConfiguracao(QStringLiteral("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n"));

    struct Caso {
        QString configuracao;
        QString roteiro; // empty: no --script
        QStringList trechos;
    };
    // The rows that use config have settings that pass, so their refusal can only come from the
    // scenario. Status 2 instead of 4 also shows that the scenario is checked before any
    // connection to the dead address. A directory counts as not an ordinary file, just like a
    // device or a FIFO.
    const Caso casos[] = {
        {QStringLiteral("/dev/zero"),
         {},
         {QStringLiteral("arquivo de configuração não é um arquivo comum"), QStringLiteral("/dev/zero")}},
        {fifo, {}, {QStringLiteral("arquivo de configuração não é um arquivo comum"), fifo}},
        {pasta.path(), {}, {QStringLiteral("arquivo de configuração não é um arquivo comum")}},
        {grande,
         {},
         {QStringLiteral("arquivo de configuração grande demais"), QStringLiteral("limite de 65536 bytes")}},
        {config,
         QStringLiteral("/dev/zero"),
         {QStringLiteral("roteiro não é um arquivo comum"), QStringLiteral("/dev/zero")}},
        {config, fifo, {QStringLiteral("roteiro não é um arquivo comum"), fifo}},
        {config,
         grande,
         {QStringLiteral("roteiro grande demais"), QStringLiteral("limite de 4194304 bytes")}},
        {config,
         QStringLiteral("/nonexistent/korim/turno.roteiro"),
         {QStringLiteral("roteiro não encontrado")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.configuracao + u' ' + c.roteiro).toStdString());
        QStringList mais;
        if (!c.roteiro.isEmpty())
            mais << QStringLiteral("--script") << c.roteiro;
        confereUmaLinha(executarHost(argumentos(c.configuracao, mais), ambienteHost(), 30000), 2, c.trechos);
    }
}

// A usage error: the usage on stderr, then the host's own line last.
TEST(HostProcesso, ArgumentosErradosMostramOUso) {
    const QString config =
        arquivoConfiguracao(QStringLiteral("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n"));
    struct Caso {
        QStringList argumentos;
        QString ultimaLinha;
    };
    const Caso casos[] = {
        {argumentos(config, {QStringLiteral("--nada")}),
         QStringLiteral("korim-host: opção desconhecida: --nada")},
        {argumentos(config, {QStringLiteral("-x")}), QStringLiteral("korim-host: opção desconhecida: -x")},
        {argumentos(config, {QStringLiteral("sobra")}),
         QStringLiteral("korim-host: argumento inesperado: sobra")},
        {argumentos(config, {QStringLiteral("--script")}),
         QStringLiteral("korim-host: opção --script sem valor")},
        // Not a database error: the company is checked before anything loads.
        {argumentos(config, {QStringLiteral("--company"), QStringLiteral("nan")}),
         QStringLiteral("korim-host: empresa inválida: nan")},
        {argumentos(config, {QStringLiteral("--company"), QStringLiteral("inf")}),
         QStringLiteral("korim-host: empresa inválida: inf")},
        {argumentos(config, {QStringLiteral("--close-after"), QStringLiteral("-5")}),
         QStringLiteral("korim-host: tempo inválido: -5")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const ExecucaoHost r = executarHost(c.argumentos, ambienteHost(), 30000);
        EXPECT_EQ(r.codigo, 2);
        // The usage goes to stderr here, so a script reading stdout never takes a usage error for
        // the answer to --help.
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
        // Guards constFirst and constLast below, which need at least one line.
        ASSERT_FALSE(r.linhasErro.isEmpty());
        EXPECT_TRUE(r.linhasErro.constFirst().startsWith(QStringLiteral("uso: korim-host")))
            << r.linhasErro.constFirst().toStdString();
        // The whole line is compared, not a piece of it: the offending argument must appear
        // exactly as typed, with nothing after it.
        EXPECT_EQ(r.linhasErro.constLast(), c.ultimaLinha);
    }
}

// --help and --version answer on stdout and exit 0 whatever else is on the line, touching no file.
TEST(HostProcesso, AjudaEVersao) {
    // KORIM_VERSAO has to be a string literal, since it is joined to its neighbours at compile
    // time.
    const QString versao = QStringLiteral("korim-host " KORIM_VERSAO "\n");
    struct Caso {
        QStringList argumentos;
        QString inicio;  // of stdout
        QString inteira; // when not empty: the whole of stdout
    };
    // The rows with paths that do not exist put the bad option first. If the host acted on it
    // before looking for --help or --version, the status would be 2 for the settings or 3 for the
    // library instead of 0.
    const Caso casos[] = {
        {{QStringLiteral("--help")}, QStringLiteral("uso: korim-host"), {}},
        {{QStringLiteral("-h")}, QStringLiteral("uso: korim-host"), {}},
        {{QStringLiteral("--settings"), QStringLiteral("/nonexistent/x"), QStringLiteral("--help")},
         QStringLiteral("uso: korim-host"),
         {}},
        {{QStringLiteral("--version")}, versao, versao},
        {{QStringLiteral("--library"), QStringLiteral("/nonexistent/lib.so"), QStringLiteral("--version")},
         versao,
         versao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const ExecucaoHost r = executarHost(c.argumentos, ambienteHost(), 30000);
        EXPECT_EQ(r.codigo, 0);
        EXPECT_TRUE(r.linhasErro.isEmpty()) << r.linhasErro.join(u'\n').toStdString();
        EXPECT_TRUE(r.saida.startsWith(c.inicio)) << r.saida.toStdString();
        // Help is checked by its beginning only, because its text changes with the options; the
        // version must be the whole output.
        if (!c.inteira.isEmpty()) {
            EXPECT_EQ(r.saida, c.inteira);
        }
    }
    // Every option is in the usage.
    const QString ajuda = executarHost({QStringLiteral("--help")}).saida;
    // This list is kept by hand: an option added to the host needs its name here too, or nothing
    // checks that the usage mentions it.
    for (const char* o : {"--settings", "--library", "--modeless", "--company", "--script", "--close-after",
                          "--help", "--version", "--check", "estacao.conf"})
        EXPECT_TRUE(ajuda.contains(QString::fromLatin1(o))) << o;
}

// Without --settings: $XDG_CONFIG_HOME/korim/estacao.conf (~/.config when unset), then
// /etc/korim/estacao.conf; the log names the file taken, and the version once.
TEST(HostProcesso, ConfiguracaoNosLugaresPadrao) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString xdg = pasta.filePath(QStringLiteral("xdg-config"));
    const QString home = pasta.filePath(QStringLiteral("casa"));
    const QString noXdg = xdg + QStringLiteral("/korim/estacao.conf");
    const QString naCasa = home + QStringLiteral("/.config/korim/estacao.conf");
    // Enough to get past the settings and fail at the connection, so status 4 proves that a file
    // was found and read.
    const QByteArray inalcancavel =
        "SERVER NAME=127.0.0.1:1/korim\nUSER NAME=korim_app\nPASSWORD=x\nDRIVER NAME=PostgreSQL\n";
    // Both files exist for the whole test, so the first row shows that XDG_CONFIG_HOME wins over
    // .config in the home directory, not merely that it is looked at.
    for (const QString& arquivo : {noXdg, naCasa}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(arquivo).path()));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)); // it holds a password
        f.write(inalcancavel);
    }
    // The machine running the tests may have a station installed; the system-wide file would then
    // be found in the row that expects none.
    const bool haArquivoDoSistema = QFileInfo::exists(QStringLiteral("/etc/korim/estacao.conf"));

    struct Caso {
        QString xdgConfigHome; // null: unset
        QString home;
        int codigo;
        QString usado; // the file the log names; empty: none found
    };
    // Status 4 means some file was taken, and the log then tells which one; 2 means the search
    // came up empty. The last row names two directories that are never created, so neither of the
    // user's places holds a file.
    const Caso casos[] = {
        {xdg, home, 4, noXdg},
        {QString(), home, 4, naCasa},
        // A relative XDG_CONFIG_HOME is not taken.
        {QStringLiteral("relativo/xdg"), home, 4, naCasa},
        {pasta.filePath(QStringLiteral("vazio")), pasta.filePath(QStringLiteral("outra-casa")), 2, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.xdgConfigHome + u' ' + c.home).toStdString());
        if (c.usado.isEmpty() && haArquivoDoSistema) {
            std::cout << "skipped: /etc/korim/estacao.conf exists here, so some file is always found\n";
            continue;
        }
        QProcessEnvironment ambiente = ambienteHost();
        // A null value removes the variable, so that one already present in the environment cannot
        // reach the host and hide the fallback to the home directory.
        if (c.xdgConfigHome.isNull())
            ambiente.remove(QStringLiteral("XDG_CONFIG_HOME"));
        else
            ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), c.xdgConfigHome);
        ambiente.insert(QStringLiteral("HOME"), c.home);
        // argumentos is not used here because it passes --settings, which would bypass the search
        // under test.
        const ExecucaoHost r = executarHost({QStringLiteral("--library"), biblioteca}, ambiente, 30000);
        if (c.usado.isEmpty()) {
            // With nothing found, the message must list the places searched and the option that
            // names a file directly, so the installer knows where to put one.
            confereUmaLinha(r, c.codigo,
                            {QStringLiteral("arquivo de configuração não encontrado"),
                             c.xdgConfigHome + QStringLiteral("/korim/estacao.conf"),
                             QStringLiteral("/etc/korim/estacao.conf"), QStringLiteral("--settings")});
        } else {
            confereUmaLinha(r, c.codigo, {QStringLiteral("falha ao conectar ao banco")});
            // filter keeps the log lines that contain the text, so a size of 1 means the file is
            // named once, neither left out nor repeated.
            EXPECT_EQ(r.linhasLog.filter(QStringLiteral("configuração: ") + c.usado).size(), 1)
                << r.linhasLog.join(u'\n').toStdString();
        }
        // Checked for failing starts of both kinds, with and without a settings file: the log must
        // name the build even when the station never opens.
        EXPECT_EQ(r.linhasLog.filter(QStringLiteral("korim-host " KORIM_VERSAO)).size(), 1)
            << r.linhasLog.join(u'\n').toStdString();
    }
}

// Under X the title bar names the build: the window's own caption, then the version.
TEST(HostProcesso, TituloDaJanelaTrazAVersao) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (xvfb.isEmpty() || xwininfo.isEmpty())
        GTEST_SKIP() << "Xvfb and xwininfo are needed to see a title bar";

    QProcess servidor;
    // With -displayfd 1 the server picks a free display number itself and writes it to stdout, so
    // tests running side by side do not fight over one number.
    servidor.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24")});
    ASSERT_TRUE(servidor.waitForStarted(10000));
    // Waits for a complete line, since a partial read could cut the number short. waitForReadyRead
    // returns false on a timeout or when the server ends, which stops the loop.
    while (!servidor.canReadLine() && servidor.waitForReadyRead(30000)) {
    }
    // An output of "99" and a line break becomes ":99". No output at all leaves a bare ":", which
    // the next check turns into a failure.
    const QString tela = u':' + QString::fromLatin1(servidor.readLine()).trimmed();
    ASSERT_NE(tela, QStringLiteral(":"));

    // The station needs a database that answers to get as far as its window; with the unreachable
    // address it would end with status 4.
    BancoTeste banco;
    QProcessEnvironment ambiente = ambienteHost();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("DISPLAY"), tela);
    QProcess host;
    host.setProcessEnvironment(ambiente);
    host.start(QStringLiteral(KORIM_HOST_BIN),
               argumentos(arquivoConfiguracao(banco.textoConfiguracao()), {QStringLiteral("--modeless")}));
    ASSERT_TRUE(host.waitForStarted(10000));

    // The quotes are part of the text sought: xwininfo prints window names between quotes, so the
    // match covers the whole title and anything added before or after it fails.
    const QString esperado =
        QStringLiteral("\"Ponto de Controle da Rastreabilidade #1 \u2014 korim-host " KORIM_VERSAO "\"");
    QString arvore;
    // The window takes time to appear, so the tree is read again up to 300 times with a pause of
    // up to 200 ms, about a minute plus the time xwininfo takes. The loop also ends as soon as the
    // host does, and the check after it then prints the host's stderr.
    for (int tentativa = 0;
         tentativa < 300 && !arvore.contains(esperado) && host.state() == QProcess::Running; ++tentativa) {
        QProcess olhar;
        olhar.setProcessEnvironment(ambiente);
        olhar.start(xwininfo, {QStringLiteral("-root"), QStringLiteral("-tree")});
        ASSERT_TRUE(olhar.waitForFinished(10000));
        arvore = QString::fromUtf8(olhar.readAllStandardOutput());
        if (!arvore.contains(esperado))
            host.waitForFinished(200); // returns at once if the host ends
    }
    EXPECT_TRUE(arvore.contains(esperado))
        << arvore.toStdString() << host.readAllStandardError().toStdString();

    // The host is stopped before the display server, since an X client loses its connection when
    // the server goes away.
    host.terminate();
    host.waitForFinished(10000);
    servidor.terminate();
    servidor.waitForFinished(10000);
}

TEST(HostProcesso, RoteiroInvalidoAntesDeConectar) {
    // The settings point at nothing: the scenario's fault is reported before any connection.
    const QString config =
        arquivoConfiguracao(QStringLiteral("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n"));
    const QString roteiro = arquivoConfiguracao(QStringLiteral("abrir\ntecla F3\npular\n"));
    confereUmaLinha(executarHost(argumentos(config, {QStringLiteral("--script"), roteiro})), 2,
                    {QStringLiteral("linha 3"), QStringLiteral("comando desconhecido: pular")});
}

// Two different faults share status 3: a library that cannot be loaded, and one that loads but
// lacks the station's entry points. The settings again lead to a dead address, so getting 3 and
// not 4 shows that the library is dealt with before the connection.
TEST(HostProcesso, BibliotecaQueNaoCarregaOuNaoEADaEstacao) {
    const QString config =
        arquivoConfiguracao(QStringLiteral("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n"));
    confereUmaLinha(executarHost({QStringLiteral("--settings"), config, QStringLiteral("--library"),
                                  QStringLiteral("/nonexistent/libpontocontrole1.so")}),
                    3, {QStringLiteral("não foi possível carregar a biblioteca")});

    // A loadable library without the entry points (the host's own Qt Core will do).
    QString outra;
    // The first candidate that exists is used. Both are paths of 64-bit Debian-style systems, and
    // a machine with neither fails the check below instead of passing without having tried
    // anything.
    for (const QString& candidata : {QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt6Core.so.6"),
                                     QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1")})
        if (QFile::exists(candidata)) {
            outra = candidata;
            break;
        }
    ASSERT_FALSE(outra.isEmpty());
    confereUmaLinha(executarHost({QStringLiteral("--settings"), config, QStringLiteral("--library"), outra}),
                    3, {QStringLiteral("não exporta DBSyncXE")});
}

TEST(HostProcesso, BancoInalcancavel) {
    // Nothing listens on port 1 of the loopback address.
    const QString config = arquivoConfiguracao(QStringLiteral(
        "SERVER NAME=127.0.0.1:1/korim\nUSER NAME=korim_app\nPASSWORD=x\nDRIVER NAME=PostgreSQL\n"));
    // The address is expected in the line because it tells support which server the settings point
    // at.
    confereUmaLinha(executarHost(argumentos(config)), 4,
                    {QStringLiteral("falha ao conectar ao banco"), QStringLiteral("127.0.0.1")});
}

TEST(HostProcesso, LoginOuPapelRecusados) {
    BancoTeste banco;
    const QString certo = banco.textoConfiguracao();

    // The wrong login password: the driver's refusal, without the password itself.
    QString errado = certo;
    errado.replace(QStringLiteral("PASSWORD=") + senhaTeste(), QStringLiteral("PASSWORD=senha-trocada-123"));
    // replace changes nothing when the text is not found. Without this check, a change in how the
    // settings are written would leave the right password in place and the case would no longer
    // test a refusal.
    ASSERT_NE(errado, certo);
    ExecucaoHost r = executarHost(argumentos(arquivoConfiguracao(errado)));
    confereUmaLinha(
        r, 4,
        {QStringLiteral("falha ao conectar ao banco"), QStringLiteral("password authentication failed")});
    EXPECT_FALSE(r.linhasErro.join(u' ').contains(QStringLiteral("senha-trocada-123")));

    // The right login with the wrong role password.
    QProcessEnvironment ambiente = ambienteHost();
    // The settings are the correct ones, so the login succeeds and the refusal can only come from
    // the role, whose password is taken from this variable.
    ambiente.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QStringLiteral("papel-errado-456"));
    r = executarHost(argumentos(arquivoConfiguracao(certo)), ambiente);
    confereUmaLinha(r, 4, {QStringLiteral("KORIM_USER")});
    EXPECT_FALSE(r.linhasErro.join(u' ').contains(QStringLiteral("papel-errado-456")));

    // An unknown company in --company is the host's usage error, before anything loads.
    r = executarHost(
        argumentos(arquivoConfiguracao(certo), {QStringLiteral("--company"), QStringLiteral("um")}));
    // confereUmaLinha does not fit here: a usage error prints the usage first, so the host's own
    // line is only the last of several.
    EXPECT_EQ(r.codigo, 2);
    EXPECT_EQ(r.linhasErro.constLast(), QStringLiteral("korim-host: empresa inválida: um"));
}

// Holds the library's dynamic symbols to a fixed set. An entry point that disappears fails the
// test, and so does a helper that becomes visible by accident.
TEST(HostExportacoes, SoOsQuatroPontosDeEntradaAVerificacaoEUltimoErro) {
    QProcess nm;
    // -D reads the dynamic symbol table, the one a loader uses, and --defined-only leaves out what
    // the library imports from others.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), biblioteca});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    // What the linker itself defines in every shared object is not the library's.
    const QSet<QString> doLigador = {QStringLiteral("__bss_start"), QStringLiteral("_edata"),
                                     QStringLiteral("_end"), QStringLiteral("_init"),
                                     QStringLiteral("_fini")};
    QSet<QString> funcoes;
    QStringList outros;
    for (const QString& linha :
         QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // A line such as "0000000000001139 T LibExit" splits into address, type and name. Name and
        // type are taken from the end, so the address column does not matter, but at least two
        // parts must be there.
        const QStringList partes = linha.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(partes.size(), 2) << linha.toStdString();
        const QString nome = partes.constLast();
        const QString tipo = partes.at(partes.size() - 2);
        if (doLigador.contains(nome))
            continue;
        // T marks a global symbol in the code section. Anything else, such as exported data or a
        // weak symbol from a template, is kept as its whole line so that the failure message shows
        // its type.
        if (tipo == QStringLiteral("T"))
            funcoes << nome;
        else
            outros << linha;
    }
    // Sets are compared, so the order in which nm lists the names is irrelevant, while a missing
    // name and an extra one both fail.
    EXPECT_EQ(funcoes,
              (QSet<QString>{QStringLiteral("DBSyncXE"), QStringLiteral("SetEmpresa"),
                             QStringLiteral("Ex_F_PontoControleRastreabilidade1"), QStringLiteral("LibExit"),
                             QStringLiteral("UltimoErro"), QStringLiteral("VerificaEstacao")}));
    EXPECT_TRUE(outros.isEmpty()) << outros.join(u'\n').toStdString();
}
