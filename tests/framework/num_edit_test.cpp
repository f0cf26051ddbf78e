/*
 * Sends key presses and focus changes to a numeric line edit and checks its text, cursor,
 * selection and beeps, along with a function that turns text into a number. Most cases use a
 * fixture that shows a real, active window holding the edit and a plain line edit. The plain one
 * starts with the focus, so each test decides when the numeric edit is entered. The Brazilian
 * default locale is in force while the fixture lives, which is why the expected texts have a
 * decimal comma. The last test builds the framework's own window instead, to follow Enter from one
 * field to the next.
 */
#include "framework/bipe.h"
#include "framework/dialogos_roteirizados.h"
#include "framework/global_form7.h"
#include "framework/num_edit.h"
#include "framework/num_edit_regras.h"

#include "tests/framework/impressao_qt.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace korim;

namespace {

// The Brazilian number format: "." groups thousands, "," separates decimals.
class LocalBrasileiro {
public:
    // QLocale() copies the default in force, so it has to be taken before setDefault replaces it;
    // the destructor then gives later tests in the process the old locale back.
    LocalBrasileiro() : anterior_(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    ~LocalBrasileiro() { QLocale::setDefault(anterior_); }

private:
    QLocale anterior_;
};

class NumEdit : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&janela);
        edit = new TNumEdit(&janela);
        edit->setObjectName(QStringLiteral("edtNumero"));
        outro = new QLineEdit(&janela);
        layout->addWidget(edit);
        layout->addWidget(outro);
        janela.show();
        QApplication::setActiveWindow(&janela);
        // Focus is only granted inside an active window, so without this wait focusWidget() could
        // still be null below. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        outro->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), outro);
    }

    // Declared before the window, so the widgets are created under the Brazilian locale and, as
    // members die in reverse order, destroyed before the old one returns.
    LocalBrasileiro local;
    QWidget janela;
    // Both fields belong to janela as their Qt parent and must not be deleted here.
    TNumEdit* edit = nullptr;
    QLineEdit* outro = nullptr;
};

// One row of the key table: the starting state, the keys sent one by one, and the text and total
// of beeps after the last of them.
struct CasoTeclas {
    const char* nome;
    int decimais;
    const char* inicial;
    int cursor;         // -1: whole text selected
    const char* teclas; // '\b' is Backspace
    const char* esperado;
    int bipes;
};

