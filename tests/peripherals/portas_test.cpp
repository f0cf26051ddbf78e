/*
 * Exercises the serial reader ports from their settings to the reads they deliver. The
 * PerifPortasRegras tests need no device: they check how reader parameters become port settings,
 * how these are kept in PORT.INI and which folder holds that file. The PerifPortas tests open one
 * end of a pseudo-terminal pair as the reader port and write to the other end; bytes pass through
 * PortaSerial to PacoteDados, which cuts them into reads collected in leituras. Arrivals depend on
 * the event loop, so the tests let it run with deixarCorrer or esperarAte before they look at
 * results.
 */
#include "framework/dialogos_roteirizados.h"
#include "peripherals/lampada_porta.h"
#include "peripherals/nome_porta.h"
#include "peripherals/pacote_dados.h"
#include "peripherals/pasta_trabalho.h"
#include "peripherals/porta_serial.h"
#include "peripherals/rotinas_porta.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/support/variavel_ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim;
using korim::teste::deixarCorrer;
using korim::teste::esperarAte;
using korim::teste::ParPseudoTerminal;
using korim::teste::VariavelAmbiente;

namespace {

// The settings file of the work folder, in a private folder per test.
class PastaDeTrabalhoPrivada {
public:
    // The old value is saved before the body overwrites it. The folder "trabalho" is named but not
    // created here, so the code under test has to create it on first use.
    PastaDeTrabalhoPrivada() : anterior_(qgetenv("KORIM_WORK_DIR")) {
        qputenv("KORIM_WORK_DIR", pasta_.filePath(QStringLiteral("trabalho")).toLocal8Bit());
    }
    ~PastaDeTrabalhoPrivada() {
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed again instead of being written back as an empty text. This runs before
        // pasta_ deletes its folder.
        if (anterior_.isNull())
            qunsetenv("KORIM_WORK_DIR");
        else
            qputenv("KORIM_WORK_DIR", anterior_);
    }
    QString portIni() const { return pasta_.filePath(QStringLiteral("trabalho/PORT.INI")); }
    // A file that cannot be opened reads as empty text, so a test comparing the content fails
    // instead of stopping.
    QString textoPortIni() const {
        QFile f(portIni());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir pasta_;
    QByteArray anterior_;
};

// Parameters for reader 1 as a loaded row would give them, at 9600 bps, 8 data bits, 1 stop bit
// and no parity. An empty inicio means that reads have no start text.
TParametrizacaoPeriferico leitor1Em(const QString& porta, const QString& inicio, const QString& fim) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = QStringLiteral("S");
    // Upper case as CarregarParametrosPeriferico delivers it, so each open also goes through the
    // search for the device's real name.
    p.PortaComunicacaoLeitor = porta.toUpper();
    p.StringInicioLeitor = inicio;
    p.StringFimLeitor = fim;
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ParidadeLeitor = TParidadePeriferico::ppNenhum;
    return p;
}

// One pseudo-terminal, port and packet splitter per test, with scripted dialogs in place of
// windows. The port and the splitter start out unconnected to each other; opening the port through
// AbrirPortaLeitor or AbrirPortaLeitor2 is what makes reads flow from one to the other.
class PerifPortas : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // usable device pair.
        ASSERT_TRUE(pty.pronto()) << "socat could not link two pseudo-terminals";
        connect();
    }
    void connect() {
        // Appends in order of arrival; tests clear the list or take entries out before counting
        // again.
        QObject::connect(&pacote, &PacoteDados::pacote, [this](const QString& l) { leituras << l; });
    }

    // Declared first so that the private work folder is in force before the port objects exist and
    // until they are destroyed; the settings of the real station are not touched.
    PastaDeTrabalhoPrivada trabalho;
    ParPseudoTerminal pty;
    PortaSerial porta{QStringLiteral("ComPort")};
    PacoteDados pacote{QStringLiteral("ComDataPacket")};
    DialogosRoteirizados dialogos;
    QStringList leituras;
};

} // namespace

