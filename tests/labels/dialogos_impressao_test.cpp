// The printer port dialogs, the reprint choice and the graphics port file.
#include "framework/dialogos_roteirizados.h"
#include "labels/codificacao_texto.h"
#include "labels/porta_graficos.h"
#include "labels/tf_impressora.h"
#include "labels/tf_impressora_couro.h"
#include "labels/tf_porta_impressao7.h"
#include "labels/tf_selecionar_etiqueta.h"
#include "module/erro.h"
#include "tests/labels/pasta_atual.h"
#include "tests/support/variavel_ambiente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

// Texts in list order, so one comparison covers both the names and their positions.
QStringList itens(const QComboBox* combo) {
    QStringList r;
    for (int i = 0; i < combo->count(); ++i)
        r << combo->itemText(i);
    return r;
}

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Opening a file does not create its folder, hence mkpath first. The bytes are on disk once f is
// destroyed at the end. A failed ASSERT leaves this helper only; the calling test goes on with the
// failure recorded.
void grava(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(DialogosImpressora, PortasOferecidasEPortaAtual) {
    DialogosRoteirizados dialogos;
    TF_Impressora impressora(dialogos);
    TF_ImpressoraCouro couro(dialogos);
    const QStringList oito = {QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                              QStringLiteral("LPT2"), QStringLiteral("LPT3"),  QStringLiteral("COM1"),
                              QStringLiteral("COM2"), QStringLiteral("COM3")};
    EXPECT_EQ(impressora.windowTitle(), QStringLiteral("Configurações de Impressão"));
    EXPECT_EQ(couro.windowTitle(), QStringLiteral("Configurações de Impressão"));
    // The names come first, in their order; the workstation's own ports follow them.
    for (QComboBox* combo :
         {impressora.cbPortaImpressao, couro.cbPortaImpressao, couro.cbPortaImpressaoEtqCouro}) {
        EXPECT_EQ(itens(combo).mid(0, 8), oito);
        // What follows the eight names depends on the workstation, so it is compared with what
        // portasOferecidas() gives for the same names instead of a fixed list.
        EXPECT_EQ(itens(combo).mid(8), portasOferecidas(oito).mid(8));
        // Without free typing, a port outside the list cannot be shown, which is why such ports
        // end at index -1 below.
        EXPECT_FALSE(combo->isEditable());
    }

    struct Caso {
        QString porta;
        int indice;
        QString texto;
    };
    // Case matters: "tsprn" is not the current printer's name.
    for (const Caso& c : {Caso{QStringLiteral("LPT2"), 3, QStringLiteral("LPT2")},
                          Caso{QStringLiteral("tsprn"), -1, QString()},
                          Caso{QStringLiteral("\\\\servidor\\zebra"), -1, QString()}}) {
        // The same combo is filled again for each case. LPT2 comes first and is selected at index
        // 3, after PRN, TSPRN and LPT1, so the unknown ports that follow also show that an earlier
        // selection does not stay.
        preencherPortas(impressora.cbPortaImpressao, c.porta);
        EXPECT_EQ(impressora.cbPortaImpressao->currentIndex(), c.indice) << c.porta.toStdString();
        EXPECT_EQ(impressora.cbPortaImpressao->currentText(), c.texto);
    }
}

TEST(DialogosImpressora, OkFechaComResultadoOkESairSemEle) {
    DialogosRoteirizados dialogos;
    {
        TF_Impressora dialogo(dialogos);
        // The scripted answer returns the opposite of the expected result, so Accepted can only
        // come from the click on btnOk. The other dialogs here are checked the same way.
        dialogos.responderExecutar([](QDialog& d) {
            dynamic_cast<TF_Impressora&>(d).btnOk->click();
            return QDialog::Rejected;
        });
        EXPECT_EQ(dialogos.executar(dialogo), QDialog::Accepted);
        // Shown again, the result starts from none.
        dialogo.setResult(QDialog::Accepted);
        // The stale Accepted set just before makes the reset visible: 0 is the value of
        // QDialog::Rejected.
        dialogo.show();
        EXPECT_EQ(dialogo.result(), 0);
        dialogo.close();
    }
    {
        TF_ImpressoraCouro dialogo(dialogos);
        // Reversed here: the script says Accepted, and the click on B_Sair has to win with
        // Rejected.
        dialogos.responderExecutar([](QDialog& d) {
            dynamic_cast<TF_ImpressoraCouro&>(d).B_Sair->click();
            return QDialog::Accepted;
        });
        EXPECT_EQ(dialogos.executar(dialogo), QDialog::Rejected);
    }
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}

TEST(DialogosImpressora, EscolhaDaReimpressaoComecaPelaIdentificacao) {
    DialogosRoteirizados dialogos;
    TF_PontoControleRastreabilidade1SelecionarEtiqueta dialogo(dialogos);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Selecionar a Etiqueta para Reimpressão"));
    EXPECT_EQ(dialogo.chkEtiquetaIdentificacao->text(), QStringLiteral("Etiqueta Identificação"));
    EXPECT_EQ(dialogo.chkEtiquetaCouro->text(), QStringLiteral("Etiqueta Couro"));
    // Read before the dialog is run, so this starting choice is already made by its constructor.
    EXPECT_TRUE(dialogo.chkEtiquetaIdentificacao->isChecked());
    EXPECT_FALSE(dialogo.chkEtiquetaCouro->isChecked());
    dialogos.responderExecutar([](QDialog& d) {
        auto& escolha = dynamic_cast<TF_PontoControleRastreabilidade1SelecionarEtiqueta&>(d);
        escolha.chkEtiquetaCouro->setChecked(true);
        escolha.btnOk->click();
        return QDialog::Rejected;
    });
    EXPECT_EQ(dialogos.executar(dialogo), QDialog::Accepted);
}

// Member order matters. The folder is created first because the next two members take its path,
// and it is destroyed last, so it outlives them both.
class PortaGraficos : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    PastaAtual atual{pasta.path()};
    VariavelAmbiente trabalho{"KORIM_WORK_DIR", pasta.path().toLocal8Bit()};
    DialogosRoteirizados dialogos;

    // Put together from the temporary folder and not from arquivoPortaGraficos(), so that the
    // function's own answer can be checked against it.
    QString ini() const { return pasta.filePath(QStringLiteral("graficos/PORT.INI")); }
};

