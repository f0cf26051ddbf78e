#include "tests/support/banco_teste.h"
#include <QSqlQuery>
#include <QSqlError>
// Arranging data with several statements at once must not hide a failure in a later one.
TEST(SuporteTestes, AdminFalhaEmQualquerComando) {
  korim::teste::BancoTeste b;
  EXPECT_ANY_THROW(b.admin(QStringLiteral("CREATE TABLE x1(a int); INSERT INTO nao_existe VALUES (1); CREATE TABLE x2(a int)")));
  EXPECT_FALSE(b.adminValor(QStringLiteral("SELECT to_regclass('x1') IS NOT NULL")).toBool());
}
