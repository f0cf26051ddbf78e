/*
 * Compares the SQL text and the yes/no answers of DialetoOracle and DialetoPostgres with fixed
 * expected values, then runs the PostgreSQL fragments on a test database. Two tables in the
 * unnamed namespace feed the first test: each row holds a lambda taking the base Dialeto, so one
 * call is made on both dialects and each result has its own expected value. The factory test needs
 * no connection either. Only the last test touches a server, through the db its fixture inherits;
 * there the result of running the text counts, not its spelling.
 */
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "tests/support/banco_teste.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korim;

namespace {

// Reads up to the terminating null, as no length is passed, so a literal with an embedded null
// would be cut there.
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Every text a dialect gives, both servers side by side.
struct Texto {
    // Printed when a row fails; a method with several rows needs a suffix, as in "numeroFormatado
    // G", to tell which case broke.
    const char* metodo;
    // Takes the base class so that the same arguments reach both dialects; a row cannot by
    // accident test different inputs on each side.
    std::function<QString(const Dialeto&)> gerar;
    // Compared character by character, line breaks and indentation included, so even a layout
    // change in the generated SQL must be repeated here.
    QString oracle;
    QString postgres;
};

// Some rows pin more than wording. In terminaCom the backslash is escaped before % and _,
// otherwise the backslashes added for those two would be doubled. PostgreSQL reverses the
// parameter before escaping it, so each escape still stands in front of its character. In
// numeroFormatado the TRANSLATE lists just the separators the mask has: '.,' to ',.' for 9G990D00,
// '.' to ',' for 990d00, where a lowercase d counts too. The D inside the quoted "Dia" is literal
// text, so that mask gets no TRANSLATE.
const Texto textos[] = {
    {"proximoValor", [](const Dialeto& d) { return d.proximoValor(s(u"KORIM_PEC.SQ_REGISTRO_ABATE")); },
     s(u"KORIM_PEC.SQ_REGISTRO_ABATE.NEXTVAL"), s(u"nextval('korim_pec.sq_registro_abate')")},
    {"dataHoraServidor", [](const Dialeto& d) { return d.dataHoraServidor(); }, s(u"SYSDATE"),
     s(u"LOCALTIMESTAMP(0)")},
    {"rotina de pacote", [](const Dialeto& d) { return d.rotina(s(u"KORIM.PKG_KORIM.SET_EMPRESA")); },
     s(u"KORIM.PKG_KORIM.SET_EMPRESA"), s(u"PKG_KORIM.SET_EMPRESA")},
    {"rotina sem pacote", [](const Dialeto& d) { return d.rotina(s(u"KORIM.SET_NLS_PARAMETERS")); },
     s(u"KORIM.SET_NLS_PARAMETERS"), s(u"KORIM.SET_NLS_PARAMETERS")},
    {"funcao sem argumentos", [](const Dialeto& d) { return d.funcao(s(u"KORIM.PKG_KORIM.Get_Empresa")); },
     s(u"KORIM.PKG_KORIM.Get_Empresa"), s(u"PKG_KORIM.Get_Empresa()")},
    {"funcao com argumentos", [](const Dialeto& d) { return d.funcao(s(u"A.B.C"), s(u":x, 1")); },
     s(u"A.B.C(:x, 1)"), s(u"B.C(:x, 1)")},
    {"bloco", [](const Dialeto& d) { return d.bloco(s(u"KORIM.PKG_KORIM.SET_EMPRESA"), s(u":empresa")); },
     s(u"BEGIN KORIM.PKG_KORIM.SET_EMPRESA(:empresa); END;"), s(u"SELECT PKG_KORIM.SET_EMPRESA(:empresa)")},
    {"habilitaPapel", [](const Dialeto& d) { return d.habilitaPapel(s(u"se\"gredo")); },
     s(u"SET ROLE KORIM_USER IDENTIFIED BY \"se\"\"gredo\""), s(u"SELECT korim.habilitar_papel(:senha)")},
    {"excluirDe", [](const Dialeto& d) { return d.excluirDe(); }, s(u"DELETE "), s(u"DELETE FROM ")},
    {"driverQt", [](const Dialeto& d) { return d.driverQt(); }, s(u"QOCI"), s(u"QPSQL")},
    {"tabelaExiste", [](const Dialeto& d) { return d.tabelaExiste(); },
     s(u"SELECT COUNT(*) FROM ALL_OBJECTS WHERE OWNER = :dono AND OBJECT_NAME = :nome"),
     s(u"SELECT COUNT(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
       u"ON n.oid = c.relnamespace WHERE n.nspname = :dono AND c.relname = :nome")},
    {"nomeNoCatalogo", [](const Dialeto& d) { return d.nomeNoCatalogo(s(u"Korim_Pec")); }, s(u"KORIM_PEC"),
     s(u"korim_pec")},
    {"travaNumeracao", [](const Dialeto& d) { return d.travaNumeracao(); },
     s(u"DECLARE\n  V_RESULTADO INTEGER;\nBEGIN\n  V_RESULTADO := DBMS_LOCK.REQUEST(\n"
       u"    DBMS_UTILITY.GET_HASH_VALUE('KORIM_PEC.SEQUENCIA_ABATE/' || :CHAVE_DATA || '/' || :ESCOPO, 1, "
       u"1073741823),\n    DBMS_LOCK.X_MODE, DBMS_LOCK.MAXWAIT, TRUE);\n  IF V_RESULTADO NOT IN (0, 4) THEN\n"
       u"    RAISE_APPLICATION_ERROR(-20001, 'DBMS_LOCK.REQUEST: ' || V_RESULTADO);\n  END IF;\nEND;"),
     s(u"SELECT pg_advisory_xact_lock(:CHAVE_DATA, :ESCOPO)")},
    {"usuarioDaSessao", [](const Dialeto& d) { return d.usuarioDaSessao(); }, s(u"USER"), s(u"SESSION_USER")},
    {"blocoComando", [](const Dialeto& d) { return d.blocoComando(s(u"DELETE FROM T WHERE A = :A")); },
     s(u"BEGIN\nDELETE FROM T WHERE A = :A;\nEND;"), s(u"DELETE FROM T WHERE A = :A")},
    {"comandoConfirmado",
     [](const Dialeto& d) { return d.comandoConfirmado(s(u"INSERT INTO T (A) VALUES (:A)")); },
     s(u"BEGIN \nINSERT INTO T (A) VALUES (:A); \n  COMMIT; \nEND;"), s(u"INSERT INTO T (A) VALUES (:A)")},
    {"insercaoSemRepetir",
     [](const Dialeto& d) {
         // The two servers use different arguments. Oracle counts rows of the table under the
         // condition and inserts when the count is 0, with each line of the INSERT indented by
         // four more spaces; PostgreSQL ignores table and condition and puts the last argument,
         // the key columns, into ON CONFLICT.
         return d.insercaoSemRepetir(s(u"INSERT INTO T\n  (A, B)\nVALUES\n  (:A, :B)"), s(u"T"),
                                     s(u"A = :A\n     AND B = :B"), s(u"A, B"));
     },
     s(u"DECLARE\n  V_QTDE NUMBER;\nBEGIN\n  SELECT COUNT(*)\n    INTO V_QTDE\n    FROM T\n"
       u"   WHERE A = :A\n     AND B = :B;\n  IF V_QTDE = 0 THEN\n    INSERT INTO T\n      (A, B)\n"
       u"    VALUES\n      (:A, :B);\n  END IF;\nEND;"),
     s(u"INSERT INTO T\n  (A, B)\nVALUES\n  (:A, :B)\nON CONFLICT (A, B) DO NOTHING")},
    {"textoOuPadrao", [](const Dialeto& d) { return d.textoOuPadrao(s(u":P"), s(u"'CAL'")); },
     s(u"NVL(:P, 'CAL')"), s(u"COALESCE(NULLIF(:P, ''), 'CAL')")},
    {"terminaCom", [](const Dialeto& d) { return d.terminaCom(s(u"R.NUMERO_BRINCO"), s(u":BRINCO")); },
     s(u"R.NUMERO_BRINCO LIKE '%' || REPLACE(REPLACE(REPLACE(:BRINCO, '\\', '\\\\'), '%', '\\%'), '_', "
       u"'\\_') ESCAPE '\\'"),
     s(u"REVERSE(R.NUMERO_BRINCO) LIKE REPLACE(REPLACE(REPLACE(REVERSE(:BRINCO), '\\', '\\\\'), '%', "
       u"'\\%'), '_', '\\_') || '%' ESCAPE '\\'")},
    {"mesesAteHoje", [](const Dialeto& d) { return d.mesesAteHoje(s(u"A.DATA_NASCIMENTO")); },
     s(u"TRUNC(MONTHS_BETWEEN(SYSDATE, A.DATA_NASCIMENTO))"),
     s(u"(EXTRACT(YEAR FROM AGE(LOCALTIMESTAMP(0), A.DATA_NASCIMENTO)) * 12 + "
       u"EXTRACT(MONTH FROM AGE(LOCALTIMESTAMP(0), A.DATA_NASCIMENTO)))")},
    {"numeroComZeros", [](const Dialeto& d) { return d.numeroComZeros(s(u"R.SEQUENCIA"), 4); },
     s(u"LPAD(TO_CHAR(R.SEQUENCIA),GREATEST(4,LENGTH(TO_CHAR(R.SEQUENCIA))),'0')"),
     s(u"LPAD(CAST(R.SEQUENCIA AS VARCHAR),GREATEST(4,LENGTH(CAST(R.SEQUENCIA AS VARCHAR))),'0')")},
    {"numeroFormatado D e G", [](const Dialeto& d) { return d.numeroFormatado(s(u"P"), s(u"9G990D00")); },
     s(u"TO_CHAR(P, '9G990D00', 'NLS_NUMERIC_CHARACTERS='',.''')"),
     s(u"TRANSLATE(TO_CHAR(P, '9G990D00'), '.,', ',.')")},
    {"numeroFormatado D", [](const Dialeto& d) { return d.numeroFormatado(s(u"P"), s(u"990d00")); },
     s(u"TO_CHAR(P, '990d00', 'NLS_NUMERIC_CHARACTERS='',.''')"),
     s(u"TRANSLATE(TO_CHAR(P, '990d00'), '.', ',')")},
    {"numeroFormatado G", [](const Dialeto& d) { return d.numeroFormatado(s(u"P"), s(u"9G999")); },
     s(u"TO_CHAR(P, '9G999', 'NLS_NUMERIC_CHARACTERS='',.''')"),
     s(u"TRANSLATE(TO_CHAR(P, '9G999'), ',', '.')")},
    {"numeroFormatado D entre aspas",
     [](const Dialeto& d) { return d.numeroFormatado(s(u"P"), s(u"\"Dia\"990.0")); },
     s(u"TO_CHAR(P, '\"Dia\"990.0', 'NLS_NUMERIC_CHARACTERS='',.''')"), s(u"TO_CHAR(P, '\"Dia\"990.0')")},
    {"selecaoNumerosDaLista",
     [](const Dialeto& d) { return d.selecaoNumerosDaLista(s(u":CHAVE , "), s(u":DADOS")); },
     s(u"SELECT :CHAVE , TO_NUMBER(REGEXP_SUBSTR(:DADOS, '[^,]+', 1, LEVEL), "
       u"'99999999999999999999D99999999999999999999', 'NLS_NUMERIC_CHARACTERS=''.,''')\n"
       u"FROM DUAL CONNECT BY REGEXP_SUBSTR(:DADOS, '[^,]+', 1, LEVEL) IS NOT NULL"),
     s(u"SELECT :CHAVE , CAST(N AS NUMERIC) FROM UNNEST(STRING_TO_ARRAY(:DADOS, ',')) N")},
    {"apelidoSubconsulta", [](const Dialeto& d) { return d.apelidoSubconsulta(s(u"DADOS")); }, QString(),
     s(u" DADOS")},
    {"resumo",
     [](const Dialeto& d) {
         // The '|' between the parts keeps their borders in the hash: 'AB' with 'C' gives AB|C,
         // while 'A' with 'BC' gives A|BC. PostgreSQL takes the first 8 hex digits of the MD5 as
         // 32 bits and widens them to BIGINT, so the top bit does not turn the result negative.
         return d.resumo({s(u"R.A"), s(u"R.B")});
     },
     s(u"ORA_HASH(R.A || '|' || R.B)"),
     s(u"CAST(CAST('x' || SUBSTR(MD5(CONCAT(R.A, '|', R.B)), 1, 8) AS BIT(32)) AS BIGINT)")},
};

// The differences a caller asks about rather than takes a text for.
struct Escolha {
    // Carries the argument as well where the method takes one, since the esperaEsgotada rows
    // differ in nothing else.
    const char* metodo;
    std::function<bool(const Dialeto&)> valor;
    bool oracle;
    bool postgres;
};

// Each esperaEsgotada code is passed as text and must be known to its own server's dialect and
// refused by the other; 23505 is refused by both, which catches a dialect that answers true to
// whatever code it gets.
const Escolha escolhas[] = {
    {"papelUsaParametro", [](const Dialeto& d) { return d.papelUsaParametro(); }, false, true},
    {"enderecoPorNomeDeServico", [](const Dialeto& d) { return d.enderecoPorNomeDeServico(); }, true, false},
    {"subconsultaPedeApelido", [](const Dialeto& d) { return d.subconsultaPedeApelido(); }, false, true},
    {"likePedeTexto", [](const Dialeto& d) { return d.likePedeTexto(); }, false, true},
    {"esperaEsgotada 57014", [](const Dialeto& d) { return d.esperaEsgotada(s(u"57014")); }, false, true},
    {"esperaEsgotada 55P03", [](const Dialeto& d) { return d.esperaEsgotada(s(u"55P03")); }, false, true},
    {"esperaEsgotada 1013", [](const Dialeto& d) { return d.esperaEsgotada(s(u"1013")); }, true, false},
    {"esperaEsgotada 30006", [](const Dialeto& d) { return d.esperaEsgotada(s(u"30006")); }, true, false},
    {"esperaEsgotada 23505", [](const Dialeto& d) { return d.esperaEsgotada(s(u"23505")); }, false, false},
};

} // namespace