TEST_F(PortaGraficos, ArquivoDaPastaDeTrabalho) {
    // Apart from the reader settings file of the same name in the work folder, not in the current one.
    EXPECT_EQ(arquivoPortaGraficos(), QDir(pasta.path()).filePath(QStringLiteral("graficos/PORT.INI")));
    // No file gives no value at all, unlike a file holding just "[PORTA]", which gives an empty
    // port in the cases below.
    EXPECT_FALSE(lerPortaGraficos().has_value());
    // Its folder is made by the first save.
    gravarPortaGraficos(QStringLiteral("LPT3"));
    // The save writes the tag, one space and the port, with no line end.
    EXPECT_EQ(ler(ini()), QByteArray("[PORTA] LPT3"));

    struct Caso {
        QByteArray conteudo;
        QString porta;
    };
    // From the eighth character on, trimmed; only the first line counts; ANSI text.
    const Caso casos[] = {
        {QByteArray("[PORTA] LPT2"), QStringLiteral("LPT2")},
        {QByteArray("[PORTA]   COM4  \r\n[PORTA] LPT1"), QStringLiteral("COM4")},
        {QByteArray("[PORTA] Impressora Exp\xe9"
                    "dio"),
         QStringLiteral("Impressora Expédio")},
        {QByteArray("[PORTA]"), QString()},
    };
    // Each case replaces the whole file. In the second, the seven characters of the tag are
    // skipped, "   COM4  " is left of the first line and trimming gives COM4; the LPT1 on the next
    // line is ignored.
    for (const Caso& c : casos) {
        grava(ini(), c.conteudo);
        // Reading the value of an empty optional is undefined, so the test stops here if there is
        // none.
        ASSERT_TRUE(lerPortaGraficos().has_value());
        EXPECT_EQ(*lerPortaGraficos(), c.porta) << c.conteudo.toStdString();
    }

    // A share name is stored as given, backslashes included, with é as the one ANSI byte \xe9. The
    // expected literal is split after it because the d that follows is a hexadecimal digit and
    // would be read as part of the escape.
    gravarPortaGraficos(QStringLiteral("\\\\servidor\\Expédio"));
    EXPECT_EQ(ler(ini()), QByteArray("[PORTA] \\\\servidor\\Exp\xe9"
                                     "dio"));
}

