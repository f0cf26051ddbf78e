#include "module/datas.h"
#include "module/nulavel.h"
#include "station/caixa_marcavel.h"
#include "station/tf_ponto_controle_pesquisa_lote.h"
#include "station/valores_parametro.h"
#include "tests/station/janela_estacao.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {
const QString lerBrincoAntes = QStringLiteral("É necessário LER O BRINCO antes !");
const QString atalhoBrinco = QStringLiteral("pnlAtalhoBrinco");
// Highlighted together once the animal can be confirmed.
const QStringList grupoConfirmavel = {
    QStringLiteral("pnlAtalhoTipificacao"), QStringLiteral("pnlAtalhoSexo"),
    QStringLiteral("pnlAtalhoIdade"),       QStringLiteral("pnlAtalhoRaca"),
    QStringLiteral("pnlAtalhoGenero"),      QStringLiteral("pnlAtalhoQualidade"),
    QStringLiteral("pnlAtalhoConfirma")};
} // namespace

class TeclasEstacao : public JanelaEstacao {
protected:
    // A shown station with lot 10 taken from the schedule (state 113, waiting for the ear tag).
    void abreComLote(const QString& atribuicoes = QString()) {
        parametros(QStringLiteral("utiliza_seq_escala_abate = 1") +
                   (atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        criaDia();
        abre();
        ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
    }
};

// The keys of the panels the default parameters hide stop at once, and F9/F10 are the station's,
// not the menu's.
TEST_F(TeclasEstacao, TeclasDePaineisOcultos) {
    parametros();
    abre();
    janela->limpaMensagens();
    tecla(Qt::Key_F1);
    EXPECT_EQ(estado(), atalho::tipificacao);
    EXPECT_TRUE(destacados().isEmpty());
    EXPECT_TRUE(mensagem().isEmpty());
    tecla(Qt::Key_F9);
    EXPECT_EQ(estado(), atalho::genero);
    tecla(Qt::Key_F10);
    EXPECT_EQ(estado(), atalho::carimbo);
    EXPECT_TRUE(mensagem().isEmpty());
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(TeclasEstacao, TeclasComLoteSemBrinco) {
    abreComLote(QStringLiteral("nao_altera_classif_ponto_ant = 1, informa_genero_primeiro_ponto = 1, "
                               "informar_veiculo_ponto1 = 1"));
    EXPECT_EQ(estado(), atalho::brinco);
    tecla(Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(janela->edtBrinco));
    EXPECT_FALSE(janela->pnlAguardandoBrinco->isVisible());
    EXPECT_TRUE(janela->edtBrinco->isEnabled());
    EXPECT_EQ(destacados(), QStringList{atalhoBrinco});

    for (const int t : {Qt::Key_F1, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F10, Qt::Key_F11}) {
        janela->limpaMensagens();
        tecla(t);
        EXPECT_EQ(estado(), atalho::brinco) << t;
        EXPECT_EQ(mensagem(), lerBrincoAntes) << t;
        EXPECT_EQ(destacados(), QStringList{atalhoBrinco}) << t;
    }
    // Typing in the ear-tag field marks the tag as typed; F5 there runs the sex state.
    tecla(Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(janela->edtBrinco));
    QTest::keyClicks(janela->edtBrinco, QStringLiteral("12"));
    EXPECT_EQ(janela->fluxo().operacaoTela.brincoManual, 1);
    QTest::keyClick(janela->edtBrinco, Qt::Key_F5);
    EXPECT_EQ(estado(), atalho::sexo);
    EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(janela->edtBrinco));
}

TEST_F(TeclasEstacao, ComBrincoLidoOConfirmaSeAbre) {
    abreComLote(QStringLiteral("nao_altera_classif_ponto_ant = 1"));
    janela->fluxo().operacaoTela.leuBrinco = true;
    janela->limpaMensagens();
    tecla(Qt::Key_F5);
    EXPECT_EQ(estado(), atalho::sexo);
    EXPECT_TRUE(mensagem().isEmpty());
    EXPECT_TRUE(janela->btnConfirma->isEnabled());
    EXPECT_EQ(destacados(), grupoConfirmavel);
    EXPECT_EQ(janela->height(), 742);

    // A badge read here by badge: confirm waits for it, and F4 opens the badge field.
    janela->fluxo().Parametros.pontoLeituraCracha = PontoLeituraCracha::aqui;
    janela->fluxo().Parametros.metodoIdentificaAnimalAbate = MetodoIdentificacao::cracha;
    tecla(Qt::Key_F4);
    EXPECT_EQ(estado(), atalho::cracha);
    EXPECT_FALSE(janela->btnConfirma->isEnabled());
    EXPECT_EQ(destacados(), QStringList{QStringLiteral("pnlAtalhoCracha")});
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(janela->edtCracha));
    EXPECT_EQ(janela->edtCracha->text(), QString()); // entering the badge field empties it
    janela->fluxo().operacaoTela.leuCracha = true;
    janela->fluxo().HabilitaConfirma();
    EXPECT_TRUE(janela->btnConfirma->isEnabled());

    // Confirm makes its own checks: the badge number is still "?", so it refuses on the badge field
    // and leaves the animal as it is.
    janela->fluxo().RegistroAbate.numeroBrinco = QVariant(QStringLiteral("105350012345678"));
    tecla(Qt::Key_F12);
    EXPECT_EQ(estado(), atalho::cracha);
    EXPECT_EQ(mensagem(), QStringLiteral("Informe o CRACHÁ para poder CONFIRMAR!"));
    EXPECT_EQ(comoTexto(janela->fluxo().RegistroAbate.numeroBrinco), QStringLiteral("105350012345678"));
    EXPECT_TRUE(janela->fluxo().operacaoTela.leuBrinco);
}

// The notice panel of control point #2 shows only with badge point 2.
TEST_F(TeclasEstacao, PainelDoCrachaConformeOPonto) {
    parametros();
    abre();
    janela->fluxo().Parametros.pontoLeituraCracha = PontoLeituraCracha::pontoDois;
    janela->DesabilitaCampos();
    EXPECT_TRUE(janela->pnlAvisoPontoCracha->isVisible());
    EXPECT_FALSE(janela->pnlEdtCracha->isEnabled());
    janela->fluxo().Parametros.pontoLeituraCracha = PontoLeituraCracha::aqui;
    janela->DesabilitaCampos();
    EXPECT_FALSE(janela->pnlAvisoPontoCracha->isVisible());
    EXPECT_TRUE(janela->pnlEdtCracha->isEnabled());
}

TEST_F(TeclasEstacao, PromptDeDataAbate) {
    parametros();
    abre();
    const QDate hoje = janela->dataAbate();
    dialogos.responderEntrada(QStringLiteral("15/03/2024"));
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(janela->dataAbate(), QDate(2024, 3, 15));
    const auto pedidos = dialogos.pedidos(DialogosRoteirizados::Tipo::entrada);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.at(0).titulo, QStringLiteral("Alteração Data Abate"));
    EXPECT_EQ(pedidos.at(0).texto, QStringLiteral("Data Abate:"));

