/*
 * Runs the database helpers against a real test database: the per-session list table and its
 * one-statement form, sequences, configuration and lookup reads, the server clock and narrow
 * numeric columns. The tests take their database (banco) and open session (db) from a common
 * fixture. Where a helper only reads, its rows or sequence are first set up through banco.admin;
 * where it writes, the rows are counted or read back on the session that wrote them. Refused input
 * is checked by the exact message.
 */
#include "module/consulta.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "tests/support/banco_teste.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace korim;

namespace {
// Counts on db's own session, so the same key can give different results for two sessions. COUNT
// without GROUP BY returns one row even when nothing matches, so zero is read from that row and
// not from a missing one.
int contaClausula(TGlobal_Library& db, int chave) {
    Consulta q(db.DBXConnection());
    q.preparar(QStringLiteral("SELECT COUNT(*) N FROM KORIM.CLAUSULA_IN WHERE CHAVE = :c"));
    q.vincular(QStringLiteral("c"), chave);
    q.executar();
    q.proximo();
    return q.valor(0).toInt();
}
} // namespace

// Adds nothing to its base; the tests get the inherited banco and db under a suite name of their
// own.
class Utilitarios : public teste::TesteComBanco {};

TEST_F(Utilitarios, ClausulaInPrivadaDeCadaSessao) {
    auto outra = banco.conectar();
    // Both sessions use key 10, so a table shared between them would show 4 rows to each instead
    // of 3 and 1.
    InsereClausulaIn(*db, 10, QVariant(5));
    InsereClausulaIn(*db, 10, QVariant(QStringLiteral("abc")));
    InsereClausulaIn(*db, 10, QVariant(QDate(2026, 12, 15)));
    InsereClausulaIn(*outra, 10, QVariant(7.5));
    EXPECT_EQ(contaClausula(*db, 10), 3);
    EXPECT_EQ(contaClausula(*outra, 10), 1);
    // Clearing the key on one session must leave the three rows of the other in place.
    LimpaClausulaIn(*outra, 10);
    EXPECT_EQ(contaClausula(*outra, 10), 0);
    EXPECT_EQ(contaClausula(*db, 10), 3);

    Consulta q(db->DBXConnection());
    // The text and date rows leave NUMERO null, so the filter leaves just the row inserted from 5.
    q.executar(
        QStringLiteral("SELECT NUMERO FROM KORIM.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO IS NOT NULL"));
    ASSERT_TRUE(q.proximo());
    EXPECT_TRUE(igual(q.valor(0), QVariant(5)));
}

TEST_F(Utilitarios, TipoInvalidoNaoInsere) {
    try {
        // A boolean is neither number, text nor date. Without ADD_FAILURE a call that returned
        // normally would skip the catch unnoticed.
        InsereClausulaIn(*db, 10, QVariant(true));
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Tipo de dado inválido!"));
    }
    EXPECT_EQ(contaClausula(*db, 10), 0);
}

