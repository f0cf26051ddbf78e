// The station parameters, loaded at every show of the window.
#include "station/tf_ponto_controle.h"

#include "module/campos_registro.h"
#include "module/consulta.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/lote_sql.h"

namespace korim {

namespace {
QVariant zeroSeNulo(const QVariant& v) {
    return ehNulo(v) ? QVariant(0) : v;
}
} // namespace

void TF_PontoControleRastreabilidade1::CarregaParametros() {
    TParametros& p = Parametros;
    p.defaultCompany = EmpresaAtual(db_);
    p.estacao = QVariant(NomeEstacao());
    anotarCampoRegistro(kCampoEstacao, p.estacao.toString());

    p.pontoLeituraCracha = QVariant();
    p.metodoIdentificaAnimalAbate = QVariant();
    p.idLayoutEtqIdentificaAbate = QVariant();
    p.portaImpressora = QStringLiteral("TSPRN");
    p.modoDesclassificacaoRastreab = QVariant();
    p.motivoDesclassificacaoCanaleta = QVariant();
    p.utilizaSeqLoteAutomatica = QVariant();
    p.limpa_brinco_primeiro_ponto = QVariant();
    p.tolerancia_mes = QVariant();
    p.utiliza_tolerancia_descl_idade = QVariant();
    p.layout_etiqueta_ativo = QVariant();
    p.ponto_desclass_cronologia = QVariant();
    p.novo_layout = QVariant();
    p.NaoAlteraClassifPontoAnt = QVariant();
    p.portaImpressoraCouro = QStringLiteral("TSPRN");
    p.layout_etiqueta_couro = QVariant();
    p.imprimir_etiqueta_couro_p1 = QVariant();
    p.layout_etiqueta_couro_ativo = QVariant();
    p.novo_layout_etiqueta_couro = QVariant();
    p.buscaSequenciaRastreabilidade = LeConfiguracao(db_, QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE"));
    p.tipo_sequencia_abate = LeConfiguracao(db_, QStringLiteral("TIPO_SEQUENCIA_ABATE"));

    // A failing read ends the window's show with its cause: defaults never stand in for the plant's
    // parameters in silence.
    Consulta q(db_.DBXConnection());
    q.preparar(sql::parametrosEstacao());
    q.vincular(QStringLiteral("EMPRESA"), QVariant(comoDouble(p.defaultCompany)));
    q.executar();
    if (q.proximo()) {
        auto col = [&q](const char16_t* nome) { return q.valor(QString::fromUtf16(nome)); };
        p.pontoLeituraCracha = col(u"PONTO_LEITURA_CRACHA_RASTREAB");
        p.metodoIdentificaAnimalAbate = col(u"METODO_IDENTIFICA_ANIMAL_ABATE");
        p.idLayoutEtqIdentificaAbate = col(u"ID_LAYOUT_ETQ_IDENTIFICA_ABATE");
        Layout_EXP_GRF = comoDouble(p.idLayoutEtqIdentificaAbate);
        p.modoDesclassificacaoRastreab = col(u"MODO_DESCLASSIFICACAO_RASTREAB");
        p.motivoDesclassificacaoCanaleta = col(u"MOTIVO_DESCLASSIFICA_CANALETA");
        p.utilizaSeqLoteAutomatica = col(u"UTILIZA_SEQ_ESCALA_ABATE");
        p.limpa_brinco_primeiro_ponto = col(u"LIMPA_BRINCO_PRIMEIRO_PONTO");
        p.obriga_raca_primeiro_ponto = col(u"OBRIGA_RACA_PRIMEIRO_PONTO");
        p.informa_genero_primeiro_ponto = col(u"INFORMA_GENERO_PRIMEIRO_PONTO");
        p.tolerancia_mes = col(u"TOLERANCIA_MES");
        p.utiliza_tolerancia_descl_idade = col(u"UTILIZA_TOLERANCIA_DESCL_IDADE");
        p.layout_etiqueta_ativo = col(u"LAYOUT_ATIVO");
        p.exibi_quadro_sequencia_gerada = col(u"EXIBIR_QUADRO_PONTO1");
        p.informar_veiculo_ponto1 = col(u"INFORMAR_VEICULO_PONTO1");
        p.ponto_desclass_cronologia = col(u"PONTO_DESCLASS_CRONOLOGIA");
        p.novo_layout = col(u"NOVO_LAYOUT");
        p.NaoAlteraClassifPontoAnt = col(u"NAO_ALTERA_CLASSIF_PONTO_ANT");
        p.portaImpressoraCouro = comoTexto(col(u"PORTA_IMPRESSAO_PONTO1_COURO"));
        p.layout_etiqueta_couro = col(u"ID_LAYOUT_ETIQUETA_COURO");
        p.imprimir_etiqueta_couro_p1 = QVariant(comoDouble(col(u"IMPRIMIR_ETIQUETA_COURO_P1")));
        p.layout_etiqueta_couro_ativo = QVariant(qint32(comoInteiro(zeroSeNulo(col(u"LAYOUT_ATIVO_COURO")))));
        p.novo_layout_etiqueta_couro = QVariant(qint32(comoInteiro(zeroSeNulo(col(u"NOVO_LAYOUT_COURO")))));
    }

    // No row for the station leaves the reader type as it was.
    Consulta leitor(db_.DBXConnection());
    leitor.preparar(sql::tipoLeitorEstacao());
    leitor.vincular(QStringLiteral("estacao"), QVariant(comoTexto(p.estacao)));
    leitor.vincular(QStringLiteral("codigo_empresa"), QVariant(comoDouble(p.defaultCompany)));
    leitor.executar();
    if (leitor.proximo())
        p.tipo_leitor = leitor.valor(QStringLiteral("TIPO_LEITOR"));

    semeiaMotivosFixos(RegistroAbate.anomalias);
}

} // namespace korim