TEST(PerifPortasRegras, ParametrosDoLeitorNaPorta) {
    // The first five fields are the parameters given, the last five the port settings they must
    // produce.
    struct Caso {
        qint32 taxa;
        qint32 dados;
        double parada;
        TParidadePeriferico paridade;
        TControleFluxo fluxo;
        qint32 taxaEsperada;
        QSerialPort::DataBits dadosEsperados;
        QSerialPort::StopBits paradaEsperada;
        QSerialPort::Parity paridadeEsperada;
        QSerialPort::FlowControl fluxoEsperado;
    };
    using S = QSerialPort;
    using P = TParidadePeriferico;
    using F = TControleFluxo;
    // Data bits outside 5 to 8 become 8, as the rows with 9 and 0 show. Stop bits of 1 and 1.5 are
    // taken as such, while 0, 2 and 3 all give two. The rates 115200 and 0 are not taken over, so
    // the earlier 1200 stays.
    const QList<Caso> casos{
        {2400, 7, 1, P::ppNenhum, F::cfNenhum, 2400, S::Data7, S::OneStop, S::NoParity, S::NoFlowControl},
        {38400, 5, 2, P::ppPar, F::cfHardware, 38400, S::Data5, S::TwoStop, S::EvenParity,
         S::HardwareControl},
        {14400, 6, 0, P::ppImpar, F::cfSoftware, 14400, S::Data6, S::TwoStop, S::OddParity,
         S::SoftwareControl},
        {115200, 9, 1.5, P::ppMarca, F::cfNenhum, 1200, S::Data8, S::OneAndHalfStop, S::MarkParity,
         S::NoFlowControl},
        {0, 0, 3, P::ppEspaco, F::cfNenhum, 1200, S::Data8, S::TwoStop, S::SpaceParity, S::NoFlowControl},
    };
    for (const Caso& c : casos) {
        // A fresh configuration per case, so that a rate kept from before can only be the 1200 set
        // here and not one from the previous row.
        ConfiguracaoPorta atual;
        atual.taxa = 1200; // what the dialog or an earlier open left
        ParametrosLeitor p;
        p.porta = QStringLiteral("COM7");
        p.taxa = c.taxa;
        p.bitsDados = c.dados;
        p.bitsParada = c.parada;
        p.paridade = c.paridade;
        p.fluxo = c.fluxo;
        aplicarParametrosLeitor(atual, p);
        EXPECT_EQ(atual.porta, QStringLiteral("COM7"));
        EXPECT_EQ(atual.taxa, c.taxaEsperada) << c.taxa;
        EXPECT_EQ(atual.bitsDados, c.dadosEsperados) << c.dados;
        EXPECT_EQ(atual.bitsParada, c.paradaEsperada) << c.parada;
        EXPECT_EQ(atual.paridade, c.paridadeEsperada);
        EXPECT_EQ(atual.fluxo, c.fluxoEsperado);
    }
}

