// The role password, the logins and the settings' password, through the program as built: from a
// pipe, and from a pseudo-terminal as someone typing.
#include "admin/erros_admin.h"
#include "admin/logins.h"
#include "tests/admin/apoio_admin.h"
#include "tests/support/banco_teste.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::admin;
using namespace korim::teste;

namespace {

// QString has no output operator for std::ostream, so text streamed into a GoogleTest failure
// message goes through here first.
std::string s(const QString& t) {
    return t.toStdString();
}

// Shared by the logins one process names. Together with the process id it keeps names apart across
// test programs that use the same cluster: process 4321 gets adm_login_4321_0, then
// adm_login_4321_1.
QAtomicInt numero;

// Logins are the cluster's, not one database's: each test names its own and drops it.
class LoginDoTeste {
public:
    // Only picks the name; the role itself exists once a test has run login criar with it.
    // Lower-case letters, digits and underscores let the name stand unquoted in the DROP ROLE
    // below.
    LoginDoTeste()
        : nome_(QStringLiteral("adm_login_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(numero.fetchAndAddOrdered(1))) {}
    // IF EXISTS covers a test that stopped before its login was made. The catch matters because an
    // exception that leaves a destructor ends the whole test program.
    ~LoginDoTeste() {
        try {
            executarComo(QStringLiteral("postgres"), QStringLiteral("DROP ROLE IF EXISTS %1").arg(nome_));
        } catch (const std::exception&) {
            // A leftover login goes with the private cluster.
        }
    }
    // A copy would carry the same name, and the first of the two to be destroyed would drop the
    // login the other still uses.
    LoginDoTeste(const LoginDoTeste&) = delete;
    LoginDoTeste& operator=(const LoginDoTeste&) = delete;
    const QString& nome() const { return nome_; }

private:
    QString nome_;
};

// A session of `login` with `senha` over the cluster's TCP port, as a workstation connects; the
// statements in order, the first failure's text given back (empty when all ran).
QString sessaoDe(const QString& banco, const QString& login, const QString& senha,
                 const QStringList& comandos) {
    // Qt keeps connections in a registry by name, and adding one under a name in use replaces the
    // old one. A new UUID for each call rules that out.
    const QString nome = QUuid::createUuid().toString();
    QString falha;
    {
        // The handle and the query live in this inner block so that both are gone before
        // removeDatabase runs. Qt warns that a connection is still in use when either outlives its
        // removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        // An address, not a socket directory, makes libpq connect over TCP, so the server applies
        // its rules for host connections to this login.
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(Cluster::atual().porta);
        db.setDatabaseName(banco);
        db.setUserName(login);
        db.setPassword(senha);
        // A connection that fails reports through the same return value as a statement. A call
        // with no statements therefore checks the login and its password alone.
        if (!db.open()) {
            falha = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // All statements share one session, so a role enabled by the first still holds for the
            // second. Once falha has text, the remaining statements are passed over and the first
            // error is kept.
            for (const QString& c : comandos)
                if (falha.isEmpty() && !q.exec(c))
                    falha = q.lastError().databaseText();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return falha;
}

QStringList com(const QString& conf, QStringList argumentos) {
    return QStringList{QStringLiteral("--settings"), conf} + argumentos;
}

// Asks the database's own check function, so a test sees what the server holds and not just what
// the program printed.
bool senhaDoPapelE(const QString& banco, const QString& senha) {
    return valorEm(banco, QStringLiteral("SELECT korim.confere_senha_papel('%1')").arg(senha)).toBool();
}

TEST(PapelSenha, UmaLinhaDaEntradaOuDuasIguaisNoTerminal) {
    const BancoTeste banco;
    const QTemporaryDir pasta;
    const QString conf = configuracaoSuperusuario(pasta, banco.nome());
    const QStringList args = com(conf, {QStringLiteral("papel"), QStringLiteral("senha")});

    // From a pipe one line is enough and no repeat is read. The line's end is not part of the
    // password: the check below matches papel-do-cano without it.
    SaidaAdmin r = executarAdmin(args, QByteArray("papel-do-cano\n"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("senha do papel KORIM_USER definida"))) << s(r.saida);
    EXPECT_TRUE(senhaDoPapelE(banco.nome(), QStringLiteral("papel-do-cano")));
    // The station's login enables the role with it.
    EXPECT_EQ(sessaoDe(banco.nome(), usuarioTeste(), senhaTeste(),
                       {QStringLiteral("SELECT korim.habilitar_papel('papel-do-cano')"),
                        QStringLiteral("SELECT count(*) FROM korim_pcp.parametro_balanca")}),
              QString());

    // On a terminal: asked twice, never echoed.
    QByteArray tela;
    // The two entries answer the prompt and its repeat. What lands in tela is then searched for
    // the password, which would be there if the terminal had echoed it.
    r = executarAdminNoTerminal(args, {QStringLiteral("papel-digitado"), QStringLiteral("papel-digitado")},
                                &tela);
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    // The prompts are expected in the error stream, which keeps them out of the output that
    // carries the result.
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Nova senha do papel KORIM_USER: "))) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Repita a senha: "))) << s(r.erro);
    EXPECT_FALSE(tela.contains("papel-digitado")) << tela.toStdString();
    EXPECT_TRUE(senhaDoPapelE(banco.nome(), QStringLiteral("papel-digitado")));

    // Two that differ, or none: nothing changes.
    r = executarAdminNoTerminal(args, {QStringLiteral("uma"), QStringLiteral("outra")});
    // Status 2 marks bad input, here two entries that differ. The empty line from the pipe below
    // ends the same way.
    EXPECT_EQ(r.codigo, 2) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("não conferem"))) << s(r.erro);
    r = executarAdmin(args, QByteArray("\n"));
    EXPECT_EQ(r.codigo, 2) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("senha vazia"))) << s(r.erro);
    // One check serves both refusals: if either had written a password, papel-digitado would no
    // longer match.
    EXPECT_TRUE(senhaDoPapelE(banco.nome(), QStringLiteral("papel-digitado")));
}

