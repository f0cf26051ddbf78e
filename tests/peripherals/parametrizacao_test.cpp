/*
 * Checks how one workstation's row in korim_pcp.parametro_balanca becomes a
 * TParametrizacaoPeriferico. The first two tests need no database: they pin the words understood
 * for parity and flow control and the exact text of the query. The PerifParametrosBanco tests
 * insert rows through banco.admin and read them back through db, so the insert has to come before
 * the load. Between them they cover no matching row, a row with only its key, a fully filled row,
 * a repeated key and a refused read.
 */
#include "module/consulta.h"
#include "module/erro.h"
#include "peripherals/parametrizacao_periferico.h"
#include "tests/support/banco_teste.h"

#include <gtest/gtest.h>

using namespace korim;
using P = TParidadePeriferico;
using F = TControleFluxo;

TEST(PerifParametros, PalavrasDeParidadeEFluxo) {
    // Case is ignored, even on the accented first letter, but accents and blanks count. "Impar"
    // without its accent and " PAR" with a leading blank match no word and end as ppEspaco, as the
    // empty text does. A result of ppEspaco therefore does not prove that the word was "ESPACO".
    const QList<QPair<QString, P>> paridades{
        {QStringLiteral("NENHUM"), P::ppNenhum},
        {QStringLiteral("nenhum"), P::ppNenhum},
        {QStringLiteral("par"), P::ppPar},
        {QStringLiteral("Ímpar"), P::ppImpar},
        {QStringLiteral("ímpar"), P::ppImpar},
        {QStringLiteral("Impar"), P::ppEspaco},
        {QStringLiteral("Marca"), P::ppMarca},
        {QStringLiteral("ESPACO"), P::ppEspaco},
        {QString(), P::ppEspaco},
        {QStringLiteral(" PAR"), P::ppEspaco},
    };
    // The word goes into the failure message because all rows share this one assertion line.
    for (const auto& [palavra, esperada] : paridades)
        EXPECT_EQ(paridadeDoTexto(palavra), esperada) << palavra.toStdString();

    // Here an unknown word falls back to cfNenhum, unlike parity, whose fallback is ppEspaco.
    // "XON/XOFF" is not taken as another way to write "Software".
    const QList<QPair<QString, F>> fluxos{
        {QStringLiteral("NENHUM"), F::cfNenhum},
        {QStringLiteral("hardware"), F::cfHardware},
        {QStringLiteral("Software"), F::cfSoftware},
        {QStringLiteral("XON/XOFF"), F::cfNenhum},
        {QString(), F::cfNenhum},
    };
    for (const auto& [palavra, esperado] : fluxos)
        EXPECT_EQ(controleFluxoDoTexto(palavra), esperado) << palavra.toStdString();
}

TEST(PerifParametros, TextoDaConsulta) {
    // The comparison is exact: a changed line break, indent, bind name or the comment inside the
    // select makes it fail, even if the query would return the same row.
    EXPECT_EQ(sql::parametrosPeriferico(), QStringLiteral("select /*RotinasBalanca*/ p.*\n"
                                                          "  from korim_pcp.parametro_balanca p\n"
                                                          " where p.estacao = :nomeEstacao\n"
                                                          "   and p.codigo_empresa = :codigoEmpresa"));
}

// Adds nothing to its base, which supplies banco and db; it only gives these tests a suite name of
// their own.
class PerifParametrosBanco : public teste::TesteComBanco {};

