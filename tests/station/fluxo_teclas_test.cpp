// The function keys' states in the station's flow, without a window: what each key does before the
// lot and the ear tag, the badge key by the parameters, the fields kept after an animal without a
// tag and the coded and plain reads routed to their states and fields.
#include "module/nulavel.h"
#include "station/valores_parametro.h"
#include "tests/station/dia_lotes.h"
#include "tests/station/fluxo_banco.h"

#include <gtest/gtest.h>

namespace korim::teste {
namespace {

const QString lerBrincoAntes = QStringLiteral("É necessário LER O BRINCO antes !");
const QString selecioneLote = QStringLiteral("Selecione o Lote para informar o Brinco!");

class FluxoTeclas : public FluxoBanco {
protected:
    // Lot 10 taken from the schedule (state 113, waiting for the ear tag).
    void abreComLote() {
        criaParametros(banco, QStringLiteral("utiliza_seq_escala_abate = 1"));
        criaDiaLotes(banco);
        mostra();
        ASSERT_TRUE(fluxo->operacaoTela.selecionouLoteAbate);
    }
    void tecla(int teclaQt) { fluxo->executaEstado(atalho::doTecla(teclaQt)); }
};

} // namespace

TEST_F(FluxoTeclas, TeclasSemLoteNemBrinco) {
    criaParametros(banco);
    // The panels the default parameters hide.
    vista.ocultos = {CampoEstacao::tipificacao, CampoEstacao::qualidade, CampoEstacao::genero,
                     CampoEstacao::carimbo};
    mostra();
    struct Caso {
        int tecla;
        qint32 estadoFinal;
        QString mensagem;
        QSet<CampoEstacao> destacados;
    };
    // F12 runs confirm, which asks for the lot.
    const Caso casos[] = {
        {Qt::Key_F2, atalho::lote, selecioneLote, {CampoEstacao::lote}},
        {Qt::Key_F5, atalho::sexo, lerBrincoAntes, {CampoEstacao::sexo}},
        {Qt::Key_F6, atalho::brinco, lerBrincoAntes, {CampoEstacao::brinco}},
        {Qt::Key_F7, atalho::brinco, lerBrincoAntes, {CampoEstacao::brinco}},
        {Qt::Key_F8, atalho::brinco, lerBrincoAntes, {CampoEstacao::brinco}},
        {Qt::Key_F4,
         atalho::cracha,
         QStringLiteral("A Etiqueta será impressa no 2º PONTO!"),
         {CampoEstacao::cracha}},
        {Qt::Key_F12,
         atalho::lote,
         QStringLiteral("Selecione o LOTE para poder CONFIRMAR!"),
         {CampoEstacao::lote}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecla);
        vista.limpaMensagens();
        tecla(c.tecla);
        EXPECT_EQ(estado(), c.estadoFinal);
        EXPECT_EQ(vista.mensagem, c.mensagem);
        EXPECT_EQ(vista.cor, CorMensagem::branca);
        EXPECT_EQ(vista.destacados, c.destacados);
        EXPECT_FALSE(vista.confirmaHabilitada);
    }
    // A key whose field is hidden stops before the closing steps: nothing is highlighted again.
    vista.limpaMensagens();
    tecla(Qt::Key_F1);
    EXPECT_EQ(estado(), atalho::tipificacao);
    EXPECT_TRUE(vista.destacados.isEmpty());
    EXPECT_TRUE(vista.mensagem.isEmpty());
    tecla(Qt::Key_F9);
    EXPECT_EQ(estado(), atalho::genero);
    tecla(Qt::Key_F10);
    EXPECT_EQ(estado(), atalho::carimbo);
    EXPECT_TRUE(vista.mensagem.isEmpty());
    EXPECT_TRUE(vista.entradas.isEmpty());
}

TEST_F(FluxoTeclas, CrachaConformeOsParametros) {
    criaParametros(banco);
    mostra();
    struct Caso {
        QVariant ponto;
        QVariant metodo;
        bool leuBrinco;
        qint32 estado;
        QString mensagem;
        bool aviso;
    };
    const QVariant c(QStringLiteral("C")), e(QStringLiteral("E")), x(QStringLiteral("X"));
    const Caso casos[] = {
        {QVariant(), e, false, atalho::cracha, QStringLiteral("A Etiqueta será impressa no 2º PONTO!"),
         false},
        {QVariant(2), c, true, atalho::sexo, QString(), true},
        {QVariant(2), c, false, atalho::brinco, QStringLiteral("É necessário LER O BRINCO antes!"), true},
        {QVariant(1), e, false, atalho::cracha,
         QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!"), false},
        {QVariant(1), x, false, atalho::cracha, QString(), false},
        {QVariant(1), c, false, atalho::brinco, QStringLiteral("É necessário LER O BRINCO antes!"), false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ponto.toString().toStdString() + k.metodo.toString().toStdString());
        vista.avisos.clear();
        vista.limpaMensagens();
        fluxo->Parametros.pontoLeituraCracha = pontoLeituraCrachaDe(k.ponto);
        fluxo->Parametros.metodoIdentificaAnimalAbate = metodoIdentificacaoDe(k.metodo);
        fluxo->operacaoTela.leuBrinco = k.leuBrinco;
        tecla(Qt::Key_F4);
        EXPECT_EQ(estado(), k.estado);
        EXPECT_EQ(vista.mensagem, k.mensagem);
        ASSERT_EQ(vista.avisos.size(), k.aviso ? 1 : 0);
        if (k.aviso) {
            EXPECT_EQ(vista.avisos.at(0).texto,
                      QStringLiteral("O Crachá será lido no 2º Ponto de Controle!"));
            EXPECT_EQ(vista.avisos.at(0).tamanhoFonte, 15);
            EXPECT_FALSE(vista.avisos.at(0).somErro);
        }
    }
}

TEST_F(FluxoTeclas, NovoAnimalAposAnimalSemBrincoHerdaOsCampos) {
    abreComLote();
    vista.textos[CampoEstacao::sexo] = QStringLiteral("M");
    fluxo->RegistroAbate.sexo.value = QVariant(QStringLiteral("M"));
    fluxo->vDIAOld = fluxo->SiglaRastreabilidade.SB;
    fluxo->executaEstado(atalho::novoAnimal);
    EXPECT_EQ(vista.textos.value(CampoEstacao::sexo), QStringLiteral("M"));
    EXPECT_EQ(comoTexto(fluxo->RegistroAbate.sexo.value), QStringLiteral("M"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), QStringLiteral("?"));

    fluxo->Parametros.limpa_brinco_primeiro_ponto = true;
    fluxo->executaEstado(atalho::novoAnimal);
    EXPECT_TRUE(ehNulo(fluxo->RegistroAbate.sexo.value));
    EXPECT_TRUE(vista.textos.value(CampoEstacao::sexo).isEmpty());

    fluxo->vDIAOld = QStringLiteral("105350012345678");
    fluxo->Parametros.limpa_brinco_primeiro_ponto = false;
    vista.textos[CampoEstacao::sexo] = QStringLiteral("F");
    fluxo->executaEstado(atalho::novoAnimal);
    EXPECT_TRUE(vista.textos.value(CampoEstacao::sexo).isEmpty());
    EXPECT_EQ(vista.textos.value(CampoEstacao::cracha), QStringLiteral("?"));
}

// Coded reads before an accepted ear tag, and plain reads going to the field of the state that
// takes them.
TEST_F(FluxoTeclas, LeiturasCodificadasEDeCampo) {
    abreComLote();
    // "S2" without an accepted ear tag: the sex state refuses but the field takes "F".
    fluxo->TrataLeitura(QStringLiteral("S2"));
    EXPECT_EQ(estado(), atalho::sexo);
    EXPECT_EQ(vista.textos.value(CampoEstacao::sexo), QStringLiteral("F"));
    EXPECT_EQ(vista.mensagem, lerBrincoAntes);

    fluxo->TrataLeitura(QStringLiteral(" I012 "));
    EXPECT_EQ(vista.textos.value(CampoEstacao::idade), QStringLiteral("12"));
    EXPECT_EQ(estado(), atalho::brinco);

    fluxo->TrataLeitura(QStringLiteral("SX")); // not a number: only the state
    EXPECT_EQ(vista.textos.value(CampoEstacao::sexo), QStringLiteral("F"));
    EXPECT_EQ(estado(), atalho::sexo);

    fluxo->TrataLeitura(QStringLiteral("F3"));
    EXPECT_EQ(vista.mensagem,
              QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    EXPECT_EQ(estado(), atalho::brinco);

    fluxo->TrataLeitura(QStringLiteral("BC105350012345678"));
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), QStringLiteral("105350012345678"));

    // A plain read goes to the field of the state that takes it; other states ignore it.
    fluxo->TrataLeitura(QStringLiteral("  777  "));
    EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), QStringLiteral("777"));
    fluxo->operacaoTela.atalhoAcionado = atalho::cracha;
    fluxo->TrataLeitura(QStringLiteral("C55"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::cracha), QStringLiteral("C55"));
    fluxo->operacaoTela.atalhoAcionado = atalho::sexo;
    fluxo->TrataLeitura(QStringLiteral("888"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), QStringLiteral("777"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::cracha), QStringLiteral("C55"));

    // More than eight manual reasons: the list is emptied before the code is taken.
    for (int i = 0; i < 9; ++i)
        vista.adicionaMotivo(QStringLiteral("M%1").arg(i));
    fluxo->TrataLeitura(QStringLiteral("DMVACINA"));
    EXPECT_EQ(vista.quantidadeMotivos(), 0);
}

} // namespace korim::teste
