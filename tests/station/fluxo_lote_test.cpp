// The lot and the slaughter sequence in the station's flow, without a window: the lot taken from the
// day's schedule, the lot chosen in the lot dialog, a lot closed by its head count and the numbering
// of the sequence.
#include "module/nulavel.h"
#include "tests/station/dia_lotes.h"
#include "tests/station/fluxo_banco.h"

#include <gtest/gtest.h>

namespace korim::teste {
namespace {

using FluxoLote = FluxoBanco;

} // namespace

TEST_F(FluxoLote, EscalaLevaAoLoteDaProximaSequencia) {
    // 10 + 5 heads in schedule order and 12 registered: the 13th animal is the second lot's.
    criaParametros(banco, QStringLiteral("utiliza_seq_escala_abate = 1"));
    criaDiaLotes(banco);
    for (int s = 1; s <= 10; ++s)
        registraNoLote(banco, 10, s);
    registraNoLote(banco, 11, 11);
    registraNoLote(banco, 11, 12);
    mostra();
    const TRegistroAbate& r = fluxo->RegistroAbate;
    EXPECT_TRUE(igual(r.idLoteAbate, QVariant(11)));
    EXPECT_TRUE(fluxo->operacaoTela.selecionouLoteAbate);
    EXPECT_TRUE(igual(r.sequenciaAbate, QVariant(13)));
    EXPECT_EQ(vista.sequencia, 13);
    EXPECT_EQ(vista.lote, QStringLiteral("2"));
    EXPECT_EQ(vista.quantidades, QStringLiteral("2 - 5"));
    // Without reader type "L" the station waits for the ear tag.
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_TRUE(vista.aguardandoBrinco);
    EXPECT_EQ(vista.mensagem,
              QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    EXPECT_EQ(vista.cor, CorMensagem::branca);
    EXPECT_EQ(vista.destacados, QSet<CampoEstacao>{CampoEstacao::brinco});
}

TEST_F(FluxoLote, PrimeiroAnimalDoDiaEForaDaEscala) {
    criaParametros(banco, QStringLiteral("utiliza_seq_escala_abate = 1"));
    criaDiaLotes(banco);
    mostra();
    EXPECT_TRUE(igual(fluxo->RegistroAbate.idLoteAbate, QVariant(10)));
    EXPECT_TRUE(igual(fluxo->RegistroAbate.sequenciaAbate, QVariant(1)));
    EXPECT_EQ(vista.destino, QStringLiteral("UE"));

    // Every number of the schedule used: no lot, and the ear tag waits for one.
    for (int s = 1; s <= 15; ++s)
        registraNoLote(banco, s <= 10 ? 10 : 11, s);
    vista.etiquetaCouroVisivel = true;
    fluxo->executaEstado(atalho::lote);
    EXPECT_FALSE(fluxo->operacaoTela.selecionouLoteAbate);
    EXPECT_TRUE(ehNulo(fluxo->RegistroAbate.idLoteAbate));
    EXPECT_FALSE(vista.etiquetaCouroVisivel);
    EXPECT_EQ(estado(), atalho::lote);
    fluxo->executaEstado(atalho::brinco);
    EXPECT_EQ(vista.mensagem, QStringLiteral("Selecione o Lote para informar o Brinco!"));
    EXPECT_EQ(estado(), atalho::lote);
}

TEST_F(FluxoLote, LoteEncerradoAoProximoAnimal) {
    criaParametros(banco);
    criaDiaLotes(banco);
    mostra();
    vista.loteEscolhido = 11;
    fluxo->executaEstado(atalho::lote);
    ASSERT_EQ(vista.selecoesLote, 1);
    for (int s = 1; s <= 5; ++s)
        registraNoLote(banco, 11, s);
    fluxo->executaEstado(atalho::novoAnimal);
    EXPECT_EQ(vista.mensagem, QStringLiteral("LOTE ENCERRADO!"));
    EXPECT_EQ(vista.cor, CorMensagem::vermelha);
    EXPECT_EQ(vista.quantidades, QStringLiteral("5 - 5"));
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_TRUE(vista.aguardandoBrinco);

    // Registrations of another date count too when the lot is refreshed.
    banco.admin(QStringLiteral("UPDATE korim_pec.registro_abate SET data_abate = CURRENT_DATE - 1"));
    banco.admin(QStringLiteral("DELETE FROM korim_pec.registro_abate WHERE sequencia_abate > 3"));
    fluxo->executaEstado(atalho::novoAnimal);
    EXPECT_EQ(vista.quantidades, QStringLiteral("3 - 5"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Aguardando Leitura do BRINCO!"));
    EXPECT_EQ(vista.cor, CorMensagem::branca);
}

TEST_F(FluxoLote, SequenciaPorFaixaDoLote) {
    criaConfiguracao(banco, QStringLiteral("E"), 1);
    criaParametros(banco);
    criaDiaLotes(banco);
    registraNoLote(banco, 10, 1);
    registraNoLote(banco, 10, 2);
    registraNoLote(banco, 10, 3);
    mostra();
    // The second lot has no registration: it starts its own range although the first is behind.
    vista.loteEscolhido = 11;
    fluxo->executaEstado(atalho::lote);
    EXPECT_TRUE(igual(fluxo->RegistroAbate.sequenciaAbate, QVariant(11)));
    registraNoLote(banco, 11, 11);
    fluxo->CalculaSequencia();
    EXPECT_TRUE(igual(fluxo->RegistroAbate.sequenciaAbate, QVariant(12)));
    vista.loteEscolhido = 10;
    fluxo->executaEstado(atalho::lote);
    EXPECT_TRUE(igual(fluxo->RegistroAbate.sequenciaAbate, QVariant(4)));
}

// The per-lot switch of the configuration: null equals no number, so it is non-zero as 1 is; only 0
// numbers the company's animals in one run.
TEST_F(FluxoLote, ChaveDaFaixaDoLoteNulaValeComoUm) {
    criaConfiguracao(banco, QStringLiteral("E"), 1);
    criaParametros(banco);
    criaDiaLotes(banco);
    for (int s = 1; s <= 3; ++s)
        registraNoLote(banco, 10, s);
    const struct {
        const char* busca;
        qint64 sequencia; // of lot 11 (schedule 2, range 11 to 15)
    } casos[] = {{"NULL", 11}, {"1", 11}, {"0", 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.busca);
        banco.admin(QStringLiteral("UPDATE korim.config_korim SET buscar_seq_rastreabilidade = %1")
                        .arg(QString::fromLatin1(c.busca)));
        mostra();
        vista.loteEscolhido = 11;
        fluxo->executaEstado(atalho::lote);
        EXPECT_TRUE(igual(fluxo->RegistroAbate.sequenciaAbate, QVariant(c.sequencia)));
        EXPECT_EQ(vista.sequencia, c.sequencia);
    }
}

TEST_F(FluxoLote, NumeracaoPorEmpresaOuEntreEmpresas) {
    criaConfiguracao(banco, QStringLiteral("E"), 0);
    criaParametros(banco);
    criaDiaLotes(banco, true);
    for (int s = 1; s <= 4; ++s)
        registraNoLote(banco, 20, s, 2);
    registraNoLote(banco, 10, 1);
    registraNoLote(banco, 10, 2);
    mostra();
    vista.loteEscolhido = 10;
    fluxo->executaEstado(atalho::lote);
    // Numbered per company: company 2's animals do not count.
    EXPECT_TRUE(igual(fluxo->RegistroAbate.sequenciaAbate, QVariant(3)));

    banco.admin(QStringLiteral("UPDATE korim.config_korim SET tipo_sequencia_abate = 'G'"));
    mostra();
    fluxo->executaEstado(atalho::lote);
    // Both companies share one numbering.
    EXPECT_TRUE(igual(fluxo->RegistroAbate.sequenciaAbate, QVariant(5)));
}

TEST_F(FluxoLote, CodigoPais5860FazDaSequenciaOBrinco) {
    criaConfiguracao(banco, QString(), 0, QStringLiteral("5860"));
    criaParametros(banco);
    criaDiaLotes(banco);
    for (int s = 1; s <= 36; ++s)
        registraNoLote(banco, s <= 10 ? 10 : 11, s);
    mostra();
    vista.loteEscolhido = 10;
    fluxo->executaEstado(atalho::lote);
    EXPECT_EQ(comoTexto(fluxo->RegistroAbate.numeroBrinco), QStringLiteral("37"));
}

} // namespace korim::teste
