/*
 * Prints field-based layouts against a real database and compares the bytes that reach the port,
 * which here is a file. Each test stores a layout under an id of its own, prints it with a data
 * statement and reads the file back. The id matters because a print also marks its layout as used,
 * and the tests check when that mark is set: not when a column is missing, but already when the
 * port fails to open. The last tests print repeatedly with the same query objects, to show that
 * they can be reused and that no further statements are prepared.
 */
#include "labels/layout_campos.h"
#include "labels/parametros_etiqueta.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "tests/labels/apoio_etiquetas.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

class EtiquetasCamposBanco : public TesteEtiquetas {
protected:
    // Gives the message of a failed print, or an empty string when it went through, so a test can
    // compare either outcome in one line. Only Erro is caught; another exception fails the test.
    // The port name is turned into a path by porta(), the same call the tests use to read the
    // file.
    QString imprimir(int id, const QString& sql, const QString& nomePorta,
                     std::vector<TParametrosEtiqueta> parametros = {}) {
        try {
            ImprimirLayoutCampos(*db, ComandoEtiqueta{sql, std::move(parametros)}, porta(nomePorta), id);
        } catch (const Erro& e) {
            return e.mensagem();
        }
        return QString();
    }
};

const QString dadosExemplo =
    QStringLiteral("select cast('XY' as varchar(10)) as texto, 3.5 as valor from dual");

} // namespace

TEST_F(EtiquetasCamposBanco, DuasLinhasDoExemplo) {
    // On the first line "ABC" is padded to 5 and "XY" to 4, giving "ABC  XY  ", and the blanks at
    // the end are cut. On the second, 3.5 in the format 990D00 becomes "3,50", with a decimal
    // comma.
    layoutCampos(
        20, dadosExemplo,
        {{{QStringLiteral("C"), QStringLiteral("ABC"), 5}, {QStringLiteral("V"), QStringLiteral("TEXTO"), 4}},
         {{QStringLiteral("V"), QStringLiteral("VALOR"), 8, QStringLiteral("990D00")}}});
    EXPECT_EQ(imprimir(20, dadosExemplo, QStringLiteral("campos.prn")), QString());
    EXPECT_EQ(ler(porta(QStringLiteral("campos.prn"))), QByteArray("ABC  XY\r\n3,50\r\n"));
    EXPECT_TRUE(layoutUsado(20));
}

TEST_F(EtiquetasCamposBanco, FormatosTiposERegistrosPorLinha) {
    // Two rows of the data statement, each giving its own lines in order; a column of a type none of
    // the formats handles (here a Boolean) is left out of its line; ANSI text; group separators.
    const QString sql = QStringLiteral(
        "select n as seq, cast(1234.5 * n as numeric(12,2)) as peso, cast('Peça ' || n as varchar(20)) as "
        "nome, "
        "date '2026-03-09' + n as dia, true as marcado, cast(:CRACHA as varchar(10)) as cracha "
        "from generate_series(1, 2) n order by n");
    layoutCampos(21, sql,
                 {{{QStringLiteral("V"), QStringLiteral("NOME"), 8},
                   {QStringLiteral("V"), QStringLiteral("MARCADO"), 3},
                   {QStringLiteral("C"), QStringLiteral("|"), 1},
                   {QStringLiteral("V"), QStringLiteral("CRACHA"), 6}},
                  {{QStringLiteral("V"), QStringLiteral("PESO"), 12, QStringLiteral("9G990D00")},
                   {QStringLiteral("V"), QStringLiteral("SEQ"), 3, QStringLiteral("00")},
                   {QStringLiteral("V"), QStringLiteral("DIA"), 11, QStringLiteral("DD/MM/YYYY")}},
                  {}});
    EXPECT_EQ(imprimir(21, sql, QStringLiteral("f.prn"),
                       {{QStringLiteral("CRACHA"), QStringLiteral("B7"), QMetaType::fromType<QString>()}}),
              QString());
    EXPECT_EQ(ler(porta(QStringLiteral("f.prn"))), QByteArray("Pe\xE7"
                                                              "a 1  |B7\r\n1.234,50    01 10/03/2026\r\n"
                                                              "Pe\xE7"
                                                              "a 2  |B7\r\n2.469,00    02 11/03/2026\r\n"));
}

TEST_F(EtiquetasCamposBanco, LayoutSemCamposDaUmaLinhaVaziaPorRegistro) {
    const QString sql = QStringLiteral("select n from generate_series(1, 3) n");
    // With no layout lines at all, each of the 3 records still writes one CR LF. That differs from
    // an empty line among others, which writes nothing.
    layoutCampos(22, sql, {});
    EXPECT_EQ(imprimir(22, sql, QStringLiteral("vazio.prn")), QString());
    EXPECT_EQ(ler(porta(QStringLiteral("vazio.prn"))), QByteArray("\r\n\r\n\r\n"));
}