TEST(PapelSenha, BancoSemEsquemaRecusado) {
    const BancoVazio banco;
    const QTemporaryDir pasta;
    const SaidaAdmin r = executarAdmin(com(configuracaoSuperusuario(pasta, banco.nome()),
                                           {QStringLiteral("papel"), QStringLiteral("senha")}),
                                       QByteArray("x\n"));
    // The command line and the password are acceptable here and the database is what does not fit,
    // hence status 1 and not 2. The message must name the command that installs the schema.
    EXPECT_EQ(r.codigo, 1) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("use korim-admin esquema instalar"))) << s(r.erro);
}

// One login is made from the pipe and the other from the terminal, so both ways of giving a
// password are covered. The pg_authid check reads name, rolinherit, rolcanlogin and the first 14
// characters of the stored password, which is exactly the length of SCRAM-SHA-256$. The station's
// f for rolinherit is what keeps its role's rights out of reach until the role is enabled.
TEST(LoginCriar, EstacaoEPainelComSeusPapeisESenhaCifrada) {
    const BancoTeste banco;
    const QTemporaryDir pasta;
    const QString conf = configuracaoSuperusuario(pasta, banco.nome());
    const LoginDoTeste estacao;
    const LoginDoTeste painel;

    SaidaAdmin r = executarAdmin(com(conf, {QStringLiteral("login"), QStringLiteral("criar"), estacao.nome(),
                                            QStringLiteral("--papel"), QStringLiteral("estacao")}),
                                 QByteArray("senha-da-estacao\n"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(
        r.saida.contains(QStringLiteral("login %1 criado com o papel korim_user").arg(estacao.nome())))
        << s(r.saida);
    QByteArray tela;
    r = executarAdminNoTerminal(com(conf, {QStringLiteral("login"), QStringLiteral("criar"), painel.nome(),
                                           QStringLiteral("--papel"), QStringLiteral("painel")}),
                                {QStringLiteral("senha-do-painel"), QStringLiteral("senha-do-painel")},
                                &tela);
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_FALSE(tela.contains("senha-do-painel"));

    // Kept as SCRAM-SHA-256; the station's login has no rights but enabling korim_user.
    EXPECT_EQ(
        valorEm(banco.nome(),
                QStringLiteral("SELECT string_agg(concat_ws('|', rolname, rolinherit, rolcanlogin, "
                               "left(rolpassword, 14)), ',' ORDER BY rolname) FROM pg_authid "
                               "WHERE rolname IN ('%1', '%2')")
                    .arg(estacao.nome(), painel.nome()))
            .toString(),
        QStringLiteral("%1|f|t|SCRAM-SHA-256$,%2|t|t|SCRAM-SHA-256$").arg(estacao.nome(), painel.nome()));
    // Connected but without habilitar_papel, the station's login must fail to read the table.
    EXPECT_FALSE(sessaoDe(banco.nome(), estacao.nome(), QStringLiteral("senha-da-estacao"),
                          {QStringLiteral("SELECT count(*) FROM korim_pcp.parametro_balanca")})
                     .isEmpty());
    // The same read passes once the role is enabled earlier in the session, with the role password
    // taken from KORIM_ROLE_PASSWORD.
    EXPECT_EQ(sessaoDe(banco.nome(), estacao.nome(), QStringLiteral("senha-da-estacao"),
                       {QStringLiteral("SELECT korim.habilitar_papel('%1')")
                            .arg(qEnvironmentVariable("KORIM_ROLE_PASSWORD")),
                        QStringLiteral("SELECT count(*) FROM korim_pcp.parametro_balanca")}),
              QString());
    // The panel's login inherits its role, so it reads with no enabling step; the DELETE that
    // follows must still be refused.
    EXPECT_EQ(sessaoDe(banco.nome(), painel.nome(), QStringLiteral("senha-do-painel"),
                       {QStringLiteral("SELECT count(*) FROM korim_pec.motivo_desclassificacao")}),
              QString());
    EXPECT_FALSE(sessaoDe(banco.nome(), painel.nome(), QStringLiteral("senha-do-painel"),
                          {QStringLiteral("DELETE FROM korim_pec.motivo_desclassificacao")})
                     .isEmpty());

    // An existing login is refused, its password untouched.
    r = executarAdmin(com(conf, {QStringLiteral("login"), QStringLiteral("criar"), estacao.nome(),
                                 QStringLiteral("--papel"), QStringLiteral("painel")}),
                      QByteArray("outra\n"));
    EXPECT_EQ(r.codigo, 1) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("O login %1 já existe").arg(estacao.nome()))) << s(r.erro);
    // With no statements this only opens a session: the first password still works, so the refused
    // command did not set outra.
    EXPECT_EQ(sessaoDe(banco.nome(), estacao.nome(), QStringLiteral("senha-da-estacao"), {}), QString());
}