TEST_F(PerifParametrosBanco, SemLinhaFicamOsPadroes) {
    // Each row matches half of the key asked for below: the first has the company but another
    // station, the second the station but another company. A query that lost either condition
    // would find a row, and Parametrizado would turn true.
    banco.admin(
        QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor)"
                       " VALUES ('OUTRA', 1, 'S'), ('ESTACAO1', 2, 'S')"));
    const TParametrizacaoPeriferico p = CarregarParametrosPeriferico(*db, 1, QStringLiteral("ESTACAO1"));
    // This flag is what tells a station without a row from one whose row holds zeros.
    EXPECT_FALSE(p.Parametrizado);
    // The two stabilisation fields start at 1 while the other numbers checked here start at 0, so
    // a station with no row has stabilisation switched on.
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
    EXPECT_TRUE(p.TipoLeitor.isEmpty());
    EXPECT_TRUE(p.PortaComunicacaoLeitor.isEmpty());
    EXPECT_EQ(p.AtivaLeitor2, 0);
    EXPECT_EQ(p.TerminalSemPortaSerial, 0);
    EXPECT_EQ(p.BitsParadaLeitor, 0.0);
    EXPECT_EQ(p.ParidadeLeitor, P::ppNenhum);
    EXPECT_FALSE(p.usaLeitor1Serial());
    EXPECT_FALSE(p.usaLeitor2Serial());
}

// A row that exists replaces the defaults even where its columns were not filled: the
// stabilisation fields go from 1 to 0 and the reader parity from ppNenhum to ppEspaco. Code that
// skipped null columns to keep the defaults would break this.
TEST_F(PerifParametrosBanco, LinhaSoComAChaveDaZerosENaoOsPadroes) {
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa) VALUES ('ESTACAO1', 1)"));
    const TParametrizacaoPeriferico p = CarregarParametrosPeriferico(*db, 1, QStringLiteral("ESTACAO1"));
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 0);
    // A null parity word is not one of the known words.
    EXPECT_EQ(p.ParidadeLeitor, P::ppEspaco);
    EXPECT_EQ(p.ControleFluxoLeitor, F::cfNenhum);
}

