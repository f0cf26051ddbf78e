/*
 * Checks rules that work on values in memory: reading the connection settings and the PostgreSQL
 * address, comparing values that may be null, mapping column types, choosing the station name,
 * decoding hex text and building SQL for Oracle. Each test calls the function directly and
 * compares its result, without opening a connection. The tests share no state, so they can run
 * alone or in whatever order.
 */
#include "module/configuracao_conexao.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace korim;

// Keys match in whatever case, and a line may end in CRLF or LF. The value starts after the first
// equals sign, so Password=a=b==c gives a=b==c and a password may contain that character. A key
// that is absent leaves its field empty and raises nothing.
TEST(ConfiguracaoConexao, LeNomesSemCaixaEValorAposOPrimeiroIgual) {
    const auto c = ConfiguracaoConexao::interpretar(QStringLiteral(
        "server name=ORCL\r\nUSER NAME=korim\nPassword=a=b==c\nDEFAULT COMPANY=12\nDriver Name=PostgreSQL"));
    EXPECT_EQ(c.serverName, QStringLiteral("ORCL"));
    EXPECT_EQ(c.userName, QStringLiteral("korim"));
    EXPECT_EQ(c.password, QStringLiteral("a=b==c"));
    EXPECT_EQ(c.defaultCompany, QStringLiteral("12"));
    EXPECT_EQ(c.driverName, QStringLiteral("PostgreSQL"));
    const auto vazio = ConfiguracaoConexao::interpretar(QStringLiteral("SERVER NAME=X"));
    EXPECT_TRUE(vazio.userName.isEmpty());
    EXPECT_TRUE(vazio.defaultCompany.isEmpty());
}

TEST(ConfiguracaoConexao, ServidorPostgres) {
    // The socket folder has slashes of its own, so the database is what follows the last one;
    // splitting at the first would leave no host.
    const auto a = interpretarServidorPostgres(QStringLiteral("/tmp/sock:5433/korim"));
    EXPECT_EQ(a.host, QStringLiteral("/tmp/sock"));
    EXPECT_EQ(a.porta, 5433);
    EXPECT_EQ(a.banco, QStringLiteral("korim"));
    const auto b = interpretarServidorPostgres(QStringLiteral("db.planta/korim"));
    EXPECT_EQ(b.host, QStringLiteral("db.planta"));
    EXPECT_EQ(b.porta, 5432);
    EXPECT_FALSE(b.variosHosts());
    // A primary and its standby: a host without a port takes the last host's.
    const auto c = interpretarServidorPostgres(QStringLiteral("db1,db2:5433/korim"));
    EXPECT_EQ(c.host, QStringLiteral("db1,db2"));
    EXPECT_EQ(c.portas, (QStringList{QStringLiteral("5433"), QStringLiteral("5433")}));
    EXPECT_TRUE(c.variosHosts());
    // Blanks around a host or port are dropped. Here the last host has no port, so it gets the
    // default 5432; db1 in the case above took 5433 because the last host had named it.
    const auto d = interpretarServidorPostgres(QStringLiteral("db1:6001, db2:6002 ,db3/korim"));
    EXPECT_EQ(d.host, QStringLiteral("db1,db2,db3"));
    EXPECT_EQ(d.portas,
              (QStringList{QStringLiteral("6001"), QStringLiteral("6002"), QStringLiteral("5432")}));
    // One bad port refuses the whole address, even when another host in the list is fine. 99999 is
    // a number but exceeds 65535, the highest TCP port, and semBanco has no slash and so no
    // database.
    EXPECT_THROW(interpretarServidorPostgres(QStringLiteral("db1:x,db2/korim")), Erro);
    EXPECT_THROW(interpretarServidorPostgres(QStringLiteral("db1:99999/korim")), Erro);
    EXPECT_THROW(interpretarServidorPostgres(QStringLiteral("semBanco")), Erro);
    EXPECT_THROW(Dialeto::paraDriver(QStringLiteral("Sybase")), Erro);
}

