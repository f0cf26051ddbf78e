/*
 * Exercises the window base class through a small descendant with three edits and a grid that logs
 * the keys its handler receives. For each window test the fixture builds, shows and activates a
 * new window over scripted dialogs; the tests then send keys or trigger commands and check focus,
 * field contents and whether the window stayed open. The filter commands depend on order: the
 * panel must be in the client area before FormCreate connects the menu actions to its buttons. The
 * last test needs no window, as it sets flags on provider fields through static calls and compares
 * the UPDATE text they lead to.
 */
#include "framework/bipe.h"
#include "framework/dialogos_roteirizados.h"
#include "framework/painel_filtro.h"
#include "framework/single_form7.h"
#include "module/erro.h"

#include "tests/framework/impressao_qt.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace korim;

namespace {

// A window of the module as a descendant builds it: three edits and a grid in the client area.
class JanelaTeste : public TCF_Single_Form7 {
public:
    explicit JanelaTeste(Dialogos& d) : TCF_Single_Form7(d) {
        auto* layout = new QVBoxLayout(AreaCliente);
        // Creation order is the tab order in Qt, so edt1, edt2, edt3 and then the grid is the path
        // the Enter test follows. Looping over addresses lets each new edit be stored in its
        // member.
        for (QLineEdit** e : {&edt1, &edt2, &edt3}) {
            *e = new QLineEdit(AreaCliente);
            layout->addWidget(*e);
        }
        edt1->setObjectName(QStringLiteral("edt1"));
        edt2->setObjectName(QStringLiteral("edt2"));
        edt3->setObjectName(QStringLiteral("edt3"));
        modelo.setColumnCount(3);
        modelo.setRowCount(2);
        grade = new QTableView(AreaCliente);
        grade->setModel(&modelo);
        layout->addWidget(grade);
    }

    // Logs the key before anything else, so consumed keys show up in the list too. Setting key to
    // 0 marks it as consumed, and the base handler still runs with that 0.
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override {
        teclasVistas.append(key);
        if (consumirF5 && key == Qt::Key_F5)
            key = 0;
        TCF_Single_Form7::FormKeyDown(sender, key, shift);
    }