TEST_F(PerifParametrosBanco, CadaColunaNoSeuCampo) {
    // Values are matched to columns by position, so a new column needs its value at the same place
    // in the list. The readers get different figures where possible, such as speeds of 4800,
    // 19200, 38400 and 2400, so that a field filled from a neighbour's column shows up. The chr
    // calls put real control characters into the row.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pcp.parametro_balanca ("
        " estacao, codigo_empresa, armazena_buffer, balanca, porta, sleep, caracter_estab, caracter_zerada,"
        " mascara_string_peso, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string,"
        " numero_decimais, inicio_string, fim_string, posicoes_peso, posicoes_estab, "
        "quantidade_verificacao_peso,"
        " variacao_verificacao_peso, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo,"
        " porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,"
        " bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,"
        " enviar_feedback_leitor_serial, ativa_leitor_2, porta_leitor_2, tipo_leitor_2, "
        "string_inicio_leitor_2,"
        " string_fim_leitor_2, bits_segundos_leitor_2, bits_dados_leitor_2, bits_parada_leitor_2,"
        " paridade_leitor_2, controle_fluxo_leitor_2, env_feedback_leitor_serial_2, porta_leitor_ph,"
        " tipo_leitor_ph, bits_segundos_leitor_ph, bits_dados_leitor_ph, bits_parada_leitor_ph,"
        " paridade_leitor_ph, controle_fluxo_leitor_ph, utiliza_leitor_ph, string_inicio_leitor_ph,"
        " string_fim_leitor_ph, tamanho_medicao_ph, posicao_inicio_medicao_ph, numero_decimais_medicao_ph,"
        " usa_spool_impressao_etiqueta, terminal_sem_porta_serial, terminal_dif, resolucao_impressora_zebra)"
        " VALUES ('ESTACAO1', 1, 1, 'toledo', 'com2', 150, 'Estável', 'oscila',"
        " '####0.00', 0, 2, 17,"
        " 2, 2, 13, 4, 1, 3,"
        " 7.6, 4800, 7, 2, 'par', 'hardware',"
        " '/dev/ttyusb0', 'S', chr(2), chr(13) || chr(10), 19200,"
        " 8, 1.5, 'ímpar', 'Software',"
        " 1, 1, 'com9', 'S', 'I',"
        " 'F', 38400, 7, 1, 'Marca', 'NENHUM', 1, 'com4',"
        " 'P', 2400, 6, 2, 'Impar', 'x', 1, '[',"
        " ']', 5, 3, 1,"
        " 1, 0, 1, '2')"));
    const TParametrizacaoPeriferico p = CarregarParametrosPeriferico(*db, 1, QStringLiteral("ESTACAO1"));
    ASSERT_TRUE(p.Parametrizado);

    EXPECT_TRUE(p.ArmazenaBuffer);
    // Scale and port names are turned to upper case on loading: 'toledo' gives TOLEDO and 'com2'
    // gives COM2.
    EXPECT_EQ(p.Balanca, QStringLiteral("TOLEDO"));
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM2"));
    EXPECT_EQ(p.TempoEspera, 150);
    // Only the first character of the column is kept, in the case it was stored: 'Estável' gives E
    // and 'oscila' gives o. CaracterOsc is filled from the column caracter_zerada.
    EXPECT_EQ(p.CaracterEstab, QStringLiteral("E"));
    EXPECT_EQ(p.CaracterOsc, QStringLiteral("o"));
    EXPECT_EQ(p.MascaraStringPeso, QStringLiteral("####0.00"));
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 2);
    EXPECT_EQ(p.TamanhoString, 17);
    EXPECT_EQ(p.NumeroDecimais, 2);
    // The scale's start and end columns hold numbers, 2 and 13, whereas the readers' string_inicio
    // and string_fim columns hold the text itself.
    EXPECT_EQ(p.CaracterInicio, 2);
    EXPECT_EQ(p.CaracterFim, 13);
    EXPECT_EQ(p.PosicoesInicioPeso, 4);
    EXPECT_EQ(p.PosicoesInicioEstab, 1);
    EXPECT_EQ(p.QuantidadeVerificacaoPeso, 3);
    // 7.6 becomes 8, so the fraction is rounded and not cut off. The stop bits of reader 1 do keep
    // their fraction, 1.5.
    EXPECT_EQ(p.VariacaoVerificacaoPeso, 8.0); // read as a whole number
    EXPECT_EQ(p.BitsSegundos, 4800);
    EXPECT_EQ(p.BitsDados, 7);
    EXPECT_EQ(p.BitsParada, 2.0);
    EXPECT_EQ(p.Paridade, P::ppPar);
    EXPECT_EQ(p.ControleFluxo, F::cfHardware);

    // A device path is upper-cased too, although Linux paths depend on case, so whoever opens the
    // port has to look the device up without regard to case.
    EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("/DEV/TTYUSB0"));
    EXPECT_EQ(p.TipoLeitor, QStringLiteral("S"));
    // Control characters arrive untouched; trimming the text would empty the "\r\n" below and
    // leave reads without an end mark.
    EXPECT_EQ(p.StringInicioLeitor, QStringLiteral("\x02"));
    EXPECT_EQ(p.StringFimLeitor, QStringLiteral("\r\n"));
    EXPECT_EQ(p.BitsSegundosLeitor, 19200);
    EXPECT_EQ(p.BitsDadosLeitor, 8);
    EXPECT_EQ(p.BitsParadaLeitor, 1.5);
    EXPECT_EQ(p.ParidadeLeitor, P::ppImpar);
    EXPECT_EQ(p.ControleFluxoLeitor, F::cfSoftware);
    EXPECT_EQ(p.EnviarFeedBackLeitorSerial, 1);

    EXPECT_EQ(p.AtivaLeitor2, 1);
    EXPECT_EQ(p.PortaComunicacaoLeitor2, QStringLiteral("COM9"));
    EXPECT_EQ(p.TipoLeitor2, QStringLiteral("S"));
    EXPECT_EQ(p.StringInicioLeitor2, QStringLiteral("I"));
    EXPECT_EQ(p.StringFimLeitor2, QStringLiteral("F"));
    EXPECT_EQ(p.BitsSegundosLeitor2, 38400);
    EXPECT_EQ(p.BitsDadosLeitor2, 7);
    EXPECT_EQ(p.BitsParadaLeitor2, 1.0);
    EXPECT_EQ(p.ParidadeLeitor2, P::ppMarca);
    EXPECT_EQ(p.ControleFluxoLeitor2, F::cfNenhum);
    EXPECT_EQ(p.EnviarFeedBackLeitorSerial2, 1);

    EXPECT_EQ(p.PortaComunicacaoLeitorPH, QStringLiteral("COM4"));
    EXPECT_EQ(p.TipoLeitorPH, QStringLiteral("P"));
    EXPECT_EQ(p.BitsSegundosLeitorPH, 2400);
    EXPECT_EQ(p.BitsDadosLeitorPH, 6);
    EXPECT_EQ(p.BitsParadaLeitorPH, 2.0);
    // The row has 'Impar' without the accent, which is not the word for odd parity, and 'x' for
    // flow control; both take the fallbacks of the word tests above.
    EXPECT_EQ(p.ParidadeLeitorPH, P::ppEspaco);
    EXPECT_EQ(p.ControleFluxoLeitorPH, F::cfNenhum);
    EXPECT_EQ(p.TerminalPossuiLeitorPH, 1);
    EXPECT_EQ(p.StringInicioLeitorPH, QStringLiteral("["));
    EXPECT_EQ(p.StringFimLeitorPH, QStringLiteral("]"));
    EXPECT_EQ(p.TamanhoMedicaoPH, 5);
    EXPECT_EQ(p.PosicaoInicioMedicaoPH, 3);
    EXPECT_EQ(p.NumeroDecimaisMedicaoPH, 1);

    EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
    EXPECT_EQ(p.TerminalSemPortaSerial, 0);
    EXPECT_EQ(p.terminalDIF, 1);

    // Both readers have type 'S' here and ativa_leitor_2 is 1; with the defaults of a station
    // without a row both answers are false.
    EXPECT_TRUE(p.usaLeitor1Serial());
    EXPECT_TRUE(p.usaLeitor2Serial());
}

