#include "module/nome_estacao.h"
#include "module/nulavel.h"
#include "tests/station/janela_estacao.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

class ParametrosEstacao : public JanelaEstacao {};

TEST_F(ParametrosEstacao, EmpresaSemLinhaAbreComOsPadroes) {
    abre();
    const TParametros& p = janela->fluxo().Parametros;
    EXPECT_EQ(p.portaImpressora, QStringLiteral("TSPRN"));
    EXPECT_EQ(p.portaImpressoraCouro, QStringLiteral("TSPRN"));
    EXPECT_EQ(p.tolerancia_mes, std::nullopt);
    EXPECT_EQ(p.pontoLeituraCracha, PontoLeituraCracha::outro);
    EXPECT_FALSE(p.utilizaSeqLoteAutomatica);
    EXPECT_EQ(p.defaultCompany, 1);
    EXPECT_EQ(p.estacao, NomeEstacao());
    // The station is up, waiting for the lot, and nothing was reported.
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(estado(), atalho::lote);
    EXPECT_EQ(destacados(), QStringList{QStringLiteral("pnlAtalhoLote")});
    EXPECT_EQ(janela->height(), 664);
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
    // The fixed reason codes are seeded with the parameters.
    const TAnomalia& a = janela->fluxo().RegistroAbate.anomalias;
    EXPECT_EQ(a.DIA.siglaMotivo, QStringLiteral("B#D.I.A."));
    EXPECT_EQ(a.sexo.siglaMotivo, QStringLiteral("S#D.I.A."));
    EXPECT_EQ(a.idade.siglaMotivo, QStringLiteral("I#D.I.A."));
    EXPECT_EQ(a.raca.siglaMotivo, QStringLiteral("R#D.I.A."));
    EXPECT_EQ(a.sexoRecebimento.siglaMotivo, QStringLiteral("S#RECEB"));
}

TEST_F(ParametrosEstacao, LinhaCopiadaComNulosTratados) {
    // The identification layout 77 does not exist: the row still comes, with its flags null.
    parametros(QStringLiteral("ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'C', "
                              "id_layout_etq_identifica_abate = 77, modo_desclassificacao_rastreab = 2, "
                              "motivo_desclassifica_canaleta = 'CANAL', limpa_brinco_primeiro_ponto = 1, "
                              "obriga_raca_primeiro_ponto = 1, informa_genero_primeiro_ponto = 1, "
                              "utiliza_tolerancia_descl_idade = 1, informar_veiculo_ponto1 = 0, "
                              "exibir_quadro_ponto1 = 0, ponto_desclass_cronologia = 'CAL'"));
    configuracao(QStringLiteral("E"), 1);
    banco.admin(
        QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor) "
                       "VALUES ('%1', 1, 'L')")
            .arg(NomeEstacao()));
    abre();
    const TParametros& p = janela->fluxo().Parametros;
    EXPECT_EQ(p.pontoLeituraCracha, PontoLeituraCracha::aqui);
    EXPECT_EQ(p.metodoIdentificaAnimalAbate, MetodoIdentificacao::cracha);
    EXPECT_EQ(p.idLayoutEtqIdentificaAbate, 77);
    EXPECT_EQ(janela->Layout_EXP_GRF, 77.0);
    EXPECT_EQ(p.motivoDesclassificacaoCanaleta, QStringLiteral("CANAL"));
    EXPECT_EQ(p.tolerancia_mes, 0);               // null column read as 0
    EXPECT_FALSE(p.NaoAlteraClassifPontoAnt);     // null column read as 0
    EXPECT_EQ(p.portaImpressoraCouro, QString()); // null column: empty, not TSPRN
    EXPECT_EQ(p.portaImpressora, QStringLiteral("TSPRN"));
    EXPECT_EQ(p.layout_etiqueta_ativo, std::nullopt);
    EXPECT_FALSE(p.novo_layout);
    EXPECT_EQ(p.imprimir_etiqueta_couro_p1, 0);
    EXPECT_EQ(p.layout_etiqueta_couro_ativo, 0);
    EXPECT_FALSE(p.novo_layout_etiqueta_couro);
    EXPECT_EQ(p.tipo_sequencia_abate, TipoSequenciaAbate::porEmpresa);
    EXPECT_TRUE(p.buscaSequenciaRastreabilidade);
    EXPECT_EQ(p.tipo_leitor, TipoLeitor::voltaAoBrinco);

    // Next show without the rows: the fields marked "left as it was" keep their values, the others
    // return to their defaults.
    janela->hide();
    banco.admin(QStringLiteral("DELETE FROM korim_pec.parametros; DELETE FROM korim_pcp.parametro_balanca"));
    janela->show();
    EXPECT_EQ(p.pontoLeituraCracha, PontoLeituraCracha::outro);
    EXPECT_EQ(p.tolerancia_mes, std::nullopt);
    EXPECT_TRUE(p.obriga_raca_primeiro_ponto);
    EXPECT_EQ(p.informa_genero_primeiro_ponto, 1);
    EXPECT_EQ(p.tipo_leitor, TipoLeitor::voltaAoBrinco);
}

