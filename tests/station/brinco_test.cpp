/*
 * Checks the text rules for ear tags, badges and RFID tags as plain function calls, with no window
 * or database. Ear tag reads go through NormalizaBrinco with a stub lookup that gives a fixed
 * answer and records the codes it is asked for, so a test can check the resulting text and whether
 * a lookup took place. The other tests compare inputs directly with expected results.
 */
#include "station/brinco.h"

#include "tests/station/impressao_qt.h"

#include <gtest/gtest.h>

using namespace korim;

namespace {

// The function handed out keeps a pointer to this object, so the object must outlive it and stay
// in place. The codes pile up over all calls made with the same object.
struct BuscaFalsa {
    ResultadoSisbov resposta;
    QStringList perguntas;
    BuscaSisbov funcao() {
        return [this](const QString& codigo) {
            perguntas << codigo;
            return resposta;
        };
    }
};

// Folds the abandoned flag into the returned text, so one string comparison covers both outcomes.
QString normaliza(const QString& leitura, BuscaFalsa& busca, const TSiglaRastreabilidade& siglas = {}) {
    const BrincoNormalizado r = NormalizaBrinco(leitura, true, siglas, busca.funcao());
    return r.abandonada ? QStringLiteral("<abandonada>") : r.texto;
}

} // namespace

TEST(NormalizaBrinco, TextosSemBrincoCodigoCurtoEZeroInicial) {
    BuscaFalsa nada;
    struct Caso {
        const char* leitura;
        const char* esperado;
    };
    // A leading zero goes only from a 16-character number: "0105350012345678" becomes 15
    // characters, while "1105350012345678" keeps its 16.
    for (const Caso c : {
             Caso{"SB 12345", "SB"},
             Caso{"  SB 1  ", "SB"},
             Caso{"SB-EX999", "SB-EX"},
             Caso{"NR", "NR"},
             Caso{"NR0001", "NR"},
             Caso{"SB", "SB"},
             Caso{"0105350012345678", "105350012345678"},
             Caso{"1105350012345678", "1105350012345678"},
             Caso{"105350012345678", "105350012345678"},
             Caso{"123456", "123456"},
         })
        EXPECT_EQ(normaliza(QString::fromUtf8(c.leitura), nada), QString::fromUtf8(c.esperado)) << c.leitura;
    // "NR0001" also has six characters but is missing from the list: the no-tag texts are settled
    // before any lookup.
    EXPECT_EQ(nada.perguntas, QStringList{QStringLiteral("123456")})
        << "only six-character reads are looked up";

    // The lot's own texts are what the reads turn into.
    const TSiglaRastreabilidade doLote{QStringLiteral("NAO"), QStringLiteral("SEMB"),
                                       QStringLiteral("SBEXP")};
    EXPECT_EQ(normaliza(QStringLiteral("SB 1"), nada, doLote), QStringLiteral("SEMB"));
    EXPECT_EQ(normaliza(QStringLiteral("SBEXP-1"), nada, doLote), QStringLiteral("SBEXP"));
    // Unlike "NR0001" with the default texts, this read is not cut down to the lot's "NAO".
    EXPECT_EQ(normaliza(QStringLiteral("NAO123"), nada, doLote), QStringLiteral("NAO123"));
    EXPECT_EQ(normaliza(QStringLiteral("NA"), nada, doLote), QStringLiteral("NA"));
}

TEST(NormalizaBrinco, CodigoSisbovAchadoAmbiguoOuForaDoEstado) {
    BuscaFalsa achou{{ResultadoSisbov::Situacao::Achado, QStringLiteral("0105350001234567")}, {}};
    EXPECT_EQ(normaliza(QStringLiteral("123456"), achou), QStringLiteral("105350001234567"))
        << "the document number found also loses a leading zero of a 16-character number";
    BuscaFalsa ambiguo{{ResultadoSisbov::Situacao::Ambiguo, {}}, {}};
    EXPECT_EQ(normaliza(QStringLiteral("123456"), ambiguo), QStringLiteral("<abandonada>"));

    BuscaFalsa nunca;
    // With false as second argument the read is only trimmed: "SB 123456" is neither shortened to
    // "SB" nor looked up.
    const BrincoNormalizado foraDoEstado =
        NormalizaBrinco(QStringLiteral(" SB 123456 "), false, {}, nunca.funcao());
    EXPECT_EQ(foraDoEstado.texto, QStringLiteral("SB 123456"));
    EXPECT_FALSE(foraDoEstado.abandonada);
    EXPECT_TRUE(nunca.perguntas.isEmpty());

    EXPECT_EQ(mensagemSisbovAmbiguo(),
              QStringLiteral("Operação não permitida! \rIdentificado mais de um brinco com o "
                             "número informado.\rInforme o brinco inteiro."));
}

TEST(ValidaLeitura, BrincoDigitadoECracha) {
    const TSiglaRastreabilidade siglas;
    struct Caso {
        const char* texto;
        bool valido;
    };
    // Apart from the three exact no-tag texts only digits 0 to 9 pass, so the full-width digits of
    // the last case are refused although Unicode classes them as digits.
    for (const Caso c :
         {Caso{"105350012345678", true}, Caso{" 123 ", true}, Caso{"SB", true}, Caso{"SB-EX", true},
          Caso{"NR", true}, Caso{"nr", false}, Caso{"SB 1", false}, Caso{"12A4", false}, Caso{"?", false},
          Caso{"  ", false}, Caso{"", false}, Caso{"１２", false}})
        EXPECT_EQ(brincoDigitadoValido(QString::fromUtf8(c.texto), siglas), c.valido) << c.texto;
    EXPECT_TRUE(crachaDigitadoValido(QStringLiteral(" A12 ")));
    EXPECT_FALSE(crachaDigitadoValido(QStringLiteral(" ? ")));
    EXPECT_FALSE(crachaDigitadoValido(QStringLiteral("")));
}

TEST(TagRFID, CortaLeiturasLongas) {
    // Seven letters, 15 digits and 16 letters make the 38 characters; the result must be the
    // middle 15.
    const QString quarenta = QStringLiteral("ABCDEFG123456789012345XYZXYZXYZXYZXYZX");
    ASSERT_EQ(quarenta.size(), 38);
    EXPECT_EQ(normalizaTagRFID(quarenta), QStringLiteral("123456789012345"));
    // After trimming, 19 characters remain, and here the first 15 are kept.
    EXPECT_EQ(normalizaTagRFID(QStringLiteral(" 9820001234567890123 ")), QStringLiteral("982000123456789"));
    EXPECT_EQ(normalizaTagRFID(QStringLiteral("982000123456789")), QStringLiteral("982000123456789"));
    // With equal characters this checks the length of the result, not where the cut starts.
    const QString trintaETres = QString(33, u'7');
    EXPECT_EQ(normalizaTagRFID(trintaETres), QString(15, u'7'));
}

TEST(CrachaDaSequencia, PeloMenosQuatroDigitos) {
    // Padding only widens: 7 becomes "0007", 12345 keeps its five digits, and a null value counts
    // as zero.
    EXPECT_EQ(crachaDaSequencia(QVariant(7.0)), QStringLiteral("0007"));
    EXPECT_EQ(crachaDaSequencia(QVariant::fromValue<qint32>(12345)), QStringLiteral("12345"));
    EXPECT_EQ(crachaDaSequencia(QVariant(1234)), QStringLiteral("1234"));
    EXPECT_EQ(crachaDaSequencia(QVariant()), QStringLiteral("0000"));
}
