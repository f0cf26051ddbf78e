// The values each kind of field takes, through the library: what is stored for what is typed, and
// what is refused with the field's name.
#include "admin/campos_admin.h"
#include "admin/erros_admin.h"
#include "admin/estacoes.h"
#include "admin/parametros_empresa.h"

#include <gtest/gtest.h>

using namespace korim::admin;

namespace {

// Turns a QString into something a gtest message stream can print.
std::string s(const QString& t) {
    return t.toStdString();
}

// Searches the company's fields first and the station's second, so a name present in both lists
// would give the company's. An unknown name throws, which makes a misspelt row fail the test
// instead of dereferencing null.
const Campo& campo(const QString& nome) {
    const Campo* c = campoPorNome(ParametrosEmpresa::camposDefinir(), nome);
    if (!c)
        c = campoPorNome(camposEstacao(), nome);
    if (!c)
        throw std::runtime_error("no field " + nome.toStdString());
    return *c;
}

// One row of the table: the field's name, the text as typed, and the value expected back from
// valorDoCampo.
struct Aceito {
    const char* campo;
    QString digitado;
    QVariant guardado;
};

// Pins how typed text becomes the stored value. Choices change to their stored spelling ("e" gives
// "E", "cal" gives "CAL") and numbers lose leading zeros ("006" gives 6), while a label port keeps
// its case ("prn" stays "prn"). A mismatch is reported with its row, and the rest still run.
TEST(ValoresDosCampos, AceitosComOValorGuardado) {
    // The frame strings are doubly escaped: "\\x02" in the source is the four typed characters
    // \x02, expected back as the single character with code 2. Likewise \r\n typed as four
    // characters is stored as two. The row of twenty digits is the longest frame text taken; the
    // refusals below have one of twenty-one. A parity may be typed without its accent, so "impar"
    // gives "ÍMPAR".
    const QList<Aceito> casos{
        {"utiliza_seq_escala_abate", QStringLiteral("1"), QVariant(qint64(1))},
        {"exibir_quadro_ponto1", QStringLiteral("0"), QVariant(qint64(0))},
        {"metodo_identifica_animal_abate", QStringLiteral("e"), QVariant(QStringLiteral("E"))},
        {"ponto_leitura_cracha_rastreab", QStringLiteral("2"), QVariant(qint64(2))},
        {"ponto_desclass_cronologia", QStringLiteral("cal"), QVariant(QStringLiteral("CAL"))},
        {"tolerancia_mes", QStringLiteral("006"), QVariant(qint64(6))},
        {"id_layout_etiqueta_couro", QStringLiteral("1234567890"), QVariant(qint64(1234567890))},
        {"motivo_desclassifica_canaleta", QStringLiteral("CANALETA 7"),
         QVariant(QStringLiteral("CANALETA 7"))},
        {"tipo_sequencia_abate", QStringLiteral("e"), QVariant(QStringLiteral("E"))},
        {"codigo_pais_empresa", QStringLiteral("5860"), QVariant(qint64(5860))},
        // The hide label's port, in every form the label printer takes.
        {"porta_impressao_ponto1_couro", QStringLiteral("TSPRN"), QVariant(QStringLiteral("TSPRN"))},
        {"porta_impressao_ponto1_couro", QStringLiteral("prn"), QVariant(QStringLiteral("prn"))},
        {"porta_impressao_ponto1_couro", QStringLiteral("LPT2"), QVariant(QStringLiteral("LPT2"))},
        {"porta_impressao_ponto1_couro", QStringLiteral("COM1"), QVariant(QStringLiteral("COM1"))},
        {"porta_impressao_ponto1_couro", QStringLiteral("/dev/usb/lp0"),
         QVariant(QStringLiteral("/dev/usb/lp0"))},
        {"porta_impressao_ponto1_couro", QStringLiteral("/var/spool/couro.prn"),
         QVariant(QStringLiteral("/var/spool/couro.prn"))},
        {"porta_impressao_ponto1_couro", QStringLiteral("tcp://10.1.2.3:6101"),
         QVariant(QStringLiteral("tcp://10.1.2.3:6101"))},
        {"porta_impressao_ponto1_couro", QStringLiteral("Zebra_Couro"),
         QVariant(QStringLiteral("Zebra_Couro"))},
        // Readers.
        {"tipo_leitor", QStringLiteral("s"), QVariant(QStringLiteral("S"))},
        {"porta_leitor", QStringLiteral("/dev/ttyUSB0"), QVariant(QStringLiteral("/dev/ttyUSB0"))},
        {"porta_leitor", QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"),
         QVariant(QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"))},
        {"porta_leitor_2", QStringLiteral("com3"), QVariant(QStringLiteral("COM3"))},
        {"bits_segundos_leitor", QStringLiteral("9600"), QVariant(qint64(9600))},
        {"bits_segundos_leitor_2", QStringLiteral("38400"), QVariant(qint64(38400))},
        {"bits_dados_leitor", QStringLiteral("7"), QVariant(qint64(7))},
        {"bits_parada_leitor", QStringLiteral("1.5"), QVariant(1.5)},
        {"paridade_leitor", QStringLiteral("impar"), QVariant(QStringLiteral("ÍMPAR"))},
        {"paridade_leitor_2", QStringLiteral("Espaço"), QVariant(QStringLiteral("ESPAÇO"))},
        {"controle_fluxo_leitor", QStringLiteral("hardware"), QVariant(QStringLiteral("HARDWARE"))},
        // A word by its initial, stored as the word the station reads.
        {"paridade_leitor", QStringLiteral("N"), QVariant(QStringLiteral("NENHUM"))},
        {"paridade_leitor", QStringLiteral("i"), QVariant(QStringLiteral("ÍMPAR"))},
        {"controle_fluxo_leitor_2", QStringLiteral("S"), QVariant(QStringLiteral("SOFTWARE"))},
        {"string_inicio_leitor", QStringLiteral("\\x02"), QVariant(QStringLiteral("\x02"))},
        {"string_fim_leitor", QStringLiteral("\\r\\n"), QVariant(QStringLiteral("\r\n"))},
        {"string_fim_leitor_2", QStringLiteral("FIM\\\\"), QVariant(QStringLiteral("FIM\\"))},
        {"string_inicio_leitor_2", QString::fromUtf16(u"é"), QVariant(QString::fromUtf16(u"é"))},
        {"string_fim_leitor", QStringLiteral("12345678901234567890"),
         QVariant(QStringLiteral("12345678901234567890"))},
        {"resolucao_impressora_zebra", QStringLiteral("2"), QVariant(QStringLiteral("2"))},
        {"terminal_sem_porta_serial", QStringLiteral("1"), QVariant(qint64(1))},
    };
    for (const Aceito& c : casos) {
        // The field names in the rows are plain ASCII, so fromLatin1 keeps them unchanged.
        const QVariant v = valorDoCampo(campo(QString::fromLatin1(c.campo)), c.digitado);
        EXPECT_EQ(v, c.guardado) << c.campo << "=" << s(c.digitado) << " gave " << s(v.toString());
    }
    // Empty is no value, typed for its column.
    EXPECT_TRUE(valorDoCampo(campo(QStringLiteral("porta_leitor")), QString()).isNull());
    // The type is compared on its own because isNull() would also hold for a null of another type.
    EXPECT_EQ(valorDoCampo(campo(QStringLiteral("tolerancia_mes")), QString()).metaType(),
              QMetaType::fromType<qint64>());
}

// A refusal has no expected value; the test looks only at the two parts that the message of each
// row must have.
struct Recusado {
    const char* campo;
    QString digitado;
};

// Each row must throw ErroValor. Another exception type is not caught here and fails the test as a
// whole.
TEST(ValoresDosCampos, RecusadosNomeandoOCampoEOQueAceita) {
    // Many rows sit next to an accepted one and mark the limit between them. The initial "N" is a
    // parity but "NE" is not, and "C" does not stand for "CAL". COM3 is taken by porta_leitor_2,
    // while porta_leitor refuses COM5. "é" is a frame character but "€", which Latin-1 does not
    // have, is not. The frame text that starts with \r\n is still 22 characters long once its
    // escapes are decoded. An empty value, null for porta_leitor, is refused for
    // cadastrar_gta_lote_abate.
    const QList<Recusado> casos{
        {"utiliza_seq_escala_abate", QStringLiteral("2")},
        {"utiliza_seq_escala_abate", QStringLiteral("sim")},
        {"ponto_leitura_cracha_rastreab", QStringLiteral("3")},
        {"metodo_identifica_animal_abate", QStringLiteral("X")},
        {"tolerancia_mes", QStringLiteral("1000")},
        {"tolerancia_mes", QStringLiteral("-1")},
        {"tolerancia_mes", QStringLiteral("1.5")},
        {"motivo_desclassifica_canaleta", QStringLiteral("123456789012345678901")},
        {"motivo_desclassifica_canaleta", QStringLiteral("A\tB")},
        {"cadastrar_gta_lote_abate", QString()},
        {"porta_impressao_ponto1_couro", QStringLiteral("tsprn")},
        {"porta_impressao_ponto1_couro", QStringLiteral("tcp://zebra:porta")},
        {"porta_impressao_ponto1_couro", QStringLiteral("tcp://zebra/fila")},
        {"porta_impressao_ponto1_couro", QStringLiteral("fila com espaço")},
        {"porta_impressao_ponto1_couro", QStringLiteral("\\\\servidor\\zebra")},
        {"porta_impressao_ponto1_couro", QStringLiteral("/var/spool/../../etc/passwd")},
        {"porta_leitor", QStringLiteral("ttyUSB0")},
        {"porta_leitor", QStringLiteral("/dev/")},
        {"porta_leitor", QStringLiteral("/dev/../etc/shadow")},
        {"porta_leitor", QStringLiteral("/home/op/leitor")},
        {"porta_leitor", QStringLiteral("COM5")},
        {"porta_leitor_2", QStringLiteral("/dev/tty S0")},
        {"bits_segundos_leitor", QStringLiteral("115200")},
        {"bits_dados_leitor", QStringLiteral("9")},
        {"bits_parada_leitor", QStringLiteral("3")},
        {"paridade_leitor", QStringLiteral("X")},
        {"paridade_leitor", QStringLiteral("NE")},
        {"ponto_desclass_cronologia", QStringLiteral("C")},
        {"controle_fluxo_leitor_2", QStringLiteral("XONXOFF")},
        {"string_fim_leitor", QStringLiteral("123456789012345678901")},
        {"string_fim_leitor", QStringLiteral("\\r\\n12345678901234567890")},
        {"string_inicio_leitor", QStringLiteral("\\x00")},
        {"string_inicio_leitor", QStringLiteral("\\x2")},
        {"string_inicio_leitor", QStringLiteral("\\q")},
        {"string_inicio_leitor", QStringLiteral("fim\\")},
        {"string_inicio_leitor_2", QString::fromUtf16(u"€")},
        {"tipo_leitor_2", QStringLiteral("L")},
        {"resolucao_impressora_zebra", QStringLiteral("203")},
    };
    for (const Recusado& c : casos) {
        try {
            valorDoCampo(campo(QString::fromLatin1(c.campo)), c.digitado);
            // Reached only when nothing was thrown. ADD_FAILURE records the row and goes on; FAIL
            // would return and leave the later rows untried.
            ADD_FAILURE() << c.campo << "=" << s(c.digitado) << " was taken";
        } catch (const ErroValor& e) {
            // For tolerancia_mes the message has to begin with "campo tolerancia_mes: ", so
            // someone who sets several fields at once can tell which one was refused.
            EXPECT_TRUE(
                e.mensagem().startsWith(QStringLiteral("campo %1: ").arg(QString::fromLatin1(c.campo))))
                << s(e.mensagem());
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("aceita: "))) << s(e.mensagem());
        }
    }
}

// Decoding and encoding must be exact inverses. In \x02AB\x03 the letters after the first escape
// are hexadecimal digits too, so the text comes back only if an escape takes exactly two digits:
// it decodes to four characters, code 2, A, B and code 3.
TEST(ValoresDosCampos, TextoDeMolduraVoltaComoFoiEscrito) {
    const Campo& fim = campo(QStringLiteral("string_fim_leitor"));
    for (const QString& escrito :
         {QStringLiteral("\\r\\n"), QStringLiteral("\\x02AB\\x03"), QStringLiteral("a\\\\b\\t")})
        EXPECT_EQ(textoDoValor(fim, valorDoCampo(fim, escrito)), escrito) << s(escrito);
    // A null value is shown as a word in parentheses, so it can be seen in a listing.
    EXPECT_EQ(textoDoValor(fim, QVariant()), QStringLiteral("(vazio)"));
}

// The refused lists are, in order, an argument without an equals sign, one without a name, an
// unknown field, and the same field given twice. The two names of the last list differ only in
// case, so repetition has to be judged by the field found and not by the text typed.
TEST(ValoresDosCampos, AtribuicoesMalFormadasOuRepetidas) {
    const QList<QStringList> casos{
        {QStringLiteral("semigual")},
        {QStringLiteral("=1")},
        {QStringLiteral("campo_que_nao_ha=1")},
        {QStringLiteral("tipo_leitor=S"), QStringLiteral("TIPO_LEITOR=L")},
    };
    for (const QStringList& argumentos : casos)
        EXPECT_THROW(interpretarAtribuicoes(camposEstacao(), argumentos), ErroValor)
            << s(argumentos.join(u' '));
    // Names are taken without regard to case and keep the station's spelling.
    const QList<Atribuicao> a =
        interpretarAtribuicoes(camposEstacao(), {QStringLiteral("PORTA_LEITOR=/dev/ttyS1")});
    // ASSERT stops the test here, because a[0] below must not be read from an empty list.
    ASSERT_EQ(a.size(), 1);
    // The field's own name is compared: PORTA_LEITOR as typed leads to the entry spelt
    // porta_leitor.
    EXPECT_EQ(a[0].campo->nome, QStringLiteral("porta_leitor"));
}

// A station name is put in upper case; an empty one, one with a blank or a tab, and one of 61
// characters are refused.
TEST(NomesDoAdmin, EstacaoEmMaiusculasComoAEstacaoCalcula) {
    EXPECT_EQ(nomeEstacao(QStringLiteral("balanca-01")), QStringLiteral("BALANCA-01"));
    for (const QString& ruim :
         {QString(), QStringLiteral("COM ESPACO"), QStringLiteral("A\tB"), QString(61, u'X')})
        EXPECT_THROW(nomeEstacao(ruim), ErroValor) << s(ruim);
    // The code is a whole number from 1 to 99999: 0 and 100000 fall just outside, 99999 is the
    // last one taken, and "1a" must not be read as 1.
    EXPECT_THROW(codigoEmpresa(QStringLiteral("0")), ErroValor);
    EXPECT_THROW(codigoEmpresa(QStringLiteral("100000")), ErroValor);
    EXPECT_THROW(codigoEmpresa(QStringLiteral("1a")), ErroValor);
    EXPECT_EQ(codigoEmpresa(QStringLiteral("99999")), 99999);
}

} // namespace
