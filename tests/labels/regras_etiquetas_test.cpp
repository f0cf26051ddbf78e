/*
 * Checks the label rules that need neither a database nor a printer: text encoding, the choice of
 * port, filling markers, parameters, and the SQL built for Oracle and Postgres. Most tests run a
 * table of cases through one function and compare exact text, so a changed blank in a statement
 * counts as a failure. The pieces follow the path of a label: parameters are found in the
 * statement and given values and types, expressions and the command are built for the dialect, and
 * the resulting columns become lines or fill a template. The last test copies station records into
 * the labels' own structures.
 */
#include "labels/canal_impressora.h"
#include "labels/codificacao_texto.h"
#include "labels/etiqueta_zpl.h"
#include "labels/etiquetas_animal.h"
#include "labels/layout_campos.h"
#include "labels/marcadores_etiqueta.h"
#include "labels/nomes_coluna.h"
#include "labels/parametros_etiqueta.h"
#include "module/dialeto.h"
#include "module/erro.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace korim;

namespace {
// Lets a case list its columns as name and value pairs. The order of the list is kept, which
// matters because both the filling of templates and the building of lines depend on it.
QList<ColunaEtiqueta> colunas(std::initializer_list<std::pair<const char*, QVariant>> lista) {
    QList<ColunaEtiqueta> r;
    for (const auto& [nome, valor] : lista)
        r.append({QString::fromUtf8(nome), valor});
    return r;
}
} // namespace

