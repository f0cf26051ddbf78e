// What the administrator's program asks of libpq through the dialect, on a live session.
#include "admin/conexao_admin.h"
#include "admin/configuracao_admin.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "tests/admin/apoio_admin.h"
#include "tests/support/banco_teste.h"

#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::admin;
using namespace korim::teste;

namespace {

// Passes the file through the program's own parser, so the test connects with the settings as
// korim-admin would read them.
ConfiguracaoConexao configuracaoDe(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("settings file");
    return ConfiguracaoAdmin::interpretar(QString::fromUtf8(f.readAll())).conexao;
}

TEST(DialetoDoAdmin, CitacaoCifraEProcedimentoPelaLibpq) {
    // The order of these declarations matters: `db` and `conexao` are destroyed before `banco`, so
    // the session is over when the database is dropped.
    const BancoVazio banco;
    const QTemporaryDir pasta;
    const ConexaoAdmin conexao(configuracaoDe(configuracaoSuperusuario(pasta, banco.nome())));
    const QSqlDatabase db = conexao.db();
    const DialetoPostgres d;

    EXPECT_EQ(d.identificadorCitado(db, QStringLiteral("a\"b c")), QStringLiteral("\"a\"\"b c\""));
    EXPECT_EQ(d.literalCitado(db, QStringLiteral("it's")), QStringLiteral("'it''s'"));
    // The verifier is made on the client, so a statement that sets a password need not carry its
    // text. In PostgreSQL's format, 4096 is the iteration count.
    const QString cifrada = d.senhaCifrada(db, QStringLiteral("alguem"), QStringLiteral("segredo"));
    EXPECT_TRUE(cifrada.startsWith(QStringLiteral("SCRAM-SHA-256$4096:"))) << cifrada.toStdString();
    EXPECT_FALSE(cifrada.contains(QStringLiteral("segredo")));
    EXPECT_NE(cifrada, d.senhaCifrada(db, QStringLiteral("alguem"), QStringLiteral("segredo"))); // salted

    // A procedure with its argument bound, and a text of several statements, in the transaction.
    d.executarTexto(
        db,
        QStringLiteral("CREATE TABLE prova (x text);\n"
                       "CREATE PROCEDURE grava(p text) LANGUAGE sql AS $$ INSERT INTO prova VALUES (p) $$;"));
    // The name in capitals must reach the procedure created as grava. Pasted into the statement,
    // this argument would close the literal and drop the table; bound, it is stored as plain text.
    d.executarProcedimento(db, QStringLiteral("GRAVA"), {QStringLiteral("'); DROP TABLE prova; --")});
    // valorEm reads through another connection, so the row shows only if the call was committed.
    EXPECT_EQ(valorEm(banco.nome(), QStringLiteral("SELECT x FROM prova")).toString(),
              QStringLiteral("'); DROP TABLE prova; --"));
    // The first statement succeeds, so the error of a later one has to surface too.
    EXPECT_THROW(d.executarTexto(db, QStringLiteral("SELECT 1;\nSELECT 1 / 0;")), ErroBanco);
    // The Oracle dialect has no such verifier and must throw.
    EXPECT_THROW(DialetoOracle().senhaCifrada(db, QStringLiteral("a"), QStringLiteral("b")), Erro);
}

TEST(DialetoDoAdmin, ConexaoPedeSenhaSoQuandoOServidorQuer) {
    const BancoVazio banco;
    const DialetoPostgres d;
    // Tries to open a connection without a password, expects that to fail, and returns whether the
    // dialect puts the failure down to a missing password.
    const auto falhou = [&banco](const QString& usuario, const QString& nomeBanco) {
        const QString nome = QUuid::createUuid().toString();
        bool pede = false;
        {
            // The inner block ends this handle before removeDatabase(), which needs the connection
            // out of use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            db.setHostName(Cluster::atual().socket);
            db.setPort(Cluster::atual().porta);
            db.setDatabaseName(nomeBanco);
            db.setUserName(usuario);
            // Quoted as the settings' own options are, a blank inside.
            db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name='prova do admin'"));
            EXPECT_FALSE(db.open());
            pede = DialetoPostgres().conexaoPedeSenha(db);
        }
        QSqlDatabase::removeDatabase(nome);
        Q_UNUSED(banco);
        return pede;
    };
    // This role has a password in the cluster and none was given, so asking for one makes sense.
    EXPECT_TRUE(falhou(usuarioTeste(), banco.nome()));
    // Refused for another reason: no password would help.
    EXPECT_FALSE(falhou(QStringLiteral("postgres"), QStringLiteral("nenhum_banco_assim")));
}

} // namespace
