// The type-ahead of the station's lookup boxes typed as an operator types it: with Shift held for
// capitals, Caps Lock and the other keys that type no character pressed in between.
#include "tests/station/janela_estacao.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

// Lot 10 taken from the schedule at show, with the typification and quality panel shown, and the
// ear tag taken as read so that the boxes can be entered.
class CaixasPesquisaJanela : public JanelaEstacao {
protected:
    void SetUp() override {
        JanelaEstacao::SetUp();
        parametros(QStringLiteral("utiliza_seq_escala_abate = 1, nao_altera_classif_ponto_ant = 1"));
        criaDia();
        banco.admin(
            QStringLiteral("INSERT INTO korim_pec.raca VALUES (1, 1, 'ANGUS', NULL), (2, 2, 'BRAHMAN', "
                           "NULL), (3, 3, 'NELORE', NULL);"
                           "INSERT INTO korim_pec.tipificacao_carcaca VALUES (1, 'BOI JOVEM', 1), (2, 'BOI', "
                           "1), (3, 'FEMEA', 1);"
                           "INSERT INTO korim_pec.qualidade_carcaca VALUES (1, 'BOA'), (2, 'OTIMA');"));
        abre();
        janela->fluxo().operacaoTela.leuBrinco = true;
    }

    // A key the way a keyboard sends it: a modifier key goes down (and later up) as a key of its own.
    void pressiona(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key(tecla), modificadores);
    }
    void solta(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key(tecla), modificadores);
    }
    // Each capital with Shift pressed before it and released after it.
    void maiusculas(const QString& texto) {
        for (const QChar c : texto) {
            pressiona(Qt::Key_Shift, Qt::ShiftModifier);
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), Qt::ShiftModifier);
            solta(Qt::Key_Shift);
        }
    }
};

TEST_F(CaixasPesquisaJanela, SoCaracteresEntramNaPesquisa) {
    struct Caso {
        const char* nome;
        int teclaCampo;
        QComboBox* caixa;
        const QString* pesquisa;
        std::function<void()> digitar;
        QString esperada;
        QString mostrado;
    };
    TF_PontoControleRastreabilidade1& j = *janela;
    const Caso casos[] = {
        {"Shift a cada letra", Qt::Key_F7, j.dblkRaca, &j.pesquisaRaca,
         [this] { maiusculas(QStringLiteral("NEL")); }, QStringLiteral("NEL"), QStringLiteral("NELORE")},
        {"Shift na tipificacao", Qt::Key_F1, j.DBLkTipificacao, &j.pesquisaTipificacao,
         [this] { maiusculas(QStringLiteral("BOI ")); }, QStringLiteral("BOI "), QStringLiteral("BOI JOVEM")},
        {"Caps Lock antes das letras", Qt::Key_F7, j.dblkRaca, &j.pesquisaRaca,
         [this] {
             pressiona(Qt::Key_CapsLock);
             solta(Qt::Key_CapsLock);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BR"));
         },
         QStringLiteral("BR"), QStringLiteral("BRAHMAN")},
        {"Ctrl, Alt e Meta soltos entre as letras", Qt::Key_F11, j.DBLkQualidade, &j.pesquisaQualidade,
         [this] {
             maiusculas(QStringLiteral("O"));
             for (const int modificador : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}) {
                 pressiona(modificador);
                 solta(modificador);
             }
             maiusculas(QStringLiteral("T"));
         },
         QStringLiteral("OT"), QStringLiteral("OTIMA")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tecla(c.teclaCampo);
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(c.caixa));
        ASSERT_TRUE(c.pesquisa->isEmpty());
        c.digitar();
        EXPECT_EQ(*c.pesquisa, c.esperada);
        EXPECT_EQ(c.caixa->currentText(), c.mostrado);
    }
}

} // namespace