// The set form holds the same rows as one insert per value, with one statement kept for every call.
TEST_F(Utilitarios, ClausulaInDeUmaListaNumaInstrucao) {
    // One object serves every case below, so its statements are reused for lists of 3, 1, 3 and 0
    // values; the count of prepared statements further down depends on that.
    ClausulaIn clausula(db->DBXConnection(), db->dialeto());
    // The query sorts, so 3, 1, 2 comes back as "1,2,3". An empty list inserts nothing, and
    // STRING_AGG over no rows is NULL, which reads as an empty text.
    const struct {
        QList<QVariant> valores;
        QString esperado;
    } casos[] = {
        {{QVariant(3.0), QVariant(1.0), QVariant(2.0)}, QStringLiteral("1,2,3")},
        {{QVariant(qint32(7))}, QStringLiteral("7")},
        {{QVariant(2.5), QVariant(-4.0), QVariant(0.1)}, QStringLiteral("-4,0.1,2.5")},
        {{}, QString()},
    };
    for (const auto& c : casos) {
        // The cases share key 10: without this the second would read "1,2,3,7" instead of "7".
        clausula.limpa(10);
        clausula.insereNumeros(10, c.valores);
        Consulta q(db->DBXConnection());
        q.executar(QStringLiteral(
            "SELECT STRING_AGG(CAST(NUMERO AS TEXT), ',' ORDER BY NUMERO) FROM KORIM.CLAUSULA_IN "
            "WHERE CHAVE = 10 AND CARACTER IS NULL AND DATA IS NULL"));
        ASSERT_TRUE(q.proximo());
        EXPECT_EQ(q.valor(0).toString(), c.esperado);
    }
    clausula.limpa(10);
    EXPECT_EQ(contaClausula(*db, 10), 0);

    // Prepared once: the session holds the two statements, whatever the number of calls.
    Consulta preparadas(db->DBXConnection());
    // pg_prepared_statements lists the current session's statements alone, so this must run on the
    // connection that clausula uses.
    preparadas.executar(
        QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement ILIKE '%CLAUSULA_IN%'"));
    ASSERT_TRUE(preparadas.proximo());
    EXPECT_EQ(preparadas.valor(0).toInt(), 2);

    try {
        // The valid 1.0 comes before the text, so the zero count below shows that the list is
        // refused whole, not inserted up to the bad value.
        clausula.insereNumeros(10, {QVariant(1.0), QVariant(QStringLiteral("abc"))});
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Tipo de dado inválido!"));
    }
    EXPECT_EQ(contaClausula(*db, 10), 0);
}

TEST_F(Utilitarios, ProximoSequencial) {
    // In PostgreSQL a role needs USAGE on the schema to reach the sequence and USAGE on the
    // sequence to advance it.
    banco.admin(QStringLiteral(
        "CREATE SCHEMA IF NOT EXISTS teste_seq; CREATE SEQUENCE teste_seq.sq_x START 41;"
        "GRANT USAGE ON SCHEMA teste_seq TO korim_user; GRANT USAGE ON teste_seq.sq_x TO korim_user"));
    // The spaces around the name are ignored, and both spellings reach the same sequence: 41 from
    // START, then 42.
    EXPECT_EQ(ProximoSequencial(*db, QStringLiteral("  TESTE_SEQ.SQ_X ")), 41.0);
    EXPECT_EQ(ProximoSequencial(*db, QStringLiteral("TESTE_SEQ.SQ_X")), 42.0);
    try {
        ProximoSequencial(*db, QStringLiteral("  KORIM_PEC.SQ_NAO_EXISTE  "));
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Sequence KORIM_PEC.SQ_NAO_EXISTE não existe!"));
    }
}

TEST_F(Utilitarios, LeituraDeConfiguracaoBuscaValorEDataServidor) {
    EXPECT_TRUE(ehNulo(LeConfiguracao(*db, QStringLiteral("TIPO_SEQUENCIA_ABATE"))));
    banco.admin(QStringLiteral("INSERT INTO korim.config_korim (id, tipo_sequencia_abate, "
                               "buscar_seq_rastreabilidade) VALUES (1, 'E', 1)"));
    EXPECT_EQ(LeConfiguracao(*db, QStringLiteral("TIPO_SEQUENCIA_ABATE")).toString(), QStringLiteral("E"));
    EXPECT_TRUE(igual(LeConfiguracao(*db, QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE")), QVariant(1)));
    // A missing column is a database error, while a missing row, as in the first read, is just
    // null.
    EXPECT_THROW(LeConfiguracao(*db, QStringLiteral("COLUNA_QUE_NAO_EXISTE")), ErroBanco);

    const QVariant achado =
        BuscaValor(*db, QStringLiteral("KORIM.CONFIG_KORIM"), QStringLiteral("TIPO_SEQUENCIA_ABATE"),
                   QStringLiteral("ID"), QVariant(1), QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE = 1"));
    EXPECT_EQ(achado.toString(), QStringLiteral("E"));
    EXPECT_TRUE(
        ehNulo(BuscaValor(*db, QStringLiteral("KORIM.CONFIG_KORIM"), QStringLiteral("TIPO_SEQUENCIA_ABATE"),
                          QStringLiteral("ID"), QVariant(2), QString())));

    // qAbs allows a difference in either direction; a clock read one hour off by time zone would
    // be 3600 seconds away and fail.
    const QDateTime servidor = DataServidor(*db);
    EXPECT_LT(qAbs(servidor.secsTo(QDateTime::currentDateTime())), 120);
}

// Narrow integer columns (a station switch, a label marker number) read as numbers and become digits
// when they reach a text.
TEST_F(Utilitarios, ColunasInteirasEstreitasViramDigitos) {
    Consulta q(db->DBXConnection());
    q.executar(
        QStringLiteral("SELECT CAST(5 AS NUMERIC(1)) A, CAST(42 AS NUMERIC(2)) B, CAST(-7 AS NUMERIC(2)) C,"
                       " CAST(1234 AS NUMERIC(4)) D, CAST(NULL AS NUMERIC(2)) E"));
    ASSERT_TRUE(q.proximo());
    // The column casts give the precision in digits and the sign takes none, so -7 fits
    // NUMERIC(2). E is left out because a null has no digits to compare; it is checked after the
    // loop.
    const struct {
        const char16_t* coluna;
        QString texto;
        double numero;
    } casos[] = {{u"A", QStringLiteral("5"), 5},
                 {u"B", QStringLiteral("42"), 42},
                 {u"C", QStringLiteral("-7"), -7},
                 {u"D", QStringLiteral("1234"), 1234}};
    for (const auto& c : casos) {
        const QVariant v = q.valor(QString::fromUtf16(c.coluna));
        EXPECT_TRUE(ehNumero(v)) << v.typeName();
        EXPECT_EQ(comoTexto(v), c.texto);
        EXPECT_EQ(v.toString(), c.texto);
        EXPECT_EQ(comoDouble(v), c.numero);
    }
    EXPECT_TRUE(ehNulo(q.valor(QStringLiteral("E"))));
}
