// The company's and the workstations' commands, run through the program as built against the
// private cluster.
#include "admin/estacoes.h"
#include "admin/parametros_empresa.h"
#include "tests/admin/apoio_admin.h"
#include "tests/support/banco_teste.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::admin;
using namespace korim::teste;

namespace {

// Lets QString values be streamed into GoogleTest messages, as std::ostream has no operator for
// them.
std::string s(const QString& t) {
    return t.toStdString();
}

// Puts the settings option ahead of the command's own words: empresa mostrar 42 becomes
// --settings, the file's path, empresa, mostrar, 42.
QStringList com(const QString& conf, QStringList argumentos) {
    return QStringList{QStringLiteral("--settings"), conf} + argumentos;
}

// Everything the commands may write, as text: a refused command leaves it as it was.
QString linhasGravadas(const QString& banco) {
    // Casting a whole row to text takes in each of its columns, so a change to a field no test
    // names still shows. The ORDER BY makes the result independent of the order in which the
    // server returns rows, so two calls give equal strings when nothing was written. concat_ws
    // leaves out a table with no rows, because string_agg gives NULL for it.
    return valorEm(banco,
                   QStringLiteral(
                       "SELECT concat_ws(E'\\n', "
                       "(SELECT string_agg(p::text, E'\\n' ORDER BY p::text) FROM korim_pec.parametros p), "
                       "(SELECT string_agg(c::text, E'\\n') FROM korim.config_korim c), "
                       "(SELECT string_agg(b::text, E'\\n' ORDER BY b::text) FROM "
                       "korim_pcp.parametro_balanca b))"))
        .toString();
}

// GoogleTest builds a new fixture for each TEST_F, so each test has its own database, folder and
// settings file, and no row passes from one test to another.
class ComandosDeParametros : public ::testing::Test {
protected:
    SaidaAdmin admin(const QStringList& argumentos) { return executarAdmin(com(conf, argumentos)); }
    // Reads straight from the database, so that a test compares the stored value and not the
    // program's account of it.
    QVariant valor(const QString& sql) { return valorEm(banco.nome(), sql); }