    dialogos.responderEntrada(QStringLiteral("31/02/2024")); // not a date: the server's date
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(janela->dataAbate(), hoje);

    janela->setDataAbate(QDate(2024, 3, 15));
    dialogos.responderEntrada(QStringLiteral("   ")); // blank: nothing changes
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    dialogos.responderEntrada(std::nullopt);
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(janela->dataAbate(), QDate(2024, 3, 15));
}

TEST_F(TeclasEstacao, PromptDeCodigoDeBarras) {
    abreComLote();
    dialogos.responderEntrada(QStringLiteral("s2"));
    tecla(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    const auto pedidos = dialogos.pedidos(DialogosRoteirizados::Tipo::entrada);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.at(0).titulo, QStringLiteral("Código de Barras - MANUAL"));
    EXPECT_EQ(pedidos.at(0).texto, QStringLiteral("Código de Barras:"));
    // "S2" without an accepted ear tag: the sex state refuses but the field takes "F".
    EXPECT_EQ(estado(), atalho::sexo);
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("F"));
    EXPECT_EQ(mensagem(), lerBrincoAntes);
}

TEST_F(TeclasEstacao, LeitorQueEmulaTeclado) {
    abreComLote();
    if (QWidget* foco = QApplication::focusWidget())
        foco->clearFocus();
    janela->fluxo().operacaoTela.atalhoAcionado = atalho::sexo;
    digita(QStringLiteral("xf3"));
    EXPECT_EQ(janela->vCodigoBarraUSB, QStringLiteral("xf3"));
    EXPECT_EQ(estado(), atalho::sexo); // nothing happens before Enter
    tecla(Qt::Key_Return);
    EXPECT_TRUE(janela->vCodigoBarraUSB.isEmpty());
    EXPECT_EQ(mensagem(), QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    EXPECT_EQ(estado(), atalho::brinco);

    // A second "x" inside a barcode is part of it.
    if (QWidget* foco = QApplication::focusWidget())
        foco->clearFocus();
    digita(QStringLiteral("XBCx1"));
    EXPECT_EQ(janela->vCodigoBarraUSB, QStringLiteral("XBCx1"));
    tecla(Qt::Key_Enter);
    EXPECT_EQ(janela->edtBrinco->text(), QStringLiteral("X1"));
}

TEST_F(TeclasEstacao, TimerLimpaErroDeRFID) {
    abreComLote();
    janela->fluxo().operacaoTela.leuBrinco = true;
    janela->fluxo().operacaoTela.erroLeituraRFID = true;
    janela->mostraMensagem(QStringLiteral("O Identificador RFID já foi lido neste lote!"),
                           CorMensagem::branca);
    janela->edtIdentificadorRFID->setText(QStringLiteral("ABC"));
    janela->fluxo().HabilitaConfirma();
    EXPECT_FALSE(janela->btnConfirma->isEnabled());
    janela->TimerLimpaMensagem->start();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !janela->TimerLimpaMensagem->isActive(); }, 4000));
    EXPECT_TRUE(mensagem().isEmpty());
    EXPECT_FALSE(janela->fluxo().operacaoTela.erroLeituraRFID);
    EXPECT_TRUE(janela->edtIdentificadorRFID->text().isEmpty());
    EXPECT_TRUE(janela->btnConfirma->isEnabled());
}

