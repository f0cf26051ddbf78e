/*
 * Checks the rules that turn values into text and back: JSON writing and reading, escape decoding,
 * failure replies, address splitting and SQL statement texts. Nothing here opens a database,
 * because the functions under test work on their arguments alone. Most expected values are
 * compared character by character, so a change in escaping, rounding or spacing shows up as a
 * failure.
 */
#include "integration/fmx_autenticacao.h"
#include "integration/fmx_ecotrace.h"
#include "integration/fmx_recursos_api.h"
#include "integration/fmx_utils.h"
#include "integration/json_escrita.h"
#include "integration/json_leitura.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"

#include <gtest/gtest.h>

using namespace korim;
namespace J = korim::json;

namespace {
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}
} // namespace

TEST(IntegracaoTextoJson, CadaRegraDeEscape) {
    struct Caso {
        QString entrada;
        QString esperado;
    };
    // A null string is written as an empty JSON string, not as null. A character above U+FFFF is
    // written as its two UTF-16 halves: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
    const Caso casos[] = {
        {QString(), s(u"\"\"")},
        {s(u"\b\t\n\f\r"), s(u"\"\\b\\t\\n\\f\\r\"")},
        {s(u"a\"b"), s(u"\"a\\\"b\"")},
        {s(u"a\\b"), s(u"\"a\\\\b\"")},
        {s(u"</tag>"), s(u"\"\\u003C\\/tag\\u003E\"")},
        {s(u"a/b"), s(u"\"a/b\"")},
        {s(u"/"), s(u"\"/\"")},
        {s(u"!$'()*-.@_"), s(u"\"!$'()*-.@_\"")},
        {s(u"09AZaz"), s(u"\"09AZaz\"")},
        {s(u" "), s(u"\"\\u0020\"")},
        {s(u","), s(u"\"\\u002C\"")},
        {s(u"ã"), s(u"\"\\u00E3\"")},
        {s(u"#%&+:;=?[]^`{|}~"), s(u"\"\\u0023\\u0025\\u0026\\u002B\\u003A\\u003B\\u003D\\u003F\\u005B\\u005D"
                                   u"\\u005E\\u0060\\u007B\\u007C"
                                   u"\\u007D\\u007E\"")},
        {s(u"\u0001\u001F\u007F"), s(u"\"\\u0001\\u001F\\u007F\"")},
        {s(u"€"), s(u"\"\\u20AC\"")},
        {s(u"\U0001F600"), s(u"\"\\uD83D\\uDE00\"")},
        {s(u"1020 1021"), s(u"\"1020\\u00201021\"")},
        {s(u"5512-3"), s(u"\"5512-3\"")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(J::escreverTexto(c.entrada), c.esperado) << c.entrada.toStdString();
}

// Halves round away from zero on the decimal value. The double nearest to 2.675 lies slightly
// below it, so rounding the binary value would give 2.67 instead of the expected 2.68; 1.005 is
// the same kind of case.
TEST(IntegracaoTextoJson, ReaisComoTextoDeDuasCasas) {
    struct Caso {
        double valor;
        const char16_t* esperado;
    };
    // A negative value that rounds to zero loses its sign, as -0.004 does, and large values are
    // written in full without an exponent.
    const Caso casos[] = {
        {245.3, u"245.30"},
        {0.5, u"0.50"},
        {12, u"12.00"},
        {0, u"0.00"},
        {-3.456, u"-3.46"},
        {2.675, u"2.68"},
        {1.005, u"1.01"},
        {99.995, u"100.00"},
        {0.004, u"0.00"},
        {-0.004, u"0.00"},
        {0.005, u"0.01"},
        {1234567.891, u"1234567.89"},
        {1e20, u"100000000000000000000.00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(J::formatarReal(c.valor), s(c.esperado)) << c.valor;
    // Reals are written as quoted text, unlike integers, which are written as JSON numbers.
    EXPECT_EQ(J::Valor::real(12).escrever(), s(u"\"12.00\""));
}

TEST(IntegracaoTextoJson, ObjetosArraysESubstituicaoDeChaveSemCaixa) {
    J::Objeto o;
    o.inserir(s(u"Nome"), J::Valor::texto(s(u"a")));
    o.inserir(s(u"n"), J::Valor::inteiro(-7));
    o.inserir(s(u"ok"), J::Valor::booleano(true));
    o.inserir(s(u"nada"), J::Valor::nulo());
    // Differs from the first key only in case, so it replaces that value. The member keeps its
    // first position and its first spelling, Nome.
    o.inserir(s(u"NOME"), J::Valor::texto(s(u"b")));
    J::Array lista;
    lista.adicionar(J::Valor::inteiro(1)).adicionar(J::Valor::booleano(false));
    o.inserir(s(u"lista"), J::Valor::array(lista));
    o.inserir(s(u"vazio"), J::Valor::objeto(J::Objeto()));
    EXPECT_EQ(o.escrever(),
              s(u"{\"Nome\":\"b\",\"n\":-7,\"ok\":true,\"nada\":null,\"lista\":[1,false],\"vazio\":{}}"));
    EXPECT_EQ(J::Array().escrever(), s(u"[]"));
}

TEST(IntegracaoTextoJson, ReplaceHexToString) {
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(s(u"S\\u00E3o Jos\\u00E9 \\u00E3")), s(u"São José ã"));
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(s(u"\\u20AC 10")), s(u"€ 10"));
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(s(u"sem escapes")), s(u"sem escapes"));
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(s(u"\\u00e3")), s(u"ã"));
    // What the writer escapes comes back whole.
    const QString original = s(u"Fazenda Boa Vista, nº 12 – São Félix");
    const QString escrito = J::escreverTexto(original);
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(escrito.mid(1, escrito.size() - 2)), original);
    // G is not a hex digit, and the next text ends after two digits. Both raise an error instead
    // of being copied through.
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(s(u"x\\u00G0")), Erro);
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(s(u"fim\\u12")), Erro);
}

