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
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korim::host;

namespace {

// A stand-in of the station window: the robot knows it by its object name.
struct JanelaFalsa {
    QWidget janela;
    QLineEdit* campo = nullptr;
    QList<QKeyCombination> teclasDaJanela;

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
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The modifier keys go down first, as on a keyboard.
            if (k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift)
                return false;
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
    EXPECT_EQ(f.campo->text(), QStringLiteral("X105310044714222"));
    EXPECT_EQ(enters, 1);

    f.campo->clear();
    robo.digitar(QStringLiteral("Ação-1"));
    EXPECT_EQ(f.campo->text(), QStringLiteral("Ação-1"));

    FiltroTeclas filtro;
    f.campo->installEventFilter(&filtro);
    robo.teclar(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B));
    robo.teclar(QKeyCombination(Qt::Key_F3));
    EXPECT_EQ(filtro.teclas,
              (QList<QKeyCombination>{QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B),
                                      QKeyCombination(Qt::Key_F3)}));

    // Nothing focused in the window: the window itself gets the key.
    f.campo->clearFocus();
    FiltroTeclas daJanela;
    f.janela.installEventFilter(&daJanela);
    robo.teclar(QKeyCombination(Qt::Key_F12));
    EXPECT_EQ(daJanela.teclas, QList<QKeyCombination>{QKeyCombination(Qt::Key_F12)});

    EXPECT_EQ(robo.textoCampo(QStringLiteral("edtBrinco")), QStringLiteral("Ação-1"));
    EXPECT_EQ(robo.mensagem(), QStringLiteral("Aguardando Leitura do BRINCO!"));
    EXPECT_THROW(robo.textoCampo(QStringLiteral("edtNaoExiste")), korim::Erro);
}

TEST(HostRobo, DialogosRespondidosComoOOperador) {
    JanelaFalsa f;
    AtendenteDialogos atendente([&](QWidget* w) { return w == &f.janela; });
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
    atendente.enfileirar({RespostaDialogo::Tipo::texto, QStringLiteral("não"), 0, 9});
    QMessageBox pergunta(QMessageBox::Question, QStringLiteral("Reimpressão"), QStringLiteral("Reimprimir?"),
                         QMessageBox::NoButton, &f.janela);
    QPushButton* sim = pergunta.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = pergunta.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    pergunta.setDefaultButton(sim);
    pergunta.exec();
    EXPECT_EQ(pergunta.clickedButton(), nao);

    // A prompt without an answer is cancelled and the scenario hears of it; so is a queued cancel.
    QInputDialog::getText(&f.janela, QStringLiteral("Código de Barras - MANUAL"),
                          QStringLiteral("Código de Barras:"), QLineEdit::Normal, QString(), &ok);
    EXPECT_FALSE(ok);
    atendente.enfileirar({RespostaDialogo::Tipo::cancelar, {}, 0, 12});
    QDialog outro(&f.janela);
    outro.setWindowTitle(QStringLiteral("Impressoras"));
    EXPECT_EQ(outro.exec(), QDialog::Rejected);

    const QList<DialogoAtendido> d = atendente.retirarAtendidos();
    ASSERT_EQ(d.size(), 5);
    EXPECT_EQ(d[0].titulo, QStringLiteral("Alteração Data Abate"));
    EXPECT_TRUE(d[0].falha.isEmpty());
    EXPECT_EQ(d[1].texto, QStringLiteral("Data/hora ..."));
    EXPECT_EQ(d[1].resposta, QStringLiteral("OK"));
    EXPECT_EQ(d[2].resposta, QStringLiteral("Não"));
    EXPECT_EQ(d[3].falha, QStringLiteral("caixa de entrada sem resposta no roteiro"));
    EXPECT_TRUE(d[4].falha.isEmpty());
    EXPECT_TRUE(atendente.retirarPendentes().isEmpty());
}