    // The order of these three members matters: they are initialised as declared, and conf is made
    // from both pasta and banco.nome(). Moving conf up would use them before they exist.
    BancoTeste banco;
    QTemporaryDir pasta;
    QString conf = configuracaoSuperusuario(pasta, banco.nome());
};

TEST_F(ComandosDeParametros, EmpresaDefinirCriaALinhaMostrarDizCadaCampo) {
    // Company 42 has no row yet. That is status 1, and the message must give the command that
    // would create it.
    SaidaAdmin r = admin({QStringLiteral("empresa"), QStringLiteral("mostrar"), QStringLiteral("42")});
    EXPECT_EQ(r.codigo, 1) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("korim-admin empresa definir 42 CAMPO=VALOR"))) << s(r.erro);

    // Two spellings are tried on purpose: the value e in lower case, which must be stored as E,
    // and a field name in upper case, which must still be recognised.
    r = admin({QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("42"),
               QStringLiteral("utiliza_seq_escala_abate=1"),
               QStringLiteral("metodo_identifica_animal_abate=e"),
               QStringLiteral("porta_impressao_ponto1_couro=tcp://zebra.local:6101"),
               QStringLiteral("TIPO_SEQUENCIA_ABATE=E")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("empresa 42: parâmetros criados"))) << s(r.saida);
    // Five columns are read but four values expected, because concat_ws skips NULL: tolerancia_mes
    // was not given and stays NULL. cadastrar_gta_lote_abate was not given either, yet the new row
    // holds 0 for it.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT concat_ws('|', utiliza_seq_escala_abate, metodo_identifica_animal_abate, "
                        "porta_impressao_ponto1_couro, cadastrar_gta_lote_abate, tolerancia_mes) "
                        "FROM korim_pec.parametros WHERE codigo_empresa = 42"))
                  .toString(),
              QStringLiteral("1|E|tcp://zebra.local:6101|0"));
    // This field is kept in korim.config_korim and not in the company's row, so the single command
    // above wrote to two tables.
    EXPECT_EQ(valor(QStringLiteral("SELECT tipo_sequencia_abate FROM korim.config_korim")).toString(),
              QStringLiteral("E"));

    // Only the fields named change; an empty value clears one.
    r = admin({QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("42"),
               QStringLiteral("tolerancia_mes=6"), QStringLiteral("metodo_identifica_animal_abate=")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("empresa 42: alterado: tolerancia_mes=6"))) << s(r.saida);
    // coalesce turns the cleared field into the word nulo, since concat_ws would otherwise drop it
    // and shift the values. The leading 1 comes from the first definir and shows that a field left
    // unnamed keeps its value.
    EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', utiliza_seq_escala_abate, "
                                   "coalesce(metodo_identifica_animal_abate, 'nulo'), tolerancia_mes) "
                                   "FROM korim_pec.parametros WHERE codigo_empresa = 42"))
                  .toString(),
              QStringLiteral("1|nulo|6"));

    r = admin({QStringLiteral("empresa"), QStringLiteral("mostrar"), QStringLiteral("42")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("uma linha só, vale para todas as empresas"))) << s(r.saida);
    const QStringList linhas = r.saida.split(u'\n');
    // Walks the program's own list of fields, so a field added there must also appear in mostrar,
    // with its meaning at the end of the line, or this test fails.
    for (const Campo& c : ParametrosEmpresa::camposDefinir()) {
        // The space after the name is part of the match: without it, a field whose name begins
        // with another's could be taken for the shorter one.
        const auto linha = std::find_if(linhas.cbegin(), linhas.cend(), [&c](const QString& l) {
            return l.trimmed().startsWith(c.nome + u' ');
        });
        ASSERT_NE(linha, linhas.cend()) << s(c.nome) << "\n" << s(r.saida);
        EXPECT_TRUE(linha->endsWith(c.significado)) << s(*linha);
    }
    const auto valorMostrado = [&linhas](const QString& nome) {
        for (const QString& l : linhas)
            if (l.trimmed().startsWith(nome + u' '))
                return l.trimmed().mid(nome.size()).trimmed().section(u' ', 0, 0);
        return QString();
    };
    EXPECT_EQ(valorMostrado(QStringLiteral("utiliza_seq_escala_abate")), QStringLiteral("1"));
    // The field cleared above is shown as a word in brackets, so the value's column is never blank
    // for it.
    EXPECT_EQ(valorMostrado(QStringLiteral("metodo_identifica_animal_abate")), QStringLiteral("(vazio)"));
    EXPECT_EQ(valorMostrado(QStringLiteral("porta_impressao_ponto1_couro")),
              QStringLiteral("tcp://zebra.local:6101"));
    EXPECT_EQ(valorMostrado(QStringLiteral("tipo_sequencia_abate")), QStringLiteral("E"));
}

