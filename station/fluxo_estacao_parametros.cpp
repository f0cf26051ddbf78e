// The station parameters, loaded at every show of the window.
#include "station/fluxo_estacao.h"

#include "module/campos_registro.h"
#include "module/consulta.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/lote_sql.h"
#include "station/valores_parametro.h"

#include <cmath>

namespace korim {

namespace {
// A code's text; a number or null is no code.
QString codigo(const QVariant& v) {
    return ehNulo(v) || ehNumero(v) ? QString() : v.toString();
}
} // namespace

// Strict reading: 2 and 2.0 give 2, while 2.5, null and the text "2" give no value. numeroLido()
// is the lenient counterpart, which also accepts text.
std::optional<qint64> numeroExato(const QVariant& v) {
    if (!ehNumero(v))
        return std::nullopt;
    const double d = v.toDouble();
    // Infinity equals its own truncation, so the fraction test alone would let it reach the
    // integer conversion.
    if (!std::isfinite(d) || std::trunc(d) != d)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Accepts numbers and numeric text: " 12 " gives 12, while "12a", blank text and null give no
// value.
std::optional<qint64> numeroLido(const QVariant& v) {
    if (ehNulo(v))
        return std::nullopt;
    if (ehNumero(v))
        return comoInteiro(v);
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Only null means absent; an empty text is kept as a value.
std::optional<QString> textoLido(const QVariant& v) {
    return ehNulo(v) ? std::nullopt : std::optional<QString>(v.toString());
}

// Null, fractions and numbers other than 1 and 2 all end up as outro, so an unset parameter
// enables neither reading point.
PontoLeituraCracha pontoLeituraCrachaDe(const QVariant& v) {
    const std::optional<qint64> n = numeroExato(v);
    if (n == 1)
        return PontoLeituraCracha::aqui;
    if (n == 2)
        return PontoLeituraCracha::pontoDois;
    return PontoLeituraCracha::outro;
}

// The code is compared exactly, without trimming or folding case: "c" or "C " is outro, as is a
// number.
MetodoIdentificacao metodoIdentificacaoDe(const QVariant& v) {
    const QString c = codigo(v);
    if (c == QStringLiteral("C"))
        return MetodoIdentificacao::cracha;
    if (c == QStringLiteral("E"))
        return MetodoIdentificacao::etiqueta;
    return MetodoIdentificacao::outro;
}

ModoDesclassificacao modoDesclassificacaoDe(const QVariant& v) {
    // An optional without a value does not equal 2, so a null column means operador.
    return numeroExato(v) == 2 ? ModoDesclassificacao::calculado : ModoDesclassificacao::operador;
}

TipoLeitor tipoLeitorDe(const QVariant& v) {
    return codigo(v) == QStringLiteral("L") ? TipoLeitor::voltaAoBrinco : TipoLeitor::outro;
}

TipoSequenciaAbate tipoSequenciaAbateDe(const QVariant& v) {
    // Anything but the exact code "E" numbers across all companies. This choice decides the
    // company that LoteAutomaticoEscala() and CalculaSequencia() bind for the numbering.
    return codigo(v) == QStringLiteral("E") ? TipoSequenciaAbate::porEmpresa
                                            : TipoSequenciaAbate::todasEmpresas;
}

bool buscaSequenciaDe(const QVariant& v) {
    // A null switch equals no number, 0 included: it is on, as 1 is.
    return ehNulo(v) || comoDouble(v) != 0.0;
}

// Columns are fetched through a callback, so the conversion does not depend on an open query. The
// names have to match the columns and aliases of sql::parametrosEstacao().
void copiaLinhaParametros(TParametros& p, const std::function<QVariant(const QString&)>& coluna) {
    const auto col = [&coluna](const char16_t* nome) { return coluna(QString::fromUtf16(nome)); };
    p.pontoLeituraCracha = pontoLeituraCrachaDe(col(u"PONTO_LEITURA_CRACHA_RASTREAB"));
    p.metodoIdentificaAnimalAbate = metodoIdentificacaoDe(col(u"METODO_IDENTIFICA_ANIMAL_ABATE"));
    // The reader chosen for each column sets what counts as a value: numeroLido also takes numeric
    // text, while numeroExato takes only whole numbers held in a numeric type.
    p.idLayoutEtqIdentificaAbate = numeroLido(col(u"ID_LAYOUT_ETQ_IDENTIFICA_ABATE"));
    p.modoDesclassificacaoRastreab = modoDesclassificacaoDe(col(u"MODO_DESCLASSIFICACAO_RASTREAB"));
    p.motivoDesclassificacaoCanaleta = textoLido(col(u"MOTIVO_DESCLASSIFICA_CANALETA"));
    p.utilizaSeqLoteAutomatica = flagUm(col(u"UTILIZA_SEQ_ESCALA_ABATE"));
    p.limpa_brinco_primeiro_ponto = flagUm(col(u"LIMPA_BRINCO_PRIMEIRO_PONTO"));
    p.obriga_raca_primeiro_ponto = flagUm(col(u"OBRIGA_RACA_PRIMEIRO_PONTO"));
    p.informa_genero_primeiro_ponto = numeroExato(col(u"INFORMA_GENERO_PRIMEIRO_PONTO"));
    p.tolerancia_mes = numeroLido(col(u"TOLERANCIA_MES"));
    p.utiliza_tolerancia_descl_idade = numeroExato(col(u"UTILIZA_TOLERANCIA_DESCL_IDADE"));
    p.layout_etiqueta_ativo = numeroExato(col(u"LAYOUT_ATIVO"));
    p.exibi_quadro_sequencia_gerada = flagUm(col(u"EXIBIR_QUADRO_PONTO1"));
    p.informar_veiculo_ponto1 = numeroExato(col(u"INFORMAR_VEICULO_PONTO1"));
    p.ponto_desclass_cronologia = textoLido(col(u"PONTO_DESCLASS_CRONOLOGIA"));
    p.novo_layout = flagUm(col(u"NOVO_LAYOUT"));
    p.NaoAlteraClassifPontoAnt = flagUm(col(u"NAO_ALTERA_CLASSIF_PONTO_ANT"));
    p.portaImpressoraCouro = comoTexto(col(u"PORTA_IMPRESSAO_PONTO1_COURO"));
    p.layout_etiqueta_couro = numeroLido(col(u"ID_LAYOUT_ETIQUETA_COURO"));
    // These three are never null once the row is read: a null column is 0.
    p.imprimir_etiqueta_couro_p1 = numeroLido(col(u"IMPRIMIR_ETIQUETA_COURO_P1")).value_or(0);
    p.layout_etiqueta_couro_ativo = numeroLido(col(u"LAYOUT_ATIVO_COURO")).value_or(0);
    // Only 1 turns the new layout on; null, 0 and other numbers leave it off.
    p.novo_layout_etiqueta_couro = numeroLido(col(u"NOVO_LAYOUT_COURO")).value_or(0) == 1;
}

// Loads in layers: the company and station first, because the later queries bind them, then
// defaults, then the configuration switches, and last the parameter row over the defaults. It
// returns whether the company has a parameter row; a missing reader type does not affect the
// answer.
bool FluxoEstacao::CarregaParametros() {
    TParametros& p = Parametros;
    // Stays without a value when the company cannot be read as a number; empresaParametro() then
    // decides what the queries bind.
    p.defaultCompany = numeroLido(EmpresaAtual(db_));
    p.estacao = NomeEstacao();
    anotarCampoRegistro(kCampoEstacao, p.estacao);

    // The parameters are loaded again at each show, so the fields below go back to their defaults
    // first. Otherwise, a company without a parameter row would keep the values of the previous
    // show in them.
    p.pontoLeituraCracha = PontoLeituraCracha::outro;
    p.metodoIdentificaAnimalAbate = MetodoIdentificacao::outro;
    p.idLayoutEtqIdentificaAbate.reset();
    p.portaImpressora = QStringLiteral("TSPRN");
    p.modoDesclassificacaoRastreab = ModoDesclassificacao::operador;
    p.motivoDesclassificacaoCanaleta.reset();
    p.utilizaSeqLoteAutomatica = false;
    p.limpa_brinco_primeiro_ponto = false;
    p.tolerancia_mes.reset();
    p.utiliza_tolerancia_descl_idade.reset();
    p.layout_etiqueta_ativo.reset();
    p.ponto_desclass_cronologia.reset();
    p.novo_layout = false;
    p.NaoAlteraClassifPontoAnt = false;
    p.portaImpressoraCouro = QStringLiteral("TSPRN");
    p.layout_etiqueta_couro.reset();
    p.imprimir_etiqueta_couro_p1.reset();
    p.layout_etiqueta_couro_ativo.reset();
    p.novo_layout_etiqueta_couro = false;
    // This switch and the sequence type come from the configuration, not from the parameter row,
    // so they are set even when that row does not exist.
    p.buscaSequenciaRastreabilidade =
        buscaSequenciaDe(LeConfiguracao(db_, QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE")));
    p.tipo_sequencia_abate =
        tipoSequenciaAbateDe(LeConfiguracao(db_, QStringLiteral("TIPO_SEQUENCIA_ABATE")));

    // A failing read ends the window's show with its cause: defaults never stand in for the plant's
    // parameters in silence.
    Consulta q(db_.DBXConnection());
    q.preparar(sql::parametrosEstacao());
    q.vincular(QStringLiteral("EMPRESA"), QVariant(empresaParametro(p.defaultCompany)));
    q.executar();
    // Kept in a variable because it is the return value, and the reader type and the fixed reasons
    // still have to be loaded after it.
    const bool temLinha = q.proximo();
    if (temLinha)
        copiaLinhaParametros(p, [&q](const QString& nome) { return q.valor(nome); });

    // No row for the station leaves the reader type as it was.
    Consulta leitor(db_.DBXConnection());
    leitor.preparar(sql::tipoLeitorEstacao());
    leitor.vincular(QStringLiteral("estacao"), QVariant(p.estacao));
    leitor.vincular(QStringLiteral("codigo_empresa"), QVariant(empresaParametro(p.defaultCompany)));
    leitor.executar();
    if (leitor.proximo())
        p.tipo_leitor = tipoLeitorDe(leitor.valor(QStringLiteral("TIPO_LEITOR")));

    // Runs with or without a parameter row, so the record's anomalies have their fixed reasons in
    // both cases.
    semeiaMotivosFixos(RegistroAbate.anomalias);
    return temLinha;
}

} // namespace korim
