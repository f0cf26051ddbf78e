/*
 * Tests the station's two serial readers, bar code and RFID, against pseudo-terminals in place of
 * hardware. A row in parametro_balanca says which readers aoMostrar opens and how; text written to
 * a pseudo-terminal comes back through the signals into barras and tags, and aoFechar closes the
 * ports and saves their settings to PORT.INI. The lamps follow the ports and show whether each is
 * open. Dialogs are answered by scripts set before the click, and the work directory is a
 * temporary one, so each test starts without a PORT.INI.
 */
#include "framework/dialogos_roteirizados.h"
#include "module/nulavel.h"
#include "peripherals/dialogo_porta_serial.h"
#include "peripherals/lampada_porta.h"
#include "peripherals/leitores_estacao.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/support/banco_teste.h"

#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace korim;
using korim::teste::deixarCorrer;
using korim::teste::esperarAte;
using korim::teste::ParPseudoTerminal;

namespace {

const QString kEstacao = QStringLiteral("ESTACAO1");

// What the station window holds: the readers, their lamps, its read handlers.
class PerifLeitores : public teste::TesteComBanco {
protected:
    void SetUp() override {
        TesteComBanco::SetUp();
        ASSERT_TRUE(codBar.pronto() && rfid.pronto()) << "socat could not link pseudo-terminals";
        // PORT.INI is written to the directory this variable names. The old value is kept because
        // the variable belongs to the whole process and outlives the test.
        anterior = qgetenv("KORIM_WORK_DIR");
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());
        // The lamps are tied to the ports before a test opens one, so they see the first opening
        // as well.
        ComLed1.acompanhar(leitores.ComPort());
        ComLedRFID.acompanhar(leitores.ComPortRFID());
        QObject::connect(&leitores, &LeitoresEstacao::leituraCodigoBarras,
                         [this](const QString& l) { barras << l; });
        QObject::connect(&leitores, &LeitoresEstacao::leituraRFID, [this](const QString& l) { tags << l; });
    }
    // A null value means the variable was not set before, so it is removed again instead of being
    // left behind empty.
    void TearDown() override {
        if (anterior.isNull())
            qunsetenv("KORIM_WORK_DIR");
        else
            qputenv("KORIM_WORK_DIR", anterior);
        TesteComBanco::TearDown();
    }

    // The workstation's row; the port paths are stored in lower case, as an installer types them.
    void gravarLinha(const QString& tipo1, const QString& tipo2, int ativa2, int semPorta,
                     const QString& porta1, const QString& porta2) {
        // Deletes first, so that a test can call this repeatedly and still have a single row.
        // Reader 1 is framed by STX and CR at 9600; reader 2 has no start text, ends in CR LF and
        // runs at 19200. The chained arg() calls fill the lowest markers still open, so their
        // order must follow the numbering: %1 to %3, %4, %5 and %6, then %7.
        banco.admin(QStringLiteral("DELETE FROM korim_pcp.parametro_balanca"));
        banco.admin(
            QStringLiteral(
                "INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor, porta_leitor,"
                " string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,"
                " bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, ativa_leitor_2, tipo_leitor_2,"
                " porta_leitor_2, string_fim_leitor_2, bits_segundos_leitor_2, bits_parada_leitor_2,"
                " paridade_leitor_2, terminal_sem_porta_serial)"
                " VALUES ('%1', 1, '%2', '%3', chr(2), chr(13), 9600, 8, 1, 'NENHUM', 'NENHUM', %4, '%5',"
                " '%6', chr(13) || chr(10), 19200, 1, 'Nenhum', %7)")
                .arg(kEstacao, tipo1, porta1.toLower())
                .arg(ativa2)
                .arg(tipo2, porta2.toLower())
                .arg(semPorta));
    }
    void gravarLinhaPadrao() {
        gravarLinha(QStringLiteral("S"), QStringLiteral("S"), 1, 0, codBar.leitor(), rfid.leitor());
    }
    QString portIni() const { return trabalho.filePath(QStringLiteral("PORT.INI")); }

    ParPseudoTerminal codBar;
    ParPseudoTerminal rfid;
    QTemporaryDir trabalho;
    QByteArray anterior;
    QWidget janela;
    DialogosRoteirizados dialogos;
    // Declared after the dialogs and the window it is given and before the lamps that follow its
    // ports, so each is built after what it uses and destroyed before it.
    LeitoresEstacao leitores{dialogos, &janela};
    LampadaPorta ComLed1{QStringLiteral("ComLed1"), &janela};
    LampadaPorta ComLedRFID{QStringLiteral("ComLedRFID"), &janela};
    QStringList barras;
    QStringList tags;
};

} // namespace