// Whatever its JSON type, a member is read as text, and a nested object comes back as compact
// JSON. A null member gives an empty string, but an absent one raises, so callers can tell a
// missing member from an empty one.
TEST(IntegracaoTextoJson, LeituraDeMembrosComoTexto) {
    const QJsonObject o =
        J::lerObjeto(s(u"{\"a\":\"x\",\"n\":12,\"r\":1.5,\"b\":false,\"z\":null,\"o\":{\"k\":1}}"));
    EXPECT_EQ(J::textoDoMembro(o, s(u"a")), s(u"x"));
    EXPECT_EQ(J::textoDoMembro(o, s(u"n")), s(u"12"));
    EXPECT_EQ(J::textoDoMembro(o, s(u"r")), s(u"1.5"));
    EXPECT_EQ(J::textoDoMembro(o, s(u"b")), s(u"false"));
    EXPECT_EQ(J::textoDoMembro(o, s(u"z")), QString());
    EXPECT_EQ(J::textoDoMembro(o, s(u"o")), s(u"{\"k\":1}"));
    EXPECT_THROW(J::textoDoMembro(o, s(u"falta")), Erro);
    EXPECT_THROW(J::lerObjeto(s(u"<html>")), Erro);
    // Valid JSON is not enough: the root must be an object.
    EXPECT_THROW(J::lerObjeto(s(u"[1]")), Erro);
    // The variant for input that may not be JSON reports failure through an empty optional instead
    // of raising.
    EXPECT_FALSE(J::tentarLerObjeto(s(u"texto")).has_value());
}

TEST(IntegracaoRegras, RetornoDeFalhaEDataBR) {
    EXPECT_EQ(TFMXEcoTrace::MontaRetornoFalha(s(u"timeout")), s(u"{\"msg\":\"timeout\",\"success\":false}"));
    // Inserted as it is: a double quote makes the text invalid JSON.
    EXPECT_EQ(TFMXEcoTrace::MontaRetornoFalha(s(u"a\"b")), s(u"{\"msg\":\"a\"b\",\"success\":false}"));
    EXPECT_EQ(TFMXEcoTrace::FormataDataBR(s(u"2025/05/22")), s(u"22/05/2025"));
    EXPECT_EQ(detalheFalhaTransporte(s(u"Socket Error: Connection refused")),
              s(u"Socket Error - Servidor não Localizado"));
    // The words are found in any letter case and anywhere in the text. A message without them,
    // such as a read timeout, is returned unchanged.
    EXPECT_EQ(detalheFalhaTransporte(s(u"xx socket error # 10061")),
              s(u"Socket Error - Servidor não Localizado"));
    EXPECT_EQ(detalheFalhaTransporte(s(u"Read timed out.")), s(u"Read timed out."));
}