// Uses EXPECT throughout, so one wrong text does not hide the rows after it; the server and the
// row's label in the message tell which side failed.
TEST(Dialeto, TextosDeCadaServidor) {
    const DialetoOracle oracle;
    const DialetoPostgres postgres;
    for (const Texto& t : textos) {
        EXPECT_EQ(t.gerar(oracle), t.oracle) << "Oracle: " << t.metodo;
        EXPECT_EQ(t.gerar(postgres), t.postgres) << "PostgreSQL: " << t.metodo;
    }
    for (const Escolha& e : escolhas) {
        EXPECT_EQ(e.valor(oracle), e.oracle) << "Oracle: " << e.metodo;
        EXPECT_EQ(e.valor(postgres), e.postgres) << "PostgreSQL: " << e.metodo;
    }
}

// The factory takes a product name or a Qt driver name. Case and surrounding blanks do not matter,
// as " oracle " shows, and "postgres" works as well as "PostgreSQL". The result is checked through
// nome(), which gives one spelling per dialect whatever name was asked for.
TEST(Dialeto, UmaFabricaPorNomeOuDriver) {
    struct Caso {
        const char* nome;
        const char* esperado;
    };
    const Caso casos[] = {
        {"", "Oracle"},          {"Oracle", "Oracle"},         {" oracle ", "Oracle"},
        {"QOCI", "Oracle"},      {"PostgreSQL", "PostgreSQL"}, {"postgres", "PostgreSQL"},
        {"QPSQL", "PostgreSQL"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Dialeto::paraDriver(QString::fromLatin1(c.nome))->nome(), QString::fromLatin1(c.esperado))
            << c.nome;
    // QSQLITE is a real Qt driver, yet it has no dialect: an unknown name must raise Erro and not
    // fall back to one of the two.
    EXPECT_THROW(Dialeto::paraDriver(QStringLiteral("QSQLITE")), Erro);
}

// Adds nothing to its base; it gives these tests a suite name of their own and the base's db
// connection.
class DialetoNoServidor : public teste::TesteComBanco {};

// The PostgreSQL fragments run on the real server and give what their names promise.
TEST_F(DialetoNoServidor, FragmentosPostgres) {
    const DialetoPostgres d;
    struct Caso {
        const char* descricao;
        // A complete SELECT whose first column of the first row is the whole answer; nothing is
        // bound, so the values stand in the text as SQL literals.
        QString consulta;
        // Compared with QVariant::toString, so a boolean is written true or false and a number as
        // plain digits.
        QString esperado;
    };
    // Inputs are chosen so that a wrong fragment gives another answer. '0012345' would end with
    // '3_5' if the underscore were a wildcard. LPAD alone would cut 123456 to 1234, which
    // GREATEST(4, 6) prevents. TO_CHAR leaves a blank for the sign, hence the TRIM around
    // 1.234,50. One day beyond 14 months gives an age of 1 year and 2 months, 1 * 12 + 2 = 14. The
    // list adds up to 1 + 2.5 + 30 = 33.5. The 2000 hashes must all differ and lie within 0 to
    // 4294967295, the unsigned 32-bit range.
    const Caso casos[] = {
        {"texto vazio vira o padrão", QStringLiteral("SELECT ") + d.textoOuPadrao(s(u"''"), s(u"'CAL'")),
         s(u"CAL")},
        {"texto nulo vira o padrão",
         QStringLiteral("SELECT ") + d.textoOuPadrao(s(u"CAST(NULL AS VARCHAR)"), s(u"'CAL'")), s(u"CAL")},
        {"texto fica", QStringLiteral("SELECT ") + d.textoOuPadrao(s(u"'ABA'"), s(u"'CAL'")), s(u"ABA")},
        {"termina com", QStringLiteral("SELECT ") + d.terminaCom(s(u"'0012345'"), s(u"'345'")), s(u"true")},
        {"não termina com", QStringLiteral("SELECT ") + d.terminaCom(s(u"'0012345'"), s(u"'346'")),
         s(u"false")},
        {"curinga do parâmetro vale só por si",
         QStringLiteral("SELECT ") + d.terminaCom(s(u"'0012345'"), s(u"'3_5'")), s(u"false")},
        {"percentual do parâmetro vale só por si",
         QStringLiteral("SELECT ") + d.terminaCom(s(u"'0012345'"), s(u"'%'")), s(u"false")},
        {"zeros à esquerda", QStringLiteral("SELECT ") + d.numeroComZeros(s(u"42"), 4), s(u"0042")},
        {"número maior não é cortado", QStringLiteral("SELECT ") + d.numeroComZeros(s(u"123456"), 4),
         s(u"123456")},
        {"vírgula decimal e ponto de milhar",
         QStringLiteral("SELECT TRIM(") + d.numeroFormatado(s(u"1234.5"), s(u"9G990D00")) + u')',
         s(u"1.234,50")},
        {"meses completos",
         QStringLiteral("SELECT ") +
             d.mesesAteHoje(
                 s(u"CAST(LOCALTIMESTAMP(0) - INTERVAL '14 months' - INTERVAL '1 day' AS TIMESTAMP)")),
         s(u"14")},
        {"números da lista",
         QStringLiteral("SELECT SUM(N) FROM (") + d.selecaoNumerosDaLista(QString(), s(u"'1,2.5,30'")) +
             QStringLiteral(") L (N)"),
         s(u"33.5")},
        {"resumo de um número como do seu texto",
         QStringLiteral("SELECT ") + d.resumo({s(u"12"), s(u"'ABC'")}) + QStringLiteral(" = ") +
             d.resumo({s(u"'12'"), s(u"'ABC'")}),
         s(u"true")},
        {"resumo com nulo como texto vazio",
         QStringLiteral("SELECT ") + d.resumo({s(u"1"), s(u"CAST(NULL AS VARCHAR)"), s(u"'M'")}) +
             QStringLiteral(" = ") + d.resumo({s(u"1"), s(u"''"), s(u"'M'")}),
         s(u"true")},
        {"resumos distintos, sem sinal, de 32 bits",
         QStringLiteral("SELECT COUNT(DISTINCT H) FROM (SELECT ") + d.resumo({s(u"N"), s(u"'X'")}) +
             QStringLiteral(" H FROM GENERATE_SERIES(1, 2000) N) R WHERE H BETWEEN 0 AND 4294967295"),
         s(u"2000")},
        {"subconsulta com o nome que pede",
         QStringLiteral("SELECT COUNT(*) FROM (SELECT 1)") + d.apelidoSubconsulta(s(u"DADOS")), s(u"1")},
        {"login da sessão", QStringLiteral("SELECT TRIM(") + d.usuarioDaSessao() + u')',
         teste::usuarioTeste()},
    };
    for (const Caso& c : casos) {
        // A new statement for each case, on the one connection the fixture holds.
        Consulta q(db->DBXConnection());
        q.executar(c.consulta);
        // ASSERT and not EXPECT, because valor(0) below needs a current row; a query without one
        // ends the test here.
        ASSERT_TRUE(q.proximo()) << c.descricao;
        // Prints the SQL too, since it was assembled from fragments and can be run by hand from
        // the message.
        EXPECT_EQ(q.valor(0).toString(), c.esperado) << c.descricao << ": " << c.consulta.toStdString();
    }
}
