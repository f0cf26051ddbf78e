/*
 * Checks, through the library and on a live database, that a schema step which fails is undone as
 * a whole while the steps before it stay. Each case adds one broken step after the program's own,
 * installs, and inspects the error, the progress report and the version table. It then replaces
 * the broken step and updates over the same session, which must go on from where the first run
 * stopped.
 */
#include "admin/conexao_admin.h"
#include "admin/configuracao_admin.h"
#include "admin/esquema_banco.h"
#include "admin/passos_esquema.h"
#include "module/erro.h"
#include "tests/admin/apoio_admin.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::admin;
using namespace korim::teste;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// A step after this release's, given to the library: the program itself only ever runs the steps
// it carries.
struct CasoPassoQuebrado {
    const char* nome;
    const char* texto;
    const char* causa; // in the error, from the server
};

// gtest prints a parameter through this function; without it a failure would show the struct's raw
// bytes.
void PrintTo(const CasoPassoQuebrado& caso, std::ostream* os) {
    *os << caso.nome;
}

class PassoQueFalha : public ::testing::TestWithParam<CasoPassoQuebrado> {};

TEST_P(PassoQueFalha, EDesfeitoInteiroEOsAnterioresFicam) {
    const CasoPassoQuebrado& caso = GetParam();
    const BancoVazio banco;
    const QTemporaryDir pasta;
    QFile arquivo(configuracaoSuperusuario(pasta, banco.nome()));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const ConexaoAdmin conexao(ConfiguracaoAdmin::interpretar(QString::fromUtf8(arquivo.readAll())).conexao);

    QList<PassoEsquema> passos = passosDoPrograma();
    // The 99 prefix sorts after 60_painel, so the broken step is the last to run and the others
    // are already recorded when it fails.
    passos << PassoEsquema::de(QStringLiteral("99_prova"), QString::fromUtf8(caso.texto));
    QStringList relato;
    EsquemaBanco esquema(conexao.db(), passos, QStringLiteral("teste"),
                         [&relato](const QString& linha) { relato << linha; });
    try {
        esquema.instalar();
        FAIL() << "the broken step ran";
    } catch (const ErroRecusa& e) {
        // A refusal would mean the installation never got as far as the broken step, so it fails
        // the test too.
        FAIL() << s(e.mensagem());
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("o passo 99_prova falhou e foi desfeito")))
            << s(e.mensagem());
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.causa))) << s(e.mensagem());
    }
    // One line is reported for each step applied: all but the last.
    EXPECT_EQ(relato.size(), passos.size() - 1) << s(relato.join(u'\n'));
    // to_regclass gives null for a missing table instead of an error. The table is created by the
    // step's first statement, so its absence shows that the whole step was rolled back.
    EXPECT_FALSE(valorEm(banco.nome(), QStringLiteral("SELECT to_regclass('korim.prova_passo') IS NOT NULL"))
                     .toBool());
    // The comparison is on text: '60_painel' and '99_prova' would both pass the filter, so a
    // record of the failed step would show here.
    EXPECT_EQ(valorEm(banco.nome(),
                      QStringLiteral("SELECT string_agg(passo, ',' ORDER BY passo) FROM korim.versao_esquema "
                                     "WHERE passo >= '60'"))
                  .toString(),
              QStringLiteral("60_painel"));

    // Mended, the next run goes on from the failed step.
    passos.last() = PassoEsquema::de(QStringLiteral("99_prova"),
                                     QStringLiteral("CREATE TABLE korim.prova_passo (x integer);"));
    // Uses the same session on purpose: PostgreSQL refuses further statements in a failed
    // transaction, so this run works only if the first one ended it.
    EsquemaBanco consertado(conexao.db(), passos, QStringLiteral("teste"), [](const QString&) {});
    consertado.atualizar();
    EXPECT_TRUE(valorEm(banco.nome(), QStringLiteral("SELECT to_regclass('korim.prova_passo') IS NOT NULL"))
                    .toBool());
    EXPECT_EQ(valorEm(banco.nome(), QStringLiteral("SELECT count(*) FROM korim.versao_esquema")).toInt(),
              passos.size());
}

// The failure comes from the last statement, from one with more after it, and from the parser. The
// function at the end gives each case its name in the test's full name, where gtest takes only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, PassoQueFalha,
    ::testing::Values(
        CasoPassoQuebrado{
            "UltimoComando",
            "CREATE TABLE korim.prova_passo (x integer);\nINSERT INTO korim.prova_passo VALUES (1);\n"
            "SELECT 1 / 0;\n",
            "division by zero"},
        CasoPassoQuebrado{
            "ComandoDoMeio",
            "CREATE TABLE korim.prova_passo (x integer);\nINSERT INTO korim.nao_existe VALUES (1);\n"
            "CREATE TABLE korim.depois (z integer);\n",
            "korim.nao_existe"},
        CasoPassoQuebrado{
            "ErroDeSintaxe",
            "CREATE TABLE korim.prova_passo (x integer);\nCREAT TABLE korim.outra (y integer);\n",
            "syntax error"}),
    [](const ::testing::TestParamInfo<CasoPassoQuebrado>& i) { return std::string(i.param.nome); });

} // namespace