// As in SQL, null equals nothing, not even another null, but unlike SQL diferente answers true for
// null against 1. Numbers compare by value across types, so a qint16 2 equals 2.0, while the text
// "1" does not equal the number 1.
TEST(Nulavel, NuloDiferenteDeTudoENumerosComoNumeros) {
    EXPECT_FALSE(igual(QVariant(), QVariant(1)));
    EXPECT_TRUE(diferente(QVariant(), QVariant(1)));
    EXPECT_FALSE(igual(QVariant(), QVariant()));
    EXPECT_TRUE(igual(QVariant(1), QVariant(1.0)));
    EXPECT_TRUE(igual(QVariant::fromValue<qint16>(2), QVariant(2.0)));
    EXPECT_FALSE(igual(QVariant(QStringLiteral("1")), QVariant(1)));
    EXPECT_TRUE(igual(QVariant(QStringLiteral("C")), QVariant(QStringLiteral("C"))));
    // A null that carries the type int would convert to 0; it must still count as null and not
    // equal a real 0.
    EXPECT_FALSE(igual(QVariant(QMetaType::fromType<int>()), QVariant(0)));
}

// The two numbers after the value steer the type. With 2 in the last place the value stays a
// double; with 0 it becomes an integer sized by the other number: 4 digits reach 9999 and fit a
// qint16, 8 digits reach 99999999 and need a qint32. A date turns into a QDateTime, so callers
// meet one type for dates.
TEST(Consulta, MapeamentoDeTipos) {
    EXPECT_EQ(mapearValor(QVariant(12.5), 15, 2).typeId(), QMetaType::Double);
    EXPECT_EQ(mapearValor(QVariant(12.0), 4, 0).metaType(), QMetaType::fromType<qint16>());
    EXPECT_EQ(mapearValor(QVariant(12.0), 8, 0).metaType(), QMetaType::fromType<qint32>());
    EXPECT_EQ(mapearValor(QVariant(1.0), 2, 0).metaType(), QMetaType::fromType<qint16>());
    EXPECT_EQ(mapearValor(QVariant(QDate(2026, 12, 15)), 0, 0).typeId(), QMetaType::QDateTime);
}