TEST(IntegracaoRegras, CnpjHostEPorta) {
    EXPECT_EQ(TFMXAutenticacao::limpaCNPJ(s(u"12.345.678/0001-95")), s(u"12345678000195"));
    // Only dots, slashes and hyphens are removed here; spaces, letters and the backslash stay.
    EXPECT_EQ(TFMXAutenticacao::limpaCNPJ(s(u" 12 345\\x")), s(u" 12 345\\x"));
    struct Caso {
        const char16_t* url;
        const char16_t* host;
        const char16_t* porta;
    };
    // The scheme is optional. With no colon after it the port is empty and the host keeps the
    // path, as in "host/api".
    const Caso casos[] = {
        {u"https://host:8443", u"host", u"8443"}, {u"https://host:8443/api/v1", u"host", u"8443/api/v"},
        {u"http://host/api", u"host/api", u""},   {u"http://10.0.0.5:80", u"10.0.0.5", u"80"},
        {u"host:9000", u"host", u"9000"},
    };
    for (const Caso& c : casos) {
        QString host, porta;
        TFMXAutenticacao::separaHostPorta(s(c.url), host, porta);
        EXPECT_EQ(host, s(c.host)) << QString::fromUtf16(c.url).toStdString();
        EXPECT_EQ(porta, s(c.porta)) << QString::fromUtf16(c.url).toStdString();
    }
}

TEST(IntegracaoRegras, TextosDasInstrucoesOracle) {
    EXPECT_EQ(TFMXAutenticacao::sqlEmpresa(),
              s(u"SELECT CGC FROM KORIM_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The name becomes a literal with its quote doubled, and the id is written into the text as a
    // number. For id 0 the name half of the union carries "AND 0 = 0", which holds, so the search
    // by name is active.
    const QString busca = TFMXRecursosAPI::sqlBusca(s(u"ECO'TRACE"), 0);
    EXPECT_TRUE(busca.contains(s(u"UPPER(A.NOME) = UPPER('ECO''TRACE')"))) << busca.toStdString();
    EXPECT_TRUE(busca.contains(s(u"AND 0 = 0\nUNION ALL\n")));
    EXPECT_TRUE(busca.contains(s(u"WHERE A.ID_INTEGRACAO_API = 0\n   AND R.NOME_RECURSO = :NOME_RECURSO")));
    EXPECT_TRUE(TFMXRecursosAPI::sqlBusca(s(u"X"), 7).contains(s(u"WHERE A.ID_INTEGRACAO_API = 7")));
    EXPECT_EQ(TFMXEcoTrace::sqlLogIntegracao(DialetoOracle()),
              s(u"BEGIN korim_mat.pkg_integracao_log.inserir_log_ecotrace(:id_integracao_recurso, :datahora, "
                u":identificador, :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno); END;"));
    // Oracle runs the procedure inside a block, while PostgreSQL selects a function, here without
    // the korim_mat prefix.
    EXPECT_TRUE(TFMXEcoTrace::sqlLogIntegracao(DialetoPostgres())
                    .startsWith(s(u"SELECT pkg_integracao_log.inserir_log_ecotrace(")));
    // The slaughter date is bound as text and converted by TO_DATE, so the bound value must be in
    // day, month, year order.
    EXPECT_EQ(
        TFMXEcoTrace::sqlPesagemCarcaca(DialetoOracle()),
        s(u"BEGIN\nINSERT INTO KORIM_PEC.CARCACA_PESAGEM_ECOTRACE (ID_CARCACA_PESAGEM, CODIGO_BARRA, "
          u"DATA_ABATE, "
          u"SEQUENCIAL, NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, PESO_CARCACA, PESO_PAGADORIA, NUMERO_LADO) "
          u"VALUES (:ID_CARCACA_PESAGEM, :CODIGO_BARRA, TO_DATE(:DATA_ABATE, 'DD/MM/YYYY'), :SEQUENCIAL, "
          u":NUMERO_LOTE_ABATE, :TIPO_SELO, "
          u":PESO_VIVO, :PESO_CARCACA, :PESO_PAGADORIA, :NUMERO_LADO);\nEND;"));
}
