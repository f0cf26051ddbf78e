/*
 * Checks that API credentials and resource addresses are read correctly from database rows. Each
 * fixture first inserts its own rows through `banco`; the tests then build an object over `db`'s
 * connection, or over a registered connection name, and compare what it returns with those rows.
 * The rows include blank addresses, stray spaces and a null tax number, so the expected values
 * depend on the exact literals inserted in each SetUp.
 */
#include "integration/fmx_autenticacao.h"
#include "integration/fmx_recursos_api.h"
#include "module/erro.h"
#include "tests/integration/apoio_integracao.h"

#include <gtest/gtest.h>

using namespace korim;

namespace {
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}
} // namespace

class IntegracaoCredenciais : public teste::TesteComBanco {
protected:
    // The base SetUp runs before `banco` is used. Company 2 has no tax number, the EcoTrace
    // address ends in a space and API 8 has an address of blanks only; the tests below rely on
    // each of these.
    void SetUp() override {
        teste::TesteComBanco::SetUp();
        banco.admin(s(u"INSERT INTO korim_fis.empresa (codigo_empresa, cgc) VALUES (1, "
                      u"'12.345.678/0001-95'), (2, NULL)"));
        banco.admin(
            s(u"INSERT INTO korim_mat.integracao_api (id_integracao_api, nome, usuario, senha, url) VALUES "
              u"(1, 'EcoTrace', 'u1', 'p1', 'https://eco.exemplo:8443 '), "
              u"(7, 'OUTRA', 'u7', 'p7', 'http://outra/api'), "
              u"(8, 'VAZIA', 'u8', 'p8', '   ')"));
    }
};

// The stored name is EcoTrace and the search is for ECOTRACE, so a match shows that letter case is
// ignored.
TEST_F(IntegracaoCredenciais, PorNomeEmQualquerCaixaOuPorId) {
    const TFMXAutenticacao porNome(db->DBXConnection(), 1, s(u"ECOTRACE"), 0);
    EXPECT_EQ(porNome.EMAIL(), s(u"u1"));
    EXPECT_EQ(porNome.SENHA(), s(u"p1"));
    EXPECT_EQ(porNome.CNPJ(), s(u"12345678000195"));
    EXPECT_EQ(porNome.BASEURL(), s(u"https://eco.exemplo:8443 ")) << "kept as stored";
    EXPECT_EQ(porNome.HOST(), s(u"eco.exemplo"));
    // The split does not trim, so the space stored after 8443 ends up in the port.
    EXPECT_EQ(porNome.PORTA(), s(u"8443 "));
    EXPECT_TRUE(porNome.DBNAME().isEmpty());

    // A non-zero id selects by id whatever the name.
    const TFMXAutenticacao porId(db->DBXConnection(), 2, s(u"ECOTRACE"), 7);
    EXPECT_EQ(porId.EMAIL(), s(u"u7"));
    // Without a port only the scheme is removed, and the path stays with the host.
    EXPECT_EQ(porId.HOST(), s(u"outra/api"));
    EXPECT_TRUE(porId.PORTA().isEmpty());
    EXPECT_TRUE(porId.CNPJ().isEmpty()) << "company without a tax number";

    // No row exists for company 99. Construction still succeeds and gives the same empty CNPJ as a
    // null column.
    const TFMXAutenticacao semEmpresa(db->DBXConnection(), 99, s(u"ECOTRACE"), 0);
    EXPECT_TRUE(semEmpresa.CNPJ().isEmpty());
}

TEST_F(IntegracaoCredenciais, UrlAusenteOuEmBranco) {
    // Three ways to end up without an address: a row holding only blanks, an unknown name and an
    // unknown id. The error text names ECOTRACE in each case, whatever name was asked for.
    for (const auto& [nome, id] :
         {std::pair{s(u"VAZIA"), 0}, std::pair{s(u"NAO_EXISTE"), 0}, std::pair{s(u"X"), 99}}) {
        try {
            TFMXAutenticacao(db->DBXConnection(), 1, nome, id);
            ADD_FAILURE() << nome.toStdString();
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), s(u"Atenção! URL não informada na API ECOTRACE"));
        }
    }
}

TEST_F(IntegracaoCredenciais, VinculoPorNomeDeBanco) {
    teste::registrarConexaoPorNome(banco, s(u"integracao-nome"));
    {
        // The object lives in an inner block so that it is destroyed before its connection name is
        // removed.
        TFMXAutenticacao a(s(u"integracao-nome"), 1, s(u"ECOTRACE"), 0);
        EXPECT_EQ(a.DBNAME(), s(u"integracao-nome"));
        EXPECT_EQ(a.EMAIL(), s(u"u1"));
        // The two bindings exclude each other: setting a connection clears the name, and setting a
        // name drops the connection.
        a.setSQLCONNECTION(db->DBXConnection());
        EXPECT_TRUE(a.DBNAME().isEmpty());
        a.setDBNAME(s(u"outro"));
        EXPECT_FALSE(a.SQLCONNECTION().isValid());
    }
    teste::removerConexaoPorNome(s(u"integracao-nome"));
    EXPECT_THROW(TFMXAutenticacao(s(u"nao-registrada"), 1, s(u"ECOTRACE"), 0), ErroBanco);
}