TEST(NomeEstacao, Regras) {
    struct Caso {
        QString cliente;
        // Changes the outcome both ways: the long name is taken only when this is true, and the
        // name with a question mark only when it is false.
        bool validado;
        QString esperado;
    };
    // Lowercase on purpose, so the rows that fall back to it also show that the result is put in
    // uppercase. Blanks in an accepted client name are kept, as the row with "  tc07ab9 " expects.
    const QString pc = QStringLiteral("balanca01");
    const Caso casos[] = {
        {QStringLiteral("Console"), false, QStringLiteral("BALANCA01")},
        {QStringLiteral("ab1"), false, QStringLiteral("BALANCA01")},
        {QStringLiteral("tc07ab9"), false, QStringLiteral("TC07AB9")},
        {QString(), false, QStringLiteral("BALANCA01")},
        {QStringLiteral("MS Sans Serif"), false, QStringLiteral("BALANCA01")},
        {QStringLiteral("  tc07ab9 "), false, QStringLiteral("  TC07AB9 ")},
        {QStringLiteral("cliente-com-nome-longo"), false, QStringLiteral("BALANCA01")},
        {QStringLiteral("cliente-com-nome-longo"), true, QStringLiteral("CLIENTE-COM-NOME-LONGO")},
        {QStringLiteral("tc?7ab9"), true, QStringLiteral("BALANCA01")},
        {QStringLiteral("tc?7ab9"), false, QStringLiteral("TC?7AB9")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(escolheNomeEstacao(c.cliente, pc, c.validado), c.esperado) << c.cliente.toStdString();
}

// Four hex digits make one character, low byte first: 4100 is 0x0041, the letter A, and e700 is
// 0x00E7, ç. Digits left over at the end, like the 3 in the second case, are dropped.
TEST(HexParaTexto, Utf16LittleEndian) {
    EXPECT_EQ(HexParaTexto("41004200"), QStringLiteral("AB"));
    EXPECT_EQ(HexParaTexto("410042003"), QStringLiteral("AB"));
    EXPECT_EQ(HexParaTexto(""), QString());
    EXPECT_EQ(HexParaTexto("e700e300"), QStringLiteral("çã"));
}

TEST(TextosOracle, UtilitariosENivelDeSessao) {
    const DialetoOracle o;
    EXPECT_EQ(sql::proximoSequencial(o, QStringLiteral("  KORIM_PEC.SQ_REGISTRO_ABATE ")),
              QStringLiteral("SELECT KORIM_PEC.SQ_REGISTRO_ABATE.NEXTVAL SEQUENCIAL FROM DUAL"));
    EXPECT_EQ(sql::dataServidor(o), QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    EXPECT_EQ(sql::empresaAtual(o), QStringLiteral("select KORIM.PKG_KORIM.Get_Empresa EMPRESA from dual"));
    EXPECT_EQ(sql::leConfiguracao(QStringLiteral("TIPO_SEQUENCIA_ABATE")),
              QStringLiteral("SELECT TIPO_SEQUENCIA_ABATE FROM KORIM.CONFIG_KORIM"));
    EXPECT_EQ(sql::limpaClausulaIn(o), QStringLiteral("DELETE KORIM.CLAUSULA_IN WHERE CHAVE = :Chave"));
    EXPECT_EQ(sql::buscaValor(QStringLiteral("T"), QStringLiteral("A, B"), QStringLiteral("ID"), QString()),
              QStringLiteral("SELECT A, B FROM T WHERE ID = :1"));
    // The extra filter is put in parentheses so that an OR inside it cannot widen the search past
    // the key: ID = :1 AND (A = 1 OR B = 2).
    EXPECT_EQ(sql::buscaValor(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("ID"),
                              QStringLiteral("ATIVO = 1")),
              QStringLiteral("SELECT A FROM T WHERE ID = :1\nAND (ATIVO = 1)"));
    // Without arguments the call has no parentheses at all, unlike the next case.
    EXPECT_EQ(o.bloco(QStringLiteral("KORIM.SET_NLS_PARAMETERS")),
              QStringLiteral("BEGIN KORIM.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(o.bloco(QStringLiteral("KORIM.PKG_KORIM.SET_EMPRESA"), QStringLiteral(":empresa")),
              QStringLiteral("BEGIN KORIM.PKG_KORIM.SET_EMPRESA(:empresa); END;"));
    // A double quote in the password is doubled, since it stands inside a quoted identifier and
    // would otherwise end it early.
    EXPECT_EQ(o.habilitaPapel(QStringLiteral("se\"gredo")),
              QStringLiteral("SET ROLE KORIM_USER IDENTIFIED BY \"se\"\"gredo\""));
    EXPECT_EQ(o.tabelaExiste(),
              QStringLiteral("SELECT COUNT(*) FROM ALL_OBJECTS WHERE OWNER = :dono AND OBJECT_NAME = :nome"));
    EXPECT_EQ(o.nomeNoCatalogo(QStringLiteral("korim_pec")), QStringLiteral("KORIM_PEC"));
}

// The type of the value, not its content, picks the column of CLAUSULA_IN that receives it:
// NUMERO, DATA or CARACTER. The bind names stay the same in all three texts.
TEST(TextosOracle, InsereClausulaInPorTipo) {
    const QString numero =
        QStringLiteral("INSERT INTO KORIM.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )");
    const QString data =
        QStringLiteral("INSERT INTO KORIM.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )");
    const QString texto =
        QStringLiteral("INSERT INTO KORIM.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )");
    EXPECT_EQ(sql::insereClausulaIn(QVariant(5)), numero);
    EXPECT_EQ(sql::insereClausulaIn(QVariant::fromValue<qint16>(5)), numero);
    EXPECT_EQ(sql::insereClausulaIn(QVariant(5.5)), numero);
    EXPECT_EQ(sql::insereClausulaIn(QVariant::fromValue<float>(5.5f)), numero);
    EXPECT_EQ(sql::insereClausulaIn(QVariant::fromValue<quint8>(5)), numero);
    EXPECT_EQ(sql::insereClausulaIn(QVariant(QDate(2026, 1, 2))), data);
    EXPECT_EQ(sql::insereClausulaIn(QVariant(QStringLiteral("x"))), texto);
    EXPECT_EQ(sql::insereClausulaIn(QVariant(QByteArray("x"))), texto);
    // An unsupported type gives an empty text and no exception, so a caller has to test for that
    // before executing. Near neighbours of accepted types are refused too: qint64 although int
    // passes, and qint8 although quint8 passes.
    for (const QVariant& recusado :
         {QVariant(true), QVariant::fromValue<qint64>(5), QVariant::fromValue<quint16>(5),
          QVariant::fromValue<quint32>(5), QVariant::fromValue<qint8>(5), QVariant(),
          QVariant(QStringList{QStringLiteral("a")})})
        EXPECT_TRUE(sql::insereClausulaIn(recusado).isEmpty()) << recusado.typeName();
}
