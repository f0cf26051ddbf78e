/*
 * Runs the built korim-admin against real databases and checks its exit status, its messages and
 * what it leaves behind. Installing into an empty database and upgrading one made earlier must
 * both end with the structure that the SQL files give, which is computed once and compared as
 * text. The version table is read before and after a run to show whether that run changed
 * anything. Further tests cover databases the program must refuse, errors in the command line and
 * the settings file, and the password read from standard input.
 */
#include "tests/admin/apoio_admin.h"
#include "tests/support/banco_teste.h"

#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// The steps in the order they run. Its size is compared with the number of rows recorded, and the
// messages expected below spell out "8 passos" and "60_painel", so a new step changes those texts
// as well as this list.
const QStringList kPassos{QStringLiteral("00_compatibilidade"), QStringLiteral("01_korim"),
                          QStringLiteral("10_pecuaria"),        QStringLiteral("15_classificacao_pesagem"),
                          QStringLiteral("20_perifericos"),     QStringLiteral("30_etiquetas"),
                          QStringLiteral("50_integracao"),      QStringLiteral("60_painel")};

// Runs "korim-admin --settings CONF esquema ACAO" with empty input, so a question from the program
// would meet the end of input and not hang the test.
SaidaAdmin comando(const QString& configuracao, const QString& acao) {
    return executarAdmin({QStringLiteral("--settings"), configuracao, QStringLiteral("esquema"), acao});
}

// What the database recorded, one "passo modo" a line.
QString registro(const QString& banco) {
    // The time of application is part of each line, so a step recorded again under the same name
    // and mode would still change the text.
    return valorEm(banco,
                   QStringLiteral("SELECT string_agg(passo || ' ' || modo || ' ' || aplicado_em, E'\\n' "
                                  "ORDER BY passo) FROM korim.versao_esquema"))
        .toString();
}

// Selecting from a missing table is an error, so its presence is asked first. The fixed text for
// "no table" also lets a before-and-after comparison notice a version table created by a run that
// should have changed nothing.
QString registroSeHouver(const QString& banco) {
    return valorEm(banco, QStringLiteral("SELECT to_regclass('korim.versao_esquema') IS NOT NULL")).toBool()
               ? registro(banco)
               : QStringLiteral("(sem registro)");
}

// The database made by the SQL files as they are, run by psql: the reference every installation and
// upgrade must reach.
QString estruturaDeReferencia() {
    // A function-local static: the reference database is made at the first call, and only its text
    // is kept for the later ones.
    static const QString e = [] {
        const BancoTeste referencia;
        return estruturaDe(referencia.nome());
    }();
    return e;
}

// Follows one database through its life: asked for its version while empty, refused an update,
// installed, asked again, updated with nothing to do, and refused a second installation. Each
// stage relies on the one before it.
TEST(EsquemaPeloPrograma, InstalaNumBancoVazioIgualAosArquivosEDepoisNadaHaAFazer) {
    const BancoVazio banco;
    const QTemporaryDir pasta;
    const QString conf = configuracaoSuperusuario(pasta, banco.nome());

    SaidaAdmin r = comando(conf, QStringLiteral("versao"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("banco: sem o esquema"))) << s(r.saida);
    // An empty database is not updated silently: the refusal has status 1 and names the command to
    // use.
    r = comando(conf, QStringLiteral("atualizar"));
    EXPECT_EQ(r.codigo, 1) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("use korim-admin esquema instalar"))) << s(r.erro);

    r = comando(conf, QStringLiteral("instalar"));
    // ASSERT, because everything after this needs the installed schema; the program's output is
    // printed to show which step stopped it.
    ASSERT_EQ(r.codigo, 0) << s(r.saida) << s(r.erro);
    for (const QString& passo : kPassos)
        EXPECT_TRUE(r.saida.contains(QStringLiteral("passo %1 aplicado\n").arg(passo))) << s(r.saida);
    EXPECT_EQ(estruturaDe(banco.nome()), estruturaDeReferencia());
    // KORIM_VERSAO is a string literal that the compiler joins to its neighbours. The count equals
    // the number of steps only if each row has both the mode 'aplicado' and this program's
    // version.
    EXPECT_EQ(valorEm(banco.nome(), QStringLiteral("SELECT count(*) FROM korim.versao_esquema WHERE modo = "
                                                   "'aplicado' AND versao_programa = '" KORIM_VERSAO "'"))
                  .toInt(),
              kPassos.size());
    // The program carries this release's files: the checksum recorded is the file's in the sources.
    QFile fonte(QStringLiteral(KORIM_SOURCE_DIR "/sql/postgresql/60_painel.sql"));
    ASSERT_TRUE(fonte.open(QIODevice::ReadOnly));
    // toHex() writes lower-case digits, so the column must hold the checksum in lower case as
    // well.
    EXPECT_EQ(
        valorEm(banco.nome(),
                QStringLiteral("SELECT soma_sha256 FROM korim.versao_esquema WHERE passo = '60_painel'"))
            .toString(),
        QString::fromLatin1(QCryptographicHash::hash(fonte.readAll(), QCryptographicHash::Sha256).toHex()));

    r = comando(conf, QStringLiteral("versao"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(
        QStringLiteral("programa: korim-admin " KORIM_VERSAO ", esquema até o passo 60_painel (8 passos)")))
        << s(r.saida);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("banco: passo 60_painel (8 passos registrados)")))
        << s(r.saida);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("o banco está atualizado"))) << s(r.saida);

    // Compared twice below: after an update with nothing to do, and after an installation that is
    // refused.
    const QString antes = registro(banco.nome());
    r = comando(conf, QStringLiteral("atualizar"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("nada a fazer"))) << s(r.saida);
    EXPECT_EQ(registro(banco.nome()), antes);

    r = comando(conf, QStringLiteral("instalar"));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("já tem o esquema (passo 60_painel)"))) << s(r.erro);
    EXPECT_EQ(registro(banco.nome()), antes);
}