class IntegracaoRegistro : public teste::TesteComBanco {
protected:
    // Resource 21 has spaces around its address, 22 has only blanks, and 25 repeats the name of 21
    // under another API.
    void SetUp() override {
        teste::TesteComBanco::SetUp();
        banco.admin(s(u"INSERT INTO korim_mat.integracao_api (id_integracao_api, nome, url) VALUES "
                      u"(1, 'ecotrace', 'http://x'), (7, 'OUTRA', 'http://y')"));
        banco.admin(s(u"INSERT INTO korim_mat.integracao_recurso "
                      u"(id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES "
                      u"(21, 1, 'EscalaAbate', '  http://x/Ecotrace/EscalaAbate  '), "
                      u"(22, 1, 'CancelaPeso', '   '), "
                      u"(23, 1, 'ConsultaSequencial', '/api/ConsultaSequencial'), "
                      u"(24, 1, 'ConsultaSequencialIA', '/errado'), "
                      u"(25, 7, 'EscalaAbate', 'http://y/escala')"));
    }
    // Returns the message of the Erro raised by f, or a null string when f returns normally. Other
    // exception types pass through and fail the test.
    static QString falhaDe(const std::function<void()>& f) {
        try {
            f();
        } catch (const Erro& e) {
            return e.mensagem();
        }
        return QString();
    }
};

TEST_F(IntegracaoRegistro, EnderecoEIdDoUltimoRecurso) {
    TFMXRecursosAPI r(db->DBXConnection(), s(u"ECOTRACE"), 0);
    EXPECT_EQ(r.EscalaAbate(), s(u"http://x/Ecotrace/EscalaAbate"));
    EXPECT_EQ(r.ULTIMOIDINTEGRACAO(), 21);
    // Row 24 carries the method's own name with a wrong address, so reading it by mistake would
    // show up here.
    EXPECT_EQ(r.ConsultaSequencialIA(), s(u"/api/ConsultaSequencial")) << "registered as ConsultaSequencial";
    EXPECT_EQ(r.ULTIMOIDINTEGRACAO(), 23);

    // A blank address counts as not registered, and the failed lookup sets the last id back to 0
    // although row 22 exists.
    EXPECT_EQ(falhaDe([&] { r.CancelaPeso(); }), s(u"CancelaPeso , Recurso não encontrado/não cadastrado"));
    EXPECT_EQ(r.ULTIMOIDINTEGRACAO(), 0);
    EXPECT_EQ(falhaDe([&] { r.AtualizaPeso(); }), s(u"AtualizaPeso , Recurso não encontrado/não cadastrado"));
    // The statement is prepared once and reused.
    EXPECT_EQ(r.EscalaAbate(), s(u"http://x/Ecotrace/EscalaAbate"));

    // A non-zero id finds the API by id whatever the name given.
    TFMXRecursosAPI porId(db->DBXConnection(), s(u"ECOTRACE"), 7);
    EXPECT_EQ(porId.EscalaAbate(), s(u"http://y/escala"));
    EXPECT_EQ(porId.ULTIMOIDINTEGRACAO(), 25);
}

TEST_F(IntegracaoRegistro, NomeDoRecursoComparadoComCaixaEApiComAspas) {
    // Only the resource name changes case here. The API name still matches without regard to case,
    // while the resource name must match exactly.
    banco.admin(s(u"UPDATE korim_mat.integracao_recurso SET nome_recurso = 'escalaabate' WHERE "
                  u"id_integracao_recurso = 21"));
    TFMXRecursosAPI r(db->DBXConnection(), s(u"ECOTRACE"), 0);
    EXPECT_EQ(falhaDe([&] { r.EscalaAbate(); }), s(u"EscalaAbate , Recurso não encontrado/não cadastrado"));

    // The API name is a literal of the statement: quotes in it stay data.
    TFMXRecursosAPI aspas(db->DBXConnection(), s(u"X' OR '1'='1"), 0);
    // No API has this name, so the lookup has to fail. A returned address would leave the message
    // empty.
    EXPECT_FALSE(falhaDe([&] { aspas.ConsultaSequencialIA(); }).isEmpty());
}

TEST_F(IntegracaoRegistro, VinculoPorNomeDeBanco) {
    teste::registrarConexaoPorNome(banco, s(u"registro-nome"));
    {
        TFMXRecursosAPI r(s(u"registro-nome"), s(u"EcoTrace"), 0);
        EXPECT_EQ(r.DBNAME(), s(u"registro-nome"));
        EXPECT_EQ(r.NOMEAPI(), s(u"EcoTrace"));
        EXPECT_EQ(r.EscalaAbate(), s(u"http://x/Ecotrace/EscalaAbate"));
    }
    teste::removerConexaoPorNome(s(u"registro-nome"));
}