TEST_F(PerifParametrosBanco, UmaLinhaPorEstacaoEEmpresa) {
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, resolucao_impressora_zebra)"
        " VALUES ('ESTACAO1', 1, '2')"));
    // The database refuses a second row for the same station and company, so a load by that pair
    // has at most one row to read.
    EXPECT_THROW(
        banco.admin(QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa)"
                                   " VALUES ('ESTACAO1', 1)")),
        std::runtime_error);
    // The label layouts read the resolution for the session's company through the application login.
    Consulta q(db->DBXConnection());
    // Only the station is bound. The company comes from the database session through
    // pkg_korim.get_empresa(), so the row of company 1 is found only while the session is set to
    // that company.
    q.preparar(
        QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA \n   from korim_pcp.parametro_balanca b \n"
                       "  where b.codigo_empresa = pkg_korim.get_empresa() \n    and b.estacao = :estacao "));
    q.vincular(QStringLiteral("estacao"), QStringLiteral("ESTACAO1"));
    q.executar();
    ASSERT_TRUE(q.proximo());
    EXPECT_EQ(q.valor(0).toString(), QStringLiteral("2"));
}

TEST_F(PerifParametrosBanco, FalhaDoBancoChegaAoChamador) {
    // Without the select right the query itself fails. The error has to reach the caller, because
    // returning the defaults would make the failure look like a station that has no row.
    banco.admin(QStringLiteral("REVOKE SELECT ON korim_pcp.parametro_balanca FROM korim_user"));
    EXPECT_THROW(CarregarParametrosPeriferico(*db, 1, QStringLiteral("ESTACAO1")), ErroBanco);
}