TEST_F(PerifLeitores, MostrarAbreOsDoisLeitoresEFecharGuardaAsPortas) {
    gravarLinhaPadrao();
    leitores.aoMostrar(*db, 1, kEstacao);
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
    EXPECT_TRUE(leitores.leitor2Ativo());
    ASSERT_TRUE(ComLed1.acesa());
    ASSERT_TRUE(ComLedRFID.acesa());

    // The literal is broken after \x02 because the escape would otherwise take the digits that
    // follow as part of the same hexadecimal number.
    codBar.escrever("\x02"
                    "07600000001234567\r\x02"
                    "S1\r");
    rfid.escrever("E2000011223344556677\r\n");
    // Readings arrive through the event loop, so the test waits for all three before it compares
    // them.
    ASSERT_TRUE(esperarAte([&] { return barras.size() == 2 && tags.size() == 1; }));
    EXPECT_EQ(barras, (QStringList{QStringLiteral("07600000001234567"), QStringLiteral("S1")}));
    EXPECT_EQ(tags, QStringList{QStringLiteral("E2000011223344556677")});

    leitores.aoFechar();
    EXPECT_FALSE(ComLed1.acesa());
    EXPECT_FALSE(ComLedRFID.acesa());
    QSettings ini(portIni(), QSettings::IniFormat);
    // The row holds the path in lower case, and the file receives it in upper case.
    EXPECT_EQ(ini.value(QStringLiteral("ComPort/Port")).toString(), codBar.leitor().toUpper());
    EXPECT_EQ(ini.value(QStringLiteral("ComPort/BaudRate")).toString(), QStringLiteral("9600"));
    EXPECT_EQ(ini.value(QStringLiteral("ComPort/StopBits")).toString(), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("ComPort/DataBits")).toString(), QStringLiteral("8"));
    // The row says "NENHUM", but the file keeps its own English words for parity and flow control.
    EXPECT_EQ(ini.value(QStringLiteral("ComPort/Parity")).toString(), QStringLiteral("None"));
    EXPECT_EQ(ini.value(QStringLiteral("ComPort/FlowControl")).toString(), QStringLiteral("None"));
    EXPECT_EQ(ini.value(QStringLiteral("ComPortRFID/Port")).toString(), rfid.leitor().toUpper());
    EXPECT_EQ(ini.value(QStringLiteral("ComPortRFID/BaudRate")).toString(), QStringLiteral("19200"));

    // Shown again (a modeless window): the readers open again.
    leitores.aoMostrar(*db, 1, kEstacao);
    // Lamps lit again show that closing leaves the object fit for another aoMostrar with the same
    // row.
    EXPECT_TRUE(ComLed1.acesa());
    EXPECT_TRUE(ComLedRFID.acesa());
    leitores.aoFechar();
}

TEST_F(PerifLeitores, QuaisLeitoresAbrem) {
    struct Caso {
        const char* nome;
        QString tipo1;
        QString tipo2;
        int ativa2;
        int semPorta;
        bool abre1;
        bool abre2;
    };
    const QString S = QStringLiteral("S");
    // Reader 1 opens when its type is "S" and the terminal has a serial port. Reader 2 needs the
    // same and its active flag at exactly 1: the value 2 counts as inactive.
    const QList<Caso> casos{
        {"os dois seriais", S, S, 1, 0, true, true},
        {"terminal sem porta serial", S, S, 1, 1, false, false},
        {"leitor 2 desativado", S, S, 0, 0, true, false},
        {"leitor 2 ativo com outro valor", S, S, 2, 0, true, false},
        {"leitor 1 de teclado", QStringLiteral("L"), S, 1, 0, false, true},
        {"leitor 2 nao serial", S, QStringLiteral("L"), 1, 0, true, false},
    };
    for (const Caso& c : casos) {
        gravarLinha(c.tipo1, c.tipo2, c.ativa2, c.semPorta, codBar.leitor(), rfid.leitor());
        leitores.aoMostrar(*db, 1, kEstacao);
        EXPECT_EQ(leitores.ComPort().aberta(), c.abre1) << c.nome;
        EXPECT_EQ(leitores.ComPortRFID().aberta(), c.abre2) << c.nome;
        // Depends on the flag alone: in the case without serial ports it is true although the port
        // stays closed.
        EXPECT_EQ(leitores.leitor2Ativo(), c.ativa2 == 1) << c.nome;
        // Closes within the loop, so that the next case starts with both ports shut and cannot
        // pass on a port left open by this one.
        leitores.aoFechar();
        EXPECT_FALSE(leitores.ComPort().aberta()) << c.nome;
        EXPECT_FALSE(leitores.ComPortRFID().aberta()) << c.nome;
    }
    EXPECT_TRUE(dialogos.pedidos().isEmpty());

    // A workstation without a row opens nothing and hides the RFID elements.
    QFile::remove(portIni());
    banco.admin(QStringLiteral("DELETE FROM korim_pcp.parametro_balanca"));
    leitores.aoMostrar(*db, 1, kEstacao);
    EXPECT_FALSE(leitores.parametroPeriferico().Parametrizado);
    EXPECT_FALSE(leitores.ComPort().aberta());
    EXPECT_FALSE(leitores.ComPortRFID().aberta());
    EXPECT_FALSE(leitores.leitor2Ativo());
    leitores.aoFechar();
    // The file left by the cases above was removed before this step, so its absence shows that
    // closing writes nothing when no port was opened.
    EXPECT_FALSE(QFile::exists(portIni()));
}

