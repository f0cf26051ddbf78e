/*
 * Loads the demo's label layouts from their SQL script, adds one slaughter registration and checks
 * what is printed from them into files. Two passes cover four layouts: 1 and 2 as ZPL, 3 and 4 as
 * field-based text, the odd ones for identification and the even ones for the hide. The script has
 * to run before the emission, and the registration handed to it has to agree with the inserted
 * row. Failures reach the test through the screen object, which keeps their text.
 */
#include "framework/dialogos_roteirizados.h"
#include "labels/etiquetas_animal.h"
#include "tests/labels/apoio_etiquetas.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

// A screen without a window that answers with fixed values. Both date methods have to name the
// same day, 9 March 2026, which is also the day of the inserted registration.
class TelaDemo : public TelaEtiquetas {
public:
    QWidget* janela() override { return nullptr; }
    QDate dataAbate() const override { return QDate(2026, 3, 9); }
    QString dataAbateTexto() const override { return QStringLiteral("09/03/2026"); }
    QString sequenciaSegundaVia() const override { return QString(); }
    void encerrarSegundaVia() override {}
    // Keeps the last failure only. The line break between the two texts makes falha non-empty even
    // if both are empty.
    void mostrarFalhaImpressao(const QString& m, const QString& t) override { falha = m + u'\n' + t; }
    QString falha;
};

class EtiquetasDemo : public TesteEtiquetas {};

} // namespace

// The demo's layouts print a registration as the demo shift writes it.
TEST_F(EtiquetasDemo, LayoutsDaDemonstracaoImprimem) {
    // The literals are joined when compiling, so KORIM_SOURCE_DIR has to be defined as a string
    // literal.
    QFile arquivo(QStringLiteral(KORIM_SOURCE_DIR "/sql/demo/30_etiquetas_demo.sql"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    banco.admin(QString::fromUtf8(arquivo.readAll()));
    // Purchase order 1, lot 10 and registration 500 refer to one another, so they go in from
    // parent to child. Their values come back on the labels: lot 31, sequence 42, sex M, class EX.
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
                       "imprimir_etiqueta_couro) VALUES (1, 1, 1);"
                       "INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, "
                       "data) VALUES (10, 1, 31, '2026-03-09');"
                       "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "cracha, numero_brinco, "
                       "id_lote_abate, sequencia_abate, sexo, resultado_classificacao) "
                       "VALUES (500, '2026-03-09', 1, 'A-0042', '105000123456789', 10, 42, 'M', 'EX')"));

    DialogosRoteirizados dialogos;
    TelaDemo tela;
    EtiquetasAnimal etiquetas(*db, dialogos, tela);
    // Id, badge and sequence repeat those of the row inserted above.
    const RegistroEtiqueta registro{500.0, QStringLiteral("A-0042"), 42, 1};
    // Layout 1 prints identificacao1.prn and, as layout + 1, couro2.prn; layout 3 prints
    // identificacao3.prn and couro4.prn.
    for (int layout : {1, 3}) {
        ParametrosEtiquetas p;
        p.defaultCompany = 1;
        p.idLayoutEtqIdentificaAbate = layout;
        p.layout_etiqueta_ativo = 1;
        // True in the first pass only; the hide label takes the same value further down.
        p.novo_layout = layout == 1;
        p.portaImpressora = porta(QStringLiteral("identificacao%1.prn").arg(layout));
        p.layout_etiqueta_couro = layout + 1;
        p.layout_etiqueta_couro_ativo = 1;
        p.novo_layout_etiqueta_couro = p.novo_layout;
        p.portaImpressoraCouro = porta(QStringLiteral("couro%1.prn").arg(layout + 1));
        p.imprimir_etiqueta_couro_p1 = 1;
        ReimpressaoEtiquetas flags;
        etiquetas.EmitirEtiquetaIdentificacao(p, registro, flags);
        etiquetas.EmitirEtiquetaCouro(p, registro, flags);
    }
    // Checked before the files, so that a print failure shows its own message ahead of the missing
    // text.
    EXPECT_TRUE(tela.falha.isEmpty()) << tela.falha.toStdString();

    const QString zpl = QString::fromUtf8(ler(porta(QStringLiteral("identificacao1.prn"))));
    // The last text joins the date and the sequence filled to six digits: 20260309 and 000042.
    for (const char* trecho : {"^FDSEQ 42^FS", "^FDEX M^FS", "^FDLote 31 - Abate 09/03/2026^FS",
                               "^FDBrinco 105000123456789^FS", "^FDCrachá A-0042^FS", "^FD20260309000042^FS"})
        EXPECT_TRUE(zpl.contains(QString::fromUtf8(trecho))) << trecho << "\n" << zpl.toStdString();
    EXPECT_FALSE(zpl.contains(QStringLiteral("<<")));
    EXPECT_TRUE(zpl.endsWith(QStringLiteral("^XZ\r\n")));

    const QString couro = QString::fromUtf8(ler(porta(QStringLiteral("couro2.prn"))));
    EXPECT_TRUE(couro.contains(QStringLiteral("^FDCOURO - SEQ 42^FS"))) << couro.toStdString();
    EXPECT_TRUE(couro.contains(QStringLiteral("^FDLote 31 - 09/03/2026 - 105000123456789^FS")))
        << couro.toStdString();

    // Field-based labels are compared byte by byte, spaces included: the sequence has four digits
    // here and \xC1 is the single ANSI byte of Á, where the ZPL files above are read as UTF-8.
    EXPECT_EQ(ler(porta(QStringLiteral("identificacao3.prn"))),
              QByteArray("SEQ.: 0042 CLASSE: EX\r\nBRINCO: 105000123456789\r\nCRACH\xC1: A-0042\r\n"
                         "LOTE: 31    ABATE: 09/03/2026\r\n"));
    EXPECT_EQ(ler(porta(QStringLiteral("couro4.prn"))),
              QByteArray("COURO  SEQ. 0042\r\n31    09/03/2026 105000123456789\r\n"));
}
