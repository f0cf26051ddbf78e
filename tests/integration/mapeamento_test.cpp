/*
 * Checks how query rows become JSON through mapping tables, where each row ties a dataset column
 * to an API member and a type. The tests select literal values with explicit casts, because the
 * column type helps decide how a value is written. MontaJSONObjeto writes the current row and
 * MontaJSONArray writes them all. Expected texts are compared in full where possible, so the order
 * of the members counts as well as their values.
 */
#include "integration/mapeamento_dados_json.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"

#include <gtest/gtest.h>

using namespace korim;

namespace {
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}
} // namespace

class IntegracaoMapeamento : public teste::TesteComBanco {
protected:
    // Returns the query executed but not yet on a row. A test that builds a single object calls
    // primeiro first, while the array function finds the first row itself.
    Consulta abrir(const QString& sql) {
        Consulta q(db->DBXConnection());
        q.preparar(sql);
        q.executar();
        return q;
    }
};

TEST_F(IntegracaoMapeamento, CorrelacionamentoDoExemplo) {
    // Columns in another order and letter case than the table: members follow the table.
    Consulta q = abrir(s(u"SELECT 3::numeric(5) AS id_escala_abate, '5512-3'::varchar AS \"NR_LOTE_ABATE\", "
                         u"DATE '2025-05-22' AS data_abate, '12345678000195'::varchar AS st_forn_cpf_cnpj, "
                         u"'ISENTO'::varchar AS st_forn_ie, '1020 1021'::varchar AS forn_nfs, "
                         u"87::numeric(10) AS nr_sequencial, 120::numeric(10) AS nr_sequencial_final"));
    ASSERT_TRUE(q.primeiro());
    EXPECT_EQ(
        MontaJSONObjeto(&q, MapaCorrelacionamentoAbate),
        s(u"{\"v_dt_abate\":\"2025-05-22\",\"v_forn_cpf_cnpj\":\"12345678000195\",\"v_forn_ie\":\"ISENTO\","
          u"\"v_forn_nfes\":\"1020\\u00201021\",\"v_nr_lote_abate\":\"5512-3\",\"v_nr_sequencial\":87,"
          u"\"v_nr_sequencial_final\":120,\"v_nr_escala_abate\":3}"));
    EXPECT_EQ(q.query().at(), 0) << "the cursor stays on its row";
}

