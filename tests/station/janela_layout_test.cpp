/*
 * Checks how the station window arranges itself from what the database holds: height, panel
 * widths, captions, toolbar order and the age legend. Each test writes its rows, opens the window
 * and compares its widgets with the expected layout. Between cases the window is closed and the
 * rows are changed, so the next abre() lays out a new window from the new values. A window left
 * open at the end of a test is closed by the fixture's TearDown.
 */
#include "module/nome_estacao.h"
#include "peripherals/lampada_porta.h"
#include "tests/station/janela_estacao.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

// Adds a reading of the toolbar to the window fixture; it needs an open window, as it goes through
// janela.
class LayoutEstacao : public JanelaEstacao {
protected:
    QStringList botoesVisiveis() const {
        QStringList nomes;
        // The names follow the order of the toolbar's actions, so comparing the list checks the
        // order as well as the presence of the buttons.
        for (QAction* a : janela->ToolBar1->actions()) {
            if (!a->isVisible())
                continue;
            QWidget* w = janela->ToolBar1->widgetForAction(a);
            // An action whose widget is missing or unnamed is listed under the action's own name,
            // so that it still has a place in the list.
            nomes << (w && !w->objectName().isEmpty() ? w->objectName() : a->objectName());
        }
        return nomes;
    }
};

TEST_F(LayoutEstacao, AlturaPelaTipificacaoEQualidade) {
    struct Caso {
        QString valor;
        int altura;
        bool painel;
    };
    // Value 1 shows the panel and makes the window 78 pixels taller (742 against 664); NULL must
    // give the same layout as 0.
    for (const Caso& c : {Caso{QStringLiteral("1"), 742, true}, Caso{QStringLiteral("0"), 664, false},
                          Caso{QStringLiteral("NULL"), 664, false}}) {
        // The previous case's row is removed first, so that only this case's value can decide the
        // layout.
        banco.admin(QStringLiteral("DELETE FROM korim_pec.parametros"));
        parametros(QStringLiteral("nao_altera_classif_ponto_ant = ") + c.valor);
        abre();
        EXPECT_EQ(janela->height(), c.altura) << c.valor.toStdString();
        EXPECT_EQ(janela->pnlTipificacaoQualidade->isVisible(), c.painel);
        fecha();
    }
}

TEST_F(LayoutEstacao, FaixaDeGeneroECarimbo) {
    parametros();
    abre();
    // These widths are the base of the expected sums below, so they must come from a window in
    // which neither the genus nor the stamp has been stretched.
    const int larguraCarimbo = janela->pnlCarimboContainer->width();
    const int larguraGenero = janela->pnlGeneroContainer->width();
    const int generoPainel = janela->pnlEdtGenero->width();
    const int carimboPainel = janela->pnlEdtCarimbo->width();
    const int carimboCaixa = janela->dblkCarimbo->width();
    fecha();

    struct Caso {
        QString genero, carimbo;
        bool faixa, generoVisivel, carimboVisivel;
    };
    // The strip is expected when at least one of the two parameters is 1, and each container
    // follows its own parameter; NULL counts as 0.
    const Caso casos[] = {
        {QStringLiteral("1"), QStringLiteral("1"), true, true, true},
        {QStringLiteral("1"), QStringLiteral("0"), true, true, false},
        {QStringLiteral("0"), QStringLiteral("1"), true, false, true},
        {QStringLiteral("0"), QStringLiteral("0"), false, false, false},
        {QStringLiteral("NULL"), QStringLiteral("NULL"), false, false, false},
    };
    for (const Caso& c : casos) {
        banco.admin(QStringLiteral("DELETE FROM korim_pec.parametros"));
        parametros(QStringLiteral("informa_genero_primeiro_ponto = %1, informar_veiculo_ponto1 = %2")
                       .arg(c.genero, c.carimbo));
        abre();
        // Names the failing case in the output, for example "1/0" for genus without stamp.
        const std::string caso = (c.genero + u'/' + c.carimbo).toStdString();
        EXPECT_EQ(janela->pnlGeneroCarimbo->isVisible(), c.faixa) << caso;
        EXPECT_EQ(janela->pnlGeneroContainer->isVisible(), c.generoVisivel) << caso;
        EXPECT_EQ(janela->pnlCarimboContainer->isVisible(), c.carimboVisivel) << caso;
        if (c.generoVisivel && !c.carimboVisivel) {
            // The genus field takes the stamp's room.
            EXPECT_EQ(janela->pnlEdtGenero->width(), generoPainel + larguraCarimbo);
            // The container grows 10 pixels more than the field: with a stamp container of 200,
            // the field gains 200 and the container 210.
            EXPECT_EQ(janela->pnlGeneroContainer->width(), larguraGenero + larguraCarimbo + 10);
        }
        if (!c.generoVisivel && c.carimboVisivel) {
            // The stamp moves under the breed and takes the genus's room.
            EXPECT_EQ(janela->pnlCarimboContainer->x(), 0);
            EXPECT_EQ(janela->pnlAtalhoCarimbo->x(), janela->pnlAtalhoRaca->x());
            EXPECT_EQ(janela->pnlEdtCarimbo->x(), janela->pnlEdtRaca->x());
            // The panel and the combo box grow by different amounts: with a genus container of
            // 200, the panel gains 203 and the box 193.
            EXPECT_EQ(janela->pnlEdtCarimbo->width(), carimboPainel + larguraGenero + 3);
            EXPECT_EQ(janela->dblkCarimbo->width(), carimboCaixa + larguraGenero - 7);
        }
        // A second show starts again from the designed sizes.
        const int antes = janela->pnlEdtGenero->width();
        // Showing the same window again repeats the layout; if the stretching were added to the
        // current width, the genus field would grow at each show.
        janela->hide();
        janela->show();
        EXPECT_EQ(janela->pnlEdtGenero->width(), antes) << caso;
        fecha();
    }
}

