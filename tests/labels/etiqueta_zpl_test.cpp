/*
 * Calls ImprimirEtiquetaZPL against a test database, with a file standing in for the printer port,
 * and compares the error message, the bytes written and the mark that the layout was used. A
 * layout row supplies an SQL statement and templates for 203, 300 and 600 dpi; the station's
 * resolution row picks the template, and result columns replace the markers in it. Layouts,
 * resolution and use marks are shared fixture state, so the cases reset what they depend on before
 * printing again.
 */
#include "labels/etiqueta_zpl.h"
#include "labels/parametros_etiqueta.h"
#include "module/erro.h"
#include "tests/labels/apoio_etiquetas.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

class EtiquetasZpl : public TesteEtiquetas {
protected:
    // Prints with the given bind values; the error's message, or empty.
    QString imprimir(int id, const QString& nomePorta, std::vector<TParametrosEtiqueta> parametros = {}) {
        ComandoEtiqueta comando;
        comando.parametros = std::move(parametros);
        // Turning the error into its text lets a table of cases compare success and failure alike.
        // When the call throws, the EXPECT_TRUE is skipped, so it checks the return value of
        // completed calls alone.
        try {
            EXPECT_TRUE(ImprimirEtiquetaZPL(*db, comando, porta(nomePorta), id));
        } catch (const Erro& e) {
            return e.mensagem();
        }
        return QString();
    }
};

} // namespace

