#include "station/valores_parametro.h"

#include <QVariantMap>
#include <gtest/gtest.h>

using namespace korim;

namespace {

QVariant t(const char* s) {
    return QVariant(QString::fromUtf8(s));
}

} // namespace

// Each value as the database may deliver it, through every conversion of the parameters' load. The
// rules are those the values were compared by before: codes exact, null equal to nothing, a text
// never a flag.
TEST(ParametrosConvertidos, ValoresDoBancoEmCadaConversao) {
    using P = PontoLeituraCracha;
    using M = ModoDesclassificacao;
    using I = MetodoIdentificacao;
    using L = TipoLeitor;
    using S = TipoSequenciaAbate;
    const std::optional<qint64> nulo;
    struct Caso {
        QVariant bruto;
        std::optional<qint64> exato, lido;
        P ponto;
        M modo;
        I metodo;
        L leitor;
        S sequencia;
        bool busca;
    };
    const Caso casos[] = {
        // Null equals no number, 0 included: as the per-lot switch it is on.
        {QVariant(), nulo, nulo, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, true},
        {QVariant(QMetaType::fromType<double>()), nulo, nulo, P::outro, M::operador, I::outro, L::outro,
         S::todasEmpresas, true},
        {QVariant(1), 1, 1, P::aqui, M::operador, I::outro, L::outro, S::todasEmpresas, true},
        {QVariant::fromValue<qint8>(1), 1, 1, P::aqui, M::operador, I::outro, L::outro, S::todasEmpresas,
         true},
        {QVariant(2.0), 2, 2, P::pontoDois, M::calculado, I::outro, L::outro, S::todasEmpresas, true},
        {QVariant(0.0), 0, 0, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, false},
        {QVariant(3), 3, 3, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, true},
        // A fraction is no flag value; as a key it rounds.
        {QVariant(1.5), nulo, 2, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, true},
        // Numbers as text: read as keys, never as flags or codes.
        {t("1"), nulo, 1, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, true},
        {t("2"), nulo, 2, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, true},
        {t(" 12 "), nulo, 12, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, true},
        {t("0"), nulo, 0, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, false},
        // Codes, exact; an unknown code is "outro".
        {t("C"), nulo, nulo, P::outro, M::operador, I::cracha, L::outro, S::todasEmpresas, false},
        {t("E"), nulo, nulo, P::outro, M::operador, I::etiqueta, L::outro, S::porEmpresa, false},
        {t("L"), nulo, nulo, P::outro, M::operador, I::outro, L::voltaAoBrinco, S::todasEmpresas, false},
        {t("c"), nulo, nulo, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, false},
        {t("E "), nulo, nulo, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, false},
        {t("X"), nulo, nulo, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, false},
        {t(""), nulo, nulo, P::outro, M::operador, I::outro, L::outro, S::todasEmpresas, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'")
                         .arg(QString::fromUtf8(c.bruto.typeName()), c.bruto.toString())
                         .toStdString());
        EXPECT_EQ(numeroExato(c.bruto), c.exato);
        EXPECT_EQ(flagUm(c.bruto), c.exato == 1);
        EXPECT_EQ(numeroLido(c.bruto), c.lido);
        EXPECT_EQ(pontoLeituraCrachaDe(c.bruto), c.ponto);
        EXPECT_EQ(modoDesclassificacaoDe(c.bruto), c.modo);
        EXPECT_EQ(metodoIdentificacaoDe(c.bruto), c.metodo);
        EXPECT_EQ(tipoLeitorDe(c.bruto), c.leitor);
        EXPECT_EQ(tipoSequenciaAbateDe(c.bruto), c.sequencia);
        EXPECT_EQ(buscaSequenciaDe(c.bruto), c.busca);
    }
}

// The row copied whole: null columns stay unset where a use tells null from 0, and become 0 or false
// where none does; the three hide-label switches are never null once a row is read.
TEST(ParametrosConvertidos, LinhaCopiadaCampoACampo) {
    const QVariantMap linha{
        {QStringLiteral("PONTO_LEITURA_CRACHA_RASTREAB"), 2.0},
        {QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE"), t("E")},
        {QStringLiteral("ID_LAYOUT_ETQ_IDENTIFICA_ABATE"), 77.0},
        {QStringLiteral("MODO_DESCLASSIFICACAO_RASTREAB"), t("2")},
        {QStringLiteral("MOTIVO_DESCLASSIFICA_CANALETA"), t("CANAL")},
        {QStringLiteral("UTILIZA_SEQ_ESCALA_ABATE"), 1.0},
        {QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO"), 0.0},
        {QStringLiteral("TOLERANCIA_MES"), t("3")},
        {QStringLiteral("PORTA_IMPRESSAO_PONTO1_COURO"), t("LPT2")},
    };
    TParametros p;
    p.obriga_raca_primeiro_ponto = true;
    p.defaultCompany = 5;
    copiaLinhaParametros(p, [&linha](const QString& nome) { return linha.value(nome); });
    EXPECT_EQ(p.pontoLeituraCracha, PontoLeituraCracha::pontoDois);
    EXPECT_EQ(p.metodoIdentificaAnimalAbate, MetodoIdentificacao::etiqueta);
    EXPECT_EQ(p.idLayoutEtqIdentificaAbate, 77);
    EXPECT_EQ(p.modoDesclassificacaoRastreab, ModoDesclassificacao::operador);
    EXPECT_EQ(p.motivoDesclassificacaoCanaleta, QStringLiteral("CANAL"));
    EXPECT_TRUE(p.utilizaSeqLoteAutomatica);
    EXPECT_FALSE(p.limpa_brinco_primeiro_ponto);
    EXPECT_FALSE(p.obriga_raca_primeiro_ponto) << "a null column of the row clears the flag";
    EXPECT_EQ(p.informa_genero_primeiro_ponto, 0);
    EXPECT_EQ(p.informar_veiculo_ponto1, std::nullopt);
    EXPECT_EQ(p.utiliza_tolerancia_descl_idade, std::nullopt);
    EXPECT_EQ(p.tolerancia_mes, 3);
    EXPECT_EQ(p.layout_etiqueta_ativo, std::nullopt);
    EXPECT_EQ(p.ponto_desclass_cronologia, std::nullopt);
    EXPECT_EQ(p.portaImpressoraCouro, QStringLiteral("LPT2"));
    EXPECT_EQ(p.layout_etiqueta_couro, std::nullopt);
    EXPECT_EQ(p.imprimir_etiqueta_couro_p1, 0);
    EXPECT_EQ(p.layout_etiqueta_couro_ativo, 0);
    EXPECT_FALSE(p.novo_layout_etiqueta_couro);
    EXPECT_EQ(p.defaultCompany, 5) << "the company is not a column of the row";
}