TEST_F(LayoutEstacao, SemLeitorRFIDOCrachaOcupaOEspaco) {
    parametros();
    abre();
    EXPECT_FALSE(janela->pnlIdentificadorRFID->isVisible());
    EXPECT_FALSE(janela->btnLeitorRFID->isVisible());
    EXPECT_FALSE(janela->ComLedRFID->isVisible());
    // Measured without the reader, to be compared with the same panels once the reader is active.
    const int semRFID = janela->pnlEdtCracha->width();
    const int avisoSemRFID = janela->pnlAvisoPontoCracha->width();
    fecha();

    // Reader 2 active (not serial, so no port is opened).
    banco.admin(
        QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, ativa_leitor_2, "
                       "tipo_leitor_2) VALUES ('%1', 1, 1, 'T')")
            .arg(NomeEstacao()));
    // The parameter row written at the start is still there, so the reader row is the only change
    // between the two windows.
    abre();
    EXPECT_TRUE(janela->pnlIdentificadorRFID->isVisible());
    EXPECT_TRUE(janela->btnLeitorRFID->isVisible());
    EXPECT_TRUE(janela->btnLeitorRFID->isEnabled());
    EXPECT_TRUE(janela->ComLedRFID->isVisible());
    // The RFID controls cost the badge panel 128 pixels: if it is 400 wide without the reader, it
    // must be 272 with it. The notice panel shrinks by the same amount.
    EXPECT_EQ(semRFID, janela->pnlEdtCracha->width() + 128);
    EXPECT_EQ(avisoSemRFID, janela->pnlAvisoPontoCracha->width() + 128);
}

TEST_F(LayoutEstacao, CrachaOuEtiquetaEBotaoImpressora) {
    struct Caso {
        QString atribuicoes;
        QString topo, tecla;
        bool impressora;
    };
    // The printer button needs both method 'E' and reading point 1: the last two cases differ only
    // in the point, and only the first of them shows it. Method 'E' also leaves the shortcut
    // caption empty, where 'C' shows F4.
    const Caso casos[] = {
        {QStringLiteral("metodo_identifica_animal_abate = 'C', ponto_leitura_cracha_rastreab = 1"),
         QStringLiteral("Crachá"), QStringLiteral("F4"), false},
        {QStringLiteral("metodo_identifica_animal_abate = 'E', ponto_leitura_cracha_rastreab = 1"),
         QStringLiteral("Etiqueta"), QString(), true},
        {QStringLiteral("metodo_identifica_animal_abate = 'E', ponto_leitura_cracha_rastreab = 2"),
         QStringLiteral("Etiqueta"), QString(), false},
    };
    for (const Caso& c : casos) {
        banco.admin(QStringLiteral("DELETE FROM korim_pec.parametros"));
        parametros(c.atribuicoes);
        abre();
        EXPECT_EQ(janela->lblTopoCracha->text(), c.topo) << c.atribuicoes.toStdString();
        EXPECT_EQ(janela->lblAtalhoCracha->text(), c.tecla);
        EXPECT_EQ(janela->B_Impressora->isVisible(), c.impressora);
        fecha();
    }
}

TEST_F(LayoutEstacao, BarraEmpacotadaPorTag) {
    // Method 'E' at point 1 is the combination that shows B_Impressora, which the expected list
    // includes.
    parametros(QStringLiteral("metodo_identifica_animal_abate = 'E', ponto_leitura_cracha_rastreab = 1"));
    abre();
    // Tag order among the visible ones; the second control of a Tag keeps its place after them.
    EXPECT_EQ(botoesVisiveis(), (QStringList{QStringLiteral("B_Sair"), QStringLiteral("Template_Separator1"),
                                             QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2"),
                                             QStringLiteral("B_UltimaEtiqueta"),
                                             QStringLiteral("B_Impressora"), QStringLiteral("B_CarregarGRF"),
                                             QStringLiteral("ComLed1"), QStringLiteral("ToolButton1")}));
    // The ampersand is part of the text Qt returns; it marks S as the button's mnemonic.
    EXPECT_EQ(janela->B_Sair->text(), QStringLiteral("&Sair"));
}

TEST_F(LayoutEstacao, LegendaDasIdades) {
    // Age 2 is inserted before age 1, so the expected legend also proves that the lines are sorted
    // and not left in insertion order.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.idade (id_idade, codigo_idade, descricao, meses_inicio, meses_fim) "
        "VALUES (2, '2', '13 a 24 meses', 13, 24), (1, '1', 'até 12 meses', 0, 12)"));
    parametros();
    abre();
    EXPECT_EQ(janela->mmLegendaIdade->toPlainText(), QStringLiteral("1 - até 12 meses\n2 - 13 a 24 meses"));
    fecha();
    // Without rights on the table the legend stays empty, and nothing is reported.
    banco.admin(QStringLiteral("REVOKE SELECT ON korim_pec.idade FROM korim_user"));
    // A new window is opened after the right is withdrawn, so its legend starts empty and cannot
    // keep the earlier text.
    abre();
    EXPECT_TRUE(janela->mmLegendaIdade->toPlainText().isEmpty());
    // The script records the dialogs the window asks for, so an empty list means that neither
    // opening raised one.
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
    // The failed read must not cut the layout short: the window still reaches 664, the height
    // without the classification panel.
    EXPECT_EQ(janela->height(), 664);
}