TEST_F(ComandosDeParametros, EstacaoAdicionarListarAlterarRemover) {
    const QString empresa = QStringLiteral("--empresa");
    // The name goes in as balanca-adm and is kept as BALANCA-ADM, and nenhum likewise becomes
    // NENHUM. In the C++ literal the doubled backslashes leave four typed characters, \r\n, which
    // the program has to turn into two control bytes.
    SaidaAdmin r =
        admin({QStringLiteral("estacao"), QStringLiteral("adicionar"), QStringLiteral("balanca-adm"), empresa,
               QStringLiteral("7"), QStringLiteral("tipo_leitor=S"),
               QStringLiteral("porta_leitor=/dev/ttyUSB0"), QStringLiteral("bits_segundos_leitor=9600"),
               QStringLiteral("string_fim_leitor=\\r\\n"), QStringLiteral("paridade_leitor=nenhum")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("estação BALANCA-ADM adicionada na empresa 7")))
        << s(r.saida);
    // Hexadecimal makes the control characters comparable as plain text: carriage return and line
    // feed give 0d0a. Had the escapes been stored as typed, the result would be 5c725c6e.
    EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', tipo_leitor, porta_leitor, bits_segundos_leitor, "
                                   "encode(convert_to(string_fim_leitor, 'LATIN1'), 'hex'), paridade_leitor) "
                                   "FROM korim_pcp.parametro_balanca WHERE estacao = 'BALANCA-ADM' AND "
                                   "codigo_empresa = 7"))
                  .toString(),
              QStringLiteral("S|/dev/ttyUSB0|9600|0d0a|NENHUM"));

    r = admin({QStringLiteral("estacao"), QStringLiteral("adicionar"), QStringLiteral("BALANCA-ADM"), empresa,
               QStringLiteral("7")});
    // The name now comes in upper case and still meets the row added in lower case, so the two
    // spellings are one workstation.
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("A estação BALANCA-ADM já existe na empresa 7"))) << s(r.erro);

    // The same name in another company is another workstation.
    r = admin({QStringLiteral("estacao"), QStringLiteral("adicionar"), QStringLiteral("BALANCA-ADM"), empresa,
               QStringLiteral("8"), QStringLiteral("terminal_sem_porta_serial=1")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);

    // Changes the port of the first reader and sets up the second in the same command, leaving
    // tipo_leitor unnamed.
    r = admin({QStringLiteral("estacao"), QStringLiteral("alterar"), QStringLiteral("balanca-adm"), empresa,
               QStringLiteral("7"), QStringLiteral("porta_leitor=COM2"), QStringLiteral("ativa_leitor_2=1"),
               QStringLiteral("tipo_leitor_2=S"),
               QStringLiteral("porta_leitor_2=/dev/serial/by-id/usb-rfid")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    // The S at the front was set by adicionar and must survive, while COM2 and the second reader's
    // values come from alterar.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT concat_ws('|', tipo_leitor, porta_leitor, ativa_leitor_2, porta_leitor_2) "
                        "FROM korim_pcp.parametro_balanca WHERE estacao = 'BALANCA-ADM' AND "
                        "codigo_empresa = 7"))
                  .toString(),
              QStringLiteral("S|COM2|1|/dev/serial/by-id/usb-rfid"));

    r = admin({QStringLiteral("estacao"), QStringLiteral("listar"), empresa, QStringLiteral("7")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("BALANCA-ADM  empresa=7  tipo_leitor=S  porta_leitor=COM2  "
                                                "bits_segundos_leitor=9600  ativa_leitor_2=1")))
        << s(r.saida);
    // BALANCA-ADM exists in companies 7 and 8 by now, so this shows that --empresa filters the
    // list. The next call, without the option, has to bring company 8 back.
    EXPECT_FALSE(r.saida.contains(QStringLiteral("empresa=8"))) << s(r.saida);
    r = admin({QStringLiteral("estacao"), QStringLiteral("listar")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("BALANCA-ADM  empresa=8"))) << s(r.saida);

    for (const QString& acao : {QStringLiteral("alterar"), QStringLiteral("remover")}) {
        QStringList args{QStringLiteral("estacao"), acao, QStringLiteral("OUTRA"), empresa,
                         QStringLiteral("7")};
        // alterar needs at least one CAMPO=VALOR and would otherwise stop with status 2 over its
        // arguments, never reaching the missing workstation this loop is about. remover takes
        // none.
        if (acao == u"alterar")
            args << QStringLiteral("tipo_leitor=L");
        r = admin(args);
        EXPECT_EQ(r.codigo, 1) << s(acao);
        EXPECT_TRUE(r.erro.contains(QStringLiteral("A estação OUTRA não existe na empresa 7"))) << s(r.erro);
    }

    r = admin({QStringLiteral("estacao"), QStringLiteral("remover"), QStringLiteral("balanca-adm"), empresa,
               QStringLiteral("7")});
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    // Only company 8 is left in the aggregate: the removal went by name and company together, not
    // by name alone.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT string_agg(codigo_empresa::text, ',') FROM korim_pcp.parametro_balanca "
                             "WHERE estacao = 'BALANCA-ADM'"))
            .toString(),
        QStringLiteral("8"));
}

