// Where the focus goes at a station that reads the badge here: only the operator or the state machine
// puts it in the badge field, whose entry empties it and moves the state to the badge.
#include "module/nulavel.h"
#include "peripherals/leitores_estacao.h"
#include "station/tf_ponto_controle_pesquisa_lote.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/janela_estacao.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

const QString kBrinco = QStringLiteral("105350012345678");
const QString kCracha = QStringLiteral("C0001");

// The core scenario's day, the lot chosen by hand (F3) and the badge read at this point.
class FocoEstacao : public JanelaEstacao {
protected:
    void SetUp() override {
        JanelaEstacao::SetUp();
        anteriorPasta = qgetenv("KORIM_WORK_DIR");
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());
        criaCenarioAbate(banco);
        banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 0, "
                                   "ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'C' "
                                   "WHERE codigo_empresa = 1"));
    }
    void TearDown() override {
        JanelaEstacao::TearDown();
        if (anteriorPasta.isNull())
            qunsetenv("KORIM_WORK_DIR");
        else
            qputenv("KORIM_WORK_DIR", anteriorPasta);
    }

    // Show, then F3 with OK on the first lot listed (the scenario's lot 1).
    void abreEEscolheLote() {
        abre();
        ASSERT_EQ(estado(), atalho::lote);
        EXPECT_FALSE(focoNoCracha()) << "at show";
        dialogos.responderExecutar([](QDialog& d) {
            auto& dialogo = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
            QAbstractItemModel* m = dialogo.gridLotes->model();
            if (m->rowCount() > 0)
                dialogo.gridLotes->setCurrentIndex(m->index(0, 0));
            return int(QDialog::Accepted);
        });
        tecla(Qt::Key_F3);
        // The window is active again once the dialog has gone, as on the workstation.
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
        ASSERT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(1)));
    }

    // What a keyboard-emulating reader types: "x", the barcode, Enter.
    void leTeclado(const QString& codigo) {
        digita(QStringLiteral("x") + codigo);
        tecla(Qt::Key_Return);
    }

    // The badge field has the focus, or gets it back when the window is activated.
    bool focoNoCracha() const {
        return QApplication::focusWidget() == janela->edtCracha || janela->focusWidget() == janela->edtCracha;
    }
    QString cracha() const { return janela->edtCracha->text(); }

    QTemporaryDir trabalho;
    QByteArray anteriorPasta;
};

} // namespace

TEST_F(FocoEstacao, LoteEscolhidoEsperaOBrincoForaDoCracha) {
    abreEEscolheLote();
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_FALSE(focoNoCracha());
    EXPECT_EQ(cracha(), QStringLiteral("?")); // the badge field was not entered
    EXPECT_EQ(destacados(), QStringList{QStringLiteral("pnlAtalhoBrinco")});

    // A stray Enter walks into no field: the station still waits for the ear tag.
    tecla(Qt::Key_Return);
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_FALSE(focoNoCracha());
    EXPECT_EQ(cracha(), QStringLiteral("?"));
}

TEST_F(FocoEstacao, LeitorDeTecladoLeBrincoECrachaEmOrdem) {
    abreEEscolheLote();
    ASSERT_EQ(estado(), atalho::brinco);

    // The ear tag lands in the ear-tag field; the badge step then sets the badge state.
    leTeclado(kBrinco);
    EXPECT_TRUE(janela->vCodigoBarraUSB.isEmpty());
    EXPECT_EQ(janela->edtBrinco->text(), kBrinco);
    EXPECT_TRUE(janela->fluxo().operacaoTela.leuBrinco);
    EXPECT_TRUE(igual(janela->fluxo().RegistroAbate.DIA.idDIA, QVariant(1001)));
    EXPECT_EQ(mensagem(), QStringLiteral("Brinco OK"));
    EXPECT_EQ(estado(), atalho::cracha);
    EXPECT_FALSE(janela->fluxo().operacaoTela.leuCracha);
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.numeroCracha));
    EXPECT_FALSE(focoNoCracha());

    // The next read is the badge.
    leTeclado(kCracha);
    EXPECT_EQ(cracha(), kCracha);
    EXPECT_TRUE(janela->fluxo().operacaoTela.leuCracha);
    EXPECT_TRUE(igual(janela->fluxo().RegistroAbate.numeroCracha, QVariant(kCracha)));
    EXPECT_EQ(janela->edtBrinco->text(), kBrinco);
    EXPECT_EQ(estado(), atalho::sexo);
    EXPECT_TRUE(janela->btnConfirma->isEnabled());
}

TEST_F(FocoEstacao, EnterNaoApagaOCrachaAceito) {
    abreEEscolheLote();
    // The operator opens the badge field with F4 after the ear tag; the reader fills it.
    emit janela->leitores().leituraCodigoBarras(kBrinco);
    ASSERT_EQ(estado(), atalho::cracha);
    tecla(Qt::Key_F4);
    ASSERT_TRUE(focoNoCracha());
    emit janela->leitores().leituraCodigoBarras(kCracha);
    ASSERT_TRUE(janela->fluxo().operacaoTela.leuCracha);
    ASSERT_EQ(estado(), atalho::sexo);

    const auto crachaAceito = [this](const char* passo) {
        EXPECT_TRUE(janela->fluxo().operacaoTela.leuCracha) << passo;
        EXPECT_EQ(cracha(), kCracha) << passo;
        EXPECT_FALSE(focoNoCracha()) << passo;
        EXPECT_NE(estado(), atalho::cracha) << passo;
        EXPECT_TRUE(janela->btnConfirma->isEnabled()) << passo;
    };
    crachaAceito("after the read");

    // Enter with no field open, twice: nothing walks back into the badge.
    tecla(Qt::Key_Return);
    crachaAceito("first Enter");
    tecla(Qt::Key_Return);
    crachaAceito("second Enter");

    // Enter passed on by the sex field walks on, not back to the badge.
    tecla(Qt::Key_F5);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(janela->edtSexo));
    digita(QStringLiteral("m"));
    tecla(Qt::Key_Return);
    crachaAceito("Enter in the sex field");
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("M"));

    // The badge is read again only when the operator asks for it.
    tecla(Qt::Key_F4);
    EXPECT_TRUE(focoNoCracha());
    EXPECT_EQ(estado(), atalho::cracha);
    EXPECT_FALSE(janela->fluxo().operacaoTela.leuCracha);
}
