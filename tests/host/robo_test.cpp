// The robot's hands on real widgets: where its keys land and how it answers the dialogs.
#include "host/atendente_dialogos.h"
#include "host/robo_estacao.h"
#include "module/erro.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace korim::host;

namespace {

// A stand-in of the station window: the robot knows it by its object name.
struct JanelaFalsa {
    QWidget janela;
    QLineEdit* campo = nullptr;
    QList<QKeyCombination> teclasDaJanela;

    // The field and the label are children of janela, so they go when it goes and need no delete.
    // The window is shown here because a widget in a hidden window does not take the keyboard
    // focus, which the tests ask for right after.
    JanelaFalsa() {
        janela.setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
        auto* layout = new QVBoxLayout(&janela);
        campo = new QLineEdit(&janela);
        campo->setObjectName(QStringLiteral("edtBrinco"));
        layout->addWidget(campo);
        auto* mensagem = new QLabel(QStringLiteral("Aguardando Leitura do BRINCO!"), &janela);
        mensagem->setObjectName(QStringLiteral("lblMensagem"));
        layout->addWidget(mensagem);
        janela.show();
    }
};

class FiltroTeclas : public QObject {
public:
    QList<QKeyCombination> teclas;
    QString texto;

protected:
    // Returns false on every path, so the watched widget still handles the keys recorded here.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The modifier keys go down first, as on a keyboard.
            if (k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift)
                return false;
            // The combination carries the modifiers held, so Ctrl+Shift+B makes one entry although
            // three keys go down.
            teclas << k->keyCombination();
            texto += k->text();
        }
        return false;
    }
};

} // namespace

TEST(HostRobo, TeclasVaoParaOCampoComFocoELeituraDoTecladoTerminaEmEnter) {
    JanelaFalsa f;
    RoboEstacao robo;
    ASSERT_EQ(robo.procurarNovaJanela(), &f.janela);
    robo.adotar(&f.janela);
    EXPECT_EQ(robo.procurarNovaJanela(), nullptr); // adopted once
    f.campo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f.campo);

    int enters = 0;
    QObject::connect(f.campo, &QLineEdit::returnPressed, [&] { ++enters; });
    robo.lerTeclado(QStringLiteral("105310044714222"));
    // The reading gets an X in front of the digits passed in, and its closing Enter arrives as one
    // returnPressed, not as text.
    EXPECT_EQ(f.campo->text(), QStringLiteral("X105310044714222"));
    EXPECT_EQ(enters, 1);

    f.campo->clear();
    robo.digitar(QStringLiteral("Ação-1"));
    EXPECT_EQ(f.campo->text(), QStringLiteral("Ação-1"));

    // The filter goes on after the typing above, so its list holds just the two keys sent next.
    FiltroTeclas filtro;
    f.campo->installEventFilter(&filtro);
    robo.teclar(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B));
    robo.teclar(QKeyCombination(Qt::Key_F3));
    EXPECT_EQ(filtro.teclas,
              (QList<QKeyCombination>{QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B),
                                      QKeyCombination(Qt::Key_F3)}));

    // Nothing focused in the window: the window itself gets the key.
    f.campo->clearFocus();
    // The first filter sits on the field; keys sent to the window itself need one of their own.
    FiltroTeclas daJanela;
    f.janela.installEventFilter(&daJanela);
    robo.teclar(QKeyCombination(Qt::Key_F12));
    EXPECT_EQ(daJanela.teclas, QList<QKeyCombination>{QKeyCombination(Qt::Key_F12)});

    // The text typed earlier is still there: the shortcuts and function keys sent since left it
    // alone, and the lookup does not need the focus. An unknown field name throws instead of
    // giving an empty text.
    EXPECT_EQ(robo.textoCampo(QStringLiteral("edtBrinco")), QStringLiteral("Ação-1"));
    EXPECT_EQ(robo.mensagem(), QStringLiteral("Aguardando Leitura do BRINCO!"));
    EXPECT_THROW(robo.textoCampo(QStringLiteral("edtNaoExiste")), korim::Erro);
}