// A bad value or argument is refused with exit status 2 before anything is written, even with good
// values beside it.
TEST_F(ComandosDeParametros, ValorRuimNaoGravaNada) {
    // The refused commands below need rows they could spoil: a company 42 and a workstation B1 in
    // it. ASSERT stops the test if either is missing, since the comparisons would then prove
    // little.
    ASSERT_EQ(admin({QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("42"),
                     QStringLiteral("exibir_quadro_ponto1=1")})
                  .codigo,
              0);
    ASSERT_EQ(admin({QStringLiteral("estacao"), QStringLiteral("adicionar"), QStringLiteral("B1"),
                     QStringLiteral("--empresa"), QStringLiteral("42")})
                  .codigo,
              0);
    // Taken after the two rows are in, so it is the state that each refused command must leave
    // behind.
    const QString antes = linhasGravadas(banco.nome());
    struct Caso {
        QStringList argumentos;
        QString trecho;
    };
    // Each case pairs a command with words its refusal must contain, so that being refused for
    // another reason does not pass. The first puts a good value before tolerancia_mes=1000, to
    // show that the good one is not written alone. Others give a field to the wrong command, a
    // path that starts with /dev/ but climbs out of it, a terminator of 21 characters against a
    // limit of 20, and a speed absent from the accepted list. The last four concern the
    // workstation's name and missing or misplaced arguments.
    const QList<Caso> casos{
        {{QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("42"),
          QStringLiteral("utiliza_seq_escala_abate=1"), QStringLiteral("tolerancia_mes=1000")},
         QStringLiteral("campo tolerancia_mes")},
        {{QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("42"),
          QStringLiteral("porta_impressao_ponto1_couro=tsprn")},
         QStringLiteral("TSPRN, em maiúsculas")},
        {{QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("42"),
          QStringLiteral("cadastrar_gta_lote_abate=")},
         QStringLiteral("campo cadastrar_gta_lote_abate")},
        {{QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("42"),
          QStringLiteral("porta_leitor=/dev/ttyS0")},
         QStringLiteral("porta_leitor é campo da estação")},
        {{QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("0"),
          QStringLiteral("exibir_quadro_ponto1=0")},
         QStringLiteral("código de empresa \"0\" inválido")},
        {{QStringLiteral("estacao"), QStringLiteral("alterar"), QStringLiteral("B1"),
          QStringLiteral("--empresa"), QStringLiteral("42"), QStringLiteral("tipo_leitor=S"),
          QStringLiteral("porta_leitor=/dev/../etc/passwd")},
         QStringLiteral("campo porta_leitor")},
        {{QStringLiteral("estacao"), QStringLiteral("alterar"), QStringLiteral("B1"),
          QStringLiteral("--empresa"), QStringLiteral("42"),
          QStringLiteral("string_fim_leitor=123456789012345678901")},
         QStringLiteral("21 bytes, mais que 20")},
        {{QStringLiteral("estacao"), QStringLiteral("alterar"), QStringLiteral("B1"),
          QStringLiteral("--empresa"), QStringLiteral("42"), QStringLiteral("bits_segundos_leitor=115200")},
         QStringLiteral("2400, 4800, 9600, 14400, 19200, 38400")},
        {{QStringLiteral("estacao"), QStringLiteral("alterar"), QStringLiteral("B1"),
          QStringLiteral("--empresa"), QStringLiteral("42"),
          QStringLiteral("porta_impressao_ponto1_couro=TSPRN")},
         QStringLiteral("porta_impressao_ponto1_couro é campo da empresa")},
        {{QStringLiteral("estacao"), QStringLiteral("adicionar"), QStringLiteral("B 2"),
          QStringLiteral("--empresa"), QStringLiteral("42")},
         QStringLiteral("nome de estação \"B 2\" inválido")},
        {{QStringLiteral("estacao"), QStringLiteral("adicionar"), QStringLiteral("B2")},
         QStringLiteral("falta --empresa")},
        {{QStringLiteral("estacao"), QStringLiteral("alterar"), QStringLiteral("B1"),
          QStringLiteral("--empresa"), QStringLiteral("42")},
         QStringLiteral("falta ao menos um CAMPO=VALOR")},
        {{QStringLiteral("empresa"), QStringLiteral("mostrar"), QStringLiteral("42"),
          QStringLiteral("--empresa"), QStringLiteral("42")},
         QStringLiteral("--empresa não vale para empresa mostrar")},
    };
    for (const Caso& c : casos) {
        const SaidaAdmin r = admin(c.argumentos);
        EXPECT_EQ(r.codigo, 2) << s(c.argumentos.join(u' ')) << "\n" << s(r.erro);
        EXPECT_TRUE(r.erro.contains(c.trecho)) << s(c.trecho) << "\n" << s(r.erro);
        // Compared after each case and not once at the end, so a failure names the command that
        // wrote something.
        EXPECT_EQ(linhasGravadas(banco.nome()), antes) << s(c.argumentos.join(u' '));
    }
}

