#include "tests/support/banco_teste.h"
#include <QSqlError>
#include <QSqlQuery>
// Arranging data with several statements at once must not hide a failure in a later one.
TEST(SuporteTestes, AdminFalhaEmQualquerComando) {
    korim::teste::BancoTeste b;
    EXPECT_ANY_THROW(b.admin(
        QStringLiteral("CREATE TABLE x1(a int); INSERT INTO nao_existe VALUES (1); CREATE TABLE x2(a int)")));
    EXPECT_FALSE(b.adminValor(QStringLiteral("SELECT to_regclass('x1') IS NOT NULL")).toBool());
}

// Comments and bodies may hold semicolons and quotes of their own.
TEST(SuporteTestes, AdminSeparaComandosForaDeComentariosETextos) {
    korim::teste::BancoTeste b;
    b.admin(
        QStringLiteral("-- a note; with 'quotes\n"
                       "CREATE TABLE x3(a text); /* another; 'one */\n"
                       "INSERT INTO x3 VALUES ('a;b''c');\n"
                       "CREATE FUNCTION f3() RETURNS int LANGUAGE plpgsql AS $$ BEGIN RETURN 1; END $$;"));
    EXPECT_EQ(b.adminValor(QStringLiteral("SELECT a FROM x3")).toString(), QStringLiteral("a;b'c"));
    EXPECT_EQ(b.adminValor(QStringLiteral("SELECT f3()")).toInt(), 1);
}
