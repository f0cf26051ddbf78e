// The panel's login may read and nothing else: any right to change a table, a column, a sequence or
// a schema, held by the login or by a role it can reach (inherited or only by SET ROLE), refuses it.
#include "module/erro.h"
#include "painel/conexao_painel.h"
#include "tests/painel/cenario_painel.h"

#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// Two roles of the case's own (unique names, roles being the cluster's) and, when it goes, whatever
// the login and they were granted or made in the test's database.
class PapeisDoCaso {
public:
    PapeisDoCaso(const teste::BancoTeste& banco, const QString& login)
        : banco_(banco), login_(login), a_(login + QStringLiteral("_a")), b_(login + QStringLiteral("_b")) {
        banco_.admin(QStringLiteral("CREATE ROLE %1 NOLOGIN; CREATE ROLE %2 NOLOGIN").arg(a_, b_));
    }
    ~PapeisDoCaso() {
        try {
            banco_.admin(QStringLiteral("DROP OWNED BY %1, %2, %3; DROP ROLE %2, %3").arg(login_, a_, b_));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "roles of " << login_.toStdString() << " not dropped: " << e.what();
        }
    }
    PapeisDoCaso(const PapeisDoCaso&) = delete;
    PapeisDoCaso& operator=(const PapeisDoCaso&) = delete;
    // `sql` with %1 the login, %2 and %3 the two roles.
    void executar(const QString& sql) const { banco_.admin(sql.arg(login_, a_, b_)); }
    const QString& a() const { return a_; }
    const QString& b() const { return b_; }

private:
    const teste::BancoTeste& banco_;
    QString login_;
    QString a_;
    QString b_;
};

TEST(DireitosDoPainel, QualquerDireitoDeEscritaRecusaOLogin) {
    struct Caso {
        const char* descricao;
        const char* sql;      // %1 the login, %2 and %3 roles of the case
        const char* esperado; // in the refusal, %2/%3 for the roles; empty: accepted
    };
    const Caso casos[] = {
        {"só korim_leitura", "", ""},
        {"tabela que o painel lê", "GRANT UPDATE ON korim_pec.lote_abate TO %1",
         "korim_pec.lote_abate (UPDATE)"},
        {"tabela que o painel não lê", "GRANT DELETE, TRUNCATE ON korim_pec.ordem_compra_gado TO %1",
         "korim_pec.ordem_compra_gado (DELETE, TRUNCATE)"},
        {"coluna", "GRANT UPDATE (cracha) ON korim_pec.registro_abate TO %1",
         "korim_pec.registro_abate.cracha (UPDATE)"},
        {"inserção em coluna", "GRANT INSERT (numero_brinco) ON korim_pec.registro_abate TO %1",
         "korim_pec.registro_abate.numero_brinco (INSERT)"},
        {"gatilho", "GRANT TRIGGER ON korim_mat.integracao_log_ecotrace TO %1",
         "korim_mat.integracao_log_ecotrace (TRIGGER)"},
        {"referência", "GRANT REFERENCES ON korim_pec.lote_abate TO %1", "korim_pec.lote_abate (REFERENCES)"},
        {"sequência", "GRANT USAGE ON SEQUENCE korim_pec.sq_registro_abate TO %1",
         "korim_pec.sq_registro_abate (USAGE)"},
        {"por papel herdado", "GRANT INSERT ON korim_pec.historico_anomalia TO %2; GRANT %2 TO %1",
         "korim_pec.historico_anomalia (INSERT pelo papel %2)"},
        {"coluna por papel NOINHERIT alcançável com SET ROLE",
         "ALTER ROLE %2 NOINHERIT; "
         "GRANT UPDATE (numero_lote) ON korim_pec.lote_abate TO %3; GRANT %3 TO %2; GRANT %2 TO %1",
         "korim_pec.lote_abate.numero_lote (UPDATE pelo papel %3)"},
        {"papel predefinido", "GRANT pg_write_all_data TO %1", "pelo papel pg_write_all_data"},
        {"dono de tabela",
         "CREATE TABLE korim_pec.tabela_do_login (x int); "
         "ALTER TABLE korim_pec.tabela_do_login OWNER TO %1",
         "korim_pec.tabela_do_login (dono)"},
        {"dono de rotina",
         "CREATE FUNCTION korim_pec.rotina_do_login() RETURNS int LANGUAGE sql AS 'SELECT 1'; "
         "ALTER FUNCTION korim_pec.rotina_do_login() OWNER TO %1",
         "rotina korim_pec.rotina_do_login (dono)"},
        {"dono de esquema", "CREATE SCHEMA esquema_do_login AUTHORIZATION %1",
         "esquema esquema_do_login (dono)"},
    };
    teste::BancoTeste banco;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        const teste::LoginLeitura login(banco);
        const PapeisDoCaso papeis(banco, login.nome());
        if (*c.sql)
            papeis.executar(QString::fromUtf8(c.sql));
        const QString esperado = QString::fromUtf8(c.esperado)
                                     .replace(QStringLiteral("%2"), papeis.a())
                                     .replace(QStringLiteral("%3"), papeis.b());
        try {
            ConexaoPainel conexao(login.configuracao());
            EXPECT_TRUE(esperado.isEmpty()) << "accepted a login that may write";
        } catch (const Erro& e) {
            EXPECT_FALSE(esperado.isEmpty()) << s(e.mensagem());
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("O login %1 pode alterar ").arg(login.nome())))
                << s(e.mensagem());
            EXPECT_TRUE(e.mensagem().contains(esperado)) << s(e.mensagem()) << "\nexpected: " << s(esperado);
        }
    }
}

// Many rights are named up to a few and counted beyond, so the message stays readable.
TEST(DireitosDoPainel, MuitosDireitosContados) {
    teste::BancoTeste banco;
    const teste::LoginLeitura login(banco);
    const PapeisDoCaso papeis(banco, login.nome());
    papeis.executar(QStringLiteral("GRANT INSERT ON ALL TABLES IN SCHEMA korim_pec TO %1"));
    try {
        ConexaoPainel conexao(login.configuracao());
        FAIL() << "accepted a login that may write";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem().count(QStringLiteral("(INSERT)")), 6) << s(e.mensagem());
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("; e mais "))) << s(e.mensagem());
    }
}

} // namespace