// The listed texts must survive both directions. The last check goes one way only, since "?"
// cannot be turned back. Its emoji takes two UTF-16 units in a QString but gives a single "?", so
// three characters give three bytes.
TEST(EtiquetasCodificacao, Windows1252NasDuasDirecoes) {
    struct Caso {
        QString texto;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {QStringLiteral("ABC"), QByteArray("ABC")},
        {QStringLiteral("ção"), QByteArray("\xE7\xE3o")},
        {QStringLiteral("€ – “x”"), QByteArray("\x80 \x96 \x93x\x94")},
        {QStringLiteral("Ž ž Ÿ"), QByteArray("\x8E \x9E \x9F")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(paraWindows1252(c.texto), c.bytes) << c.texto.toStdString();
        EXPECT_EQ(deWindows1252(c.bytes), c.texto) << c.texto.toStdString();
    }
    // Characters the code page lacks become its default character.
    EXPECT_EQ(paraWindows1252(QStringLiteral("ő✓😀")), QByteArray("???"));
}

TEST(EtiquetasCodificacao, LinhaDeArquivoTerminaEmCrLf) {
    // In UTF-8 ç takes the two bytes C3 A7. An empty text still gives a line, made of CR LF alone.
    EXPECT_EQ(bytesDaLinha(QStringLiteral("ç"), Codificacao::Utf8), QByteArray("\xC3\xA7\r\n"));
    EXPECT_EQ(bytesDaLinha(QString(), Codificacao::Utf8), QByteArray("\r\n"));
#ifndef Q_OS_WIN
    // Outside Windows, Ansi means Windows-1252 here, so ç is the single byte E7. The check is not
    // compiled on Windows.
    EXPECT_EQ(bytesDaLinha(QStringLiteral("ç"), Codificacao::Ansi), QByteArray("\xE7\r\n"));
#endif
}

TEST(EtiquetasCodificacao, BrancosEControlesNasPontas) {
    // Control characters are cut together with blanks, here U+0001 at the end, while the blank
    // between ^XA and ^XZ stays. A text made only of such characters becomes empty.
    EXPECT_EQ(semBrancosNasPontas(QStringLiteral(" \t\r\n^XA ^XZ\x01 ")), QStringLiteral("^XA ^XZ"));
    EXPECT_EQ(semBrancosNasPontas(QStringLiteral("\r\n \f")), QString());
    // Only up to U+0020: a no-break space is text.
    EXPECT_EQ(semBrancosNasPontas(QStringLiteral("\u00A0x ")), QStringLiteral("\u00A0x"));
}

// Case and a leading blank count: "tsprn" and " TSPRN" are not the system printer. "PRN" depends
// on what is sent: for graphics it is the system printer, for labels it is classed with files and
// devices.
TEST(EtiquetasCanal, PortaDoSistemaSoComNomeExato) {
    EXPECT_EQ(destinoEtiqueta(QStringLiteral("TSPRN")), DestinoPorta::ImpressoraDoSistema);
    EXPECT_EQ(destinoEtiqueta(QStringLiteral("tsprn")), DestinoPorta::ArquivoOuDispositivo);
    EXPECT_EQ(destinoEtiqueta(QStringLiteral("PRN")), DestinoPorta::ArquivoOuDispositivo);
    EXPECT_EQ(destinoEtiqueta(QStringLiteral(" TSPRN")), DestinoPorta::ArquivoOuDispositivo);
    EXPECT_EQ(destinoGraficos(QStringLiteral("PRN")), DestinoPorta::ImpressoraDoSistema);
    EXPECT_EQ(destinoGraficos(QStringLiteral("TSPRN")), DestinoPorta::ImpressoraDoSistema);
    EXPECT_EQ(destinoGraficos(QStringLiteral("LPT1")), DestinoPorta::ArquivoOuDispositivo);
}

TEST(EtiquetasMarcadores, TextoDoValor) {
    EXPECT_EQ(textoValorEtiqueta(QVariant()), QString());
    // A null that carries a type gives empty text too, not the "0" that converting it to a number
    // would give.
    EXPECT_EQ(textoValorEtiqueta(QVariant(QMetaType::fromType<double>())), QString());
    EXPECT_EQ(textoValorEtiqueta(QVariant(42)), QStringLiteral("42"));
    // A whole number held as a double is written without decimals, so a key read as 15.0 prints as
    // "15".
    EXPECT_EQ(textoValorEtiqueta(QVariant(15.0)), QStringLiteral("15"));
    EXPECT_EQ(textoValorEtiqueta(QVariant(QStringLiteral(" a "))), QStringLiteral(" a "));
    // A time of exactly midnight is left out. A column that holds a real midnight therefore prints
    // as a date alone, while 07:05:01 is printed in full.
    EXPECT_EQ(textoValorEtiqueta(QVariant(QDateTime(QDate(2026, 3, 9), QTime(0, 0)))),
              QStringLiteral("09/03/2026"));
    EXPECT_EQ(textoValorEtiqueta(QVariant(QDateTime(QDate(2026, 3, 9), QTime(7, 5, 1)))),
              QStringLiteral("09/03/2026 07:05:01"));
    EXPECT_EQ(textoValorEtiqueta(QVariant(QDate(2026, 12, 31))), QStringLiteral("31/12/2026"));
}

// Columns are taken in list order, one pass each, over the text as it stands by then. With A =
// "<<B>>!" and B = "b", the marker A brings in is filled when B's turn comes, giving "b!". With B
// = "<<A>>", A's turn is over and the marker stays in the label.
TEST(EtiquetasMarcadores, SubstituicaoColunaPorColuna) {
    struct Caso {
        const char* descricao;
        QString modelo;
        QList<ColunaEtiqueta> colunas;
        QString esperado;
    };
    // A marker is looked for in the column's own case, but once it is found, other spellings of it
    // are replaced too. UNICODE values are hex of UTF-16 units with the low byte first: "41004200"
    // is 0041 and 0042, so "AB", and "E700" is U+00E7, "ç". The plain marker of the same column
    // gets the hex text itself.
    const Caso casos[] = {
        {"one occurrence in the column's case replaces both spellings",
         QStringLiteral("^FD<<SEQUENCIA>>^FS^FD<<sequencia>>^FS"), colunas({{"SEQUENCIA", 42}}),
         QStringLiteral("^FD42^FS^FD42^FS")},
        {"a marker only in another case stays as written", QStringLiteral("^FD<<sequencia>>^FS"),
         colunas({{"SEQUENCIA", 42}}), QStringLiteral("^FD<<sequencia>>^FS")},
        {"UNICODE marker decodes UTF-16 little-endian hex", QStringLiteral("^FD<<UNICODE NOME>>^FS"),
         colunas({{"NOME", QStringLiteral("41004200")}}), QStringLiteral("^FDAB^FS")},
        {"UNICODE marker in mixed case also replaced", QStringLiteral("<<UNICODE NOME>>|<<unicode nome>>"),
         colunas({{"NOME", QStringLiteral("E700")}}), QStringLiteral("ç|ç")},
        {"plain and UNICODE marker of the same column", QStringLiteral("<<NOME>>=<<UNICODE NOME>>"),
         colunas({{"NOME", QStringLiteral("5A00")}}), QStringLiteral("5A00=Z")},
        {"a marker naming no column stays", QStringLiteral("<<OUTRA>> <<NOME>>"),
         colunas({{"NOME", QStringLiteral("x")}}), QStringLiteral("<<OUTRA>> x")},
        {"null is empty text", QStringLiteral("[<<CRACHA>>]"), colunas({{"CRACHA", QVariant()}}),
         QStringLiteral("[]")},
        {"a value holding a later column's marker is replaced in its turn", QStringLiteral("<<A>>"),
         colunas({{"A", QStringLiteral("<<B>>!")}, {"B", QStringLiteral("b")}}), QStringLiteral("b!")},
        {"an earlier column is not replaced again", QStringLiteral("<<B>>"),
         colunas({{"A", QStringLiteral("a")}, {"B", QStringLiteral("<<A>>")}}), QStringLiteral("<<A>>")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(preencherModelo(c.modelo, c.colunas), c.esperado) << c.descricao;
}

TEST(EtiquetasParametros, DeclaradosNoComando) {
    struct Caso {
        QString sql;
        QStringList nomes;
    };
    // A colon inside single or double quotes declares nothing, and neither does the "::" of a
    // Postgres cast. A name used twice is listed once, as with :Z, but :a and :A are two entries,
    // because names are compared here by exact case. The order is that of first appearance.
    const Caso casos[] = {
        {QStringLiteral("select * from t where a = :ID_REGISTRO_ABATE and b = :cracha"),
         {QStringLiteral("ID_REGISTRO_ABATE"), QStringLiteral("cracha")}},
        {QStringLiteral("select ':X' a, \":Y\" from t where c = :Z and d = :Z"), {QStringLiteral("Z")}},
        {QStringLiteral("select a::numeric from t where x=:A1_b"), {QStringLiteral("A1_b")}},
        {QStringLiteral("select 1 from dual"), {}},
        {QStringLiteral("where x = :a or y = :A"), {QStringLiteral("a"), QStringLiteral("A")}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(parametrosDeclarados(c.sql), c.nomes) << c.sql.toStdString();
}

// Add() returns the position of the new entry and accepts a name that differs from an earlier one
// only in case. GetParam() ignores case and gives the first match, so "Cracha" finds the value "A"
// and the second entry is not reached by name.
TEST(EtiquetasParametros, ListaProcuraSemDistinguirCaixa) {
    TParametrosEtiquetaList lista;
    EXPECT_EQ(lista.Add({QStringLiteral("cracha"), QStringLiteral("A"), QMetaType::fromType<QString>()}), 0);
    EXPECT_EQ(lista.Add({QStringLiteral("CRACHA"), QStringLiteral("B"), QMetaType::fromType<QString>()}), 1);
    EXPECT_EQ(lista.Add({QStringLiteral("Empresa"), 1, QMetaType::fromType<double>()}), 2);
    ASSERT_NE(lista.GetParam(QStringLiteral("Cracha")), nullptr);
    EXPECT_EQ(lista.GetParam(QStringLiteral("Cracha"))->valor.toString(), QStringLiteral("A"));
    // This compares addresses, not contents: the search must hand out the entry held in the list,
    // not a copy. An unknown name gives a null pointer, which callers have to check.
    EXPECT_EQ(lista.GetParam(QStringLiteral("EMPRESA")), lista.Get(2));
    EXPECT_EQ(lista.GetParam(QStringLiteral("DATA_ABATE")), nullptr);
}

TEST(EtiquetasParametros, ValorNoTipoDoRegistro) {
    // The value is converted to the type declared with the parameter, so the text "12" becomes the
    // double 12.0.
    const QVariant v =
        valorComTipo({QStringLiteral("E"), QStringLiteral("12"), QMetaType::fromType<double>()});
    EXPECT_EQ(v.typeId(), QMetaType::Double);
    EXPECT_EQ(v.toDouble(), 12.0);
    // A null keeps the declared type, so the result is a null date and time rather than an untyped
    // null.
    const QVariant nulo = valorComTipo({QStringLiteral("E"), QVariant(), QMetaType::fromType<QDateTime>()});
    EXPECT_TRUE(nulo.isNull());
    EXPECT_EQ(nulo.typeId(), QMetaType::QDateTime);
    // With no declared type there is nothing to convert to, and the value passes through
    // unchanged.
    EXPECT_EQ(valorComTipo({QStringLiteral("X"), 7, QMetaType()}), QVariant(7));
    // Text that is not a number raises an error. A plain QVariant conversion would quietly give 0
    // instead.
    EXPECT_THROW(valorComTipo({QStringLiteral("E"), QStringLiteral("abc"), QMetaType::fromType<double>()}),
                 Erro);
}

TEST(EtiquetasAnimalRegras, ValoresDosParametrosDeclarados) {
    const QString sql = QStringLiteral("select * from x where id = :id_registro_abate and c = :CRACHA "
                                       "and d = :Data_Abate and e = :EMPRESA and f = :OUTRO");
    // Parameters come in the order the statement declares them and keep its spelling, though known
    // names are recognised in any case: both ":id_registro_abate" and ":Data_Abate" get their
    // values.
    const ComandoEtiqueta c = comandoEtiquetaAnimal(sql, 15.0, QStringLiteral("B1"), QDate(2026, 3, 9), 3);
    ASSERT_EQ(c.parametros.size(), 5u);
    EXPECT_EQ(c.parametros[0].nome, QStringLiteral("id_registro_abate"));
    EXPECT_EQ(valorComTipo(c.parametros[0]), QVariant(15.0));
    EXPECT_EQ(valorComTipo(c.parametros[1]), QVariant(QStringLiteral("B1")));
    // The plain date is handed over as a date and time at midnight.
    EXPECT_EQ(valorComTipo(c.parametros[2]), QVariant(QDateTime(QDate(2026, 3, 9), QTime(0, 0))));
    // The company comes in as the integer 3 but is passed as a double.
    EXPECT_EQ(valorComTipo(c.parametros[3]).typeId(), QMetaType::Double);
    // A name the animal label does not know, such as OUTRO, is still listed, with a null value, so
    // that each declared parameter has an entry.
    EXPECT_TRUE(c.parametros[4].valor.isNull());

    // Values the statement does not ask for are dropped: four are given here, but only the one
    // declared parameter comes back.
    const ComandoEtiqueta so =
        comandoEtiquetaAnimal(QStringLiteral("select 1 from x where id = :ID_REGISTRO_ABATE"), 1.0,
                              QStringLiteral("B"), QDate(2026, 1, 1), 1);
    ASSERT_EQ(so.parametros.size(), 1u);
    EXPECT_EQ(so.parametros[0].nome, QStringLiteral("ID_REGISTRO_ABATE"));
}

// Postgres folds unquoted names to lower case and Oracle to upper case. A name wholly in the
// server's usual case is therefore switched between the two, "sequencia" to "SEQUENCIA" and
// "NOME_1" to "nome_1". A mixed-case name must have been quoted, so it stays as it is. With Oracle
// neither function changes anything.
TEST(EtiquetasNomesColuna, OracleEPostgres) {
    const DialetoOracle oracle;
    const DialetoPostgres pg;
    EXPECT_EQ(nomeColunaComoOracle(pg, QStringLiteral("sequencia")), QStringLiteral("SEQUENCIA"));
    EXPECT_EQ(nomeColunaComoOracle(pg, QStringLiteral("Sequencia")), QStringLiteral("Sequencia"));
    EXPECT_EQ(nomeColunaComoOracle(oracle, QStringLiteral("sequencia")), QStringLiteral("sequencia"));
    EXPECT_EQ(nomeColunaNoServidor(pg, QStringLiteral("NOME_1")), QStringLiteral("nome_1"));
    EXPECT_EQ(nomeColunaNoServidor(pg, QStringLiteral("Nome")), QStringLiteral("Nome"));
    EXPECT_EQ(nomeColunaNoServidor(oracle, QStringLiteral("NOME")), QStringLiteral("NOME"));
}

TEST(EtiquetasLayoutCampos, ExpressoesOracle) {
    const DialetoOracle d;
    struct Caso {
        CampoLayout campo;
        TipoColunaLayout tipo;
        QString esperado;
    };
    const Caso casos[] = {
        {{1, QStringLiteral("C"), QVariant(), 5, QStringLiteral("ABC")},
         TipoColunaLayout::Outro,
         QStringLiteral("RPAD('ABC', 5) AS X1")},
        {{1, QStringLiteral("C"), QVariant(), 6, QStringLiteral("D'AVILA")},
         TipoColunaLayout::Outro,
         QStringLiteral("RPAD('D''AVILA', 6) AS X1")},
        {{2, QStringLiteral("V"), QStringLiteral("990D00"), 8, QStringLiteral("PESO")},
         TipoColunaLayout::Numero,
         QStringLiteral("RPAD(TRIM(TO_CHAR(\"PESO\", '990D00', 'NLS_NUMERIC_CHARACTERS='',.''')), 8) AS X2")},
        {{3, QStringLiteral("V"), QStringLiteral("DD/MM/YYYY"), 10, QStringLiteral("DATA_ABATE")},
         TipoColunaLayout::DataHora,
         QStringLiteral("RPAD(TO_CHAR(\"DATA_ABATE\" , 'DD/MM/YYYY'), 10) AS X3")},
        {{1, QStringLiteral("V"), QVariant(), 4, QStringLiteral("CRACHA")},
         TipoColunaLayout::Texto,
         QStringLiteral("RPAD(\"CRACHA\", 4) AS X1")},
        {{1, QStringLiteral("V"), QVariant(), 4, QStringLiteral("X\", (SELECT 1 FROM DUAL) \"Y")},
         TipoColunaLayout::Texto,
         QStringLiteral("RPAD(\"X\"\", (SELECT 1 FROM DUAL) \"\"Y\", 4) AS X1")},
        {{1, QStringLiteral("V"), QVariant(), 4, QStringLiteral("FOTO")}, TipoColunaLayout::Outro, QString()},
        {{1, QStringLiteral("v"), QVariant(), 3, QStringLiteral("CRACHA")},
         TipoColunaLayout::Texto,
         QStringLiteral("RPAD('CRACHA', 3) AS X1")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(expressaoCampo(d, c.campo, c.tipo), c.esperado) << c.esperado.toStdString();
}

TEST(EtiquetasLayoutCampos, ExpressoesPostgres) {
    const DialetoPostgres d;
    struct Caso {
        CampoLayout campo;
        QString esperado;
    };
    // TO_CHAR is taken to give "." for D and "," for G, so TRANSLATE swaps them: with 9G990D00,
    // 1234.5 goes from "1,234.50" to "1.234,50". Without G only the decimal point is changed.
    // Separators typed literally, as in 9,990.00, are kept as written. The D in the quoted "Dia"
    // is text and not a decimal mark, so that format gets no TRANSLATE either.
    const Caso casos[] = {
        {{2, QStringLiteral("V"), QStringLiteral("990D00"), 8, QStringLiteral("PESO")},
         QStringLiteral("RPAD(TRIM(TRANSLATE(TO_CHAR(\"peso\", '990D00'), '.', ',')), 8) AS X2")},
        {{2, QStringLiteral("V"), QStringLiteral("9G990D00"), 8, QStringLiteral("PESO")},
         QStringLiteral("RPAD(TRIM(TRANSLATE(TO_CHAR(\"peso\", '9G990D00'), '.,', ',.')), 8) AS X2")},
        {{2, QStringLiteral("V"), QStringLiteral("9,990.00"), 8, QStringLiteral("PESO")},
         QStringLiteral("RPAD(TRIM(TO_CHAR(\"peso\", '9,990.00')), 8) AS X2")},
        {{2, QStringLiteral("V"), QStringLiteral("\"Dia\"990"), 8, QStringLiteral("Peso")},
         QStringLiteral("RPAD(TRIM(TO_CHAR(\"Peso\", '\"Dia\"990')), 8) AS X2")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(expressaoCampo(d, c.campo, TipoColunaLayout::Numero), c.esperado)
            << c.esperado.toStdString();
}

TEST(EtiquetasLayoutCampos, ComandoDeImpressao) {
    const DialetoOracle oracle;
    const DialetoPostgres pg;
    const QString dados = QStringLiteral("select 1 a from dual");
    // With no field expressions the command selects a null column LINHA, so each data record still
    // gives a row and, from it, an empty line.
    EXPECT_EQ(comandoImpressaoLayout(oracle, QString(), dados),
              QStringLiteral("SELECT NULL LINHA FROM (select 1 a from dual)"));
    EXPECT_EQ(comandoImpressaoLayout(oracle, QStringLiteral("SELECT RPAD('A', 1) AS X1"), dados),
              QStringLiteral("SELECT RPAD('A', 1) AS X1   FROM (select 1 a from dual)"));
    // The Postgres form names the derived table DADOS; the Oracle form leaves it without an alias.
    EXPECT_EQ(comandoImpressaoLayout(pg, QString(), dados),
              QStringLiteral("SELECT NULL LINHA FROM (select 1 a from dual) DADOS"));
}

TEST(EtiquetasLayoutCampos, EscritaDasLinhas) {
    struct Caso {
        const char* descricao;
        QList<ColunaEtiqueta> colunas;
        QStringList linhas;
    };
    // A new line starts when the number after X differs from that of the column before. A suffix
    // such as "_1", added to tell equal names apart, does not count, so X1 and X1_1 share a line.
    // The whole number is compared, so x10 is not taken for x1, and an x1 after x10 opens a third
    // line. Blanks are cut at both ends of the joined line, not between fields: "ABC  " and "XY  "
    // give "ABC  XY".
    const Caso casos[] = {
        {"names told apart by a counter",
         colunas({{"X1", QStringLiteral("ABC  ")},
                  {"X1_1", QStringLiteral("XY  ")},
                  {"X2", QStringLiteral("3,50    ")}}),
         {QStringLiteral("ABC  XY"), QStringLiteral("3,50")}},
        {"repeated names as they are",
         colunas({{"x1", QStringLiteral("A ")},
                  {"x1", QStringLiteral("B ")},
                  {"x10", QStringLiteral(" C")},
                  {"x1", QStringLiteral("D")}}),
         {QStringLiteral("A B"), QStringLiteral("C"), QStringLiteral("D")}},
        {"a layout without fields gives an empty line", colunas({{"LINHA", QVariant()}}), {QString()}},
        {"a null field adds nothing",
         colunas({{"X1", QStringLiteral("A  ")}, {"X1", QVariant()}, {"X1", QStringLiteral("B")}}),
         {QStringLiteral("A  B")}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(linhasDoRegistro(c.colunas), c.linhas) << c.descricao;
}

TEST(EtiquetasComandos, TextosOracle) {
    // The texts are compared down to blanks and line ends, so reformatting a statement fails here
    // even when its meaning is unchanged.
    const DialetoOracle d;
    EXPECT_EQ(sql::resolucaoImpressoraZebra(d),
              QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA \n"
                             "   from korim_pcp.parametro_balanca b \n"
                             "  where b.codigo_empresa = KORIM.PKG_KORIM.Get_Empresa \n"
                             "    and b.estacao = :estacao "));
    EXPECT_EQ(sql::layoutEtiquetaZpl(),
              QStringLiteral(
                  "SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi \n"
                  "  FROM KORIM_VEN.LAYOUT_EXP L \n"
                  " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP \n"
                  "   AND L.NOVO_LAYOUT = 1 "));
    EXPECT_EQ(sql::setarDataUtilizacaoLayout(d),
              QStringLiteral("BEGIN korim_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); END;"));
    // Oracle calls the procedure from an anonymous block, while Postgres selects it as a function,
    // without the korim_ven prefix.
    EXPECT_EQ(sql::setarDataUtilizacaoLayout(DialetoPostgres()),
              QStringLiteral("SELECT pkg_layout_exp.setar_data_utilizacao(:id_layout_exp)"));
    // Only the beginning of this statement is fixed; the rest may change without failing here.
    EXPECT_TRUE(
        sql::camposLayout().startsWith(QStringLiteral("SELECT /*PRG#7796*/ R.ORDEM ORDEM_REGISTRO, ")));
    EXPECT_EQ(
        sql::excluirRegistroAbate(),
        QStringLiteral("delete from korim_pec.registro_abate where id_registro_abate = :id_registro_abate"));
}

TEST(EtiquetasComandos, ChaveDoLayoutEResolucao) {
    EXPECT_EQ(textoChaveLayout(15), QStringLiteral("15"));
    EXPECT_EQ(textoChaveLayout(15.5), QStringLiteral("15.5"));
    // The key must be written with all its digits. Qt's default number format keeps six
    // significant ones and would give "1.23457e+09", which names no layout.
    EXPECT_EQ(textoChaveLayout(1234567890), QStringLiteral("1234567890"));
    EXPECT_EQ(colunaModeloDaResolucao(QStringLiteral("1")), QStringLiteral("LAYOUT_ETIQUETA"));
    EXPECT_EQ(colunaModeloDaResolucao(QStringLiteral("2")), QStringLiteral("LAYOUT_ETIQUETA_300dpi"));
    EXPECT_EQ(colunaModeloDaResolucao(QStringLiteral("3")), QStringLiteral("LAYOUT_ETIQUETA_600dpi"));
    // A code other than 1, 2 or 3 gives an empty column name instead of a default template, so the
    // caller must handle that. The code is compared exactly: even a leading blank makes it
    // unknown.
    EXPECT_EQ(colunaModeloDaResolucao(QStringLiteral("4")), QString());
    EXPECT_EQ(colunaModeloDaResolucao(QString()), QString());
    EXPECT_EQ(colunaModeloDaResolucao(QStringLiteral(" 1")), QString());
}

namespace {
// The station's records, as far as the labels read them.
struct ParametrosDaEstacao {
    // ParametrosEtiquetas::de() accepts this local type, so it goes by the members' names and not
    // by a fixed class. Renaming a member it reads, here or in the real record, breaks the build.
    // The paired values differ on purpose in effect: layout 5 against 6, active 1 against 0,
    // "TSPRN" against "LPT1", so a mix-up between the two labels would show.
    std::optional<qint64> defaultCompany = 1, idLayoutEtqIdentificaAbate = 5, layout_etiqueta_ativo = 1;
    bool novo_layout = true;
    QString portaImpressora = QStringLiteral("TSPRN");
    std::optional<qint64> layout_etiqueta_couro = 6, layout_etiqueta_couro_ativo = 0;
    bool novo_layout_etiqueta_couro = false;
    QString portaImpressoraCouro = QStringLiteral("LPT1");
    std::optional<qint64> imprimir_etiqueta_couro_p1 = 1;
};
struct RegistroDaEstacao {
    // The key is a double and the sequence an integer, both held in a QVariant, as the copy should
    // pass them on without converting either.
    QVariant idRegistroAbate = 10.0, numeroCracha = QStringLiteral("C"), sequenciaAbate = 3;
    qint32 ImprimirEtiquetaCouro = 1;
};
} // namespace

TEST(EtiquetasAnimalRegras, CopiaDosRegistrosDaEstacao) {
    const ParametrosEtiquetas p = ParametrosEtiquetas::de(ParametrosDaEstacao());
    EXPECT_EQ(p.idLayoutEtqIdentificaAbate, 5);
    EXPECT_EQ(p.portaImpressora, QStringLiteral("TSPRN"));
    EXPECT_EQ(p.layout_etiqueta_couro, 6);
    EXPECT_EQ(p.layout_etiqueta_couro_ativo, 0);
    EXPECT_EQ(p.portaImpressoraCouro, QStringLiteral("LPT1"));
    EXPECT_EQ(p.imprimir_etiqueta_couro_p1, 1);
    const RegistroEtiqueta r = RegistroEtiqueta::de(RegistroDaEstacao());
    EXPECT_EQ(r.idRegistroAbate, QVariant(10.0));
    // The sequence is still the integer 3 after the copy. Turning it into text is left to the code
    // that fills the label.
    EXPECT_EQ(r.sequenciaAbate, QVariant(3));
    EXPECT_EQ(r.ImprimirEtiquetaCouro, 1);
}