TEST_F(TeclasEstacao, TeclasComLoteEBrincoLido) {
    abreComLote(QStringLiteral("nao_altera_classif_ponto_ant = 1, informa_genero_primeiro_ponto = 1, "
                               "informar_veiculo_ponto1 = 1"));
    janela->fluxo().operacaoTela.leuBrinco = true;
    struct Caso {
        int tecla;
        qint32 estado;
        QString proprio; // the key's own panel, highlighted besides the confirmable group
    };
    const Caso casos[] = {
        {Qt::Key_F1, atalho::tipificacao, QStringLiteral("pnlAtalhoTipificacao")},
        {Qt::Key_F6, atalho::idade, QStringLiteral("pnlAtalhoIdade")},
        {Qt::Key_F7, atalho::raca, QStringLiteral("pnlAtalhoRaca")},
        {Qt::Key_F8, atalho::desclassificacao, QString()},
        // Genus first asks for the age (the technical line says so), so the state goes to the age field.
        {Qt::Key_F9, atalho::idade, QStringLiteral("pnlAtalhoIdade")},
        {Qt::Key_F10, atalho::carimbo, QStringLiteral("pnlAtalhoCarimbo")},
        {Qt::Key_F11, atalho::qualidade, QStringLiteral("pnlAtalhoQualidade")},
    };
    for (const Caso& c : casos) {
        janela->limpaMensagens();
        tecla(c.tecla);
        EXPECT_EQ(estado(), c.estado) << c.tecla;
        EXPECT_TRUE(mensagem().isEmpty()) << c.tecla;
        QStringList esperados = grupoConfirmavel;
        if (!c.proprio.isEmpty() && !esperados.contains(c.proprio))
            esperados << c.proprio;
        QStringList obtidos = destacados();
        esperados.sort();
        obtidos.sort();
        EXPECT_EQ(obtidos, esperados) << c.tecla;
        EXPECT_TRUE(janela->btnConfirma->isEnabled());
    }
}

TEST_F(TeclasEstacao, CamposDeSexoIdadeERFID) {
    abreComLote();
    janela->fluxo().operacaoTela.leuBrinco = true;
    // The sex field takes F or M in upper case and nothing else.
    janela->pnlEdtSexo->setEnabled(true);
    janela->edtSexo->setFocus();
    ASSERT_FALSE(janela->keyPreview());
    QTest::keyClick(janela->edtSexo, 'x');
    EXPECT_TRUE(janela->edtSexo->text().isEmpty());
    EXPECT_TRUE(janela->vCodigoBarraUSB.isEmpty());
    QTest::keyClick(janela->edtSexo, 'm');
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("M"));
    EXPECT_EQ(comoTexto(janela->fluxo().RegistroAbate.sexo.value), QStringLiteral("M"));
    QTest::keyClick(janela->edtSexo, Qt::Key_Backspace);
    EXPECT_TRUE(janela->edtSexo->text().isEmpty());
    EXPECT_EQ(comoTexto(janela->fluxo().RegistroAbate.sexo.value), QStringLiteral("M"));
    // F7 in the field hands the key to the window's state: the breed box takes the focus, and
    // entering it switches key preview off again.
    QTest::keyClick(janela->edtSexo, Qt::Key_F7);
    EXPECT_EQ(estado(), atalho::raca);
    EXPECT_FALSE(janela->keyPreview());

    // The age field drops letters.
    janela->pnlEdtIdade->setEnabled(true);
    janela->edtIdade->setFocus();
    QTest::keyClicks(janela->edtIdade, QStringLiteral("1a2"));
    EXPECT_EQ(janela->edtIdade->text(), QStringLiteral("12"));
    QTest::keyClick(janela->edtIdade, Qt::Key_Return);
    EXPECT_EQ(estado(), atalho::enterCampo);

    // Enter in the RFID field runs only the closing steps.
    janela->fluxo().operacaoTela.atalhoAcionado = atalho::sexo;
    janela->pnlEdtRFID->setEnabled(true);
    janela->edtIdentificadorRFID->setFocus();
    QTest::keyClick(janela->edtIdentificadorRFID, Qt::Key_Return);
    EXPECT_EQ(estado(), atalho::enterCampo);
    EXPECT_TRUE(destacados().contains(QStringLiteral("pnlAtalhoConfirma")));
}

TEST_F(TeclasEstacao, EnterComSegundaViaZeradaEscondeOPainel) {
    abreComLote();
    janela->PanelSequenciaAbate->setVisible(true);
    janela->edtSequenciaAbate->setText(QStringLiteral("0"));
    janela->edtSequenciaAbate->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_FALSE(janela->PanelSequenciaAbate->isVisible());
    EXPECT_TRUE(janela->edtSequenciaAbate->text().isEmpty());
}
