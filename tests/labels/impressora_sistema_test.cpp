// The current printer and named queues: raw jobs on a private print scheduler whose queue keeps the
// bytes it receives.
#include "framework/dialogos_roteirizados.h"
#include "labels/canal_impressora.h"
#include "labels/etiqueta_zpl.h"
#include "labels/layout_campos.h"
#include "labels/porta_impressao.h"
#include "labels/sql_grf.h"
#include "labels/tabela_marcavel.h"
#include "labels/tf_impressao_grf7_enviar.h"
#include "labels/tf_impressora.h"
#include "labels/tf_porta_impressao7.h"
#include "module/consulta.h"
#include "module/global_library.h"
#include "module/utilitarios_banco.h"
#include "tests/labels/apoio_etiquetas.h"
#include "tests/labels/fila_cups.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

// The text holds ç, which Windows-1252 has, U+0151, which it lacks, and an inner line break. Only
// the refusal cases send it, so its bytes are never compared with what a queue received.
const QString zpl = QStringLiteral("^XA^FO20,20^FDAçougue 7 \u0151^FS\n^XZ");

// A Qt message handler is a plain function pointer and cannot carry state, so the messages it
// catches go to this file-level list. The refusal test empties it before each case.
QStringList logRegistrado;
void guardarLog(QtMsgType, const QMessageLogContext&, const QString& texto) {
    logRegistrado << texto;
}

// Each failure of the queue comes back as the channel's message, with its cause beside it.
ErroImpressora falhaDeEnvio(const QString& texto, const QString& porta) {
    try {
        EnviarTextoImpressora(texto, porta);
    } catch (const ErroImpressora& e) {
        return e;
    }
    // A send that goes through gives a marker message instead of an exception, so the caller's
    // comparison fails and shows "<enviado>" as the message it got.
    return ErroImpressora(QStringLiteral("<enviado>"), QString());
}

QStringList itens(const QComboBox* combo) {
    QStringList r;
    for (int i = 0; i < combo->count(); ++i)
        r << combo->itemText(i);
    return r;
}

// One private queue serves the whole suite, because it is created and deleted in the suite-level
// steps, while the database side of TesteEtiquetas is set up for each test. Tests therefore share
// the queue's state and rely on SetUp and TearDown to reset it.
class EtiquetasFilaCups : public TesteEtiquetas {
protected:
    static void SetUpTestSuite() { fila = new FilaCupsPrivada(); }
    static void TearDownTestSuite() {
        delete fila;
        fila = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a scheduler that did
        // not start is reported with its cause rather than as a wrong list of bytes.
        ASSERT_TRUE(fila->problema().isEmpty()) << fila->problema().toStdString();
        TesteEtiquetas::SetUp();
        fila->limpar();
    }
    void TearDown() override {
        // The queue outlives the test. Without this, a test that stopped the queue or took away
        // the default printer would pass that state on to the next one.
        fila->restaurar();
        TesteEtiquetas::TearDown();
    }
    static FilaCupsPrivada* fila;
};
FilaCupsPrivada* EtiquetasFilaCups::fila = nullptr;

// Listing ports needs a queue but no database, so this suite does without TesteEtiquetas. It has
// its own static queue and no SetUp, which leaves the check of problema() to the test itself.
class PortasFilaCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fila = new FilaCupsPrivada(); }
    static void TearDownTestSuite() {
        delete fila;
        fila = nullptr;
    }
    static FilaCupsPrivada* fila;
};
FilaCupsPrivada* PortasFilaCups::fila = nullptr;

} // namespace