TEST_F(PerifLeitores, PortaConfiguradaQueNaoExisteAvisaEAEstacaoSegue) {
    // A name inside the temporary directory that nothing creates, so opening it must fail on
    // whatever machine runs the test.
    const QString sumida = trabalho.filePath(QStringLiteral("ttyUSB9"));
    gravarLinha(QStringLiteral("S"), QStringLiteral("S"), 1, 0, sumida, rfid.leitor());
    leitores.aoMostrar(*db, 1, kEstacao);
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    EXPECT_EQ(dialogos.pedidos().first().titulo, QStringLiteral(".:: Advertência ::."));
    // toLower().toUpper() repeats the way of the path: stored in lower case by gravarLinha, shown
    // in upper case by the message.
    EXPECT_EQ(dialogos.pedidos().first().texto, QStringLiteral("Porta de Comunicação parametrizada \"") +
                                                    sumida.toLower().toUpper() +
                                                    QStringLiteral("\" não existe ou está indisponível."));
    EXPECT_FALSE(ComLed1.acesa());
    // One missing port must not keep the other from opening, and its readings must still arrive.
    EXPECT_TRUE(ComLedRFID.acesa());
    rfid.escrever("TAG1\r\n");
    ASSERT_TRUE(esperarAte([&] { return tags.size() == 1; }));
    EXPECT_EQ(tags.first(), QStringLiteral("TAG1"));
    leitores.aoFechar();
    QSettings ini(portIni(), QSettings::IniFormat);
    // Just the port that opened is saved; the missing one leaves no group behind.
    EXPECT_FALSE(ini.childGroups().contains(QStringLiteral("ComPort")));
    EXPECT_TRUE(ini.childGroups().contains(QStringLiteral("ComPortRFID")));
}

TEST_F(PerifLeitores, BotoesDeConfiguracaoDasPortas) {
    // "Leitor CodBar": the operator picks the port and a rate in the settings dialog.
    QString taxaMostrada;
    // The script must be set before the click, which waits for the dialog to end. The cast to a
    // reference throws if some other dialog appears.
    dialogos.responderExecutar([&](QDialog& d) {
        auto& dialogo = dynamic_cast<DialogoPortaSerial&>(d);
        // Read before the script changes the box, so it holds the rate the dialog offered. No row
        // was loaded in this test, so 9600 is the port's own default.
        taxaMostrada = dialogo.cbTaxa->currentText();
        dialogo.cbPorta->setCurrentText(codBar.leitor());
        dialogo.cbTaxa->setCurrentIndex(dialogo.cbTaxa->findText(QStringLiteral("19200")));
        dialogo.cbParidade->setCurrentIndex(dialogo.cbParidade->findText(QStringLiteral("Par")));
        return int(QDialog::Accepted);
    });
    leitores.B_PortaClick();
    EXPECT_EQ(taxaMostrada, QStringLiteral("9600"));
    ASSERT_TRUE(ComLed1.acesa());
    {
        QSettings ini(portIni(), QSettings::IniFormat);
        // A port picked in the dialog is saved as picked, without the upper case given to one from
        // the row. The file is written at once, without waiting for aoFechar.
        EXPECT_EQ(ini.value(QStringLiteral("ComPort/Port")).toString(), codBar.leitor());
        EXPECT_EQ(ini.value(QStringLiteral("ComPort/BaudRate")).toString(), QStringLiteral("19200"));
        EXPECT_EQ(ini.value(QStringLiteral("ComPort/Parity")).toString(), QStringLiteral("Even"));
    }
    // Without start and end texts every arrival is one read.
    codBar.escrever("BC123");
    ASSERT_TRUE(esperarAte([&] { return barras.size() == 1; }));
    EXPECT_EQ(barras.first(), QStringLiteral("BC123"));

    // Cancelled: the port opens again as it was, the file keeps the same settings.
    dialogos.responderExecutar([](QDialog&) { return int(QDialog::Rejected); });
    leitores.B_PortaClick();
    EXPECT_TRUE(ComLed1.acesa());
    // The cancelled dialog must leave the rate chosen the first time, 19200, and not fall back to
    // 9600.
    EXPECT_EQ(leitores.ComPort().configuracao().taxa, 19200);
    EXPECT_EQ(leitores.ComPort().configuracao().porta, codBar.leitor());

    // "Leitor RFID" on a port that cannot be opened: no message, the lamp stays dark.
    dialogos.responderExecutar([](QDialog& d) {
        dynamic_cast<DialogoPortaSerial&>(d).cbPorta->setCurrentText(QStringLiteral("COM3"));
        return int(QDialog::Accepted);
    });
    leitores.btnLeitorRFIDClick();
    EXPECT_FALSE(ComLedRFID.acesa());
    EXPECT_EQ(dialogos.pedidos(DialogosRoteirizados::Tipo::mensagem).size(), 0);
    QSettings ini(portIni(), QSettings::IniFormat);
    // The choice is saved although the port did not open, unlike a port from the row, which is
    // left out of the file when it fails.
    EXPECT_EQ(ini.value(QStringLiteral("ComPortRFID/Port")).toString(), QStringLiteral("COM3"));
    // Zero means that no dialog came up without a script waiting for it.
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}
