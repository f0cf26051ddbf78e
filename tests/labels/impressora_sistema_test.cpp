#include "framework/dialogos_roteirizados.h"
#include "labels/canal_impressora.h"
#include "labels/etiqueta_zpl.h"
#include "labels/layout_campos.h"
#include "labels/sql_grf.h"
#include "labels/tabela_marcavel.h"
#include "labels/tf_impressao_grf7_enviar.h"
#include "module/consulta.h"
#include "module/global_library.h"
#include "module/utilitarios_banco.h"
#include "tests/labels/apoio_etiquetas.h"
#include "tests/labels/impressora_pdf.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

class EtiquetasImpressoraSistema : public TesteEtiquetas {
protected:
    static void SetUpTestSuite() { impressora = new ImpressoraPdf(); }
    static void TearDownTestSuite() {
        delete impressora;
        impressora = nullptr;
    }
    static ImpressoraPdf* impressora;
};
ImpressoraPdf* EtiquetasImpressoraSistema::impressora = nullptr;

} // namespace

// One test, so that one process owns the scheduler while documents are printed and read back.
TEST_F(EtiquetasImpressoraSistema, UmDocumentoPorEnvioNaImpressoraAtual) {
    ASSERT_TRUE(impressora->problema().isEmpty()) << impressora->problema().toStdString();

    // One label: one document holding its text as plain lines, in the ANSI code page.
    QList<int> antes = ImpressoraPdf::trabalhosConcluidos();
    EnviarTextoImpressora(QStringLiteral("^XA^FO20,20^FDAçougue 7 \u0151^FS\n^XZ"), QStringLiteral("TSPRN"));
    QList<int> novos = ImpressoraPdf::esperarNovosTrabalhos(antes, 1);
    ASSERT_EQ(novos.size(), 1);
    QString texto = ImpressoraPdf::textoDoTrabalho(novos.first());
    EXPECT_TRUE(texto.contains(QStringLiteral("^XA^FO20,20^FDAçougue 7 ?^FS"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\n^XZ"))) << texto.toStdString();

    // A template layout of three rows: three documents, in row order.
    layoutZpl(1, QStringLiteral("select n as seq from generate_series(1, 3) n order by n"),
              QStringLiteral("^XA^FDSEQ-<<SEQ>>^FS^XZ"));
    antes = ImpressoraPdf::trabalhosConcluidos();
    ImprimirEtiquetaZPL(*db, ComandoEtiqueta{}, QStringLiteral("TSPRN"), 1);
    novos = ImpressoraPdf::esperarNovosTrabalhos(antes, 3);
    ASSERT_EQ(novos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        texto = ImpressoraPdf::textoDoTrabalho(novos.at(i));
        EXPECT_TRUE(texto.contains(QStringLiteral("^XA^FDSEQ-%1^FS^XZ").arg(i + 1))) << texto.toStdString();
    }

    // A field-based layout: all its lines in one document.
    const QString sql = QStringLiteral("select n as seq from generate_series(1, 2) n order by n");
    layoutCampos(2, sql,
                 {{{QStringLiteral("C"), QStringLiteral("LINHA"), 6},
                   {QStringLiteral("V"), QStringLiteral("SEQ"), 2, QStringLiteral("0")}},
                  {{QStringLiteral("C"), QStringLiteral("FIM"), 3}}});
    antes = ImpressoraPdf::trabalhosConcluidos();
    ImprimirLayoutCampos(*db, ComandoEtiqueta{sql, {}}, QStringLiteral("TSPRN"), 2);
    novos = ImpressoraPdf::esperarNovosTrabalhos(antes, 1);
    ASSERT_EQ(novos.size(), 1);
    texto = ImpressoraPdf::textoDoTrabalho(novos.first());
    const QStringList linhas = texto.split(u'\n', Qt::SkipEmptyParts);
    QStringList esperadas = {QStringLiteral("LINHA 1"), QStringLiteral("FIM"), QStringLiteral("LINHA 2"),
                             QStringLiteral("FIM")};
    QStringList achadas;
    for (const QString& l : linhas)
        if (!l.trimmed().isEmpty() && !l.startsWith(u'\f'))
            achadas.append(l.trimmed());
    EXPECT_EQ(achadas, esperadas) << texto.toStdString();

    // Label graphics: for them "PRN" is the current printer too; the file goes as one document.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pcp.pacote_grf (id_pacote_grf, descricao) VALUES (1, 'Logos');"
        "INSERT INTO korim_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) "
        "  VALUES (1, 1, 'LOGO.GRF', '~DGR:LOGO.GRF,00004,001,FF00FF00');"));
    LimpaClausulaIn(*db, 1);
    InsereClausulaIn(*db, 1, QVariant(1.0));
    TabelaMarcavel itens({{QStringLiteral("SELECIONADO"), QString(), true}});
    Consulta arquivos(db->DBXConnection());
    arquivos.executar(sql::arquivosGrf());
    itens.carregar(arquivos);
    DialogosRoteirizados dialogos;
    TF_ImpressaoGRF7_Enviar envio(*db, dialogos, itens);
    envio.sPorta = QStringLiteral("PRN");
    antes = ImpressoraPdf::trabalhosConcluidos();
    envio.btnConfirmar->click();
    EXPECT_EQ(envio.Memo1->toPlainText(), QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!"));
    novos = ImpressoraPdf::esperarNovosTrabalhos(antes, 1);
    ASSERT_EQ(novos.size(), 1);
    texto = ImpressoraPdf::textoDoTrabalho(novos.first());
    EXPECT_TRUE(texto.contains(QStringLiteral("~DGR:LOGO.GRF,00004,001,FF00FF00"))) << texto.toStdString();
}