// A database made by today's files (by psql, before the schema recorded its version), with data.
struct CasoAdocao {
    const char* nome;
    const char* preparo; // what makes it the database of that time
    // The steps that must really run; the others must be recorded as adopted, without running. An
    // empty list means that all of them are adopted.
    QStringList aplicados;
};

// Makes gtest show the case by its name and not by its bytes.
void PrintTo(const CasoAdocao& caso, std::ostream* os) {
    *os << caso.nome;
}

class AdocaoDeBancoAnterior : public ::testing::TestWithParam<CasoAdocao> {};

// The database has the schema but no version table, so the program has to judge from the objects
// it finds which steps are already there. Whatever it decides, the structure must end equal to the
// reference, the data must stay, and a second update must find nothing to do.
TEST_P(AdocaoDeBancoAnterior, AdotaOsPassosQueTemAplicaOsOutrosEGuardaOsDados) {
    const CasoAdocao& caso = GetParam();
    const BancoTeste banco;
    // This row goes in before the database is altered and the program runs; it is looked up again
    // at the end to show that the upgrade kept it.
    banco.admin(QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, porta) "
                               "VALUES ('BALANCA-ADM', 7, '/dev/ttyS3')"));
    if (*caso.preparo)
        banco.admin(QString::fromUtf8(caso.preparo));
    const QTemporaryDir pasta;
    const QString conf = configuracaoSuperusuario(pasta, banco.nome());

    SaidaAdmin r = comando(conf, QStringLiteral("versao"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("esquema de antes do registro de versões"))) << s(r.saida);

    r = comando(conf, QStringLiteral("atualizar"));
    ASSERT_EQ(r.codigo, 0) << s(r.saida) << s(r.erro);
    for (const QString& passo : kPassos) {
        // The steps to run need not be the last ones: in SemClassificacaoPorPesagem,
        // 15_classificacao_pesagem is applied while the steps before and after it are adopted.
        const bool aplicado = caso.aplicados.contains(passo);
        EXPECT_TRUE(r.saida.contains(
            QStringLiteral("passo %1 %2")
                .arg(passo, aplicado ? QStringLiteral("aplicado") : QStringLiteral("adotado"))))
            << s(passo) << "\n"
            << s(r.saida);
        // The mode stored has to agree with the word printed for the same step, since later runs
        // go by the table and not by the output.
        EXPECT_EQ(
            valorEm(banco.nome(),
                    QStringLiteral("SELECT modo FROM korim.versao_esquema WHERE passo = '%1'").arg(passo))
                .toString(),
            aplicado ? QStringLiteral("aplicado") : QStringLiteral("adotado"));
    }
    // The text leaves the version table out, so the reference, which has none, can still be equal.
    EXPECT_EQ(estruturaDe(banco.nome()), estruturaDeReferencia());
    // The data stays: the workstation's row and the role password the cluster set.
    EXPECT_EQ(
        valorEm(banco.nome(), QStringLiteral("SELECT porta FROM korim_pcp.parametro_balanca WHERE estacao = "
                                             "'BALANCA-ADM' AND codigo_empresa = 7"))
            .toString(),
        QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(valorEm(banco.nome(), QStringLiteral("SELECT count(*) FROM korim.senha_papel")).toInt(), 1);

    // Once adopted, the database is an ordinary one: another update changes no row, not even a
    // time.
    const QString antes = registro(banco.nome());
    r = comando(conf, QStringLiteral("atualizar"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("nada a fazer"))) << s(r.saida);
    EXPECT_EQ(registro(banco.nome()), antes);
}