TEST_F(PortaGraficos, DialogoMostraEGravaAPorta) {
    // Has to be there before the dialog runs, since the port is read when it is shown.
    grava(ini(), QByteArray("[PORTA] LPT2"));
    TF_PortaImpressao7 dialogo(dialogos);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Porta Impressão"));
    // Unlike the port lists of the other two dialogs, this one accepts a typed name.
    EXPECT_TRUE(dialogo.ComboBox1->isEditable());
    // Ten names here, with LPT4 and COM4 besides the eight of the other dialogs. Only these are
    // compared, as the workstation's own ports may follow.
    EXPECT_EQ(itens(dialogo.ComboBox1).mid(0, 10),
              (QStringList{QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                           QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"),
                           QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                           QStringLiteral("COM4")}));
    // Runs while the dialog is being executed, so the first check sees the port loaded from the
    // file. The new port reaches the file through the click on B_OK.
    dialogos.responderExecutar([](QDialog& d) {
        auto& porta = dynamic_cast<TF_PortaImpressao7&>(d);
        EXPECT_EQ(porta.ComboBox1->currentText(), QStringLiteral("LPT2"));
        porta.ComboBox1->setCurrentText(QStringLiteral("COM4"));
        porta.B_OK->click();
        return QDialog::Rejected;
    });
    EXPECT_EQ(dialogos.executar(dialogo), QDialog::Accepted);
    EXPECT_EQ(ler(ini()), QByteArray("[PORTA] COM4"));
    EXPECT_TRUE(dialogos.textosMostrados().isEmpty());
}

TEST_F(PortaGraficos, SemPortaORecusaEFicaAberto) {
    TF_PortaImpressao7 dialogo(dialogos);
    // Shown without being executed, so the test keeps control and can see that the dialog is still
    // open after the click.
    dialogo.show();
    EXPECT_TRUE(dialogo.ComboBox1->currentText().isEmpty());
    dialogo.B_OK->click();
    EXPECT_TRUE(dialogo.isVisible());
    // Stops the test if there is no message, because at(0) needs one.
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    EXPECT_EQ(dialogos.pedidos().at(0).tipoMensagem, TipoMensagem::erro);
    EXPECT_EQ(dialogos.pedidos().at(0).texto, QStringLiteral("A porta de impressão não foi selecionada!"));
    // The refusal comes before any save: the file has not been created.
    EXPECT_EQ(ler(ini()), QByteArray("<ausente>"));
    dialogo.close();
}

TEST_F(PortaGraficos, ArquivoQueNaoSeGravaMostraOErroEFicaAberto) {
    // A folder where the file should be: it can neither be deleted as a file nor written.
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("graficos/PORT.INI")));
    TF_PortaImpressao7 dialogo(dialogos);
    dialogo.show();
    // The show step could not read it either.
    EXPECT_EQ(dialogos.pedidos().size(), 1);
    // Drops the message of the show step, so the single one counted below belongs to the click on
    // B_OK.
    dialogos.limpar();
    // With no port chosen, the click would be refused for that reason and never get as far as the
    // save.
    dialogo.ComboBox1->setCurrentText(QStringLiteral("LPT1"));
    dialogo.B_OK->click();
    EXPECT_TRUE(dialogo.isVisible());
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    EXPECT_EQ(dialogos.pedidos().at(0).tipoMensagem, TipoMensagem::erro);
    // Only the presence of a text is checked, not its wording.
    EXPECT_FALSE(dialogos.pedidos().at(0).texto.isEmpty());
    dialogo.close();
}