    QLineEdit* edt1 = nullptr;
    QLineEdit* edt2 = nullptr;
    QLineEdit* edt3 = nullptr;
    QTableView* grade = nullptr;
    QStandardItemModel modelo;
    QList<int> teclasVistas;
    bool consumirF5 = false;
};

class FormulariosBase : public ::testing::Test {
protected:
    void SetUp() override {
        janela = std::make_unique<JanelaTeste>(dialogos);
        janela->show();
        // Qt reports a focus widget only for an active window, so the tests cannot start before
        // activation. A failed assertion here keeps the test body from running.
        QApplication::setActiveWindow(janela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    void focar(QWidget* w) {
        w->setFocus();
        // Confirms the starting point, so that a later focus check measures the effect of the key
        // and not a failed setFocus.
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    // Declared before the window, which is built on a reference to it; members are destroyed in
    // reverse order, so the window goes first.
    DialogosRoteirizados dialogos;
    std::unique_ptr<JanelaTeste> janela;
};

TEST_F(FormulariosBase, EnterNumCampoVaiAoProximoEmOrdemDeTabulacaoSemBipe) {
    ContadorBipes bipes;
    QString recebido;
    // Set only if the edit itself handles Enter, so an empty text later proves the window took the
    // key first.
    QObject::connect(janela->edt1, &QLineEdit::returnPressed, [&] { recebido = QStringLiteral("edt1"); });
    focar(janela->edt1);
    QTest::keyClick(janela->edt1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), janela->edt2);
    // The keypad Enter is a different key code from Return and must move the focus in the same
    // way.
    QTest::keyClick(janela->edt2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), janela->edt3);
    // Consumed: the edit never sees it, and the window is not closed by it.
    EXPECT_TRUE(recebido.isEmpty());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(bipes.total(), 0);

    // Other characters reach the field unchanged.
    QTest::keyClicks(janela->edt3, QStringLiteral("ab1"));
    EXPECT_EQ(janela->edt3->text(), QStringLiteral("ab1"));
}

TEST_F(FormulariosBase, EnterNaGradeAvancaColunaDandoAVolta) {
    focar(janela->grade);
    // Starting in the second row shows that the row is kept: Enter goes through columns 0, 1, 2
    // and back to 0, with the row still 1.
    janela->grade->setCurrentIndex(janela->modelo.index(1, 0));
    QTest::keyClick(janela->grade, Qt::Key_Return);
    EXPECT_EQ(janela->grade->currentIndex(), janela->modelo.index(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), janela->grade);
    QTest::keyClick(janela->grade, Qt::Key_Return);
    EXPECT_EQ(janela->grade->currentIndex(), janela->modelo.index(1, 2));
    QTest::keyClick(janela->grade, Qt::Key_Return);
    EXPECT_EQ(janela->grade->currentIndex(), janela->modelo.index(1, 0));

    // A hidden column is stepped over.
    janela->grade->setColumnHidden(1, true);
    QTest::keyClick(janela->grade, Qt::Key_Return);
    EXPECT_EQ(janela->grade->currentIndex(), janela->modelo.index(1, 2));
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(FormulariosBase, PreVisualizacaoDesligadaDeixaATeclaComOCampo) {
    focar(janela->edt1);
    bool retorno = false;
    QObject::connect(janela->edt1, &QLineEdit::returnPressed, [&] { retorno = true; });
    // With the preview off the window's handler is bypassed: Return reaches the edit and fires
    // returnPressed, focus stays put and no key is logged.
    janela->setKeyPreview(false);
    QTest::keyClick(janela->edt1, Qt::Key_Return);
    QTest::keyClick(janela->edt1, Qt::Key_F7);
    EXPECT_TRUE(retorno);
    EXPECT_EQ(QApplication::focusWidget(), janela->edt1);
    EXPECT_TRUE(janela->teclasVistas.isEmpty());
    EXPECT_TRUE(janela->isVisible()); // Enter left over does not close the window either

    // The same F7 is sent again with the preview on, so the single logged entry comes from that
    // switch alone.
    janela->setKeyPreview(true);
    QTest::keyClick(janela->edt1, Qt::Key_F7);
    EXPECT_EQ(janela->teclasVistas, QList<int>{Qt::Key_F7});
}

TEST_F(FormulariosBase, TeclaConsumidaPelaJanelaNaoChegaAoCampoEEscNaoFecha) {
    focar(janela->edt1);
    janela->consumirF5 = true;
    QTest::keyClick(janela->edt1, Qt::Key_F5);
    // A plain QDialog rejects itself on Escape; this window has to log the key and stay open.
    QTest::keyClick(janela->edt1, Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    // Each key is seen once, even when the field lets it climb to its parents.
    EXPECT_EQ(janela->teclasVistas, (QList<int>{Qt::Key_F5, Qt::Key_Escape}));
}

TEST_F(FormulariosBase, SemPainelDeFiltroF9EF10FicamComAJanela) {
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("<coloque um título aqui>"));
    // With no filter panel in the window there is nothing to locate, and both actions are hidden.
    // A hidden action does not answer to its shortcut, so F9 and F10 arrive at the key handler and
    // disparos stays 0.
    EXPECT_FALSE(janela->LocalizaFiltro());
    EXPECT_FALSE(janela->Localizar->isVisible());
    EXPECT_FALSE(janela->LimparFiltro->isVisible());
    EXPECT_EQ(janela->Localizar->shortcut(), QKeySequence(Qt::Key_F9));
    int disparos = 0;
    QObject::connect(janela->Localizar, &QAction::triggered, [&] { ++disparos; });
    QObject::connect(janela->LimparFiltro, &QAction::triggered, [&] { ++disparos; });
    focar(janela->edt1);
    QTest::keyClick(janela->edt1, Qt::Key_F9);
    QTest::keyClick(janela->edt1, Qt::Key_F10);
    EXPECT_EQ(disparos, 0);
    EXPECT_EQ(janela->teclasVistas, (QList<int>{Qt::Key_F9, Qt::Key_F10}));
}

TEST_F(FormulariosBase, PainelDeFiltroAssumeOsComandosDoMenu) {
    auto* painel = new PainelFiltro(janela->AreaCliente);
    janela->AreaCliente->layout()->addWidget(painel);
    // The panel was added after SetUp had already shown the window, so the creation step is run by
    // hand to pick it up and reveal the two actions.
    janela->FormCreate();
    EXPECT_TRUE(janela->Localizar->isVisible());
    EXPECT_TRUE(janela->LimparFiltro->isVisible());
    int localizar = 0;
    int limpar = 0;
    QObject::connect(painel->B_Localizar, &QToolButton::clicked, [&] { ++localizar; });
    QObject::connect(painel->B_LimparFiltro, &QToolButton::clicked, [&] { ++limpar; });
    janela->Localizar->trigger();
    janela->LimparFiltro->trigger();
    janela->FormCreate(); // running the creation step again does not double the handlers
    janela->Localizar->trigger();
    // One trigger before the second FormCreate and one after it make 2; a duplicated connection
    // would have made 3.
    EXPECT_EQ(localizar, 2);
    EXPECT_EQ(limpar, 1);
}

TEST_F(FormulariosBase, CtrlF4EBotaoSairFecham) {
    focar(janela->edt2);
    QTest::keyClick(janela->edt2, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(janela->result(), QDialog::Rejected);

    // Closing only hides the window, which the fixture still owns, so the same object can be shown
    // again to try the button.
    janela->show();
    janela->B_Sair->click();
    EXPECT_FALSE(janela->isVisible());
}

TEST(CamposProvedor, FlagsDeCampoEChave) {
    CamposProvedor campos(QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("COD"),
                                      QStringLiteral("OBS")});
    // Set beforehand to show that SetFlagField clears the required mark when the new flags do not
    // ask for it. The name is given in lower case, so the lookup must ignore case.
    campos.campo(QStringLiteral("NOME")).obrigatorio = true;
    TCF_Global_Form7::SetFlagField(campos, {QStringLiteral("nome")}, FlagProvedor::pfInUpdate);
    EXPECT_FALSE(campos.campo(QStringLiteral("NOME")).obrigatorio);
    // An unknown field name raises Erro instead of being skipped, so a misspelt name cannot go
    // unnoticed.
    EXPECT_THROW(TCF_Global_Form7::SetFlagField(campos, {QStringLiteral("NAO_EXISTE")}, {}), Erro);

    // The key appears twice in the command: :ID carries the new value and :OLD_ID the previous
    // one, so the row is still found when the key itself changes.
    TCF_Global_Form7::SetFlagKey(campos, {QStringLiteral("ID")});
    EXPECT_EQ(
        campos.comandoUpdate(QStringLiteral("KORIM.T")),
        QStringLiteral("UPDATE KORIM.T SET \"ID\" = :ID, \"NOME\" = :NOME, \"COD\" = :COD, \"OBS\" = :OBS"
                       " WHERE \"ID\" = :OLD_ID"));
    // With two keys both stay in the where-clause, so an update reaches one row only.
    TCF_Global_Form7::SetFlagKey(campos, {QStringLiteral("ID"), QStringLiteral("COD")});
    EXPECT_TRUE(campos.campo(QStringLiteral("ID")).flags.testFlag(FlagProvedor::pfInWhere));
    EXPECT_TRUE(campos.campo(QStringLiteral("COD")).flags.testFlag(FlagProvedor::pfInKey));
    // OBS was not named as a key, so it must stay out of the where-clause.
    EXPECT_FALSE(campos.campo(QStringLiteral("OBS")).flags.testFlag(FlagProvedor::pfInWhere));
}

} // namespace