// Each text takes objects away from a complete database. In AntesDoPainel the trigger goes before
// its function, because PostgreSQL refuses to drop a function that a trigger still uses. In
// PainelPelaMetade a single index is missing, and 60_painel must still be applied over the objects
// that remain. Compare SoParteDeUmPasso below, where a missing table of another step makes the
// program refuse.
INSTANTIATE_TEST_SUITE_P(
    Casos, AdocaoDeBancoAnterior,
    ::testing::Values(CasoAdocao{"TodosOsArquivos", "", {}},
                      CasoAdocao{"AntesDoPainel",
                                 "DROP TRIGGER registro_abate_estacao_trabalho ON korim_pec.registro_abate;\n"
                                 "DROP FUNCTION korim_pec.registro_abate_estacao_trabalho();\n"
                                 "DROP INDEX korim_pec.registro_abate_data_lote_classificacao,\n"
                                 "  korim_pec.registro_abate_data_registro;\n"
                                 "ALTER TABLE korim_pec.registro_abate DROP COLUMN estacao_trabalho;\n",
                                 {QStringLiteral("60_painel")}},
                      CasoAdocao{"PainelPelaMetade",
                                 "DROP INDEX korim_pec.registro_abate_data_estacao;\n",
                                 {QStringLiteral("60_painel")}},
                      CasoAdocao{"SemClassificacaoPorPesagem",
                                 "DROP TABLE korim_pec.classificacao_pesagem;\n",
                                 {QStringLiteral("15_classificacao_pesagem")}}),
    [](const ::testing::TestParamInfo<CasoAdocao>& i) { return std::string(i.param.nome); });

// Refused before anything changes.
struct CasoRecusa {
    const char* nome;
    // Brings the database to the state to be refused. It also gets the settings file, so that it
    // can run the program itself.
    std::function<void(const BancoTeste&, const QString& conf)> preparo;
    const char* acao;
    // Every one of these pieces must appear on standard error.
    QStringList mensagem;
};

void PrintTo(const CasoRecusa& caso, std::ostream* os) {
    *os << caso.nome;
}

class RecusaSemMudarNada : public ::testing::TestWithParam<CasoRecusa> {};

// Takes the structure and the version table before and after the run: a refusal must have status
// 1, give its reason, and leave both texts the same.
TEST_P(RecusaSemMudarNada, SaiComUmEDeixaOBancoComoEstava) {
    const CasoRecusa& caso = GetParam();
    const BancoTeste banco;
    const QTemporaryDir pasta;
    const QString conf = configuracaoSuperusuario(pasta, banco.nome());
    caso.preparo(banco, conf);
    // Taken after the preparation, so the changes made there belong to the starting state and not
    // to the run under test.
    const QString estrutura = estruturaDe(banco.nome());
    const QString registrados = registroSeHouver(banco.nome());

    const SaidaAdmin r = comando(conf, QString::fromUtf8(caso.acao));
    EXPECT_EQ(r.codigo, 1) << s(r.saida) << s(r.erro);
    for (const QString& trecho : caso.mensagem)
        EXPECT_TRUE(r.erro.contains(trecho)) << s(trecho) << "\n" << s(r.erro);
    EXPECT_EQ(estruturaDe(banco.nome()), estrutura);
    EXPECT_EQ(registroSeHouver(banco.nome()), registrados);
}