// One transaction: the company's row is not left behind when the system's row fails to be written.
TEST_F(ComandosDeParametros, FalhaNoMeioDesfazTudo) {
    // The trigger raises an error on each row inserted into or updated in config_korim, so the
    // program's write to that table fails inside the server while the one to the company's table
    // can succeed.
    banco.admin(QStringLiteral(
        "CREATE FUNCTION korim.recusa_config() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'configuracao travada'; END $$;\n"
        "CREATE TRIGGER recusa BEFORE INSERT OR UPDATE ON korim.config_korim FOR EACH ROW EXECUTE FUNCTION "
        "korim.recusa_config();"));
    const QString antes = linhasGravadas(banco.nome());
    // The two fields go to different tables: utiliza_seq_escala_abate to the company's row and
    // codigo_pais_empresa to the system's, where the trigger stops it.
    const SaidaAdmin r =
        admin({QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("43"),
               QStringLiteral("utiliza_seq_escala_abate=1"), QStringLiteral("codigo_pais_empresa=76")});
    // Status 4 sets an error raised by the database apart from bad input, 2, and from a row that
    // is missing or already there, 1. The server's own text must reach the user.
    EXPECT_EQ(r.codigo, 4) << s(r.erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("configuracao travada"))) << s(r.erro);
    EXPECT_EQ(linhasGravadas(banco.nome()), antes);
    // Company 43 had no row before the command, so a count of 1 would mean the first write was
    // committed on its own.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT count(*) FROM korim_pec.parametros WHERE codigo_empresa = 43")).toInt(),
        0);
}

// A database made by today's schema files, with a company and a workstation in it, brought up to
// date: the commands then read and change what was there.
TEST(ComandosAposAtualizar, BancoDeHojeComDados) {
    // The rows are put in with plain SQL and not through the program, so they stand for data the
    // commands did not write themselves.
    const BancoTeste banco;
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.parametros (codigo_empresa, utiliza_seq_escala_abate, "
        "porta_impressao_ponto1_couro) VALUES (77, 1, 'LPT1');\n"
        "INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor, "
        "porta_leitor, bits_segundos_leitor) VALUES ('PC-ABATE-3', 77, 'S', '/dev/ttyS1', 9600);"));
    const QTemporaryDir pasta;
    const QString conf = configuracaoSuperusuario(pasta, banco.nome());
    // The update must accept a database that already holds rows; the steps after it depend on its
    // success.
    SaidaAdmin r = executarAdmin(com(conf, {QStringLiteral("esquema"), QStringLiteral("atualizar")}));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);

    r = executarAdmin(
        com(conf, {QStringLiteral("empresa"), QStringLiteral("mostrar"), QStringLiteral("77")}));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    // The expression allows for any number of padding spaces before the value. The space after
    // LPT1 closes it, so LPT10 would not match.
    EXPECT_TRUE(r.saida.contains(QRegularExpression(QStringLiteral("porta_impressao_ponto1_couro +LPT1 "))))
        << s(r.saida);
    r = executarAdmin(com(conf, {QStringLiteral("estacao"), QStringLiteral("listar"),
                                 QStringLiteral("--empresa"), QStringLiteral("77")}));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    EXPECT_TRUE(
        r.saida.contains(QStringLiteral("PC-ABATE-3  empresa=77  tipo_leitor=S  porta_leitor=/dev/ttyS1")))
        << s(r.saida);
    // The name is typed in lower case and must find the row inserted as PC-ABATE-3.
    r = executarAdmin(com(conf, {QStringLiteral("estacao"), QStringLiteral("alterar"),
                                 QStringLiteral("pc-abate-3"), QStringLiteral("--empresa"),
                                 QStringLiteral("77"), QStringLiteral("bits_segundos_leitor=19200")}));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    r = executarAdmin(com(conf, {QStringLiteral("empresa"), QStringLiteral("definir"), QStringLiteral("77"),
                                 QStringLiteral("imprimir_etiqueta_couro_p1=1")}));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    // The join puts both tables in one line for company 77. The first 1 and LPT1 are from the
    // INSERT and must be unchanged, while the second 1 and 19200 are from the two commands just
    // run. A value lost to NULL would vanish from the line and fail the comparison.
    EXPECT_EQ(
        valorEm(banco.nome(), QStringLiteral("SELECT concat_ws('|', p.utiliza_seq_escala_abate, "
                                             "p.imprimir_etiqueta_couro_p1, p.porta_impressao_ponto1_couro, "
                                             "b.bits_segundos_leitor) FROM korim_pec.parametros p JOIN "
                                             "korim_pcp.parametro_balanca b USING (codigo_empresa) WHERE "
                                             "p.codigo_empresa = 77"))
            .toString(),
        QStringLiteral("1|1|LPT1|19200"));
}

} // namespace