TEST_F(EtiquetasZpl, ModeloDaResolucaoDaEstacao) {
    layoutZpl(1, QStringLiteral("select 42 as sequencia from dual"),
              QStringLiteral("^XA203 <<SEQUENCIA>>^XZ"), QStringLiteral("^XA300 <<SEQUENCIA>>^XZ"),
              QStringLiteral("^XA600 <<SEQUENCIA>>^XZ"));
    struct Caso {
        QString resolucao; // null: no row for the station
        QByteArray arquivo;
    };
    // A station without a row is expected to print the 203 template, the same as resolution 1.
    // Values 4 and the empty string match no template: no label is expected, yet the call gives no
    // error and still counts as a use.
    const Caso casos[] = {
        {QString(), "^XA203 42^XZ\r\n"},           {QStringLiteral("1"), "^XA203 42^XZ\r\n"},
        {QStringLiteral("2"), "^XA300 42^XZ\r\n"}, {QStringLiteral("3"), "^XA600 42^XZ\r\n"},
        {QStringLiteral("4"), "<ausente>"},        {QStringLiteral(""), "<ausente>"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        resolucao(c.resolucao);
        limparUso();
        // A new file per case, r1.prn to r6.prn, so that output left by an earlier resolution
        // cannot pass for the current one.
        const QString nome = QStringLiteral("r%1.prn").arg(++n);
        EXPECT_EQ(imprimir(1, nome), QString()) << "resolution " << c.resolucao.toStdString();
        EXPECT_EQ(ler(porta(nome)), c.arquivo) << "resolution " << c.resolucao.toStdString();
        EXPECT_TRUE(layoutUsado(1)) << "resolution " << c.resolucao.toStdString();
    }
}

TEST_F(EtiquetasZpl, LayoutOuModeloAusenteNaoImprimeNemMarcaUso) {
    // Layouts 2 to 6 each spoil one thing: 2 has an empty 300 dpi template, 3 ends with a 0 that
    // is expected to make it count as missing like the nonexistent 99, 4 has blank SQL, 5 a blank
    // 203 dpi template, and 6 gives no 600 dpi one.
    layoutZpl(2, QStringLiteral("select 1 a from dual"), QStringLiteral("^XA^XZ"), QStringLiteral(""));
    layoutZpl(3, QStringLiteral("select 1 a from dual"), QStringLiteral("^XA^XZ"), QString(), QString(), 0);
    layoutZpl(4, QStringLiteral(" \r\n "), QStringLiteral("^XA^XZ"));
    layoutZpl(5, QStringLiteral("select 1 a from dual"), QStringLiteral("  "), QStringLiteral("^XA^XZ"));
    layoutZpl(6, QStringLiteral("select 1 a from dual"), QStringLiteral("^XA^XZ"));
    struct Caso {
        int layout;
        QString resolucao;
        QString mensagem;
    };
    const Caso casos[] = {
        {99, QStringLiteral("1"),
         QStringLiteral("Layout Etiqueta (99) não localizado. Por favor verifique.")},
        {3, QStringLiteral("1"), QStringLiteral("Layout Etiqueta (3) não localizado. Por favor verifique.")},
        {4, QStringLiteral("1"),
         QStringLiteral("O campo Comando SQL do Layout Etiqueta (4) está vazio. Por favor verifique.")},
        {5, QStringLiteral("1"),
         QStringLiteral(
             "O campo Código ZPL 203 dpi do Layout Etiqueta (5) está vazio. Por favor verifique.")},
        // Only the template of the station's resolution is tested.
        {5, QStringLiteral("2"), QString()},
        {2, QStringLiteral("2"),
         QStringLiteral(
             "O campo Código ZPL 300 dpi do Layout Etiqueta (2) está vazio. Por favor verifique.")},
        {6, QStringLiteral("3"),
         QStringLiteral(
             "O campo Código ZPL 600 dpi do Layout Etiqueta (6) está vazio. Por favor verifique.")},
    };
    for (const Caso& c : casos) {
        resolucao(c.resolucao);
        limparUso();
        // Layout 5 at resolution 2 does print to x.prn, so without this removal the absence check
        // of the next case, layout 2, would find that label.
        QFile::remove(porta(QStringLiteral("x.prn")));
        EXPECT_EQ(imprimir(c.layout, QStringLiteral("x.prn")), c.mensagem) << c.layout;
        EXPECT_EQ(layoutUsado(c.layout), c.mensagem.isEmpty()) << c.layout;
        if (!c.mensagem.isEmpty()) {
            EXPECT_FALSE(QFile::exists(porta(QStringLiteral("x.prn")))) << c.layout;
        }
    }
}

TEST_F(EtiquetasZpl, ParametrosPorNomeSemDistinguirCaixa) {
    layoutZpl(7,
              QStringLiteral("select cast(:CRACHA as varchar) || '-' || cast(:Empresa as integer) as texto, "
                             "to_char(cast(:DATA_ABATE as date), 'DD/MM/YYYY') as dia from dual"),
              QStringLiteral("^XA<<TEXTO>> <<DIA>>^XZ"));
    // The value and its type travel separately: EMPRESA carries the string 3 typed as double, and
    // the SQL casts it to integer, giving B-17-3. The date of 9 March 2026 leaves to_char as
    // 09/03/2026.
    const std::vector<TParametrosEtiqueta> valores = {
        {QStringLiteral("cracha"), QStringLiteral("B-17"), QMetaType::fromType<QString>()},
        {QStringLiteral("EMPRESA"), QStringLiteral("3"), QMetaType::fromType<double>()},
        {QStringLiteral("data_abate"), QDateTime(QDate(2026, 3, 9), QTime(0, 0)),
         QMetaType::fromType<QDateTime>()},
    };
    EXPECT_EQ(imprimir(7, QStringLiteral("p.prn"), valores), QString());
    EXPECT_EQ(ler(porta(QStringLiteral("p.prn"))), QByteArray("^XAB-17-3 09/03/2026^XZ\r\n"));

    // A parameter the list lacks: nothing printed, the layout still counts as used.
    limparUso();
    // This range holds just the first element, cracha, so both Empresa and DATA_ABATE are missing.
    // The message is expected to name Empresa, which comes earlier in the SQL.
    const std::vector<TParametrosEtiqueta> semEmpresa(valores.begin(), valores.begin() + 1);
    EXPECT_EQ(imprimir(7, QStringLiteral("q.prn"), semEmpresa),
              QStringLiteral(
                  "Parâmetro (Empresa) informado no SQL do Layout de Etiqueta (7) não previsto na Rotina de "
                  "Impressão"));
    EXPECT_FALSE(QFile::exists(porta(QStringLiteral("q.prn"))));
    EXPECT_TRUE(layoutUsado(7));
}

TEST_F(EtiquetasZpl, UmEnvioPorLinhaEMarcadoresDoResultado) {
    // Each row opens the port anew, so the file keeps the last label only.
    layoutZpl(
        8,
        QStringLiteral("select n as sequencia, '4100' || lpad(to_hex(65 + n), 2, '0') || '00' as nome, "
                       "3.5 * n as peso, null as vazio "
                       "from generate_series(1, 3) n order by n"),
        QStringLiteral("^XA<<SEQUENCIA>>|<<sequencia>>|<<UNICODE NOME>>|<<PESO>>|<<VAZIO>>|<<Peso>>^XZ"));
    // Traced for the last row, n = 3: 65 + 3 is 68, hex 44, so nome is 41004400. Read as UTF-16
    // little-endian that is AD, which the UNICODE marker yields. 3.5 * 3 gives 10.5, the null
    // column becomes empty text, and marker names match columns in either case.
    EXPECT_EQ(imprimir(8, QStringLiteral("n.prn")), QString());
    EXPECT_EQ(ler(porta(QStringLiteral("n.prn"))), QByteArray("^XA3|3|AD|10.5||10.5^XZ\r\n"));

    // No rows: nothing printed, still a success and a use.
    limparUso();
    layoutZpl(9, QStringLiteral("select 1 a from dual where 1 = 0"), QStringLiteral("^XA<<A>>^XZ"));
    EXPECT_EQ(imprimir(9, QStringLiteral("vazio.prn")), QString());
    EXPECT_FALSE(QFile::exists(porta(QStringLiteral("vazio.prn"))));
    EXPECT_TRUE(layoutUsado(9));

    // A row whose label is blank is not sent.
    layoutZpl(10, QStringLiteral("select ' ' as a from dual"), QStringLiteral("<<A>>"));
    EXPECT_EQ(imprimir(10, QStringLiteral("branco.prn")), QString());
    EXPECT_FALSE(QFile::exists(porta(QStringLiteral("branco.prn"))));
}

TEST_F(EtiquetasZpl, FalhasDepoisDePrepararMarcamUso) {
    layoutZpl(11, QStringLiteral("select * from tabela_que_nao_existe"), QStringLiteral("^XA^XZ"));
    try {
        ImprimirEtiquetaZPL(*db, ComandoEtiqueta{}, porta(QStringLiteral("e.prn")), 11);
        ADD_FAILURE();
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("tabela_que_nao_existe"))) << e.what();
    }
    // The statement fails after the layout and its template were accepted, which is late enough to
    // count as a use, unlike the refusals for a missing layout or a blank field.
    EXPECT_TRUE(layoutUsado(11));

    layoutZpl(12, QStringLiteral("select 1 a from dual"), QStringLiteral("^XA<<A>>^XZ"));
    // The path goes through a folder this test does not create, which makes opening the port fail.
    const QString inexistente = porta(QStringLiteral("sem/pasta"));
    try {
        ImprimirEtiquetaZPL(*db, ComandoEtiqueta{}, inexistente, 12);
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Problemas ao abrir a porta ") + inexistente +
                                    QStringLiteral(" da impressora !"));
    }
    EXPECT_TRUE(layoutUsado(12));
}