TEST(HostRobo, DialogosRespondidosComoOOperador) {
    JanelaFalsa f;
    // The predicate holds f by reference; f is declared first and so is still alive whenever the
    // attendant calls it.
    AtendenteDialogos atendente([&](QWidget* w) { return w == &f.janela; });
    // Must run before the first dialog: getText, warning and exec do not return until their dialog
    // closes, so the attendant has to answer from inside the dialog's own event loop.
    atendente.iniciar(5);

    // A prompt takes the queued text.
    atendente.enfileirar({RespostaDialogo::Tipo::texto, QStringLiteral("15/12/2026"), 0, 7});
    bool ok = false;
    const QString data =
        QInputDialog::getText(&f.janela, QStringLiteral("Alteração Data Abate"),
                              QStringLiteral("Data Abate:"), QLineEdit::Normal, QString(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(data, QStringLiteral("15/12/2026"));

    // A message box gets its default button; a question the button the scenario names.
    EXPECT_EQ(QMessageBox::warning(&f.janela, QStringLiteral("Aviso"), QStringLiteral("Data/hora ...")),
              QMessageBox::Ok);
    // The answer is matched to the button without regard to case or the mnemonic mark: "não" picks
    // "&Não", and the record below shows it as "Não".
    atendente.enfileirar({RespostaDialogo::Tipo::texto, QStringLiteral("não"), 0, 9});
    QMessageBox pergunta(QMessageBox::Question, QStringLiteral("Reimpressão"), QStringLiteral("Reimprimir?"),
                         QMessageBox::NoButton, &f.janela);
    QPushButton* sim = pergunta.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = pergunta.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    // The default is the other button, so a click on nao can only come from the queued answer, not
    // from the default that the warning above took.
    pergunta.setDefaultButton(sim);
    pergunta.exec();
    EXPECT_EQ(pergunta.clickedButton(), nao);

    // A prompt without an answer is cancelled and the scenario hears of it; so is a queued cancel.
    QInputDialog::getText(&f.janela, QStringLiteral("Código de Barras - MANUAL"),
                          QStringLiteral("Código de Barras:"), QLineEdit::Normal, QString(), &ok);
    // ok was left true by the first prompt, so false here shows that this one was cancelled.
    EXPECT_FALSE(ok);
    atendente.enfileirar({RespostaDialogo::Tipo::cancelar, {}, 0, 12});
    QDialog outro(&f.janela);
    outro.setWindowTitle(QStringLiteral("Impressoras"));
    EXPECT_EQ(outro.exec(), QDialog::Rejected);

    // The records come in the order the dialogs appeared: prompt, warning, question, unanswered
    // prompt, plain dialog. Just the unanswered prompt, d[3], counts as a failure; the queued
    // cancel, d[4], does not.
    const QList<DialogoAtendido> d = atendente.retirarAtendidos();
    ASSERT_EQ(d.size(), 5);
    EXPECT_EQ(d[0].titulo, QStringLiteral("Alteração Data Abate"));
    EXPECT_TRUE(d[0].falha.isEmpty());
    EXPECT_EQ(d[1].texto, QStringLiteral("Data/hora ..."));
    EXPECT_EQ(d[1].resposta, QStringLiteral("OK"));
    EXPECT_EQ(d[2].resposta, QStringLiteral("Não"));
    EXPECT_EQ(d[3].falha, QStringLiteral("caixa de entrada sem resposta no roteiro"));
    EXPECT_TRUE(d[4].falha.isEmpty());
    // Three answers were queued and three dialogs took them; the warning used none.
    EXPECT_TRUE(atendente.retirarPendentes().isEmpty());
}

namespace {

// Every key event a widget of the window sees, with what a shortcut or the widget made of it.
class GravadorTeclas : public QObject {
public:
    QStringList eventos;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
            e->type() != QEvent::ShortcutOverride)
            return false;
        // The cast holds because the three event types let through above are all delivered as
        // QKeyEvent.
        auto* k = static_cast<QKeyEvent*>(e);
        const bool modificadora = k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control ||
                                  k->key() == Qt::Key_Alt || k->key() == Qt::Key_Meta;
        // A lone modifier key's override is not compared: Qt flips its own modifier there
        // differently for events from a keyboard and from the application, and no shortcut is a
        // lone modifier.
        if (e->type() == QEvent::ShortcutOverride && modificadora)
            return false;
        // The type is decimal, the key and modifiers hexadecimal: a press of A that types "a" in
        // the field gives 6 41 0 QLineEdit "a". The class name tells receivers apart, since a key
        // the field ignores goes on to its parent and is recorded again there.
        eventos << QStringLiteral("%1 %2 %3 %4 \"%5\"")
                       .arg(int(e->type()))
                       .arg(k->key(), 0, 16)
                       .arg(int(k->modifiers()), 0, 16)
                       .arg(QLatin1StringView(o->metaObject()->className()), k->text());
        return false;
    }
};

std::string s(const QString& t) {
    return t.toStdString();
}

} // namespace