TEST_F(IntegracaoMapeamento, SemLinhaCamposAusentesENulos) {
    // No row: every column reads as null.
    Consulta vazia = abrir(s(u"SELECT DATE '2025-05-22' AS data_abate, 'x'::varchar AS st_forn_ie, "
                             u"1::integer AS nr_sequencial WHERE false"));
    // A null value and a column the query lacks give the same result: empty text, 0 for integers
    // and null for dates.
    EXPECT_EQ(MontaJSONObjeto(&vazia, MapaCorrelacionamentoAbate),
              s(u"{\"v_dt_abate\":null,\"v_forn_cpf_cnpj\":\"\",\"v_forn_ie\":\"\",\"v_forn_nfes\":\"\","
                u"\"v_nr_lote_abate\":\"\",\"v_nr_sequencial\":0,\"v_nr_sequencial_final\":0,\"v_nr_escala_"
                u"abate\":0}"));
    // Without a dataset the result is an empty string, not an empty object.
    EXPECT_EQ(MontaJSONObjeto(nullptr, MapaCorrelacionamentoAbate), QString());

    // Nulls of every kind, and a classification row without id_contusao.
    Consulta q = abrir(s(
        u"SELECT NULL::date AS data_abate, NULL::varchar AS st_genero_animal, "
        u"NULL::numeric(5) AS id_acabamento, NULL::numeric(12,2) AS peso, 4::integer AS id_destino_mercado"));
    ASSERT_TRUE(q.primeiro());
    // The one column with a value, id_destino_mercado, must still give 4 among the nulls, and the
    // absent id_contusao gives 0.
    const QString texto = MontaJSONObjeto(&q, MapaClassificacaoAbate);
    EXPECT_TRUE(
        texto.startsWith(s(u"{\"in_id_acabamento\":0,\"in_id_conformacao\":0,\"in_flag_contusao\":0,"
                           u"\"in_dt_abate\":null,\"in_id_destino_abate\":0,\"in_id_destino_mercado\":4,"
                           u"\"in_st_genero_animal\":\"\",")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(s(u"\"in_peso\":\"0.00\""))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(s(u"\"in_dif\":\"\",\"in_cod_barra_ind\":\"\"}"))) << texto.toStdString();
}

// The column type decides the form, not the value: 12 is written as the number 12 from integer,
// smallint or numeric(5), but as the text "12.00" from numeric(12,2) or bigint. A varchar value
// passes through as text.
TEST_F(IntegracaoMapeamento, NumericoInteiroSoParaCamposInteirosDeAte32Bits) {
    struct Caso {
        const char16_t* expressao;
        const char16_t* esperado;
    };
    const Caso casos[] = {
        {u"12::numeric(12,2)", u"\"12.00\""},
        {u"245.3::numeric(12,3)", u"\"245.30\""},
        {u"12::bigint", u"\"12.00\""},
        {u"12.5::float8", u"\"12.50\""},
        {u"12::integer", u"12"},
        {u"12::smallint", u"12"},
        {u"12::numeric(5)", u"12"},
        {u"'7.25'::varchar", u"\"7.25\""},
    };
    for (const Caso& c : casos) {
        // Only the weight column is selected, so the other three members show their defaults and
        // the cases differ in in_peso alone.
        Consulta q = abrir(s(u"SELECT ") + s(c.expressao) + s(u" AS \"PESO\""));
        ASSERT_TRUE(q.primeiro());
        EXPECT_EQ(MontaJSONObjeto(&q, MapaAtualizaPeso),
                  s(u"{\"in_dt_abate\":null,\"in_nr_sequencial\":0,\"in_nr_banda\":0,\"in_peso\":") +
                      s(c.esperado) + u'}')
            << QString::fromUtf16(c.expressao).toStdString();
    }
}

TEST_F(IntegracaoMapeamento, TiposDeDataHoraLogicoEDinheiro) {
    // The column quando is mapped twice with different types, and falta names a column the query
    // does not have.
    const TMapaDadosParaJSON mapa{
        TDeDadosParaJSON(s(u"quando"), s(u"dh"), TJSONTipoCampo::tpDateTime),
        TDeDadosParaJSON(s(u"dia"), s(u"d"), TJSONTipoCampo::tpDate),
        TDeDadosParaJSON(s(u"ativo"), s(u"b"), TJSONTipoCampo::tpBoolean),
        TDeDadosParaJSON(s(u"valor"), s(u"m"), TJSONTipoCampo::tpMoney),
        TDeDadosParaJSON(s(u"falta"), s(u"b2"), TJSONTipoCampo::tpBoolean),
        TDeDadosParaJSON(s(u"falta"), s(u"dh2"), TJSONTipoCampo::tpDateTime),
        TDeDadosParaJSON(s(u"texto_data"), s(u"td"), TJSONTipoCampo::tpDate),
        TDeDadosParaJSON(s(u"quando"), s(u"como_texto"), TJSONTipoCampo::tpString),
    };
    Consulta q =
        abrir(s(u"SELECT TIMESTAMP '2025-05-22 13:04:05.123' AS quando, DATE '2025-05-22' AS dia, "
                u"true AS ativo, 10.5::numeric(12,2) AS valor, '21/05/2025'::varchar AS texto_data"));
    ASSERT_TRUE(q.primeiro());
    // As tpDateTime the timestamp keeps its milliseconds in ISO form; as tpString it becomes day
    // first, without them. The tpDate row reads the text 21/05/2025 day first and writes
    // 2025-05-21. Missing columns give false and null, and the tpMoney row adds no member to the
    // text.
    EXPECT_EQ(MontaJSONObjeto(&q, mapa),
              s(u"{\"dh\":\"2025-05-22T13\\u003A04\\u003A05.123\",\"d\":\"2025-05-22\",\"b\":true,\"b2\":"
                u"false,\"dh2\":null,"
                u"\"td\":\"2025-05-21\",\"como_texto\":\"22/05/2025\\u002013\\u003A04\\u003A05\"}"));
}

// Null falls back to a default, but a value that cannot be converted raises. The message quotes
// the value, which helps to find the bad row.
TEST_F(IntegracaoMapeamento, ValorQueNaoConverteLevantaErro) {
    Consulta q = abrir(s(u"SELECT 'abc'::varchar AS nr_sequencial"));
    ASSERT_TRUE(q.primeiro());
    try {
        MontaJSONObjeto(&q, MapaCorrelacionamentoAbate);
        ADD_FAILURE() << "should raise";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(s(u"'abc'"))) << e.what();
    }
    Consulta data = abrir(s(u"SELECT 'ontem'::varchar AS data_abate"));
    ASSERT_TRUE(data.primeiro());
    // The same rule for dates: text that is not a date raises instead of being written as null.
    EXPECT_THROW(MontaJSONObjeto(&data, MapaCorrelacionamentoAbate), Erro);
}