TEST(LoginCriar, NomeEPapelConferidosAntesDeConectar) {
    struct Caso {
        QStringList argumentos;
        QString trecho;
    };
    // In order: upper case, a quote that would close a quoted identifier, the pg_ prefix
    // PostgreSQL reserves for its own roles, an unknown role, and no role at all.
    const QList<Caso> casos{
        {{QStringLiteral("login"), QStringLiteral("criar"), QStringLiteral("Korim_App"),
          QStringLiteral("--papel"), QStringLiteral("estacao")},
         QStringLiteral("nome de login \"Korim_App\" inválido")},
        {{QStringLiteral("login"), QStringLiteral("criar"), QStringLiteral("x\"; DROP ROLE postgres; --"),
          QStringLiteral("--papel"), QStringLiteral("estacao")},
         QStringLiteral("inválido")},
        {{QStringLiteral("login"), QStringLiteral("criar"), QStringLiteral("pg_monitor2"),
          QStringLiteral("--papel"), QStringLiteral("estacao")},
         QStringLiteral("sem o prefixo pg_")},
        {{QStringLiteral("login"), QStringLiteral("criar"), QStringLiteral("novo"), QStringLiteral("--papel"),
          QStringLiteral("gerente")},
         QStringLiteral("papel \"gerente\" desconhecido")},
        {{QStringLiteral("login"), QStringLiteral("criar"), QStringLiteral("novo")},
         QStringLiteral("falta --papel")},
    };
    // No settings file exists: a value refused first never gets to it.
    for (const Caso& c : casos) {
        const SaidaAdmin r = executarAdmin(
            QStringList{QStringLiteral("--settings"), QStringLiteral("/nenhum.conf")} + c.argumentos);
        EXPECT_EQ(r.codigo, 2) << s(c.argumentos.join(u' ')) << "\n" << s(r.erro);
        EXPECT_TRUE(r.erro.contains(c.trecho)) << s(r.erro);
    }
    EXPECT_EQ(nomeLogin(QStringLiteral("korim_painel_2")), QStringLiteral("korim_painel_2"));
    // PostgreSQL cuts identifiers to 63 bytes in a standard build, so a name of 64 could end up as
    // a different login. It has to be refused, not shortened.
    EXPECT_THROW(nomeLogin(QString(64, u'a')), ErroValor);
}

// The settings' password is asked only when the server wants one.
TEST(SenhaDaConfiguracao, PedidaSoQuandoOServidorQuer) {
    // An empty database is enough, since esquema versao ends with status 0 even where no schema is
    // installed.
    const BancoVazio banco;
    const QTemporaryDir pasta;
    const QStringList versao{QStringLiteral("esquema"), QStringLiteral("versao")};

    // The cluster trusts the superuser on its socket, as peer authentication does for postgres.
    SaidaAdmin r = executarAdminNoTerminal(
        com(configuracaoAdmin(pasta, banco.nome(), QStringLiteral("postgres"), QString()), versao), {});
    // No entries were supplied for the terminal, so the command has to finish without asking
    // anything.
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_FALSE(r.erro.contains(QStringLiteral("Senha"))) << s(r.erro);

    const QString conf = configuracaoAdmin(pasta, banco.nome(), usuarioTeste(), QString());
    QByteArray tela;
    // One entry only: a password that already exists is asked once, while a new one is asked
    // twice. The settings leave it empty, and the prompt names the user it belongs to.
    r = executarAdminNoTerminal(com(conf, versao), {senhaTeste()}, &tela);
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Senha de %1: ").arg(usuarioTeste()))) << s(r.erro);
    EXPECT_FALSE(tela.contains(senhaTeste().toUtf8()));
}

} // namespace