TEST_F(EtiquetasCamposBanco, ColunaAusenteOuNomeMaliciosoNaoChegaAoBanco) {
    struct Caso {
        QString conteudo;
    };
    // The last name tries to close the quoted identifier and add a subquery. Like the others it is
    // only looked up among the statement's columns, and the message repeats it unchanged.
    const Caso casos[] = {
        {QStringLiteral("NAO_EXISTE")},
        // Names are matched exactly: another case is another column.
        {QStringLiteral("Texto")},
        {QStringLiteral("texto\", (select count(*) from korim_ven.layout_exp) \"x")},
    };
    // The id is raised before use, so the cases get 31, 32 and 33, and layoutUsado() speaks of
    // that case alone.
    int id = 30;
    for (const Caso& c : casos) {
        layoutCampos(++id, dadosExemplo, {{{QStringLiteral("V"), c.conteudo, 5}}});
        EXPECT_EQ(imprimir(id, dadosExemplo, QStringLiteral("m.prn")),
                  QStringLiteral("Campo '%1' não encontrado").arg(c.conteudo));
        // The columns are checked before the port is opened, so not even an empty file is left
        // behind.
        EXPECT_FALSE(QFile::exists(porta(QStringLiteral("m.prn"))));
        // Failures before the port was set up leave the layout unused.
        EXPECT_FALSE(layoutUsado(id));
    }
}

TEST_F(EtiquetasCamposBanco, PortaQueNaoAbreMarcaUso) {
    layoutCampos(40, dadosExemplo, {{{QStringLiteral("C"), QStringLiteral("A"), 1}}});
    const QString inexistente = porta(QStringLiteral("sem/pasta"));
    EXPECT_FALSE(imprimir(40, dadosExemplo, QStringLiteral("sem/pasta")).isEmpty());
    // The mark is set although nothing was printed: it comes before the port is opened, unlike a
    // missing column, which stops the print earlier.
    EXPECT_TRUE(layoutUsado(40));

    // The same fields query serves the next print.
    Consulta campos(db->DBXConnection());
    // This overload borrows the caller's query for the layout's fields. Only b.prn is read, as it
    // comes from the second use of that query.
    ImprimirLayoutCampos(*db, campos, ComandoEtiqueta{dadosExemplo, {}}, porta(QStringLiteral("a.prn")), 40);
    ImprimirLayoutCampos(*db, campos, ComandoEtiqueta{dadosExemplo, {}}, porta(QStringLiteral("b.prn")), 40);
    EXPECT_EQ(ler(porta(QStringLiteral("b.prn"))), QByteArray("A\r\n"));
}

// A station prints one label per animal: kept statements serve every print after the first, which
// prepares nothing again and drops nothing (each prepared statement stays in the session's list).
TEST_F(EtiquetasCamposBanco, ConsultasGuardadasServemAsImpressoesSeguintes) {
    layoutCampos(41, dadosExemplo, {{{QStringLiteral("V"), QStringLiteral("TEXTO"), 4}}});
    // pg_prepared_statements shows only the current session, so it must be read through the
    // connection that prints. exec() with a text runs it directly and adds no entry of its own.
    // Sorting makes two lists comparable whatever the order of preparation.
    const auto preparadas = [this] {
        QSqlQuery q(db->DBXConnection());
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT statement FROM pg_prepared_statements ORDER BY statement")));
        QStringList instrucoes;
        while (q.next())
            instrucoes << q.value(0).toString();
        return instrucoes;
    };
    // The object must outlive all three prints, since it holds the statements they share.
    ConsultasLayoutCampos consultas(db->DBXConnection());
    ImprimirLayoutCampos(*db, consultas, ComandoEtiqueta{dadosExemplo, {}}, porta(QStringLiteral("1.prn")),
                         41);
    const QStringList depoisDaPrimeira = preparadas();
    // The first print prepares four statements. The checks in the loop compare the full texts, so
    // a statement dropped and prepared again under changed text would show even if the count
    // stayed at four.
    EXPECT_EQ(depoisDaPrimeira.size(), 4) << depoisDaPrimeira.join(u'\n').toStdString();
    for (const char* nome : {"2.prn", "3.prn"}) {
        ImprimirLayoutCampos(*db, consultas, ComandoEtiqueta{dadosExemplo, {}},
                             porta(QString::fromLatin1(nome)), 41);
        EXPECT_EQ(ler(porta(QString::fromLatin1(nome))), QByteArray("XY\r\n")) << nome;
        EXPECT_EQ(preparadas(), depoisDaPrimeira) << nome;
    }
}