TEST_F(IntegracaoMapeamento, ArrayDeTodasAsLinhasENotasFiscais) {
    Consulta notas = abrir(s(u"SELECT * FROM (VALUES ('3525', '1020', '1'), ('3526', '1021', NULL)) "
                             u"AS n(chave_acesso, numero_nota_fiscal_produtor, serie) ORDER BY 1"));
    // Walks all rows from the first, wherever the cursor was, and leaves it after the last. A
    // caller that needs the current row must position the query again.
    const QString array = MontaJSONArray(&notas, MapaNotasFiscais);
    EXPECT_EQ(array, s(u"[{\"chave\":\"3525\",\"numero\":\"1020\",\"serie\":\"1\"},"
                       u"{\"chave\":\"3526\",\"numero\":\"1021\",\"serie\":\"\"}]"));
    EXPECT_EQ(notas.query().at(), QSql::AfterLastRow);
    EXPECT_EQ(MontaJSONArray(&notas, MapaNotasFiscais), array) << "starts again from the first row";

    Consulta nenhuma = abrir(s(u"SELECT 1 AS chave_acesso WHERE false"));
    // An empty result gives an empty array, while a missing dataset gives an empty string.
    EXPECT_EQ(MontaJSONArray(&nenhuma, MapaNotasFiscais), s(u"[]"));
    EXPECT_EQ(MontaJSONArray(nullptr, MapaNotasFiscais), QString());

    Consulta escala =
        abrir(s(u"SELECT 'OP-1'::varchar AS numero_ordem_producao, 40::numeric(5) AS quantidade"));
    ASSERT_TRUE(escala.primeiro());
    // The array text goes in as it is, as the last member, notas_fiscais. The final argument
    // switches this on.
    const QString objeto = MontaJSONObjeto(&escala, MapaEscalaAbate, array, true);
    EXPECT_TRUE(objeto.startsWith(s(u"{\"nr_op\":\"OP-1\",\"dt_abate\":null,"))) << objeto.toStdString();
    EXPECT_TRUE(objeto.contains(s(u"\"faz_num_lar_lau\":\"\",\"faz_num_licenca_ambiental\":\"\"")));
    EXPECT_TRUE(objeto.contains(s(u"\"qtde\":40,")));
    EXPECT_TRUE(objeto.endsWith(
        s(u"\"dt_alteracao_escala\":null,\"id_monitoramento\":\"\",\"notas_fiscais\":") + array + u'}'))
        << objeto.toStdString();
    // With the switch on, the extra text must be a JSON array, so an object raises. With it off
    // the text is not checked or written, and even "lixo" is accepted.
    EXPECT_THROW(MontaJSONObjeto(&escala, MapaEscalaAbate, s(u"{\"nao\":\"array\"}"), true), Erro);
    EXPECT_FALSE(MontaJSONObjeto(&escala, MapaEscalaAbate, s(u"lixo"), false).contains(s(u"notas_fiscais")));
}

// Pins the size of each table and a few positions, because the order of the rows is the order of
// the members sent. Indexes start at 0, so row 34 of the 36 in MapaEscalaAbate is the last but
// one.
TEST(IntegracaoTabelasDeMapeamento, OrdemETamanhos) {
    EXPECT_EQ(MapaCorrelacionamentoAbate.tamanho(), 8);
    EXPECT_EQ(MapaCodigoBarras.tamanho(), 4);
    EXPECT_EQ(MapaEscalaAbate.tamanho(), 36);
    EXPECT_EQ(MapaNotasFiscais.tamanho(), 3);
    EXPECT_EQ(MapaClassificacaoAbate.tamanho(), 23);
    EXPECT_EQ(MapaAtualizaPesoResgate.tamanho(), 5);
    EXPECT_EQ(MapaAtualizaPeso.tamanho(), 4);
    EXPECT_EQ(MapaCancelaPeso.tamanho(), 4);
    // The key of this row is a single space, not an empty string.
    EXPECT_EQ(MapaEscalaAbate.chave(6), s(u" "));
    EXPECT_EQ(MapaEscalaAbate.linha(34).NomeColunaAPI(), s(u"dt_alteracao_escala"));
    EXPECT_EQ(MapaClassificacaoAbate.linha(2).NomeColunaDataSet(), s(u"id_contusao"));
}