// Three reasons to refuse: a recorded step the program does not know, a step of which only part is
// there, and an installation over an existing schema.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaSemMudarNada,
    ::testing::Values(
        CasoRecusa{"BancoMaisNovoQueOPrograma",
                   [](const BancoTeste& banco, const QString& conf) {
                       // The update adopts the steps and creates the version table, which the
                       // INSERT below needs.
                       ASSERT_EQ(comando(conf, QStringLiteral("atualizar")).codigo, 0);
                       banco.admin(QStringLiteral("INSERT INTO korim.versao_esquema VALUES ('70_futuro', 70, "
                                                  "'0', 'aplicado', '9.9.9', now())"));
                       // Asking for the version is still allowed on a newer database: status 0,
                       // with the unknown step named. Only the update is refused.
                       const SaidaAdmin v = comando(conf, QStringLiteral("versao"));
                       EXPECT_EQ(v.codigo, 0);
                       EXPECT_TRUE(v.saida.contains(QStringLiteral(
                           "o banco é mais novo que este programa: passos desconhecidos: 70_futuro")))
                           << s(v.saida);
                   },
                   "atualizar",
                   {QStringLiteral("O banco é mais novo que este programa: tem o passo 70_futuro"),
                    QStringLiteral("nada foi alterado")}},
        CasoRecusa{"SoParteDeUmPasso",
                   [](const BancoTeste& banco, const QString&) {
                       // The other objects of 30_etiquetas stay, so the step is neither complete
                       // enough to adopt nor wholly absent.
                       banco.admin(QStringLiteral("DROP TABLE korim_ven.layout_exp_grf"));
                   },
                   "atualizar",
                   {QStringLiteral("só parte do passo 30_etiquetas (falta korim_ven.layout_exp_grf"),
                    QStringLiteral("nada foi alterado")}},
        CasoRecusa{"InstalarSobreUmBancoFeito",
                   [](const BancoTeste&, const QString&) {},
                   "instalar",
                   {QStringLiteral("use korim-admin esquema atualizar, que os adota sem perder dados")}}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

// The command line: what is wrong with it is told, with the usage and its own exit status.
struct CasoLinha {
    // Passed as they stand, with no --settings added, so a row that needs a settings file names
    // one itself.
    QStringList argumentos;
    int codigo;
    QString trecho; // on standard error, or standard output when the status is 0
};

// Status 2 is for the command line, 3 for the settings file, 4 for a connection that fails, and 0
// for success. All rows share one empty database and one folder.
TEST(LinhaDeComandoDoAdmin, CadaErroComSeuCodigo) {
    const BancoVazio banco;
    const QTemporaryDir pasta;
    // The name comes from a hash of the text, so different contents get files of their own in the
    // shared folder. It uses EXPECT because ASSERT returns without a value, which a lambda that
    // returns a path cannot do.
    const auto arquivo = [&pasta](const QString& texto) {
        const QString caminho = pasta.filePath(QStringLiteral("c%1.conf").arg(qHash(texto)));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return caminho;
    };
    // Only the server line; each row below adds the lines it needs, so what is missing or wrong
    // stands in the row itself.
    const QString servidor = QStringLiteral("SERVER NAME=%1:%2/%3\n")
                                 .arg(Cluster::atual().socket)
                                 .arg(Cluster::atual().porta)
                                 .arg(banco.nome());
    const QString ok = configuracaoSuperusuario(pasta, banco.nome());
    const auto versao = [](const QString& conf) {
        return QStringList{QStringLiteral("--settings"), conf, QStringLiteral("esquema"),
                           QStringLiteral("versao")};
    };
    // The rows with status 2 give no settings file, so these errors must be told before one is
    // needed. An option can be known and still be refused: --papel belongs to login criar, not to
    // estacao listar. The files with DRIVER NAME=Oracle and with the nameless line have no USER
    // NAME either, and the message expected is still the one about the driver or the line.
    const QList<CasoLinha> casos{
        {{}, 2, QStringLiteral("falta o comando")},
        {{QStringLiteral("esquema")}, 2, QStringLiteral("falta a ação de esquema")},
        {{QStringLiteral("esquema"), QStringLiteral("apagar")},
         2,
         QStringLiteral("ação de esquema desconhecida: apagar")},
        {{QStringLiteral("banco"), QStringLiteral("versao")},
         2,
         QStringLiteral("comando desconhecido: banco")},
        {{QStringLiteral("esquema"), QStringLiteral("versao"), QStringLiteral("mais")},
         2,
         QStringLiteral("argumento inesperado: mais")},
        {{QStringLiteral("--password"), QStringLiteral("x"), QStringLiteral("esquema"),
          QStringLiteral("versao")},
         2,
         QStringLiteral("opção desconhecida: password")},
        {{QStringLiteral("esquema"), QStringLiteral("versao"), QStringLiteral("--settings")},
         2,
         QStringLiteral("opção --settings sem valor")},
        {{QStringLiteral("empresa")}, 2, QStringLiteral("falta a ação de empresa: mostrar ou definir")},
        {{QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("1")},
         2,
         QStringLiteral("falta ao menos um CAMPO=VALOR")},
        {{QStringLiteral("estacao"), QStringLiteral("adicionar"), QStringLiteral("X")},
         2,
         QStringLiteral("falta --empresa CODIGO")},
        {{QStringLiteral("estacao"), QStringLiteral("apagar"), QStringLiteral("X")},
         2,
         QStringLiteral("ação de estacao desconhecida: apagar")},
        {{QStringLiteral("login"), QStringLiteral("criar"), QStringLiteral("x")},
         2,
         QStringLiteral("falta --papel")},
        {{QStringLiteral("papel"), QStringLiteral("senha"), QStringLiteral("--papel")},
         2,
         QStringLiteral("opção --papel sem valor")},
        {{QStringLiteral("estacao"), QStringLiteral("listar"), QStringLiteral("--papel"),
          QStringLiteral("painel")},
         2,
         QStringLiteral("a opção --papel não vale para estacao listar")},
        {{QStringLiteral("--help")}, 0, QStringLiteral("uso: korim-admin")},
        {{QStringLiteral("--help")},
         0,
         QStringLiteral("korim-admin [--settings ARQUIVO] login criar NOME --papel estacao|painel")},
        {{QStringLiteral("--version")}, 0, QStringLiteral("korim-admin " KORIM_VERSAO "\n")},
        {versao(pasta.filePath(QStringLiteral("nenhum.conf"))), 3, QStringLiteral("não encontrado")},
        {versao(arquivo(servidor + QStringLiteral("DRIVER NAME=Oracle\n"))), 3,
         QStringLiteral("DRIVER NAME deve ser PostgreSQL")},
        {versao(arquivo(QStringLiteral("USER NAME=postgres\nDRIVER NAME=PostgreSQL\n"))), 3,
         QStringLiteral("falta SERVER NAME")},
        {versao(arquivo(servidor + QStringLiteral("DRIVER NAME=PostgreSQL\n=sem nome\n"))), 3,
         QStringLiteral("malformado")},
        {versao(
             arquivo(QStringLiteral("SERVER NAME=%1:%2/nenhum_banco_assim\nUSER NAME=postgres\nPASSWORD=x\n"
                                    "DRIVER NAME=PostgreSQL\n")
                         .arg(Cluster::atual().socket)
                         .arg(Cluster::atual().porta))),
         4, QStringLiteral("não foi possível conectar ao banco de dados")},
        {versao(ok), 0, QStringLiteral("banco: sem o esquema")},
    };
    for (const CasoLinha& caso : casos) {
        // No input is given, so each run must end without an answer from anyone.
        const SaidaAdmin r = executarAdmin(caso.argumentos);
        EXPECT_EQ(r.codigo, caso.codigo) << s(caso.argumentos.join(u' ')) << "\n" << s(r.erro);
        // Help and version are normal output, so with status 0 the text is looked for on standard
        // output and otherwise on standard error.
        EXPECT_TRUE((caso.codigo == 0 ? r.saida : r.erro).contains(caso.trecho))
            << s(caso.argumentos.join(u' ')) << "\n"
            << s(r.saida) << s(r.erro);
        // The usage is required only after an error in the command line; the rows with status 3 or
        // 4 are not checked for it.
        if (caso.codigo == 2) {
            EXPECT_TRUE(r.erro.contains(QStringLiteral("uso: korim-admin"))) << s(r.erro);
        }
    }
}

// A password left out of the file is read from the terminal (here standard input), never from the
// command line.
TEST(SenhaDoAdmin, PedidaQuandoOArquivoNaoTraz) {
    const BancoVazio banco;
    const QTemporaryDir pasta;
    // The null password leaves the PASSWORD line out, and this role, unlike postgres, cannot
    // connect without one, so the program has to ask.
    const QString conf = configuracaoAdmin(pasta, banco.nome(), usuarioTeste(), QString());
    const QStringList args{QStringLiteral("--settings"), conf, QStringLiteral("esquema"),
                           QStringLiteral("versao")};

    // The newline ends the answer, as the Enter key would.
    SaidaAdmin r = executarAdmin(args, senhaTeste().toUtf8() + '\n');
    EXPECT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("banco: sem o esquema"))) << s(r.saida);

    // A wrong password counts as a failed connection, status 4, and not as an error in the
    // settings file.
    r = executarAdmin(args, QByteArray("errada\n"));
    EXPECT_EQ(r.codigo, 4) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("não foi possível conectar ao banco de dados"))) << s(r.erro);
    // What was typed must not come back in the error, which may end up in a log or on a shared
    // screen.
    EXPECT_FALSE(r.erro.contains(QStringLiteral("errada"))) << s(r.erro);
}

} // namespace