TEST_F(EtiquetasFilaCups, CadaEnvioChegaAFilaComOsBytesDaEtiqueta) {
    // The current printer is the default queue and gets its text in Windows-1252, a character the code
    // page lacks as "?"; a queue is also named by itself, whatever the case, and "PRN" of earlier
    // set-ups is the default queue too: those keep the label's UTF-8.
    const QString texto = QStringLiteral("^XA^FDAção Fêmea \u20AC \u0151^FS^XZ");
    struct Caso {
        QString porta;
        QByteArray bytes;
    };
    // In the first row ç, ã, ê and the euro sign become the single bytes E7, E3, EA and 80, and
    // U+0151 becomes "?". The text has no line end of its own: sending adds the CR LF seen in each
    // row.
    const Caso casos[] = {
        {QStringLiteral("TSPRN"), QByteArray("^XA^FDA\xE7\xE3o F\xEAmea \x80 ?^FS^XZ\r\n")},
        {FilaCupsPrivada::fila, texto.toUtf8() + "\r\n"},
        {QStringLiteral("etiquetas"), texto.toUtf8() + "\r\n"},
        {QStringLiteral("PRN"), texto.toUtf8() + "\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.toStdString());
        // recebido() joins the jobs that came since the last limpar(), as the three-row layout
        // below shows, so each case must start from an empty queue.
        fila->limpar();
        EnviarTextoImpressora(texto, c.porta);
        EXPECT_EQ(fila->recebido(), c.bytes);
    }

    // A channel opened in UTF-8 on the current printer writes Windows-1252 all the same.
    fila->limpar();
    {
        // escrever() adds no line end and escreverLinha() adds one, so the two calls make a single
        // line. The channel is closed before the queue is read.
        CanalImpressora canal(QStringLiteral("TSPRN"), DestinoPorta::ImpressoraDoSistema, Codificacao::Utf8);
        canal.abrir();
        canal.escrever(QStringLiteral("Peça "));
        canal.escreverLinha(QStringLiteral("Nº 7"));
        canal.fechar();
    }
    // The literal is split because a hex escape takes in all hex digits that follow: "\xE7a" would
    // be read as the one number E7A.
    EXPECT_EQ(fila->recebido(), QByteArray("Pe\xE7"
                                           "a N\xBA 7\r\n"));

    // A template layout of three rows: one job each, in row order.
    layoutZpl(1, QStringLiteral("select n as seq from generate_series(1, 3) n order by n"),
              QStringLiteral("^XA^FDSEQ-<<SEQ>>^FS^XZ"));
    fila->limpar();
    // The command is empty: the rows come from the statement stored with layout 1. The field-based
    // print further down is handed its statement instead.
    ImprimirEtiquetaZPL(*db, ComandoEtiqueta{}, QStringLiteral("TSPRN"), 1);
    EXPECT_EQ(fila->recebido(),
              QByteArray("^XA^FDSEQ-1^FS^XZ\r\n^XA^FDSEQ-2^FS^XZ\r\n^XA^FDSEQ-3^FS^XZ\r\n"));

    // A field-based layout: all its lines in one job, in the ANSI code page.
    const QString sql = QStringLiteral("select n as seq from generate_series(1, 2) n order by n");
    // "PEÇA" is padded to 6 and the sequence to 2, which gives "PEÇA  1 ". The blank at the end of
    // the line is cut before it is written.
    layoutCampos(2, sql,
                 {{{QStringLiteral("C"), QStringLiteral("PEÇA"), 6},
                   {QStringLiteral("V"), QStringLiteral("SEQ"), 2, QStringLiteral("0")}},
                  {{QStringLiteral("C"), QStringLiteral("FIM"), 3}}});
    fila->limpar();
    ImprimirLayoutCampos(*db, ComandoEtiqueta{sql, {}}, QStringLiteral("TSPRN"), 2);
    EXPECT_EQ(fila->recebido(), QByteArray("PE\xC7"
                                           "A  1\r\nFIM\r\nPE\xC7"
                                           "A  2\r\nFIM\r\n"));
}

TEST_F(EtiquetasFilaCups, GraficosEmPrnVaoInteirosEmOrdem) {
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pcp.pacote_grf (id_pacote_grf, descricao) VALUES (1, 'Logos');"
        "INSERT INTO korim_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES "
        "  (1, 1, 'LOGO.GRF', '~DGR:LOGO.GRF,00004,001,FF00FF00'), (2, 1, 'SELO.GRF', "
        "'~DGR:SELO.GRF,00002,001,0F0F');"));
    // The list is emptied before package id 1 goes in, and both steps come before the files are
    // queried. Both seeded graphics belong to that package.
    LimpaClausulaIn(*db, 1);
    InsereClausulaIn(*db, 1, QVariant(1.0));
    TabelaMarcavel itensGrf({{QStringLiteral("SELECIONADO"), QString(), true}});
    Consulta arquivos(db->DBXConnection());
    arquivos.executar(sql::arquivosGrf());
    itensGrf.carregar(arquivos);
    DialogosRoteirizados dialogos;
    TF_ImpressaoGRF7_Enviar envio(*db, dialogos, itensGrf);
    envio.sPorta = QStringLiteral("PRN");
    envio.btnConfirmar->click();
    EXPECT_EQ(envio.Memo1->toPlainText(),
              QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!\nSUCESSO: Arquivo SELO.GRF OK!"));
    // The graphics follow each other with nothing between them: unlike a label line, a file is
    // sent as stored, with no CR LF added.
    EXPECT_EQ(fila->recebido(), QByteArray("~DGR:LOGO.GRF,00004,001,FF00FF00~DGR:SELO.GRF,00002,001,0F0F"));
}

