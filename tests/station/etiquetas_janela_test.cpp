// The labels of the station window: printer ports, last label, second copy, graphics upload.
#include "framework/bipe.h"
#include "labels/tabela_marcavel.h"
#include "labels/tf_impressao_grf7.h"
#include "labels/tf_impressora.h"
#include "labels/tf_impressora_couro.h"
#include "labels/tf_selecionar_etiqueta.h"
#include "module/dialeto.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "peripherals/leitores_estacao.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/station/janela_estacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

using Pedido = DialogosRoteirizados::Pedido;
using Tipo = DialogosRoteirizados::Tipo;

// Drives a real station window and checks what its label buttons print. The fixture seeds a
// database with two registrations, opens the window and points both label printers at files in a
// temporary folder, so a printed label is read back as bytes. Dialogs are answered by scripts
// queued in `dialogos` before the click that opens them, because the click returns after the
// dialog has closed. The tests then compare the files, the messages, the panel and the reprint
// flags in `janela->reimpressao`. A test that prints more than once has to remove the old file
// itself.
const QString naoEncontrada = QStringLiteral("Etiqueta não encontrada");

class EtiquetasJanela : public JanelaEstacao {
protected:
    // Lives as long as the fixture object, so each test starts with no label files; loops inside
    // one test share it.
    QTemporaryDir pasta;

