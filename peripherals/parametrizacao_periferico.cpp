/*
 * Reads one workstation's peripheral settings from the database into a TParametrizacaoPeriferico.
 * CarregarParametrosPeriferico binds station and company to the statement, moves to the first row
 * and copies its columns through Linha, which turns nulls into empty text or zero and passes
 * parity and flow words to the two text converters. Nothing here catches a database failure, so it
 * reaches the caller.
 */
#include "peripherals/parametrizacao_periferico.h"

#include "module/consulta.h"
#include "module/global_library.h"
#include "module/nulavel.h"

namespace korim {

// The match is on the whole word, without trimming: "ímpar" becomes "ÍMPAR" and gives ppImpar,
// while "IMPAR" without the accent or "PAR " with a blank reaches the last return and gives
// ppEspaco.
TParidadePeriferico paridadeDoTexto(const QString& palavra) {
    const QString p = palavra.toUpper();
    if (p == QStringLiteral("NENHUM"))
        return TParidadePeriferico::ppNenhum;
    if (p == QStringLiteral("PAR"))
        return TParidadePeriferico::ppPar;
    if (p == QStringLiteral("ÍMPAR"))
        return TParidadePeriferico::ppImpar;
    if (p == QStringLiteral("MARCA"))
        return TParidadePeriferico::ppMarca;
    return TParidadePeriferico::ppEspaco;
}

// Works like paridadeDoTexto, but the fallback is the neutral value: an empty or unknown word
// switches flow control off.
TControleFluxo controleFluxoDoTexto(const QString& palavra) {
    const QString f = palavra.toUpper();
    if (f == QStringLiteral("HARDWARE"))
        return TControleFluxo::cfHardware;
    if (f == QStringLiteral("SOFTWARE"))
        return TControleFluxo::cfSoftware;
    return TControleFluxo::cfNenhum;
}

namespace sql {
// The two placeholders must keep the names CarregarParametrosPeriferico binds. Since p.* fetches
// the whole row and the loader picks columns by name, a new field needs a line in the loader but
// no change here.
QString parametrosPeriferico() {
    return QStringLiteral("select /*RotinasBalanca*/ p.*\n"
                          "  from korim_pcp.parametro_balanca p\n"
                          " where p.estacao = :nomeEstacao\n"
                          "   and p.codigo_empresa = :codigoEmpresa");
}
} // namespace sql

namespace {

// Column readers with the conversions a null gets: empty text, zero.
class Linha {
public:
    // Keeps a reference to the query, not a copy of the row: the query must outlive this object
    // and already stand on a row when a reader is called.
    explicit Linha(const Consulta& q) : q_(q) {}
    QString texto(const char* coluna) const { return comoTexto(v(coluna)); }
    QString maiusculo(const char* coluna) const { return texto(coluna).toUpper(); }
    // Empty text stays empty, and longer text loses the rest: "ST" gives "S".
    QString primeiroCaracter(const char* coluna) const { return texto(coluna).left(1); }
    qint32 inteiro(const char* coluna) const { return static_cast<qint32>(comoInteiro(v(coluna))); }
    double real(const char* coluna) const { return comoDouble(v(coluna)); }
    // Exactly 1 counts as true; a null (read as 0) and any other number are false.
    bool um(const char* coluna) const { return inteiro(coluna) == 1; }
    // A null parity reads as empty text and so ends as ppEspaco, not as the record's default
    // ppNenhum.
    TParidadePeriferico paridade(const char* coluna) const { return paridadeDoTexto(texto(coluna)); }
    TControleFluxo fluxo(const char* coluna) const { return controleFluxoDoTexto(texto(coluna)); }

private:
    QVariant v(const char* coluna) const { return q_.valor(QString::fromLatin1(coluna)); }
    const Consulta& q_;
};

} // namespace

TParametrizacaoPeriferico CarregarParametrosPeriferico(TGlobal_Library& db, qint32 codigoEmpresa,
                                                       const QString& nomeEstacao) {
    TParametrizacaoPeriferico r;
    Consulta q(db.DBXConnection());
    q.preparar(sql::parametrosPeriferico());
    q.vincular(QStringLiteral("nomeEstacao"), nomeEstacao);
    q.vincular(QStringLiteral("codigoEmpresa"), codigoEmpresa);
    q.executar();
    // Without a row the caller gets the untouched record: Parametrizado false, no parity, and both
    // stabilisation fields at their default of 1.
    if (!q.proximo())
        return r;

    const Linha l(q);
    // Set only once a row is there, so callers can tell a configured station from plain defaults.
    r.Parametrizado = true;

    r.ArmazenaBuffer = l.um("ARMAZENA_BUFFER");
    r.Balanca = l.maiusculo("BALANCA");
    r.PortaComunicacao = l.maiusculo("PORTA");
    r.TempoEspera = l.inteiro("SLEEP");
    r.CaracterEstab = l.primeiroCaracter("CARACTER_ESTAB");
    r.CaracterOsc = l.primeiroCaracter("CARACTER_ZERADA");
    r.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    // A null column overwrites the default of 1 with 0, so an existing row with nulls differs from
    // a missing row.
    r.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoString = l.inteiro("TAMANHO_STRING");
    r.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    r.CaracterInicio = l.inteiro("INICIO_STRING");
    r.CaracterFim = l.inteiro("FIM_STRING");
    r.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    r.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    r.VariacaoVerificacaoPeso = l.inteiro("VARIACAO_VERIFICACAO_PESO");
    r.BitsSegundos = l.inteiro("BITS_SEGUNDOS");
    r.BitsDados = l.inteiro("BITS_DADOS");
    r.BitsParada = l.real("BITS_PARADA");
    r.Paridade = l.paridade("PARIDADE");
    r.ControleFluxo = l.fluxo("CONTROLE_FLUXO");

    // The upper-casing also hits device paths: /dev/ttyUSB0 is kept as /DEV/TTYUSB0. That is why a
    // port name has to go through localizarPorta before QSerialPort gets it.
    r.PortaComunicacaoLeitor = l.maiusculo("PORTA_LEITOR");
    // Kept in its own case; usaLeitor1Serial compares with exactly "S", so a stored "s" does not
    // select the serial reader.
    r.TipoLeitor = l.texto("TIPO_LEITOR");
    r.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    r.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = l.inteiro("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = l.inteiro("BITS_DADOS_LEITOR");
    // Read as a real number because 1.5 is a valid value that an integer would lose.
    r.BitsParadaLeitor = l.real("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    r.ControleFluxoLeitor = l.fluxo("CONTROLE_FLUXO_LEITOR");
    r.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    // usaLeitor2Serial needs exactly 1 here as well as type "S"; a null gives 0 and leaves the
    // second reader off.
    r.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = l.maiusculo("PORTA_LEITOR_2");
    r.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = l.inteiro("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = l.inteiro("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = l.real("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    r.ControleFluxoLeitor2 = l.fluxo("CONTROLE_FLUXO_LEITOR_2");
    // This column shortens ENVIAR to ENV, so its name does not follow from reader 1's column plus
    // "_2".
    r.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    r.PortaComunicacaoLeitorPH = l.maiusculo("PORTA_LEITOR_PH");
    r.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = l.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = l.inteiro("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = l.real("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    r.ControleFluxoLeitorPH = l.fluxo("CONTROLE_FLUXO_LEITOR_PH");
    r.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");

    r.UsaSpoolImpressaoEtiqueta = l.um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    r.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    r.terminalDIF = l.inteiro("TERMINAL_DIF");
    return r;
}

} // namespace korim