TEST_F(EtiquetasFilaCups, FilaQueNaoImprimeRecusaComACausa) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QString porta;
        QString causa;
    };
    const Caso casos[] = {
        {"fila parada", [] { fila->administrar(QStringLiteral("cupsdisable"), {FilaCupsPrivada::fila}); },
         QStringLiteral("TSPRN"), QStringLiteral("A fila Etiquetas está parada")},
        {"fila recusando trabalhos",
         [] { fila->administrar(QStringLiteral("cupsreject"), {FilaCupsPrivada::fila}); },
         QStringLiteral("TSPRN"), QStringLiteral("A fila Etiquetas não está aceitando trabalhos")},
        {"sem impressora padrão", [] { fila->semPadrao(); }, QStringLiteral("TSPRN"),
         QStringLiteral("Nenhuma impressora padrão definida")},
        {"fila que não existe", [] {}, QStringLiteral("Zebra"),
         QStringLiteral(
             "A porta \"Zebra\" não é uma fila de impressão, um dispositivo, um endereço tcp:// nem um "
             "caminho absoluto")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a working queue, or the stopped queue of the first case would
        // still be there in the second and hide the cause expected from it.
        fila->restaurar();
        c.preparar();
        logRegistrado.clear();
        // The handler is in place only during the send, so messages from preparing the queue are
        // not counted. It is put back before the checks, because a failing ASSERT leaves the test
        // at once.
        const QtMessageHandler anterior = qInstallMessageHandler(guardarLog);
        const ErroImpressora erro = falhaDeEnvio(zpl, c.porta);
        qInstallMessageHandler(anterior);

        EXPECT_EQ(erro.mensagem(), QStringLiteral("Problemas ao abrir a porta ") + c.porta +
                                       QStringLiteral(" da impressora !"));
        EXPECT_TRUE(erro.causa().startsWith(c.causa)) << erro.causa().toStdString();
        // One failed send logs exactly one message. This has to be a fatal check, since at(0) on
        // an empty list is not allowed.
        ASSERT_EQ(logRegistrado.size(), 1);
        EXPECT_TRUE(logRegistrado.at(0).contains(c.causa)) << logRegistrado.at(0).toStdString();
        EXPECT_TRUE(fila->recebido().isEmpty());
    }
}

TEST_F(PortasFilaCups, ListasDePortasTrazemAsFilasDaEstacao) {
    ASSERT_TRUE(fila->problema().isEmpty()) << fila->problema().toStdString();
    EXPECT_TRUE(portasImpressaoDaEstacao().contains(FilaCupsPrivada::fila));

    // The names settings may hold come first, as always; the workstation's ports follow.
    DialogosRoteirizados dialogos;
    TF_Impressora impressora(dialogos);
    preencherPortas(impressora.cbPortaImpressao, FilaCupsPrivada::fila);
    const QStringList oferecidas = itens(impressora.cbPortaImpressao);
    // The first 8 entries must equal portasImpressao(), so a name added to that list means
    // changing the 8 here and in the next check. Looking from position 8 on proves the queue was
    // found among the workstation's ports.
    EXPECT_EQ(oferecidas.mid(0, 8), portasImpressao());
    EXPECT_TRUE(oferecidas.mid(8).contains(FilaCupsPrivada::fila));
    EXPECT_EQ(impressora.cbPortaImpressao->currentText(), FilaCupsPrivada::fila);

    TF_PortaImpressao7 graficos(dialogos);
    // In this form the search skips ten entries, not eight, before it looks for the queue.
    EXPECT_TRUE(itens(graficos.ComboBox1).mid(10).contains(FilaCupsPrivada::fila));
}