TEST_F(ParametrosEstacao, LayoutsDeEtiquetaExistentes) {
    banco.admin(QStringLiteral(
        "INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout) VALUES "
        "(5, 'Identificação', 1, 0), (6, 'Couro', 0, 1)"));
    parametros(QStringLiteral("id_layout_etq_identifica_abate = 5, id_layout_etiqueta_couro = 6, "
                              "imprimir_etiqueta_couro_p1 = 1, porta_impressao_ponto1_couro = 'LPT2'"));
    abre();
    const TParametros& p = janela->fluxo().Parametros;
    EXPECT_EQ(p.layout_etiqueta_ativo, 1);
    EXPECT_FALSE(p.novo_layout);
    EXPECT_EQ(p.layout_etiqueta_couro, 6);
    EXPECT_EQ(p.layout_etiqueta_couro_ativo, 0);
    EXPECT_TRUE(p.novo_layout_etiqueta_couro);
    EXPECT_EQ(p.imprimir_etiqueta_couro_p1, 1);
    EXPECT_EQ(p.portaImpressoraCouro, QStringLiteral("LPT2"));
}

// A failing parameter read (here a table the session may not read; a missing column or a lost
// connection alike) is shown with its cause and ends the show: the station never runs on the
// defaults as if they were the plant's parameters.
TEST_F(ParametrosEstacao, FalhaDaConsultaDeParametrosMostraACausa) {
    parametros(QStringLiteral("ponto_leitura_cracha_rastreab = 1, utiliza_seq_escala_abate = 1"));
    banco.admin(QStringLiteral("REVOKE SELECT ON korim_ven.layout_exp FROM korim_user"));
    abre();
    const auto erros = dialogos.pedidos(DialogosRoteirizados::Tipo::mensagem);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros.at(0).tipoMensagem, TipoMensagem::erro);
    EXPECT_TRUE(erros.at(0).texto.contains(QStringLiteral("layout_exp"))) << erros.at(0).texto.toStdString();
    // The show step ended there: no lot was taken on the defaults.
    EXPECT_EQ(estado(), atalho::inicio);
    EXPECT_FALSE(janela->fluxo().operacaoTela.selecionouLoteAbate);
}

TEST_F(ParametrosEstacao, FalhaDaLeituraDeConfiguracaoEncerraAPreparacao) {
    banco.admin(QStringLiteral("REVOKE SELECT ON korim.config_korim FROM korim_user"));
    abre();
    const auto erros = dialogos.pedidos(DialogosRoteirizados::Tipo::mensagem);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros.at(0).tipoMensagem, TipoMensagem::erro);
    EXPECT_TRUE(janela->isVisible());
    // The show step ended before the first state ran.
    EXPECT_EQ(estado(), atalho::inicio);
    EXPECT_TRUE(janela->mmLegendaIdade->toPlainText().isEmpty());
}