    QString porta(const QString& nome) const { return pasta.filePath(nome); }
    // An unopenable file gives "<ausente>" instead of an empty array, which keeps "nothing was
    // printed" apart from "an empty label was printed". The file is opened without text
    // translation, so the "\r\n" that ends a label stays visible to the comparisons.
    static QByteArray ler(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    QByteArray identificacao() const { return ler(porta(QStringLiteral("identificacao.prn"))); }
    QByteArray couro() const { return ler(porta(QStringLiteral("couro.prn"))); }

    // A station that identifies animals by label and prints hide labels (unless told otherwise), the
    // automatic lot 10 of an order with hide labels, two registrations (sequences 1 and 2, ear tags
    // B1 and B2), template layouts 1 and 2 and file ports for both labels; `balanca` sets columns of
    // the station's peripheral row (the readers).
    void prepara(const QString& atribuicoes = QString(), const QString& balanca = QString()) {
        // The markers in a template carry the column aliases of its query: for sequence 2 with tag
        // B2, "ID <<SEQ>> <<BRINCO>>" becomes "ID 2 B2".
        banco.admin(QStringLiteral(
            "INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, novo_layout, "
            "ativo) "
            "VALUES (1, 'Identificação', 'SELECT R.SEQUENCIA_ABATE SEQ, R.NUMERO_BRINCO BRINCO "
            "FROM KORIM_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', "
            "'ID <<SEQ>> <<BRINCO>>', 1, 1), "
            "(2, 'Couro', 'SELECT R.SEQUENCIA_ABATE SEQ, R.NUMERO_BRINCO BRINCO "
            "FROM KORIM_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', "
            "'COURO <<SEQ>> <<BRINCO>>', 1, 1)"));
        banco.admin(QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, "
                                   "resolucao_impressora_zebra) VALUES (%1, 1, '1')")
                        .arg(literalSql(NomeEstacao())));
        // The UPDATE has no WHERE because the row inserted just above is the one it is meant for;
        // the reader columns must be set before the window opens its port.
        if (!balanca.isEmpty())
            banco.admin(QStringLiteral("UPDATE korim_pcp.parametro_balanca SET %1").arg(balanca));
        // These defaults come first and `atribuicoes` is applied over them, so a test can pass
        // "imprimir_etiqueta_couro_p1 = 0" and keep the rest.
        parametros(QStringLiteral("utiliza_seq_escala_abate = 1, metodo_identifica_animal_abate = 'E', "
                                  "ponto_leitura_cracha_rastreab = 1, id_layout_etq_identifica_abate = 1, "
                                  "imprimir_etiqueta_couro_p1 = 1, id_layout_etiqueta_couro = 2, "
                                  "porta_impressao_ponto1_couro = %1")
                       .arg(literalSql(porta(QStringLiteral("couro.prn")))));
        if (!atribuicoes.isEmpty())
            banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET %1 WHERE codigo_empresa = 1")
                            .arg(atribuicoes));
        criaDia();
        banco.admin(QStringLiteral("UPDATE korim_pec.ordem_compra_gado SET imprimir_etiqueta_couro = 1"));
        registra(10, 1);
        registra(10, 2);
        // Opening comes after all the rows are written, since the station reads its parameters
        // when it is shown. The port assignment that follows needs the window's flow, so it can't
        // move up.
        abre();
        // The identification port is not a database setting: the printer dialog chooses it.
        janela->fluxo().Parametros.portaImpressora = porta(QStringLiteral("identificacao.prn"));
    }

    // The reprint choice: the boxes as given, then "&OK".
    void escolhe(bool identificacao, bool comCouro) {
        // The two booleans are captured by value because the script runs later, when `escolhe` has
        // already returned. The cast to a reference throws if some other dialog turns up. The
        // choice is carried by the boxes and the click on `btnOk`; the tests expect it to hold
        // although the script returns Rejected.
        dialogos.responderExecutar([identificacao, comCouro](QDialog& d) {
            auto& escolha = dynamic_cast<TF_PontoControleRastreabilidade1SelecionarEtiqueta&>(d);
            escolha.chkEtiquetaIdentificacao->setChecked(identificacao);
            escolha.chkEtiquetaCouro->setChecked(comCouro);
            escolha.btnOk->click();
            return QDialog::Rejected;
        });
    }

    // The window active again after a dialog (the offscreen platform does not give it back by itself).
    void reativa() {
        janela->activateWindow();
        // A failed ASSERT in a helper leaves just the helper: the test is marked as failed but
        // goes on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    QList<Pedido> dialogosExecutados() const { return dialogos.pedidos(Tipo::executar); }
    // Both printing and a failed print are expected to end with these four flags down; one left up
    // would carry this reprint's choice into the next label.
    void esperaFlagsLimpas() const {
        EXPECT_FALSE(janela->reimpressao.ultimaEtiqueta);
        EXPECT_FALSE(janela->reimpressao.segundaVia);
        EXPECT_FALSE(janela->reimpressao.vReimprimirEtiquetaIdentificacao);
        EXPECT_FALSE(janela->reimpressao.vReimprimirEtiquetaCouro);
    }
    int registros() const {
        return banco.adminValor(QStringLiteral("SELECT count(*) FROM korim_pec.registro_abate")).toInt();
    }
    // Counts on the connection of `db`, unlike `registros`, which asks through `banco`. A failed
    // query gives -1, so it can't pass for the empty list that a test expects as 0.
    int linhasLista(int chave) const {
        QSqlQuery q(db->DBXConnection());
        q.exec(QStringLiteral("SELECT count(*) FROM korim.clausula_in WHERE chave = %1").arg(chave));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(EtiquetasJanela, UltimaEtiquetaDasDuasEtiquetasEscolhidas) {
    prepara();
    // Confirms that the hide label setting reached the current record before the choice dialog is
    // relied on.
    ASSERT_EQ(janela->fluxo().RegistroAbate.ImprimirEtiquetaCouro, 1);
    escolhe(true, true);
    janela->B_UltimaEtiqueta->click();

    ASSERT_EQ(dialogosExecutados().size(), 1);
    EXPECT_EQ(dialogosExecutados().at(0).classe,
              QStringLiteral("korim::TF_PontoControleRastreabilidade1SelecionarEtiqueta"));
    EXPECT_EQ(dialogosExecutados().at(0).titulo, QStringLiteral("Selecionar a Etiqueta para Reimpressão"));
    // `prepara` registers sequence 1 and then 2, so the last label is the one of sequence 2 and
    // tag B2.
    EXPECT_EQ(identificacao(), QByteArray("ID 2 B2\r\n"));
    EXPECT_EQ(couro(), QByteArray("COURO 2 B2\r\n"));
    esperaFlagsLimpas();
    // Zero means that no dialog appeared without a script waiting for it.
    EXPECT_EQ(dialogos.semRoteiro(), 0);
    EXPECT_TRUE(dialogos.textosMostrados().isEmpty()) << dialogos.textosMostrados().join(u'|').toStdString();
}

// Leaving the choice through `B_Sair` does not cancel the reprint: the identification label still
// comes out, the hide label does not.
TEST_F(EtiquetasJanela, UltimaEtiquetaComEscolhaFechadaPorSairReimprimeAIdentificacao) {
    prepara();
    dialogos.responderExecutar([](QDialog& d) {
        dynamic_cast<TF_PontoControleRastreabilidade1SelecionarEtiqueta&>(d).B_Sair->click();
        return QDialog::Rejected;
    });
    janela->B_UltimaEtiqueta->click();
    EXPECT_EQ(identificacao(), QByteArray("ID 2 B2\r\n"));
    EXPECT_EQ(couro(), QByteArray("<ausente>"));
    esperaFlagsLimpas();
}

TEST_F(EtiquetasJanela, UltimaEtiquetaSemEtiquetaCouroNaEstacao) {
    struct Caso {
        QString metodo;
        QByteArray identificacao;
    };
    // Without hide labels there is no choice; the identification label needs the label method.
    for (const Caso& c : {Caso{QStringLiteral("E"), QByteArray("ID 2 B2\r\n")},
                          Caso{QStringLiteral("C"), QByteArray("<ausente>")}}) {
        SCOPED_TRACE(c.metodo.toStdString());
        // The window is closed before the rows beneath it are emptied, and `prepara` opens a new
        // one for the second method.
        fecha();
        dialogos.limpar();
        // `prepara` inserts layouts 1 and 2 and the station's row again, so the ones from the
        // previous pass must go first. CASCADE also empties the tables that reference those named.
        banco.admin(QStringLiteral(
            "TRUNCATE korim_ven.layout_exp, korim_pcp.parametro_balanca, korim_pec.parametros, "
            "korim_pec.ordem_compra_gado, korim_pec.destino_abate CASCADE"));
        // Without this, the label printed for method "E" would still be there when method "C"
        // expects "<ausente>". On the first pass there is nothing to remove and the call merely
        // returns false.
        QFile::remove(porta(QStringLiteral("identificacao.prn")));
        prepara(QStringLiteral("imprimir_etiqueta_couro_p1 = 0, metodo_identifica_animal_abate = '%1'")
                    .arg(c.metodo));
        janela->B_UltimaEtiqueta->click();
        EXPECT_TRUE(dialogosExecutados().isEmpty());
        EXPECT_EQ(identificacao(), c.identificacao) << dialogos.textosMostrados().join(u'|').toStdString();
        EXPECT_EQ(couro(), QByteArray("<ausente>"));
    }
}

TEST_F(EtiquetasJanela, UltimaEtiquetaComPortaQueNaoAbreNaoExcluiORegistro) {
    prepara();
    // The folder "sem-pasta" is never created, so opening a file inside it fails; this stands for
    // a printer port that can't be opened.
    janela->fluxo().Parametros.portaImpressora = porta(QStringLiteral("sem-pasta/identificacao.prn"));
    escolhe(true, false);
    janela->B_UltimaEtiqueta->click();

    // Just the beginning is compared, because the text goes on with details of the label
    // concerned.
    EXPECT_TRUE(mensagem().startsWith(QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: ")))
        << mensagem().toStdString();
    EXPECT_EQ(corMensagem(), cor::mensagemVermelha());
    EXPECT_TRUE(janela->lblMensagemTecnica->text().startsWith(
        QStringLiteral("Mensagem Técnica: Problemas ao abrir a porta ")))
        << janela->lblMensagemTecnica->text().toStdString();
    EXPECT_EQ(janela->lblMensagemTecnica->font().pointSize(), 9);
    // The button ends with the error shown by the window; a reprint never deletes a registration.
    ASSERT_EQ(dialogos.pedidos(Tipo::mensagem).size(), 1);
    EXPECT_EQ(dialogos.pedidos(Tipo::mensagem).at(0).tipoMensagem, TipoMensagem::erro);
    EXPECT_EQ(registros(), 2);
    // The flags must come down after a failed print too, not just after a label that came out.
    esperaFlagsLimpas();
}

// The second copy takes two steps: the choice dialog runs inside the click, then the panel asks
// for a sequence and Enter prints it.
TEST_F(EtiquetasJanela, SegundaViaDasDuasEtiquetas) {
    prepara();
    escolhe(true, true);
    janela->SpeedButton2->click();
    ASSERT_TRUE(janela->PanelSequenciaAbate->isVisible());
    // Asks the window, not the application, for its focus widget: the window is not yet active
    // after the dialog, but it already knows which child will have the focus. The cast gives both
    // sides of the comparison the same pointer type.
    EXPECT_EQ(janela->focusWidget(), static_cast<QWidget*>(janela->edtSequenciaAbate));
    reativa();
    EXPECT_EQ(janela->edtSequenciaAbate->palette().color(QPalette::Text), cor::textoCampo());

    // Sequence 1 is not the last one registered, so "ID 1 B1" proves that the typed number was
    // used and not the last label.
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(identificacao(), QByteArray("ID 1 B1\r\n"));
    EXPECT_EQ(couro(), QByteArray("COURO 1 B1\r\n"));
    EXPECT_FALSE(janela->PanelSequenciaAbate->isVisible());
    EXPECT_TRUE(janela->edtSequenciaAbate->text().isEmpty());
    esperaFlagsLimpas();
    EXPECT_TRUE(dialogos.textosMostrados().isEmpty()) << dialogos.textosMostrados().join(u'|').toStdString();
}

TEST_F(EtiquetasJanela, SegundaViaDaEtiquetaCouroSozinha) {
    prepara();
    escolhe(false, true);
    janela->SpeedButton2->click();
    reativa();
    digita(QStringLiteral("2"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(identificacao(), QByteArray("<ausente>"));
    EXPECT_EQ(couro(), QByteArray("COURO 2 B2\r\n"));
    EXPECT_FALSE(janela->PanelSequenciaAbate->isVisible());
    esperaFlagsLimpas();
}

// Sequence 99 has no registration and is reported; 0 closes the panel without a message. Neither
// prints.
TEST_F(EtiquetasJanela, SegundaViaDeSequenciaInexistenteOuZero) {
    struct Caso {
        QString sequencia;
        QStringList mensagens;
    };
    for (const Caso& c : {Caso{QStringLiteral("99"), {naoEncontrada}}, Caso{QStringLiteral("0"), {}}}) {
        SCOPED_TRACE(c.sequencia.toStdString());
        dialogos.limpar();
        // The window is prepared once and kept for the second case, which therefore also shows
        // that the panel opens again after a sequence that was not found.
        if (!janela)
            prepara();
        escolhe(true, false);
        janela->SpeedButton2->click();
        ASSERT_TRUE(janela->PanelSequenciaAbate->isVisible());
        reativa();
        digita(c.sequencia);
        tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.textosMostrados(), c.mensagens);
        EXPECT_FALSE(janela->PanelSequenciaAbate->isVisible());
        EXPECT_TRUE(janela->edtSequenciaAbate->text().isEmpty());
        EXPECT_EQ(identificacao(), QByteArray("<ausente>"));
        EXPECT_EQ(couro(), QByteArray("<ausente>"));
    }
}

TEST_F(EtiquetasJanela, SequenciaDaSegundaViaSoAceitaAlgarismos) {
    struct Caso {
        QString digitado;
        QString campo; // what the field holds before Enter
        int bipes;
        QStringList mensagens;
        QByteArray identificacao;
    };
    // Each refused character beeps once: "a1b" leaves "1" after two beeps. "12,5" beeps for the
    // comma and leaves "125", which is not found since just sequences 1 and 2 exist.
    const Caso casos[] = {
        {QStringLiteral("a1b"), QStringLiteral("1"), 2, {}, QByteArray("ID 1 B1\r\n")},
        {QStringLiteral("2,"), QStringLiteral("2"), 1, {}, QByteArray("ID 2 B2\r\n")},
        // A decimal part is no part of a sequence: its separator is refused and the digits run on.
        {QStringLiteral("12,5"), QStringLiteral("125"), 1, {naoEncontrada}, QByteArray("<ausente>")},
    };
    prepara();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        dialogos.limpar();
        // The second case prints a label and the third expects none, so the file must not survive
        // from one case to the next.
        QFile::remove(porta(QStringLiteral("identificacao.prn")));
        escolhe(true, false);
        janela->SpeedButton2->click();
        ASSERT_TRUE(janela->PanelSequenciaAbate->isVisible());
        reativa();
        // Created after the panel is open, so it counts the beeps of the typing and not earlier
        // ones.
        ContadorBipes bipes;
        digita(c.digitado);
        EXPECT_EQ(janela->edtSequenciaAbate->text(), c.campo);
        EXPECT_EQ(bipes.total(), c.bipes);
        tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.textosMostrados(), c.mensagens);
        EXPECT_EQ(identificacao(), c.identificacao);
        EXPECT_FALSE(janela->PanelSequenciaAbate->isVisible());
        EXPECT_TRUE(janela->edtSequenciaAbate->text().isEmpty());
    }
}

// Using the second copy while the station waits for an ear tag must leave that wait intact: same
// state, same focus, and the next read from the serial reader goes to the tag field and not to the
// badge field.
TEST_F(EtiquetasJanela, SegundaViaDevolveAEstacaoAoBrinco) {
    ParPseudoTerminal leitor;
    ASSERT_TRUE(leitor.pronto()) << "socat could not link pseudo-terminals";
    // The badge is read here, so the badge field takes the focus whenever it is offered it.
    prepara(QString(),
            QStringLiteral("tipo_leitor = 'S', porta_leitor = %1, string_inicio_leitor = chr(2), "
                           "string_fim_leitor = chr(13), bits_segundos_leitor = 9600, "
                           "bits_dados_leitor = 8, bits_parada_leitor = 1, paridade_leitor = 'NENHUM', "
                           "controle_fluxo_leitor = 'NENHUM'")
                .arg(literalSql(leitor.leitor())));
    // If the port were closed, the tag written below would never arrive and the failure would look
    // like a focus problem.
    ASSERT_TRUE(janela->leitores().ComPort().aberta());

    struct Caso {
        QString sequencia;
        QByteArray brinco;
    };
    // A copy printed, and a sequence of 0 that only closes the panel.
    const Caso casos[] = {{QStringLiteral("1"), QByteArray("105350012345678")},
                          {QStringLiteral("0"), QByteArray("105350087654321")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sequencia.toStdString());
        janela->fluxo().executaEstado(atalho::novoAnimal);
        ASSERT_EQ(estado(), atalho::brinco);
        ASSERT_EQ(janela->edtCracha->text(), QStringLiteral("?"));
        // Remembered before the dialog and the panel take the focus, to check afterwards that it
        // returns to the very same widget.
        QWidget* const foco = QApplication::focusWidget();

        escolhe(true, true);
        janela->SpeedButton2->click();
        ASSERT_TRUE(janela->PanelSequenciaAbate->isVisible());
        reativa();
        digita(c.sequencia);
        tecla(Qt::Key_Return);
        ASSERT_FALSE(janela->PanelSequenciaAbate->isVisible());

        EXPECT_EQ(estado(), atalho::brinco);
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_EQ(janela->edtCracha->text(), QStringLiteral("?"));

        const QString brinco = QString::fromLatin1(c.brinco);
        // Framed as the reader parameters above say: character 2 opens the read and character 13
        // closes it.
        leitor.escrever("\x02" + c.brinco + "\r");
        // The wait ends when the tag shows up in either field, so a read that lands in the badge
        // field fails at once on the comparison below instead of running into the time limit.
        const auto lido = [&] {
            return janela->edtBrinco->text() == brinco || janela->edtCracha->text() == brinco;
        };
        ASSERT_TRUE(esperarAte(lido, 5000));
        EXPECT_EQ(janela->edtBrinco->text(), brinco);
        EXPECT_TRUE(janela->fluxo().operacaoTela.leuBrinco);
        // The tag has no document in this database, yet the read counts as accepted: `leuBrinco`
        // is true alongside this message.
        EXPECT_EQ(mensagem(), QStringLiteral("D.I.A. Não Localizado!"));
        EXPECT_EQ(janela->edtCracha->text(), QStringLiteral("?"));
    }
}

// With method "C" the choice is still offered and stored, but the panel that asks for the sequence
// does not open, so nothing is printed.
TEST_F(EtiquetasJanela, SegundaViaSemMetodoEtiquetaNaoMostraOPainel) {
    prepara(QStringLiteral("metodo_identifica_animal_abate = 'C'"));
    escolhe(true, true);
    janela->SpeedButton2->click();
    EXPECT_FALSE(janela->PanelSequenciaAbate->isVisible());
    // The choice stays until a label clears it.
    EXPECT_TRUE(janela->reimpressao.vReimprimirEtiquetaIdentificacao);
    EXPECT_TRUE(janela->reimpressao.vReimprimirEtiquetaCouro);
}

TEST_F(EtiquetasJanela, PortaDaEtiquetaIdentificacao) {
    // Without hide labels the printer button opens the dialog with a single port; with them it
    // opens the one with two, tested further down.
    prepara(QStringLiteral("imprimir_etiqueta_couro_p1 = 0"));
    struct Caso {
        QString atual;
        int indiceMostrado;
        QString escolha; // empty: the combo box as it opened
        bool ok;
        QString resultado;
    };
    const Caso casos[] = {
        {QStringLiteral("TSPRN"), 1, QStringLiteral("LPT2"), true, QStringLiteral("LPT2")},
        {QStringLiteral("LPT2"), 3, QString(), false, QStringLiteral("LPT2")},
        // A port the list lacks shows no entry, and OK leaves the port empty.
        {QStringLiteral("/tmp/etiqueta.prn"), -1, QString(), true, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.atual.toStdString());
        janela->fluxo().Parametros.portaImpressora = c.atual;
        // A combo box without a selection reports -1, which the third case expects; starting at -2
        // keeps a script that never ran from passing as that case.
        int indice = -2;
        dialogos.responderExecutar([&indice, c](QDialog& d) {
            auto& dialogo = dynamic_cast<TF_Impressora&>(d);
            // Read before the script picks another entry, so it is the index the dialog opened
            // with.
            indice = dialogo.cbPortaImpressao->currentIndex();
            if (!c.escolha.isEmpty())
                dialogo.cbPortaImpressao->setCurrentText(c.escolha);
            (c.ok ? static_cast<QAbstractButton*>(dialogo.btnOk) : dialogo.B_Sair)->click();
            return QDialog::Rejected;
        });
        janela->B_Impressora->click();
        EXPECT_EQ(indice, c.indiceMostrado);
        EXPECT_EQ(janela->fluxo().Parametros.portaImpressora, c.resultado);
    }
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}

TEST_F(EtiquetasJanela, PortasDasDuasEtiquetas) {
    prepara();
    // Replaces the file ports set by `prepara` with entries the lists have, since a port that is
    // missing from the list would show as no selection.
    janela->fluxo().Parametros.portaImpressora = QStringLiteral("LPT1");
    janela->fluxo().Parametros.portaImpressoraCouro = QStringLiteral("COM3");
    QString mostradas;
    dialogos.responderExecutar([&mostradas](QDialog& d) {
        auto& dialogo = dynamic_cast<TF_ImpressoraCouro&>(d);
        // Joining both texts checks in one comparison that each port sits in its own box: swapped
        // boxes would give "COM3|LPT1".
        mostradas =
            dialogo.cbPortaImpressao->currentText() + u'|' + dialogo.cbPortaImpressaoEtqCouro->currentText();
        dialogo.cbPortaImpressao->setCurrentText(QStringLiteral("TSPRN"));
        dialogo.cbPortaImpressaoEtqCouro->setCurrentText(QStringLiteral("LPT3"));
        dialogo.btnOk->click();
        return QDialog::Rejected;
    });
    janela->B_Impressora->click();
    EXPECT_EQ(mostradas, QStringLiteral("LPT1|COM3"));
    EXPECT_EQ(janela->fluxo().Parametros.portaImpressora, QStringLiteral("TSPRN"));
    EXPECT_EQ(janela->fluxo().Parametros.portaImpressoraCouro, QStringLiteral("LPT3"));
}

// Layout 1, the identification layout, is linked to package 2, and layout 2 to package 3. A single
// mark and a single layout are expected, so the hide label's package is not proposed.
TEST_F(EtiquetasJanela, CarregarGRFPropoeOsPacotesDoLayoutDeIdentificacao) {
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pcp.pacote_grf (id_pacote_grf, descricao) VALUES (1, 'Logos'), (2, 'Selos'), (3, "
        "'SIF');"
        "INSERT INTO korim_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) "
        "  VALUES (1, 2, 'SELO.GRF', '~DGR:SELO.GRF,2,1,FF');"));
    prepara();
    // Comes after `prepara` because that is what creates layouts 1 and 2, to which these rows
    // refer.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (1, 2), (2, 3)"));
    ASSERT_TRUE(janela->B_CarregarGRF->isVisible());

    QList<int> marcadas;
    int layouts = 0;
    int lista99 = -1;
    dialogos.responderExecutar([&](QDialog& d) {
        auto& dialogo = dynamic_cast<TF_ImpressaoGRF7&>(d);
        marcadas = dialogo.Q_Grf->marcadas();
        layouts = dialogo.Q_Layout->linhas();
        // Counted while the dialog is open: key 99 has one row at this moment and none once the
        // click has returned.
        lista99 = linhasLista(99);
        dialogo.B_Sair->click();
        return QDialog::Rejected;
    });
    janela->B_CarregarGRF->click();
    EXPECT_EQ(marcadas, QList<int>{1});
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(lista99, 1);
    EXPECT_EQ(linhasLista(99), 0);
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}

TEST_F(EtiquetasJanela, GraficosInacessiveisEscondemCarregarGRF) {
    // Must precede `prepara`, as the button's visibility is already settled when the window has
    // opened. The other label buttons don't depend on this table, which the check on
    // `B_UltimaEtiqueta` confirms for one of them.
    banco.admin(QStringLiteral("REVOKE SELECT ON korim_ven.layout_exp_grf FROM korim_user"));
    prepara();
    EXPECT_FALSE(janela->B_CarregarGRF->isVisible());
    EXPECT_TRUE(janela->B_UltimaEtiqueta->isVisible());
}

} // namespace
