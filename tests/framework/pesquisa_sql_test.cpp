/*
 * Checks the text-building side of the search by comparing exact strings, without a database. One
 * function returns a condition holding the placeholder :valorPesquisa and, apart from it, the
 * value to bind. Others wrap the caller's query as a list of lines in which marker comments show
 * where the WHERE and ORDER BY clauses go, and later replace those clauses.
 */
#include "framework/pesquisa_sql.h"
#include "module/erro.h"
#include "tests/framework/impressao_qt.h"

#include <gtest/gtest.h>

using namespace korim;
using namespace korim::pesquisa;

namespace {

// The typed "  aB " is trimmed and then folded the same way as the column: Upper(...) goes with
// "AB", Lower(...) with "ab". The operator decides where the % goes. For PostgreSQL, LIKE and case
// folding need text, so the column is cast there, while a plain ">=" keeps it bare.
TEST(PesquisaSql, PredicadoPorOperadorECaixa) {
    const struct {
        const char* operador;
        Caixa caixa;
        bool postgres;
        const char* condicao;
        const char* valor;
    } casos[] = {
        {"Contendo", Caixa::maiuscula, false, "Upper(\"NOME\") LIKE :valorPesquisa ESCAPE '\\'", "%AB%"},
        {"Iniciado", Caixa::minuscula, false, "Lower(\"NOME\") LIKE :valorPesquisa ESCAPE '\\'", "ab%"},
        {"Finalizado", Caixa::identico, false, "\"NOME\" LIKE :valorPesquisa ESCAPE '\\'", "%aB"},
        {"=", Caixa::identico, false, "\"NOME\" = :valorPesquisa", "aB"},
        {"<>", Caixa::maiuscula, false, "Upper(\"NOME\") <> :valorPesquisa", "AB"},
        {">=", Caixa::identico, true, "\"NOME\" >= :valorPesquisa", "aB"},
        {"Contendo", Caixa::identico, true, "CAST(\"NOME\" AS VARCHAR) LIKE :valorPesquisa ESCAPE '\\'",
         "%aB%"},
        {"<", Caixa::minuscula, true, "Lower(CAST(\"NOME\" AS VARCHAR)) < :valorPesquisa", "ab"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operador);
        const Predicado p = montarPredicado(QStringLiteral("NOME"), QString::fromUtf8(c.operador),
                                            QStringLiteral("  aB "), c.caixa, c.postgres);
        EXPECT_EQ(p.condicao, QString::fromUtf8(c.condicao));
        EXPECT_EQ(p.valor, QString::fromUtf8(c.valor));
    }
    // The operator becomes part of the command text, so one that is not known has to raise an
    // error.
    EXPECT_THROW(montarPredicado(QStringLiteral("NOME"), QStringLiteral("; DROP"), QStringLiteral("x"),
                                 Caixa::identico, false),
                 Erro);
}

TEST(PesquisaSql, ValorEColunaNuncaMudamOComando) {
    const Predicado p = montarPredicado(QStringLiteral("a\"b"), QStringLiteral("Contendo"),
                                        QStringLiteral("50%_' OR 1=1 --\\"), Caixa::identico, false);
    EXPECT_EQ(p.condicao, QStringLiteral("\"a\"\"b\" LIKE :valorPesquisa ESCAPE '\\'"));
    EXPECT_EQ(p.valor, QStringLiteral("%50\\%\\_' OR 1=1 --\\\\%"));
}

TEST(PesquisaSql, MarcadoresReescrevemSoSuasLinhas) {
    // The sort column arrives with blanks and is trimmed before it is quoted.
    QStringList linhas = linhasPesquisa(QStringLiteral("SELECT * FROM X"), QStringLiteral(" COD "));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT * FROM X"),
                                   QStringLiteral(")"), marcadorWhere, marcadorOrderBy,
                                   QStringLiteral("ORDER BY \"COD\"")}));
    substituirWhere(linhas, QStringLiteral("\"A\" = :valorPesquisa"));
    substituirWhere(linhas, QStringLiteral("\"B\" = :valorPesquisa")); // a second search replaces the first
    substituirOrderBy(linhas, QStringLiteral("NOME"));
    EXPECT_EQ(linhas.join(u'\n'), QStringLiteral("SELECT * FROM (\nSELECT * FROM X\n)\n/* Clausula WHERE */\n"
                                                 "WHERE \"B\" = :valorPesquisa\n/* Clausula ORDER BY */\n"
                                                 "ORDER BY \"NOME\""));

    // A marker inside the caller's query does not count: the last line holding it does.
    QStringList report = linhasPesquisaReport(QStringLiteral("SELECT 1 SEL /* Clausula WHERE */ FROM DUAL"));
    // The query at index 1 holds the marker text too. Taking the first match would put the WHERE
    // inside the subquery; the real marker is at index 3, so the clause lands at 4.
    substituirWhere(report, QStringLiteral("\"SEL\" = :valorPesquisa"));
    EXPECT_EQ(report.at(0), QStringLiteral("SELECT T.*  FROM ("));
    EXPECT_EQ(report.at(1), QStringLiteral("SELECT 1 SEL /* Clausula WHERE */ FROM DUAL"));
    EXPECT_EQ(report.at(2), QStringLiteral(") T "));
    EXPECT_EQ(report.at(4), QStringLiteral("WHERE \"SEL\" = :valorPesquisa"));
    // The third argument gives the subquery an alias, and an empty sort column is accepted.
    EXPECT_EQ(linhasPesquisa(QStringLiteral("S"), QString(), true).at(2), QStringLiteral(") P"));
}

} // namespace