// With two decimals already there, a digit typed among them pushes out the last one: in "12,34"
// with the cursor at 4, "5" gives "12,35", and at 3, "9" gives "12,93". At the very end there is
// nothing to push out, so the digit is refused with a beep. In the last row "1234,567" replaces
// the selected "0,00", and only the 7 beeps.
TEST_F(NumEdit, SequenciasDeTeclas) {
    const CasoTeclas casos[] = {
        {"digito no fim com decimais cheios", 2, "12,34", 5, "5", "12,34", 1},
        {"digito entre os decimais toma o lugar do ultimo", 2, "12,34", 4, "5", "12,35", 0},
        {"digito logo apos o separador", 2, "12,34", 3, "9", "12,93", 0},
        {"digito na parte inteira", 2, "12,34", 1, "7", "172,34", 0},
        {"menos poe o sinal", 2, "15,00", 5, "-", "-15,00", 0},
        {"menos de novo tira o sinal", 2, "15,00", 5, "--", "15,00", 0},
        {"menos no zero nao muda", 2, "0,00", 4, "-", "0,00", 0},
        {"menos com tudo selecionado substitui", 2, "15,00", -1, "-5", "-5", 0},
        {"virgula sem decimais bipa", 0, "12", 2, ",", "12", 1},
        {"ponto vira o separador", 2, "12", 2, ".5", "12,5", 0},
        {"segundo separador leva o cursor ao existente", 2, "12,34", 0, ",9", "12,93", 0},
        {"separador corta o que passa dos decimais", 2, "12345", 2, ",", "12,34", 0},
        {"letra bipa e some", 2, "12", 2, "a", "12", 1},
        {"espaco bipa", 2, "12", 2, " ", "12", 1},
        {"negativo nao aceita nada antes do sinal", 2, "-15,00", 0, "3", "-15,00", 1},
        {"negativo aceita o menos no inicio", 2, "-15,00", 0, "-", "15,00", 0},
        {"backspace no fim com decimais cheios", 2, "12,34", 5, "\b", "12,3", 0},
        {"digitacao livre", 2, "0,00", -1, "1234,567", "1234,56", 1},
    };
    for (const CasoTeclas& c : casos) {
        SCOPED_TRACE(c.nome);
        // The edit is shared by all rows, so the decimals are set each time; otherwise the row
        // with 0 would change those after it.
        edit->setDecimals(c.decimais);
        // Focus comes before the text, because entering the field rewrites it with full decimals
        // and would turn "12" into "12,00".
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(QString::fromUtf8(c.inicial));
        if (c.cursor < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(c.cursor);
        // A new counter for each row, created after the preparation, so the total covers just this
        // row's keys.
        ContadorBipes bipes;
        for (const char* t = c.teclas; *t; ++t) {
            if (*t == '\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, *t);
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.esperado));
        EXPECT_EQ(bipes.total(), c.bipes);
    }
}

// The cursor stays after the same digit: position 1 in "15,00" and position 2 in "-15,00" both
// follow the 1.
TEST_F(NumEdit, SinalMantemOCursorJuntoAosDigitos) {
    edit->setFocus();
    edit->setText(QStringLiteral("15,00"));
    edit->setCursorPosition(1);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), QStringLiteral("-15,00"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(NumEdit, CopiarNaoMexeNosDecimais) {
    edit->setFocus();
    edit->setText(QStringLiteral("12,34"));
    // Between the two decimals, where a digit would push out the last one; a shortcut mistaken for
    // typing would show up as changed text or a beep.
    edit->setCursorPosition(4);
    ContadorBipes bipes;
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_EQ(bipes.total(), 0);
    // Other control characters are refused.
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(bipes.total(), 1);
}

// Grouping marks and other foreign characters are skipped, so "abc7" gives 7. Only the first
// decimal separator counts: "1,2,3" reads as 1.23. Text without digits gives 0. The separator is a
// parameter, so the last check swaps the roles of comma and dot.
TEST(NumEditRegras, ValorDoTexto) {
    const struct {
        const char* texto;
        double valor;
    } casos[] = {
        {"-1.234,5", -1234.5}, {"-", 0},         {"", 0},    {"1,2,3", 1.23}, {"abc7", 7},
        {"-0,00", 0},          {"12,34", 12.34}, {" -5", 5}, // the sign counts only as the first character
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_DOUBLE_EQ(numedit::valorDoTexto(QString::fromUtf8(c.texto), u','), c.valor);
    }
    EXPECT_DOUBLE_EQ(numedit::valorDoTexto(QStringLiteral("-1,234.5"), u'.'), -1234.5);
}

TEST_F(NumEdit, PintaComSeparadoresSemFocoESemElesComFoco) {
    edit->setValue(1234567.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1234567,50"));
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->textoExibido(), QStringLiteral("1.234.567,50"));
    // Forces a real paint in the unfocused state; only the existence of the picture is checked,
    // not its pixels.
    EXPECT_FALSE(edit->grab().isNull());

    edit->setFocus();
    EXPECT_EQ(edit->textoExibido(), QStringLiteral("1234567,50"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234567,50")); // entering selects the whole text
    EXPECT_DOUBLE_EQ(edit->Value(), 1234567.5);

    outro->setFocus();
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->textoExibido(), QStringLiteral("1234567,50"));
    // Changing the decimals reformats the text at once, without focus, and rounds instead of
    // cutting: 1234567.5 becomes 1234568.
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1234568"));
}

// Entering reads the text as -1234.5 and writes it back without the grouping dot and with both
// decimals, then selects it all.
TEST_F(NumEdit, EntrarReescreveOTextoComOsDecimais) {
    edit->setText(QStringLiteral("-1.234,5"));
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("-1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(NumEdit, ForaDaFaixaSegueComOFoco) {
    edit->setMinValue(0);
    edit->setMaxValue(100);
    edit->setFocus();
    edit->setText(QStringLiteral("150"));
    ContadorBipes bipes;
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(bipes.total(), 1);

    int chamadas = 0;
    // With a handler set, the refusal calls it instead of beeping, so the beep total below stays
    // at 1. The focus returns to the edit in both cases, whether Tab or setFocus tried to move it.
    edit->OnOutOfRange = [&](TNumEdit* sender) {
        EXPECT_EQ(sender, edit);
        ++chamadas;
    };
    outro->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(bipes.total(), 1);

    // The limits are inclusive: 100 may leave the field.
    edit->setText(QStringLiteral("100"));
    outro->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), outro);

    // Both limits at zero switch the range check off, so 99999 passes.
    edit->setMinValue(0);
    edit->setMaxValue(0);
    edit->setFocus();
    edit->setText(QStringLiteral("99999"));
    outro->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), outro);
}

TEST(NumEditNaJanela, EnterPassaAoProximoCampoSemBipe) {
    LocalBrasileiro local;
    // Declared before the window, which is given a reference to it, so that it is destroyed after
    // the window.
    DialogosRoteirizados dialogos;
    TCF_Global_Form7 janela(dialogos);
    auto* layout = new QVBoxLayout(janela.AreaCliente);
    auto* edit = new TNumEdit(janela.AreaCliente);
    auto* proximo = new QLineEdit(janela.AreaCliente);
    layout->addWidget(edit);
    layout->addWidget(proximo);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    edit->setFocus();
    ContadorBipes bipes;
    QTest::keyClicks(edit, QStringLiteral("42"));
    // The window sees Return before the edit does and moves the focus on, so the edit has no key
    // to refuse and nothing beeps.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), proximo);
    EXPECT_EQ(bipes.total(), 0);
    EXPECT_DOUBLE_EQ(edit->Value(), 42);

    // Without the window's preview the numeric field refuses Enter like any other non-digit.
    edit->setFocus();
    janela.setKeyPreview(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(bipes.total(), 1);
}

} // namespace