// The robot's keys are the events Qt's test keyboard sends, which the scenarios were written
// against: the same events, in the same order, to the same widgets, with the same effect.
TEST(HostRobo, TeclasSaoAsDoTecladoDeTesteDoQt) {
    JanelaFalsa f;
    int atalhos = 0;
    // The shortcuts live on the stack with the window as parent, so they must be declared after f:
    // they are then destroyed first and leave the window's children before it deletes them.
    QShortcut atalho(QKeySequence(QStringLiteral("Ctrl+Shift+B")), &f.janela);
    QObject::connect(&atalho, &QShortcut::activated, [&] { ++atalhos; });
    QShortcut f3(QKeySequence(Qt::Key_F3), &f.janela);
    QObject::connect(&f3, &QShortcut::activated, [&] { ++atalhos; });
    RoboEstacao robo;
    robo.adotar(&f.janela);
    GravadorTeclas gravador;
    qApp->installEventFilter(&gravador);

    struct Vista {
        QStringList eventos;
        QString texto;
        int atalhos;
    };
    // Runs one way of sending a key from a fixed start: focus in the field, no text, no events, no
    // shortcuts counted. Without the reset the second run would carry the first one's leftovers
    // and the two could not be compared.
    const auto ver = [&](const std::function<void()>& teclar) {
        f.campo->setFocus();
        f.campo->clear();
        gravador.eventos.clear();
        atalhos = 0;
        teclar();
        return Vista{gravador.eventos, f.campo->text(), atalhos};
    };
    // List equality includes the order of the events. Text and shortcut count are compared as
    // well, to check the effect and not just the delivery.
    const auto igual = [](const Vista& a, const Vista& b) {
        return a.eventos == b.eventos && a.texto == b.texto && a.atalhos == b.atalhos;
    };

    QList<QKeyCombination> teclas;
    // Relies on F1 to F12 having consecutive values in Qt::Key. With the 14 keys below under 4
    // modifier states each, and Ctrl+Shift+B, that makes 12 + 56 + 1 = 69 combinations.
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        teclas << QKeyCombination(Qt::Key(k));
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Delete,
                            Qt::Key_Left, Qt::Key_Home, Qt::Key_Space, Qt::Key_A, Qt::Key_Z, Qt::Key_0,
                            Qt::Key_Minus, Qt::Key_Aring, Qt::Key_Ccedilla})
        for (const Qt::KeyboardModifiers m :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier)})
            teclas << QKeyCombination(m, k);
    teclas << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B);
    for (const QKeyCombination t : teclas) {
        const Vista doQt = ver([&] { QTest::keyClick(f.campo, t.key(), t.keyboardModifiers()); });
        const Vista doRobo = ver([&] { robo.teclar(t); });
        EXPECT_TRUE(igual(doQt, doRobo)) << t.toCombined() << "\n  Qt:   " << s(doQt.eventos.join(u'|'))
                                         << "\n  robô: " << s(doRobo.eventos.join(u'|'));
    }

    for (const QChar c : QStringLiteral("X105310044714222aZ-/ Ação\r")) {
        const Vista doQt = ver([&] {
            // Carriage return is also below 0x7f, so it has to be tested first to be sent as the
            // Return key. Characters past ASCII go as the key of their capital with the character
            // itself as text: ç (0xE7) is sent as key 0xC7 with text "ç".
            if (c == u'\r')
                QTest::keyClick(f.campo, Qt::Key_Return);
            else if (c.unicode() < 0x7f)
                QTest::keyClick(f.campo, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, f.campo, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
        });
        // One character per call, so a mismatch names the character that caused it.
        const Vista doRobo = ver([&] { robo.digitar(QString(c)); });
        EXPECT_TRUE(igual(doQt, doRobo)) << int(c.unicode()) << "\n  Qt:   " << s(doQt.eventos.join(u'|'))
                                         << "\n  robô: " << s(doRobo.eventos.join(u'|'));
    }
    qApp->removeEventFilter(&gravador);
}