TEST(PerifPortasRegras, ArquivoDeConfiguracaoDaPorta) {
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("PORT.INI"));
    PortaSerial rfid(QStringLiteral("ComPortRFID"));
    ConfiguracaoPorta c;
    c.porta = QStringLiteral("COM9");
    // Not one of the listed rates, so the file gets the word Custom in BaudRate and the figure
    // itself in CustomBaudRate.
    c.taxa = 250000;
    c.bitsDados = QSerialPort::Data7;
    c.bitsParada = QSerialPort::OneAndHalfStop;
    c.paridade = QSerialPort::MarkParity;
    c.fluxo = QSerialPort::HardwareControl;
    rfid.setConfiguracao(c);
    GravarConfiguracaoPorta(rfid, pasta.path(), QStringLiteral("PORT.INI"));
    {
        // The inner block ends this settings object before the file is loaded and rewritten below.
        // The group is the name given to the port object, which lets several ports share one file.
        QSettings s(ini, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("ComPortRFID"));
        EXPECT_EQ(s.value(QStringLiteral("Port")).toString(), QStringLiteral("COM9"));
        EXPECT_EQ(s.value(QStringLiteral("BaudRate")).toString(), QStringLiteral("Custom"));
        EXPECT_EQ(s.value(QStringLiteral("CustomBaudRate")).toString(), QStringLiteral("250000"));
        EXPECT_EQ(s.value(QStringLiteral("StopBits")).toString(), QStringLiteral("1.5"));
        EXPECT_EQ(s.value(QStringLiteral("DataBits")).toString(), QStringLiteral("7"));
        EXPECT_EQ(s.value(QStringLiteral("Parity")).toString(), QStringLiteral("Mark"));
        EXPECT_EQ(s.value(QStringLiteral("FlowControl")).toString(), QStringLiteral("Hardware"));
    }
    // The same name is needed to find the section again. Comparing the whole configuration shows
    // that the custom rate and the 1.5 stop bits survive the trip through text.
    PortaSerial lida(QStringLiteral("ComPortRFID"));
    lida.carregarConfiguracao(ini);
    EXPECT_EQ(lida.configuracao(), c);

    // A listed rate again: no custom rate left behind; the other port's section is kept.
    PortaSerial codBar(QStringLiteral("ComPort"));
    // This port keeps the settings it was constructed with, so what lands in the file are the
    // defaults checked further down.
    GravarConfiguracaoPorta(codBar, pasta.path(), QStringLiteral("PORT.INI"));
    // With 19200 in BaudRate, a leftover CustomBaudRate of 250000 would contradict it, so writing
    // a listed rate has to delete the key and not just ignore it.
    c.taxa = 19200;
    rfid.setConfiguracao(c);
    GravarConfiguracaoPorta(rfid, pasta.path(), QStringLiteral("PORT.INI"));
    QSettings s(ini, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("ComPortRFID/BaudRate")).toString(), QStringLiteral("19200"));
    EXPECT_FALSE(s.contains(QStringLiteral("ComPortRFID/CustomBaudRate")));
    // A reader port never set up is the usual USB serial adapter.
    EXPECT_EQ(s.value(QStringLiteral("ComPort/Port")).toString(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(s.value(QStringLiteral("ComPort/BaudRate")).toString(), QStringLiteral("9600"));
    EXPECT_EQ(s.value(QStringLiteral("ComPort/Parity")).toString(), QStringLiteral("None"));
    EXPECT_EQ(s.value(QStringLiteral("ComPort/FlowControl")).toString(), QStringLiteral("None"));

    // A folder that cannot take the file: nothing reaches the caller.
    EXPECT_NO_THROW(GravarConfiguracaoPorta(rfid, pasta.filePath(QStringLiteral("nao/existe")),
                                            QStringLiteral("PORT.INI")));
}

// Used as a mask: a folder with mode 0700 has none of these bits, so the result of the and must be
// zero.
constexpr QFileDevice::Permissions kGrupoEOutros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

TEST(PerifPortasRegras, PastaDeTrabalho) {
    // The station's configuration folder, which outlives a reboot and does not follow the folder the
    // station is started from; KORIM_WORK_DIR overrides it.
    QTemporaryDir raiz;
    // HOME points into the temporary folder, so the fallback to .config lands there and not in the
    // home of whoever runs the tests.
    VariavelAmbiente home("HOME", raiz.filePath(QStringLiteral("casa")).toLocal8Bit());
    VariavelAmbiente xdg("XDG_CONFIG_HOME", QByteArray());
    VariavelAmbiente trabalho("KORIM_WORK_DIR", QByteArray());
    struct Caso {
        QByteArray xdgConfigHome; // null: unset
        QByteArray korimWorkDir;
        QString esperada; // under raiz
        bool privada;     // made 0700
    };
    const QByteArray r = raiz.path().toLocal8Bit();
    // The last row sets both variables and shows that KORIM_WORK_DIR wins, is used without a
    // "korim" folder added, and has its nested folders created. Its false only means that the
    // permissions are not checked, not that they must be open.
    const Caso casos[] = {
        {QByteArray(), QByteArray(), QStringLiteral("casa/.config/korim/"), true},
        {r + "/xdg", QByteArray(), QStringLiteral("xdg/korim/"), true},
        // A relative XDG_CONFIG_HOME is not taken.
        {QByteArray("relativa"), QByteArray(), QStringLiteral("casa/.config/korim/"), true},
        {r + "/xdg", r + "/a/b/c", QStringLiteral("a/b/c/"), false},
    };
    for (const Caso& c : casos) {
        // Both variables are set again in each round, so no case inherits a value from the one
        // before.
        xdg.trocar(c.xdgConfigHome);
        trabalho.trocar(c.korimWorkDir);
        // The call creates the folder as well as naming it, and the name ends in a slash, so a
        // file name can be appended directly.
        const QString pasta = PastaTrabalho();
        EXPECT_EQ(pasta, raiz.path() + u'/' + c.esperada) << c.xdgConfigHome.constData();
        EXPECT_TRUE(QDir(pasta).exists()) << pasta.toStdString();
        if (c.privada) {
            // The owner must have all three rights and everybody else none; the two checks
            // together amount to exactly 0700.
            const auto p = QFileInfo(pasta).permissions();
            EXPECT_TRUE(
                p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            EXPECT_FALSE(p & kGrupoEOutros) << pasta.toStdString();
        }
    }
    // An existing folder is taken as it is.
    xdg.trocar(r + "/propria");
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("propria/korim")));
    // Mode 0750, deliberately wider than what a newly created folder gets. If the permissions were
    // tightened on each call, the group read bit checked below would be gone.
    QFile::setPermissions(raiz.filePath(QStringLiteral("propria/korim")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    // The last case left KORIM_WORK_DIR set, and it would win over the folder under test.
    trabalho.trocar(QByteArray());
    EXPECT_EQ(PastaTrabalho(), raiz.filePath(QStringLiteral("propria/korim/")));
    EXPECT_TRUE(QFileInfo(PastaTrabalho()).permissions() & QFileDevice::ReadGroup);
}

// The reader settings go to the station's configuration folder, or to KORIM_WORK_DIR when it is
// set; never to the folder the station was started from.
TEST(PerifPortasRegras, ConfiguracaoDosLeitoresNaPastaDaEstacao) {
    QTemporaryDir raiz;
    QTemporaryDir partida;
    const QString anterior = QDir::currentPath();
    // The current folder becomes an empty one, so a file written relative to it would be noticed
    // at the end.
    ASSERT_TRUE(QDir::setCurrent(partida.path()));
    VariavelAmbiente xdg("XDG_CONFIG_HOME", raiz.filePath(QStringLiteral("xdg")).toLocal8Bit());
    VariavelAmbiente trabalho("KORIM_WORK_DIR", QByteArray());
    PortaSerial codBar(QStringLiteral("ComPort"));
    struct Caso {
        QByteArray korimWorkDir;
        QString arquivo;
    };
    // The same call is made in both rounds; only the variable decides whether the file goes to
    // xdg/korim or to trabalho.
    const Caso casos[] = {
        {QByteArray(), raiz.filePath(QStringLiteral("xdg/korim/PORT.INI"))},
        {raiz.filePath(QStringLiteral("trabalho")).toLocal8Bit(),
         raiz.filePath(QStringLiteral("trabalho/PORT.INI"))},
    };
    for (const Caso& c : casos) {
        trabalho.trocar(c.korimWorkDir);
        // An empty folder argument selects the work folder; the earlier PORT.INI test passes a
        // path and gets the file there.
        GravarConfiguracaoPorta(codBar, QString(), QStringLiteral("PORT.INI"));
        // Looks for a key of the section and not just for the file, so an empty PORT.INI would not
        // pass.
        EXPECT_TRUE(QSettings(c.arquivo, QSettings::IniFormat).contains(QStringLiteral("ComPort/Port")))
            << c.arquivo.toStdString();
    }
    EXPECT_TRUE(QDir(partida.path()).isEmpty());
    // Goes back before the temporary folders are deleted at the end of the test, since partida is
    // the current folder until here.
    QDir::setCurrent(anterior);
}

TEST_F(PerifPortas, PortaExisteQuandoPodeSerAberta) {
    EXPECT_TRUE(PortaSerialExiste(pty.leitor()));
    // Names are kept in upper case; the device is found whatever the case.
    EXPECT_TRUE(PortaSerialExiste(pty.leitor().toUpper()));
    // The answer is the name as it exists on disk, not the upper-case one asked for.
    EXPECT_EQ(localizarPorta(pty.leitor().toUpper()), pty.leitor());
    EXPECT_FALSE(PortaSerialExiste(pty.leitor() + QStringLiteral("x")));
    EXPECT_FALSE(PortaSerialExiste(QStringLiteral("COM3")));
    EXPECT_FALSE(PortaSerialExiste(QString()));

    // Held by someone else: not available.
    porta.configuracao().porta = pty.leitor();
    // Available means that the port can be opened now, so the answer is no even while this same
    // process holds it. The check therefore belongs before the open; asked afterwards, it would
    // report a working port as absent.
    porta.abrir();
    EXPECT_FALSE(PortaSerialExiste(pty.leitor()));
    porta.fechar();
    EXPECT_TRUE(PortaSerialExiste(pty.leitor()));
}

TEST_F(PerifPortas, NomesDoWindowsEPortasDaEstacao) {
    // Names stored by earlier set-ups stand for the serial devices of the same number.
    struct Caso {
        QString nome;
        QString dispositivo;
    };
    // Windows counts from 1 and the Linux devices from 0, so COM4 is /dev/ttyS3. The prefix is
    // accepted in lower case too.
    for (const Caso& c : {Caso{QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0")},
                          Caso{QStringLiteral("com2"), QStringLiteral("/dev/ttyS1")},
                          Caso{QStringLiteral("COM4"), QStringLiteral("/dev/ttyS3")}})
        EXPECT_EQ(localizarPorta(c.nome), c.dispositivo) << c.nome.toStdString();

    // The lists offer a device by its stable name (a link the system keeps per adapter), and the
    // station opens it by that name, also in the upper case the workstation table keeps.
    QTemporaryDir porId;
    // Mixed case on purpose, so that the upper-case lookup at the end cannot succeed by a plain
    // comparison.
    const QString estavel = porId.filePath(QStringLiteral("usb-FTDI_Leitor_A1B2-if00-port0"));
    ASSERT_TRUE(QFile::link(pty.leitor(), estavel));
    // Only the first entry is compared, because the machine running the test may have serial
    // devices of its own further down the list. The name offered is the link, not the device it
    // points to.
    EXPECT_EQ(portasSeriaisDaEstacao(porId.path()).mid(0, 1), QStringList{estavel});
    // The whole path is upper-cased, its folder included, so ignoring case in the file name alone
    // would not be enough.
    EXPECT_TRUE(PortaSerialExiste(estavel.toUpper()));
}

TEST_F(PerifPortas, LeiturasEnquadradasChegamInteiras) {
    // The text is split after \x02 because a hex escape takes in all hex digits that follow:
    // written as one literal, the "0760" used below would become part of the escape.
    pty.escrever("\x02"
                 "VELHA\r"); // waiting before the port opens: discarded at open
    // Gives the old bytes time to reach the device before it is opened; arriving later, they would
    // count as a new read.
    deixarCorrer(100);
    LampadaPorta lampada(QStringLiteral("ComLed1"));
    // The lamp follows the port from before the open, so it is the open itself that has to light
    // it.
    lampada.acompanhar(porta);
    ASSERT_TRUE(AbrirPortaLeitor(
        porta, pacote, leitor1Em(pty.leitor(), QStringLiteral("\x02"), QStringLiteral("\r\n")), dialogos));
    EXPECT_TRUE(porta.aberta());
    EXPECT_TRUE(lampada.acesa());
    EXPECT_EQ(lampada.toolTip(), QStringLiteral("Leitor Ativado"));
    EXPECT_TRUE(dialogos.pedidos().isEmpty());

    // One read in three pieces.
    pty.escrever("\x02"
                 "0760");
    // The pauses let each piece arrive by itself; without them the three writes could be received
    // as one and the joining of pieces would go untested.
    deixarCorrer(80);
    pty.escrever("0000001");
    deixarCorrer(80);
    EXPECT_TRUE(leituras.isEmpty());
    pty.escrever("234567\r\n");
    ASSERT_TRUE(esperarAte([&] { return leituras.size() == 1; }));
    // Start and end texts are stripped from the read. Taking it out of the list lets the next
    // count start from zero.
    EXPECT_EQ(leituras.takeFirst(), QStringLiteral("07600000001234567"));

    // Two reads in one write.
    pty.escrever("\x02"
                 "S1\r\n\x02"
                 "I3\r\n");
    // One chunk of bytes yields two signals: the end text of the first read does not cause the
    // rest to be dropped.
    ASSERT_TRUE(esperarAte([&] { return leituras.size() == 2; }));
    EXPECT_EQ(leituras, (QStringList{QStringLiteral("S1"), QStringLiteral("I3")}));
    leituras.clear();

    // Without its end text a read is not handled...
    pty.escrever("\x02"
                 "900000");
    // Far longer than the pauses above, to show that an unfinished read is not handed over merely
    // because the line went quiet.
    deixarCorrer(300);
    EXPECT_TRUE(leituras.isEmpty());
    // ...until the end text arrives.
    pty.escrever("\r\n");
    ASSERT_TRUE(esperarAte([&] { return leituras.size() == 1; }));
    EXPECT_EQ(leituras.first(), QStringLiteral("900000"));
}

TEST_F(PerifPortas, FecharGravaAsConfiguracoesEmPortIni) {
    // Rate, data bits, stop bits and parity are then changed from the 9600 and None a port starts
    // with, so the file can only match if the opened port took the reader's parameters.
    TParametrizacaoPeriferico p = leitor1Em(pty.leitor(), QStringLiteral("\x02"), QStringLiteral("\r"));
    p.BitsSegundosLeitor = 19200;
    p.BitsDadosLeitor = 7;
    p.BitsParadaLeitor = 2;
    p.ParidadeLeitor = TParidadePeriferico::ppPar;
    ASSERT_TRUE(AbrirPortaLeitor(porta, pacote, p, dialogos));
    // Opening leaves the disk alone; PORT.INI appears when the port is closed.
    EXPECT_FALSE(QFile::exists(trabalho.portIni()));

    FecharPortaLeitor(porta);
    EXPECT_FALSE(porta.aberta());
    const QString texto = trabalho.textoPortIni();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[ComPort]"))) << texto.toStdString();
    QSettings s(trabalho.portIni(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("ComPort"));
    // The name is stored as it was parametrised, in upper case, and not as the device path found
    // for it. A later open has to search for the device again.
    EXPECT_EQ(s.value(QStringLiteral("Port")).toString(), pty.leitor().toUpper());
    EXPECT_EQ(s.value(QStringLiteral("BaudRate")).toString(), QStringLiteral("19200"));
    EXPECT_EQ(s.value(QStringLiteral("DataBits")).toString(), QStringLiteral("7"));
    EXPECT_EQ(s.value(QStringLiteral("StopBits")).toString(), QStringLiteral("2"));
    EXPECT_EQ(s.value(QStringLiteral("Parity")).toString(), QStringLiteral("Even"));
    EXPECT_EQ(s.value(QStringLiteral("FlowControl")).toString(), QStringLiteral("None"));

    // Closing a closed port writes nothing.
    QFile::remove(trabalho.portIni());
    // The file was removed just before, so a second write would make it reappear.
    FecharPortaLeitor(porta);
    EXPECT_FALSE(QFile::exists(trabalho.portIni()));
}

TEST_F(PerifPortas, PortaInexistenteAvisaENaoAbre) {
    // The suffix makes a name that no device has, next to one that exists.
    const QString inexistente = pty.leitor() + QStringLiteral("-sumiu");
    LampadaPorta lampada(QStringLiteral("ComLed1"));
    lampada.acompanhar(porta);
    EXPECT_FALSE(
        AbrirPortaLeitor(porta, pacote, leitor1Em(inexistente, QString(), QStringLiteral("\r")), dialogos));
    EXPECT_FALSE(porta.aberta());
    EXPECT_FALSE(lampada.acesa());
    // Exactly one warning: the check before the open and the open itself must not both report the
    // same port.
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    const auto pedido = dialogos.pedidos().first();
    EXPECT_EQ(pedido.tipo, DialogosRoteirizados::Tipo::mensagem);
    EXPECT_EQ(pedido.tipoMensagem, TipoMensagem::aviso);
    EXPECT_EQ(pedido.titulo, QStringLiteral(".:: Advertência ::."));
    // The message shows the port name in upper case, as the parameters hold it.
    EXPECT_EQ(pedido.texto, QStringLiteral("Porta de Comunicação parametrizada \"") + inexistente.toUpper() +
                                QStringLiteral("\" não existe ou está indisponível."));

    // Reader 2 finds out when the open fails, with the same warning.
    TParametrizacaoPeriferico p;
    p.TipoLeitor2 = QStringLiteral("S");
    p.AtivaLeitor2 = 1;
    p.PortaComunicacaoLeitor2 = QStringLiteral("COM9");
    EXPECT_FALSE(AbrirPortaLeitor2(porta, pacote, p, dialogos));
    // Two in total, since the list still holds the warning of reader 1.
    ASSERT_EQ(dialogos.pedidos().size(), 2);
    EXPECT_EQ(dialogos.pedidos().last().texto,
              QStringLiteral("Porta de Comunicação parametrizada \"COM9\" não existe ou está indisponível."));
}

TEST_F(PerifPortas, Leitor2SoTrocaOsTextosDados) {
    // These texts are in the splitter before the port is opened. The parameters bring only an end
    // text, so "[" has to stay while "]" is replaced by "\r".
    pacote.setTextoInicio(QStringLiteral("["));
    pacote.setTextoFim(QStringLiteral("]"));
    TParametrizacaoPeriferico p;
    p.TipoLeitor2 = QStringLiteral("S");
    p.AtivaLeitor2 = 1;
    p.PortaComunicacaoLeitor2 = pty.leitor().toUpper();
    p.StringFimLeitor2 = QStringLiteral("\r");
    ASSERT_TRUE(AbrirPortaLeitor2(porta, pacote, p, dialogos));
    EXPECT_EQ(pacote.textoInicio(), QStringLiteral("["));
    EXPECT_EQ(pacote.textoFim(), QStringLiteral("\r"));
    // The "x" in front of the start text belongs to no read and is dropped; the read begins after
    // "[" and ends before "\r".
    pty.escrever("x[E200001122334455\r");
    ASSERT_TRUE(esperarAte([&] { return leituras.size() == 1; }));
    EXPECT_EQ(leituras.first(), QStringLiteral("E200001122334455"));
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
}

TEST_F(PerifPortas, LeiturasNaOrdemMesmoQuandoOTratamentoDeixaEventosCorrerem) {
    ASSERT_TRUE(
        AbrirPortaLeitor(porta, pacote, leitor1Em(pty.leitor(), QString(), QStringLiteral("\r")), dialogos));
    QStringList ordem;
    // Counts how many handlers are active at once. If B were delivered while the handler of A was
    // still running, the depth would reach 2.
    int profundidade = 0;
    int maiorProfundidade = 0;
    QObject::connect(&pacote, &PacoteDados::pacote, [&](const QString& l) {
        ++profundidade;
        maiorProfundidade = qMax(maiorProfundidade, profundidade);
        ordem << l;
        if (l == QStringLiteral("A")) {
            // The next reads arrive while this one is still being handled.
            pty.escrever("B\rC\r");
            // Runs the event loop inside the handler, as a dialog opened from it would, so that B
            // and C can reach the port before A is finished.
            deixarCorrer(150);
        }
        --profundidade;
    });
    pty.escrever("A\r");
    ASSERT_TRUE(esperarAte([&] { return ordem.size() == 3; }));
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // The order alone would not prove it: A is recorded before events run, so nested delivery
    // would give A, B, C as well. A depth of 1 shows that the later reads are held back until the
    // handler returns.
    EXPECT_EQ(maiorProfundidade, 1);
}

TEST_F(PerifPortas, DispositivoQueSomeApagaALampada) {
    LampadaPorta lampada(QStringLiteral("ComLed1"));
    lampada.acompanhar(porta);
    ASSERT_TRUE(
        AbrirPortaLeitor(porta, pacote, leitor1Em(pty.leitor(), QString(), QStringLiteral("\r")), dialogos));
    ASSERT_TRUE(lampada.acesa());
    // Ends the pseudo-terminals while the port is open, as when an adapter is unplugged.
    pty.encerrar();
    // The loss is noticed through the event loop, hence the wait. Nobody calls FecharPortaLeitor
    // here: the port has to close by itself and the lamp to follow it.
    EXPECT_TRUE(esperarAte([&] { return !lampada.acesa(); }));
    EXPECT_FALSE(porta.aberta());
}
