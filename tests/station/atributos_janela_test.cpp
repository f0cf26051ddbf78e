// The animal's attributes and eligibility on a real station window: keys into the real fields and
// lookup boxes, coded reads, the lists behind the boxes, the anomaly rules, colours and classification.
#include "module/nulavel.h"
#include "station/caixa_marcavel.h"
#include "tests/station/janela_estacao.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

// Compared word for word with the window's message in the F9 case where the age is known but no
// ear tag has been read.
const QString lerBrincoAntes = QStringLiteral("É necessário LER O BRINCO antes !");

// Keeps the row order, so comparing the result with a list checks the sorting of the box as well
// as its contents.
QStringList itens(const QComboBox* caixa) {
    QStringList textos;
    for (int i = 0; i < caixa->count(); ++i)
        textos << caixa->itemText(i);
    return textos;
}

// Both palette roles must match: a widget with the red background but another text colour does not
// count as red. The colours are read from the palette, so painting done by other means would not
// be seen here.
bool vermelho(const QWidget* w) {
    return w->palette().color(QPalette::Window) == cor::mensagemVermelha() &&
           w->palette().color(QPalette::WindowText) == cor::mensagemBranca();
}

} // namespace

// Fixture over the station window. A test passes its extra parameters to abreComLote, marks the
// ear tag as read with brincoLido, then drives the window by keys or calls the flow directly and
// looks at the live record. A test that needs more rows before the window opens repeats the steps
// of abreComLote itself.
class AtributosJanela : public JanelaEstacao {
protected:
    // Lot 10 (destination "UE") taken from the schedule at show, with breeds, brackets, genera,
    // species, typifications, qualities, reasons, one truck stamp and one transit document.
    void abreComLote(const QString& atribuicoes = QString()) {
        // The extra assignments are joined with a comma, so callers pass them without a leading
        // one: "tolerancia_mes = 2" becomes "utiliza_seq_escala_abate = 1, tolerancia_mes = 2".
        parametros(QStringLiteral("utiliza_seq_escala_abate = 1") +
                   (atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        // The order matters: cadastros only updates destination 1, reception 1 and lot 10 and does
        // not insert them, so they must exist by then, and the window comes last because it loads
        // its lists and validations from these rows.
        criaDia();
        cadastros();
        abre();
        ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
        ASSERT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(10)));
    }

    void cadastros() {
        banco.admin(QStringLiteral(R"SQL(
INSERT INTO korim_pec.linha_abate VALUES (1, 'Linha padrão', 1), (2, 'Linha zebuínos', 0);
INSERT INTO korim_pec.raca VALUES (1, 1, 'ANGUS', NULL), (2, 2, 'NELORE', 2), (3, 3, 'NELORE MOCHO', 2),
  (4, 4, 'GIR', NULL), (5, 15, 'BRAHMAN', 2);
INSERT INTO korim_pec.idade VALUES (1, '1', 'Até 12 meses', 0, 12), (2, '2', '13 a 24 meses', 13, 24),
  (3, '3', '25 a 36 meses', 25, 36), (4, '4', '30 a 48 meses', 30, 48), (5, '5', 'Maior de 48 meses', 49, 999);
INSERT INTO korim_pec.genero VALUES (1, 'BOVINO'), (2, 'BUBALINO');
INSERT INTO korim_pec.genero_idade VALUES (2, 1), (2, 2);
INSERT INTO korim_pec.especie_gado VALUES (1, 'BOI', 'M', 1, 1), (2, 'VACA', 'F', 1, 1), (3, 'BUFALO', 'M', 1, 2),
  (4, 'NOVILHA', 'F', 1, 1), (5, 'TOURO INATIVO', 'M', 0, 1);
INSERT INTO korim_pec.item_ordem_compra_gado VALUES (1, 1, 1, 5), (2, 1, 2, 5), (3, 1, 3, 5), (4, 1, 5, 1);
INSERT INTO korim_pec.tipificacao_carcaca VALUES (1, 'MACHO JOVEM', 1), (2, 'DESCONTINUADA', 0), (3, 'FEMEA', 1);
INSERT INTO korim_pec.qualidade_carcaca VALUES (1, 'BOA'), (2, 'OTIMA');
INSERT INTO korim_pec.motivo_desclassificacao (id_motivo_desclassificacao, sigla, descricao, ativo, visib_calha) VALUES
  (1, 'B#D.I.A.', 'DIA não localizado', 1, 0), (2, 'S#D.I.A.', 'Sexo divergente', 1, 0),
  (3, 'I#D.I.A.', 'Idade divergente', 1, 0), (4, 'R#D.I.A.', 'Raça divergente', 1, 0),
  (5, 'S#RECEB', 'Sexo excede o recebido', 1, 0), (6, 'CRONO30', 'Cronologia 30 meses', 1, 0),
  (7, 'CONTUSAO', 'Contusão grave na carcaça', 1, 1), (8, 'FRATURA', 'Fratura', NULL, 1),
  (9, 'VELHO', 'Motivo antigo', 0, 1);
UPDATE korim_pec.destino_abate SET exigencia_cronologia = 1, mes_maximo_cronologia = 30,
  motivo_desclass_cronologia = 'CRONO30' WHERE id_destino_abate = 1;
INSERT INTO korim_pec.destino_abate_motivo VALUES (1, 1, 'B#D.I.A.', 1), (2, 1, 'S#D.I.A.', 1),
  (3, 1, 'I#D.I.A.', 1), (4, 1, 'R#D.I.A.', 1), (5, 1, 'S#RECEB', 1), (6, 1, 'CRONO30', 1);
INSERT INTO korim_pec.sigla_ident_rastreabilidade VALUES (1, 1, 'NR', 'NAO-RAST'), (2, 1, 'SB-EX', 'SEM-EX');
INSERT INTO korim_fro.equipamento VALUES ('CAM1', 'Caminhão 1', 'CARIMBO-01'), ('CAM2', 'Caminhão 2', 'CARIMBO-02');
UPDATE korim_pec.recebimento_gado SET equipamento_codigo = 'CAM1' WHERE id_recebimento_gado = 1;
UPDATE korim_pec.lote_abate_curral SET quantidade = 30 WHERE id_lote_abate = 10;
INSERT INTO korim_pec.gta (id_gta, numero_gta, id_recebimento_gado, faixa2_m, faixa2_f) VALUES (1, '123456', 1, 10, 10);
)SQL"));
    }

    // Registered animals of lot 10 of the given sex, numbered from `primeira`.
    void abatidos(int quantidade, const QString& sexo, int primeira = 1) {
        // The series runs from `primeira` to `primeira + quantidade - 1`: abatidos(9, "F") makes
        // sequences 1 to 9 with tags B1 to B9, and abatidos(1, "F", 10) then adds sequence 10
        // alone. A second call for the lot therefore passes a start beyond the rows already there.
        banco.admin(
            QStringLiteral(
                "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                "id_lote_abate, sequencia_abate, numero_brinco, sexo) "
                "SELECT nextval('korim_pec.sq_registro_abate'), CURRENT_DATE, 1, 10, s, 'B' || s, '%1' "
                "FROM generate_series(%2, %3) s")
                .arg(sexo)
                .arg(primeira)
                .arg(primeira + quantidade - 1));
    }

    // Sets just the flag that the flow asks for before it accepts attributes; no tag number is
    // stored, so a test that classifies by the number has to fill it in itself.
    void brincoLido() { janela->fluxo().operacaoTela.leuBrinco = true; }
    QWidget* foco() const { return QApplication::focusWidget(); }
    // Handed out by reference, so a test can plant values in the live record as well as read what
    // the flow stored there.
    TRegistroAbate& registro() { return janela->fluxo().RegistroAbate; }
    TAnomalia& anomalias() { return janela->fluxo().RegistroAbate.anomalias; }
};

// --- sex and age fields ---------------------------------------------------------------------------

TEST_F(AtributosJanela, CampoSexoPeloTeclado) {
    // Mode 2 is the automatic one: the rules are evaluated as a field is left by a key. Mode 1,
    // used further down, is the manual one, where the anomaly is flipped instead.
    abreComLote(QStringLiteral("modo_desclassificacao_rastreab = 2"));
    brincoLido();
    tecla(Qt::Key_F5); // no sex yet: F
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->edtSexo));
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("F"));
    EXPECT_TRUE(igual(registro().sexo.value, QVariant(QStringLiteral("F"))));
    tecla(Qt::Key_F5); // from inside the field: the sex is evaluated, then F becomes M
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("M"));
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->edtSexo));

    // A typed letter replaces the one shown and is turned into upper case: f over M gives F, not
    // MF.
    digita(QStringLiteral("f"));
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("F"));
    digita(QStringLiteral("m"));
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("M"));
    EXPECT_TRUE(igual(registro().sexo.value, QVariant(QStringLiteral("M"))));
    // Three keys, none of them accepted: a wrong letter, a digit and a space all leave the M of
    // the step before.
    digita(QStringLiteral("x1 "));
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("M"));
    EXPECT_EQ(janela->vCodigoBarraUSB, QString()); // the x went to the field, not to the reader buffer

    // Backspace clears the text; the sex stays until it is evaluated again.
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(janela->edtSexo->text(), QString());
    EXPECT_TRUE(igual(registro().sexo.value, QVariant(QStringLiteral("M"))));
    tecla(Qt::Key_F6); // leaving by a key evaluates it (automatic mode): the empty text
    EXPECT_EQ(comoTexto(registro().sexo.value), QString());
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->edtIdade));
}

TEST_F(AtributosJanela, CampoIdadePeloTeclado) {
    abreComLote();
    brincoLido();
    tecla(Qt::Key_F6);
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->edtIdade));
    // The letter is dropped and the digits on both sides of it stay, so 1a2 gives 12.
    digita(QStringLiteral("1a2"));
    EXPECT_EQ(janela->edtIdade->text(), QStringLiteral("12"));
    // Emptied first, or the 3 would join the 12 already in the field and name no bracket.
    janela->edtIdade->clear();
    digita(QStringLiteral("3"));
    tecla(Qt::Key_Return); // manual mode: Enter resolves the bracket and walks on
    // Held as a reference, so the later checks see what each new BuscaFaixaIdade call writes into
    // the record. The code is text as typed, while the id and the limits, 3 and 25 to 36 here,
    // come from the bracket's row.
    TIdade& idade = registro().idade;
    EXPECT_TRUE(igual(idade.codigoFaixa, QVariant(QStringLiteral("3"))));
    EXPECT_TRUE(igual(idade.idFaixa, QVariant(3)));
    EXPECT_TRUE(igual(idade.faixaInicial, QVariant(25)));
    EXPECT_TRUE(igual(idade.faixaFinal, QVariant(36)));
    EXPECT_EQ(estado(), atalho::enterCampo);
    EXPECT_NE(foco(), static_cast<QWidget*>(janela->edtIdade));

    // A code without bracket leaves the bracket null.
    janela->edtIdade->setText(QStringLiteral("9"));
    janela->fluxo().BuscaFaixaIdade();
    EXPECT_TRUE(igual(idade.codigoFaixa, QVariant(QStringLiteral("9"))));
    EXPECT_TRUE(ehNulo(idade.idFaixa));
    EXPECT_TRUE(ehNulo(idade.faixaInicial));
    // Without an accepted ear tag the bracket is not looked up.
    janela->fluxo().operacaoTela.leuBrinco = false;
    // Code 2 does exist (13 to 24 months), so the bracket is null here because of the unread ear
    // tag and not because of the code.
    janela->edtIdade->setText(QStringLiteral("2"));
    janela->fluxo().BuscaFaixaIdade();
    EXPECT_TRUE(ehNulo(idade.idFaixa));
}

// --- lookup boxes ---------------------------------------------------------------------------------

TEST_F(AtributosJanela, PesquisaDigitadaNaCaixaDeRaca) {
    abreComLote(QStringLiteral("modo_desclassificacao_rastreab = 2"));
    brincoLido();
    // Sorted by description, not by id or code: BRAHMAN, with id 5, comes second. The arrow key
    // further down relies on NELORE standing right above NELORE MOCHO.
    EXPECT_EQ(itens(janela->dblkRaca),
              (QStringList{QStringLiteral("ANGUS"), QStringLiteral("BRAHMAN"), QStringLiteral("GIR"),
                           QStringLiteral("NELORE"), QStringLiteral("NELORE MOCHO")}));
    tecla(Qt::Key_F7);
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->dblkRaca));
    EXPECT_EQ(janela->pesquisaRaca, QString());

    // Typed keys add up in pesquisaRaca and the box goes to the first item that starts with them.
    // NEL fits both NELORE and NELORE MOCHO, and the first in the list wins.
    digita(QStringLiteral("NEL"));
    EXPECT_EQ(janela->pesquisaRaca, QStringLiteral("NEL"));
    EXPECT_EQ(janela->dblkRaca->currentText(), QStringLiteral("NELORE"));
    // The search text is now NELORE M. The space is part of it, and this is what tells NELORE
    // MOCHO from NELORE.
    digita(QStringLiteral("ORE M"));
    EXPECT_EQ(janela->dblkRaca->currentText(), QStringLiteral("NELORE MOCHO"));
    digita(QStringLiteral("X")); // nothing starts with it: the box stays
    EXPECT_EQ(janela->pesquisaRaca, QStringLiteral("NELORE MX"));
    EXPECT_EQ(janela->dblkRaca->currentText(), QStringLiteral("NELORE MOCHO"));

    // An arrow starts the search afresh and moves the box as usual.
    tecla(Qt::Key_Up);
    EXPECT_EQ(janela->pesquisaRaca, QString());
    EXPECT_EQ(janela->dblkRaca->currentText(), QStringLiteral("NELORE"));
    // Works only because the arrow emptied the search: added to the earlier NELORE MX, these
    // letters would match nothing and the box would stay on NELORE.
    digita(QStringLiteral("br")); // lower-case keys search in upper case, ignoring case
    EXPECT_EQ(janela->pesquisaRaca, QStringLiteral("BR"));
    EXPECT_EQ(janela->dblkRaca->currentText(), QStringLiteral("BRAHMAN"));

    // Closing the list starts it afresh too.
    janela->dblkRaca->showPopup();
    janela->dblkRaca->hidePopup();
    EXPECT_EQ(janela->pesquisaRaca, QString());

    // Enter in automatic mode captures the breed with its anomaly rule and slaughter line.
    registro().DIA.Raca.idRaca = QVariant(2);
    tecla(Qt::Key_Return);
    EXPECT_TRUE(igual(registro().raca.idRaca, QVariant(5)));
    EXPECT_EQ(comoTexto(registro().raca.descricao), QStringLiteral("BRAHMAN"));
    EXPECT_TRUE(anomalias().raca.desclassificado);
    EXPECT_TRUE(igual(registro().idLinhaAbate, QVariant(2)));
    EXPECT_TRUE(vermelho(janela->pnlEdtRaca));
    EXPECT_EQ(estado(), atalho::enterCampo);
}

TEST_F(AtributosJanela, RacaNoModoManualSoNaSaida) {
    abreComLote(QStringLiteral("modo_desclassificacao_rastreab = 1"));
    brincoLido();
    tecla(Qt::Key_F7); // the entry capture flips the breed anomaly in manual mode
    const bool marcado = anomalias().raca.desclassificado;
    EXPECT_TRUE(marcado);
    registro().idLinhaAbate = QVariant(77);
    digita(QStringLiteral("GIR"));
    ASSERT_EQ(janela->dblkRaca->currentText(), QStringLiteral("GIR"));
    // Typing moves the box but leaves the record alone, so at this point the box says GIR and the
    // stored breed is still null.
    EXPECT_TRUE(ehNulo(registro().raca.idRaca));
    tecla(Qt::Key_Return); // stored only as the focus leaves: no anomaly rule, no slaughter line
    EXPECT_TRUE(igual(registro().raca.idRaca, QVariant(4)));
    EXPECT_EQ(comoTexto(registro().raca.descricao), QStringLiteral("GIR"));
    EXPECT_EQ(anomalias().raca.desclassificado, marcado);
    EXPECT_TRUE(igual(registro().idLinhaAbate, QVariant(77)));
    EXPECT_NE(foco(), static_cast<QWidget*>(janela->dblkRaca));
}

TEST_F(AtributosJanela, CarimboUnicoEscolhidoPorF10) {
    abreComLote(QStringLiteral("informar_veiculo_ponto1 = 1"));
    ASSERT_EQ(itens(janela->dblkCarimbo), QStringList{QStringLiteral("CARIMBO-01")});
    // A single stamp in the list is not taken by itself: the reception stays null until F10 is
    // pressed.
    EXPECT_TRUE(ehNulo(registro().id_recebimento_gado));
    brincoLido();
    // With one stamp in the list F10 both selects and stores it. With two, as below, it stores
    // nothing and waits for the operator to type one.
    tecla(Qt::Key_F10);
    EXPECT_EQ(janela->dblkCarimbo->currentText(), QStringLiteral("CARIMBO-01"));
    EXPECT_TRUE(igual(registro().id_recebimento_gado, QVariant(1)));
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->dblkCarimbo));
    EXPECT_FALSE(janela->keyPreview());

    // Two trucks: the operator picks one by typing its stamp.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, "
        "equipamento_codigo)"
        "  VALUES (2, 1, 1, 'CAM2'), (3, 1, 1, 'CAM2');"
        "INSERT INTO korim_pec.item_recebimento_gado VALUES (2, 2, 1, 4), (3, 3, 1, 4);"
        "INSERT INTO korim_pec.lote_abate_curral VALUES (3, 10, 2, 'C03', 4), (4, 10, 3, 'C04', 4);"));
    // Rows inserted after the window opened reach the box through this reload. Receptions 2 and 3
    // share truck CAM2, so three receptions give two stamps, each listed once.
    janela->CarregaCarimbos(QVariant(10));
    EXPECT_EQ(itens(janela->dblkCarimbo),
              (QStringList{QStringLiteral("CARIMBO-01"), QStringLiteral("CARIMBO-02")}));
    EXPECT_EQ(janela->dblkCarimbo->currentText(), QStringLiteral("CARIMBO-01")); // still in the list
    // The reload kept CARIMBO-01 selected; the box is emptied so that the next F10 starts with no
    // choice made.
    janela->dblkCarimbo->limpa();
    tecla(Qt::Key_F10);
    EXPECT_TRUE(ehNulo(registro().id_recebimento_gado));
    digita(QStringLiteral("carimbo-02"));
    EXPECT_EQ(janela->pesquisaCarimbo, QStringLiteral("CARIMBO-02"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(igual(registro().id_recebimento_gado, QVariant(2))); // the smallest reception of the stamp

    // Without the parameter, the stamp is not kept.
    janela->fluxo().Parametros.informar_veiculo_ponto1 = 0;
    janela->fluxo().CapturaCarimbo();
    EXPECT_TRUE(ehNulo(registro().id_recebimento_gado));
}

TEST_F(AtributosJanela, TipificacaoEQualidade) {
    abreComLote(QStringLiteral("nao_altera_classif_ponto_ant = 1"));
    brincoLido();
    // Any text would do: it is planted to show that F1 wipes the technical message.
    janela->lblMensagemTecnica->setText(QStringLiteral("antes"));
    tecla(Qt::Key_F1);
    // DESCONTINUADA, id 2, is absent because its active column is 0. The rest is sorted by
    // description, which puts id 3 before id 1.
    EXPECT_EQ(itens(janela->DBLkTipificacao),
              (QStringList{QStringLiteral("FEMEA"), QStringLiteral("MACHO JOVEM")}));
    EXPECT_EQ(janela->lblMensagemTecnica->text(), QString());
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->DBLkTipificacao));
    digita(QStringLiteral("M"));
    tecla(Qt::Key_F11); // captured by the key, then the quality field
    EXPECT_TRUE(igual(registro().Tipificacao.idTipificacao, QVariant(1)));
    EXPECT_EQ(comoTexto(registro().Tipificacao.descricao), QStringLiteral("MACHO JOVEM"));
    EXPECT_EQ(itens(janela->DBLkQualidade), (QStringList{QStringLiteral("BOA"), QStringLiteral("OTIMA")}));
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->DBLkQualidade));
    // Lower case works here as in the other boxes: o finds OTIMA, id 2, the second item of the
    // list.
    digita(QStringLiteral("o"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(igual(registro().Qualidade.idQualidade, QVariant(2)));
    EXPECT_EQ(comoTexto(registro().Qualidade.descricao), QStringLiteral("OTIMA"));

    // A list reopened keeps the value chosen; without the parameter the captures keep nothing.
    tecla(Qt::Key_F1);
    EXPECT_EQ(janela->DBLkTipificacao->currentText(), QStringLiteral("MACHO JOVEM"));
    // Switched off in the live parameters, after which both captures replace the ids stored above,
    // 1 and 2, with null.
    janela->fluxo().Parametros.NaoAlteraClassifPontoAnt = false;
    janela->fluxo().CapturaTipificacao();
    janela->fluxo().CapturaQualidade();
    EXPECT_TRUE(ehNulo(registro().Tipificacao.idTipificacao));
    EXPECT_TRUE(ehNulo(registro().Qualidade.idQualidade));
}

TEST_F(AtributosJanela, GeneroConformeIdadeSexoELote) {
    // The genus box depends on three things: the sex, the resolved age bracket and the species in
    // the lot's purchase order. The test changes them one at a time and compares the list after
    // each change.
    abreComLote(QStringLiteral("informa_genero_primeiro_ponto = 1, modo_desclassificacao_rastreab = 2"));
    EXPECT_TRUE(itens(janela->DBLkGenero).isEmpty()); // no bracket resolved yet

    // F9 asks for the age first, then for a known age, then for the ear tag.
    struct Caso {
        QString idade;
        bool leuBrinco;
        // State expected after the key: the window asks for the missing datum instead of opening
        // the genus box, so this is the age or the ear tag.
        qint32 estado;
        // Goes to the technical label, while `mensagem` is the ordinary message; each case expects
        // text in one of them and nothing in the other.
        QString tecnica;
        QString mensagem;
    };
    // Each row passes the checks before the one it aims at. With the tag read, an empty age stops
    // first; code 9 is filled in but has no bracket; code 2 is a known bracket, so only the unread
    // tag is left to stop it.
    const Caso casos[] = {
        {QString(), true, atalho::idade, QStringLiteral("É necessário informar a Idade antes !"), QString()},
        {QStringLiteral("9"), true, atalho::idade, QStringLiteral("IDADE informada não cadastrada!!"),
         QString()},
        {QStringLiteral("2"), false, atalho::brinco, QString(), lerBrincoAntes},
    };
    for (const Caso& c : casos) {
        // Without this, a message from the case before would still be on the window and be
        // compared with this case's expectation.
        janela->limpaMensagens();
        janela->edtIdade->setText(c.idade);
        janela->fluxo().operacaoTela.leuBrinco = c.leuBrinco;
        tecla(Qt::Key_F9);
        EXPECT_EQ(estado(), c.estado) << c.idade.toStdString();
        EXPECT_EQ(janela->lblMensagemTecnica->text(), c.tecnica);
        EXPECT_EQ(mensagem(), c.mensagem);
        if (!c.tecnica.isEmpty()) {
            EXPECT_EQ(janela->lblMensagemTecnica->font().pointSize(), 15);
        }
    }

    // Male, 13 to 24 months: both genera admit the bracket; only the species of the order, active, male.
    brincoLido();
    janela->edtSexo->setText(QStringLiteral("M"));
    // F6 leaves the sex and goes to the age, and Enter there resolves the bracket. The bracket is
    // what fills the genus box, so the list can be compared only after both keys.
    tecla(Qt::Key_F6);
    janela->edtIdade->setText(QStringLiteral("2"));
    tecla(Qt::Key_Return);
    // TOURO INATIVO is male and in the purchase order, and is left out because it is inactive.
    // VACA is in the order too but is female.
    EXPECT_EQ(itens(janela->DBLkGenero), (QStringList{QStringLiteral("BOI"), QStringLiteral("BUFALO")}));
    tecla(Qt::Key_F9);
    EXPECT_EQ(foco(), static_cast<QWidget*>(janela->DBLkGenero));
    // Two letters are needed: B alone would stop at BOI, the first item that starts with it.
    digita(QStringLiteral("BU"));
    tecla(Qt::Key_F6); // captured by the key; leaving checks the age, which the genus admits
    EXPECT_TRUE(igual(registro().especie.idEspecieGado, QVariant(3)));
    EXPECT_EQ(comoTexto(registro().especie.descricao), QStringLiteral("BUFALO"));
    EXPECT_EQ(janela->edtIdade->text(), QStringLiteral("2"));

    // 25 to 36 months: the buffalo genus does not admit it, so the buffalo is no longer offered.
    janela->edtIdade->setText(QStringLiteral("3"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(itens(janela->DBLkGenero), QStringList{QStringLiteral("BOI")});
    // The species captured a moment ago, 3, is dropped from the record together with its item, so
    // the record does not keep a genus that the list no longer offers.
    EXPECT_TRUE(ehNulo(registro().especie.idEspecieGado));

    // A genus chosen for a bracket it does not admit clears the age when the box is left.
    janela->edtIdade->setText(QStringLiteral("2"));
    // Back to bracket 2, called directly, so that BUFALO is offered again and can be chosen.
    janela->fluxo().BuscaFaixaIdade();
    tecla(Qt::Key_F9);
    digita(QStringLiteral("BU"));
    ASSERT_EQ(janela->DBLkGenero->currentText(), QStringLiteral("BUFALO"));
    // Planted straight into the record, behind the box. Changing the age through its field would
    // refill the list without BUFALO, as seen above, and leave no conflict between genus and
    // bracket to check. The months label is filled as well, so that its clearing can be seen.
    registro().idade.idFaixa = QVariant(3);
    janela->lblDescricaoIdadeMeses->setText(QStringLiteral("30"));
    // F5 leaves the genus box, and this is where the conflict is found. Genus 2 admits brackets 1
    // and 2, the record says 3, and so the field, the label, the bracket and its code are all
    // emptied.
    tecla(Qt::Key_F5);
    EXPECT_EQ(janela->edtIdade->text(), QString());
    EXPECT_EQ(janela->lblDescricaoIdadeMeses->text(), QString());
    EXPECT_TRUE(ehNulo(registro().idade.idFaixa));
    EXPECT_TRUE(ehNulo(registro().idade.codigoFaixa));

    // Female, with a company that slaughters species it did not buy.
    banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET abate_genero_nao_negociado = 1"));
    janela->edtSexo->setText(QStringLiteral("F"));
    janela->edtIdade->setText(QStringLiteral("2"));
    janela->fluxo().BuscaFaixaIdade();
    // NOVILHA, species 4, has no item in the purchase order and shows up beside VACA only because
    // of the parameter just set. That one is changed in the table and not in the open window, and
    // the next bracket lookup already follows it.
    EXPECT_EQ(itens(janela->DBLkGenero), (QStringList{QStringLiteral("NOVILHA"), QStringLiteral("VACA")}));
    janela->fluxo().Parametros.informa_genero_primeiro_ponto = 0;
    janela->fluxo().CapturaGenero();
    EXPECT_TRUE(ehNulo(registro().especie.idEspecieGado));
}

TEST_F(AtributosJanela, DesclassificacaoManual) {
    abreComLote();
    brincoLido();
    tecla(Qt::Key_F8);
    CaixaMarcavel* caixa = janela->dblkDesclassificacao;
    ASSERT_EQ(caixa->quantidade(), 2); // visible at the chute and active
    EXPECT_EQ(caixa->texto(0), QStringLiteral("CONTUSAO"));
    // FRATURA has a null in its active column and is still offered, so null counts as active;
    // VELHO has 0 and is left out. The D.I.A. reasons, S#RECEB and CRONO30 are active but not
    // marked as visible at the chute.
    EXPECT_EQ(caixa->texto(1), QStringLiteral("FRATURA"));
    EXPECT_FALSE(caixa->algumMarcado());
    EXPECT_TRUE(caixa->listaAberta());
    // Entering the box sets the manual disqualification at once, before any reason is checked.
    // Leaving it settles the matter: the flag stays if a reason is checked and is taken back if
    // none is.
    EXPECT_TRUE(anomalias().desclassificadoCanaleta);
    EXPECT_TRUE(vermelho(janela->pnlEdtDesclassificacao));
    caixa->hidePopup();
    EXPECT_EQ(foco(), static_cast<QWidget*>(caixa));

    // Left with nothing checked: no manual disqualification.
    tecla(Qt::Key_F5);
    EXPECT_FALSE(anomalias().desclassificadoCanaleta);
    EXPECT_FALSE(vermelho(janela->pnlEdtDesclassificacao));

    tecla(Qt::Key_F8);
    caixa->hidePopup();
    // Row 1 is FRATURA, following the order checked above, so that is the one text expected from
    // marcados() once the box has been left.
    caixa->setMarcado(1, true);
    tecla(Qt::Key_F6);
    EXPECT_TRUE(anomalias().desclassificadoCanaleta);
    EXPECT_TRUE(vermelho(janela->pnlEdtDesclassificacao));
    EXPECT_EQ(caixa->marcados(), QStringList{QStringLiteral("FRATURA")});
    janela->LimpaDesclassificacaoManual();
    EXPECT_FALSE(caixa->algumMarcado());
}

// --- coded reads ----------------------------------------------------------------------------------

TEST_F(AtributosJanela, LeiturasCodificadasEscolhemOsAtributos) {
    // The typification, quality and genus captures keep nothing unless their parameters are on, so
    // both are switched on before the T, Q and G reads.
    abreComLote(QStringLiteral("nao_altera_classif_ponto_ant = 1, informa_genero_primeiro_ponto = 1, "
                               "modo_desclassificacao_rastreab = 2"));
    brincoLido();

    // Breeds by code, with their slaughter lines: own line, default line, neither.
    struct Raca {
        // A letter for the attribute followed by the code: R15 asks for the breed with code 15,
        // whose id is 5.
        QString leitura;
        // An empty QVariant stands for null: no breed is expected in the record.
        QVariant idRaca;
        QVariant linha;
    };
    const Raca racas[] = {
        {QStringLiteral("R2"), QVariant(2), QVariant(2)},
        {QStringLiteral("R15"), QVariant(5), QVariant(2)},
        {QStringLiteral("R1"), QVariant(1), QVariant(1)},
        {QStringLiteral("R99"), QVariant(), QVariant(1)}, // no such breed: none chosen, the default line
    };
    for (const Raca& r : racas) {
        janela->fluxo().TrataLeitura(r.leitura);
        EXPECT_EQ(estado(), atalho::raca) << r.leitura.toStdString();
        EXPECT_TRUE(ehNulo(r.idRaca) ? ehNulo(registro().raca.idRaca)
                                     : igual(registro().raca.idRaca, r.idRaca))
            << r.leitura.toStdString();
        EXPECT_TRUE(igual(registro().idLinhaAbate, r.linha)) << r.leitura.toStdString();
    }
    // With no default left, R4 finds a line neither in GIR's own row nor in the table. The breed
    // still changes to 4 while the line does not move.
    banco.admin(QStringLiteral("UPDATE korim_pec.linha_abate SET padrao = 0"));
    janela->fluxo().TrataLeitura(QStringLiteral("R4"));
    EXPECT_TRUE(igual(registro().raca.idRaca, QVariant(4)));
    EXPECT_TRUE(igual(registro().idLinhaAbate, QVariant(1))); // no line at all: the previous one stays

    // S2 and I2 also prepare the G reads further down: the genus list is filled for a female in
    // bracket 2, which is why G2 finds VACA and G1 finds nothing.
    janela->fluxo().TrataLeitura(QStringLiteral("S2"));
    EXPECT_EQ(janela->edtSexo->text(), QStringLiteral("F"));
    EXPECT_TRUE(igual(registro().sexo.value, QVariant(QStringLiteral("F"))));
    janela->fluxo().TrataLeitura(QStringLiteral("I2"));
    EXPECT_EQ(janela->edtIdade->text(), QStringLiteral("2"));
    EXPECT_TRUE(igual(registro().idade.idFaixa, QVariant(2)));

    janela->fluxo().TrataLeitura(QStringLiteral("T3"));
    EXPECT_TRUE(igual(registro().Tipificacao.idTipificacao, QVariant(3)));
    // The 3 stored by the read before is replaced with null, so a code that is not in the list
    // clears the attribute and does not keep the old one.
    janela->fluxo().TrataLeitura(QStringLiteral("T2")); // inactive: not in the list
    EXPECT_TRUE(ehNulo(registro().Tipificacao.idTipificacao));
    janela->fluxo().TrataLeitura(QStringLiteral("Q1"));
    EXPECT_TRUE(igual(registro().Qualidade.idQualidade, QVariant(1)));
    EXPECT_EQ(comoTexto(registro().Qualidade.descricao), QStringLiteral("BOA"));

    janela->fluxo().TrataLeitura(QStringLiteral("G2"));
    EXPECT_TRUE(igual(registro().especie.idEspecieGado, QVariant(2)));
    EXPECT_EQ(comoTexto(registro().especie.descricao), QStringLiteral("VACA"));
    janela->fluxo().TrataLeitura(QStringLiteral("G1")); // a male species is not offered for a female
    EXPECT_TRUE(ehNulo(registro().especie.idEspecieGado));

    // The reason's acronym follows the letters DM. A refused read still leaves the box filled with
    // its two visible reasons, none of them checked.
    janela->fluxo().TrataLeitura(QStringLiteral("DMVELHO")); // inactive reason: nothing added
    EXPECT_EQ(janela->dblkDesclassificacao->quantidade(), 2);
    EXPECT_FALSE(janela->dblkDesclassificacao->algumMarcado());
    // The accepted read takes the box from two items to three and leaves all three checked. It
    // also sets and paints the manual disqualification without F8 being pressed.
    janela->fluxo().TrataLeitura(QStringLiteral("DM CONTUSAO"));
    EXPECT_EQ(janela->dblkDesclassificacao->quantidade(), 3);
    EXPECT_EQ(janela->dblkDesclassificacao->marcados().size(), 3);
    EXPECT_TRUE(anomalias().desclassificadoCanaleta);
    EXPECT_TRUE(vermelho(janela->pnlEdtDesclassificacao));
}

// --- eligibility ----------------------------------------------------------------------------------

TEST_F(AtributosJanela, ClassificacaoPelasSiglasAnomaliasEValidacoes) {
    abreComLote();
    // The lot's destination replaces NR and SB-EX; SB keeps its default.
    EXPECT_EQ(janela->fluxo().SiglaRastreabilidade.NR, QStringLiteral("NAO-RAST"));
    EXPECT_EQ(janela->fluxo().SiglaRastreabilidade.SB, QStringLiteral("SB"));
    EXPECT_EQ(janela->fluxo().SiglaRastreabilidade.SB_EX, QStringLiteral("SEM-EX"));
    EXPECT_EQ(anomalias().formaClassificacao, QStringLiteral("DIA"));

    // One value for each anomaly flag that aplica can raise; `nenhuma` raises none of them.
    enum Anomalia { nenhuma, dia, sexo, sexoRecebimento, idade, cronologia, raca, preAbate, canaleta };
    struct Caso {
        QString brinco;
        Anomalia anomalia;
        QString classificacao;
        QStringList vermelhos;
    };
    // Object names of the panels, in the order in which `vermelhos` walks through them, so an
    // expected list with several names would have to follow it too.
    const QString pBrinco = QStringLiteral("pnlEdtBrinco"), pSexo = QStringLiteral("pnlEdtSexo"),
                  pIdade = QStringLiteral("pnlEdtIdade"), pRaca = QStringLiteral("pnlEdtRaca"),
                  pDesc = QStringLiteral("pnlEdtDesclassificacao");
    // An ordinary tag gives EX with no anomaly and NE once an anomaly that classifies is raised.
    // The lot's own texts are looked at first: SEM-EX stays EX even with the document anomaly, and
    // NAO-RAST gives NR. SB also gives NR, because the destination has no row that replaces it.
    const Caso casos[] = {
        {QStringLiteral("105350012345678"), nenhuma, QStringLiteral("EX"), {}},
        {QStringLiteral("105350012345678"), dia, QStringLiteral("NE"), {pBrinco}},
        {QStringLiteral("105350012345678"), sexo, QStringLiteral("NE"), {pSexo}},
        {QStringLiteral("105350012345678"), idade, QStringLiteral("NE"), {pIdade}},
        {QStringLiteral("105350012345678"), cronologia, QStringLiteral("NE"), {pIdade}},
        {QStringLiteral("105350012345678"), raca, QStringLiteral("NE"), {pRaca}},
        {QStringLiteral("105350012345678"), preAbate, QStringLiteral("NE"), {}},
        // Reception sex and manual disqualification paint but do not classify.
        {QStringLiteral("105350012345678"), sexoRecebimento, QStringLiteral("EX"), {pSexo}},
        {QStringLiteral("105350012345678"), canaleta, QStringLiteral("EX"), {pDesc}},
        // The lot's no-tag texts decide whatever the anomalies.
        {QStringLiteral("SEM-EX"), dia, QStringLiteral("EX"), {pBrinco}},
        {QStringLiteral("NAO-RAST"), nenhuma, QStringLiteral("NR"), {}},
        {QStringLiteral("SB"), nenhuma, QStringLiteral("NR"), {}},
        {QStringLiteral("NR"), nenhuma, QStringLiteral("EX"), {}},        // the default text no longer is one
        {QStringLiteral("sem-ex"), dia, QStringLiteral("NE"), {pBrinco}}, // exact, case-sensitive
    };
    // Starts from LimpaRegistro so that nothing from the case before is left, then assigns every
    // flag, which leaves at most one raised. Painting comes last because it shows the flags as
    // they are at that moment. The rules that normally raise them are not run here.
    const auto aplica = [&](Anomalia a) {
        janela->fluxo().LimpaRegistro();
        TAnomalia& an = anomalias();
        an.DIA.desclassificado = a == dia;
        an.sexo.desclassificado = a == sexo;
        an.sexoRecebimento.desclassificado = a == sexoRecebimento;
        an.idade.desclassificado = a == idade;
        an.cronologia.desclassificado = a == cronologia;
        an.raca.desclassificado = a == raca;
        an.desclassificadoPreAbate = a == preAbate;
        an.desclassificadoCanaleta = a == canaleta;
        janela->PintaAnomalias();
    };
    const auto vermelhos = [&] {
        QStringList nomes;
        for (QWidget* p : {janela->pnlEdtBrinco, janela->pnlEdtSexo, janela->pnlEdtIdade, janela->pnlEdtRaca,
                           janela->pnlEdtDesclassificacao})
            if (vermelho(p))
                nomes << p->objectName();
        return nomes;
    };
    for (const Caso& c : casos) {
        aplica(c.anomalia);
        registro().numeroBrinco = QVariant(c.brinco);
        EXPECT_EQ(janela->fluxo().ClassificaRegistro(), c.classificacao)
            << c.brinco.toStdString() << ' ' << c.anomalia;
        EXPECT_EQ(vermelhos(), c.vermelhos) << c.brinco.toStdString() << ' ' << c.anomalia;
    }

    // Reasons the destination does not disqualify for: a zero, an inactive reason, another destination
    // type, no row at all. Those anomalies neither paint nor classify.
    banco.admin(QStringLiteral(
        "UPDATE korim_pec.destino_abate_motivo SET desclassifica = 0 WHERE motivo_desclassificacao = "
        "'R#D.I.A.';"
        "UPDATE korim_pec.motivo_desclassificacao SET ativo = 0 WHERE sigla = 'S#D.I.A.';"
        "DELETE FROM korim_pec.destino_abate_motivo WHERE motivo_desclassificacao = 'I#D.I.A.';"
        "UPDATE korim_pec.destino_abate SET tipo_destino = 'X' WHERE id_destino_abate = 1;"
        "INSERT INTO korim_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino) VALUES (9, "
        "'UE', 'UE', 'P');"
        "INSERT INTO korim_pec.destino_abate_motivo SELECT id_destino_abate_motivo + 100, 9, "
        "motivo_desclassificacao,"
        "  desclassifica FROM korim_pec.destino_abate_motivo WHERE id_destino_abate = 1 AND "
        "motivo_desclassificacao <> 'B#D.I.A.';"));
    // The validations are held from the last load, so table changes count only after this call.
    // Destination 1 now has type X, and destination 9 takes over the code UE with copies of its
    // reasons, except B#D.I.A. Of the copied rows, the breed has a zero, the sex has an inactive
    // reason and the age row was deleted beforehand; chronology keeps its 1.
    janela->fluxo().CarregaValidacoes();
    EXPECT_EQ(anomalias().formaClassificacao, QStringLiteral("GTA")); // the document reason is not listed
    // One anomaly for each cause: the document by destination type, the sex by an inactive reason,
    // the age by a missing row and the breed by a zero.
    for (const Anomalia a : {dia, sexo, idade, raca}) {
        aplica(a);
        registro().numeroBrinco = QVariant(QStringLiteral("105350012345678"));
        EXPECT_EQ(janela->fluxo().ClassificaRegistro(), QStringLiteral("EX")) << a;
        EXPECT_TRUE(vermelhos().isEmpty()) << a;
    }
    // The counterpart of the loop: the CRONO30 row was copied to destination 9 unchanged, so this
    // anomaly still turns the animal into NE and the reload has not simply switched everything
    // off.
    aplica(cronologia);
    EXPECT_EQ(janela->fluxo().ClassificaRegistro(), QStringLiteral("NE"));

    // No destination code: nothing is validated.
    registro().destino.siglaDestinoAbate = QVariant();
    // Loaded again with a null code. The same anomaly that has just given NE now gives EX, so the
    // validations of the former destination are not carried over. The pre-slaughter check stays on
    // even so.
    janela->fluxo().CarregaValidacoes();
    aplica(cronologia);
    EXPECT_EQ(janela->fluxo().ClassificaRegistro(), QStringLiteral("EX"));
    EXPECT_TRUE(anomalias().validarPreAbate);
}

TEST_F(AtributosJanela, ToleranciaDeMesesNaFaixa) {
    abreComLote(QStringLiteral(
        "modo_desclassificacao_rastreab = 2, utiliza_tolerancia_descl_idade = 1, tolerancia_mes = 2"));
    brincoLido();
    // The document's bracket switches the rule on; with a null one, as further down, not even 40
    // months disqualify.
    registro().DIA.idade.idFaixa = QVariant(2);
    // Bracket 2 runs from 13 to 24 months and the tolerance is 2, so 11 to 26 is accepted with
    // both ends included. The values sit on the edges: 11 and 26 pass, 10 and 27 are the first
    // ones outside.
    for (const int meses : {10, 11, 13, 24, 26, 27}) {
        registro().idade.meses = QVariant(meses);
        janela->edtIdade->setText(QStringLiteral("2"));
        tecla(Qt::Key_F6);
        const bool fora = meses == 10 || meses == 27;
        EXPECT_EQ(anomalias().idade.desclassificado, fora) << meses;
        EXPECT_EQ(vermelho(janela->pnlEdtIdade), fora) << meses;
        EXPECT_EQ(vermelho(janela->edtIdade), fora) << meses;
    }
    // Without a document bracket the age never disqualifies.
    registro().DIA.idade.idFaixa = QVariant();
    registro().idade.meses = QVariant(40);
    tecla(Qt::Key_F6);
    EXPECT_FALSE(anomalias().idade.desclassificado);

    // Without tolerance, the bracket must be the document's.
    janela->fluxo().Parametros.utiliza_tolerancia_descl_idade = 0;
    // The field still shows code 2 while the document now says bracket 3, and that difference
    // disqualifies. Writing 3 in the field below makes them equal and takes the anomaly back.
    registro().DIA.idade.idFaixa = QVariant(3);
    tecla(Qt::Key_F6);
    EXPECT_TRUE(anomalias().idade.desclassificado);
    janela->edtIdade->setText(QStringLiteral("3"));
    tecla(Qt::Key_F6);
    EXPECT_FALSE(anomalias().idade.desclassificado);
}

TEST_F(AtributosJanela, CronologiaComMaximoDe30Meses) {
    abreComLote(QStringLiteral("modo_desclassificacao_rastreab = 2, ponto_desclass_cronologia = 'CAL'"));
    // The limit comes from the destination's row, set in cadastros; the expectations in the loop
    // are worked out from this 30.
    ASSERT_TRUE(igual(registro().destino.mesMaximoCronologia, QVariant(30)));
    brincoLido();
    struct Caso {
        QString codigo;
        bool velho;
    };
    // The results follow the start of the bracket, not its end. Code 4 starts at 30 and code 5 at
    // 49, both at or over the limit; code 3 starts at 25 and passes although it goes up to 36. Old
    // and young alternate, so each step has to change the flag, the acronym and the colour.
    for (const Caso& c : {Caso{QStringLiteral("4"), true}, Caso{QStringLiteral("3"), false},
                          Caso{QStringLiteral("5"), true}, Caso{QStringLiteral("1"), false}}) {
        janela->edtIdade->setText(c.codigo);
        tecla(Qt::Key_F6);
        EXPECT_EQ(anomalias().cronologia.desclassificado, c.velho) << c.codigo.toStdString();
        EXPECT_EQ(anomalias().cronologia.siglaMotivo, c.velho ? QStringLiteral("CRONO30") : QString());
        EXPECT_EQ(vermelho(janela->pnlEdtIdade), c.velho) << c.codigo.toStdString();
        EXPECT_EQ(janela->fluxo().ClassificaRegistro(),
                  c.velho ? QStringLiteral("NE") : QStringLiteral("EX"));
    }
    // At the pens' control point the rule does not run here: the item stays as it was.
    janela->fluxo().Parametros.ponto_desclass_cronologia = QStringLiteral("CUR");
    // Code 4 raised the anomaly in the loop. The last case there, code 1, left it down, and this
    // is the value that has to survive now that the rule is skipped.
    janela->edtIdade->setText(QStringLiteral("4"));
    tecla(Qt::Key_F6);
    EXPECT_FALSE(anomalias().cronologia.desclassificado);
}

TEST_F(AtributosJanela, SexoPelosDocumentosDeTransito) {
    // The destination does not count the document anomaly: the sex is judged by the transit documents.
    parametros(QStringLiteral("utiliza_seq_escala_abate = 1, modo_desclassificacao_rastreab = 2"));
    // The same steps as abreComLote, written out because the zero in the document reason and the
    // nine females have to be in the tables before the window opens and loads them.
    criaDia();
    cadastros();
    banco.admin(QStringLiteral("UPDATE korim_pec.destino_abate_motivo SET desclassifica = 0 "
                               "WHERE motivo_desclassificacao = 'B#D.I.A.'"));
    abatidos(9, QStringLiteral("F"));
    abre();
    ASSERT_EQ(anomalias().formaClassificacao, QStringLiteral("GTA"));
    // The ten females come from the last column of the only transit document, faixa2_f; the males
    // have ten of their own in faixa2_m.
    ASSERT_EQ(registro().Gta.qtdFemea, 10);
    brincoLido();
    registro().DIA.idDIA = QVariant(1); // an animal with its document: no reception-sex rule

    tecla(Qt::Key_F5); // F: 10 declared, 9 registered
    ASSERT_EQ(janela->edtSexo->text(), QStringLiteral("F"));
    EXPECT_FALSE(anomalias().sexo.desclassificado);
    EXPECT_FALSE(janela->fluxo().AvaliaSexoGta(QStringLiteral("SEXO")));
    EXPECT_FALSE(vermelho(janela->pnlEdtSexo));

    abatidos(1, QStringLiteral("F"), 10); // 10 registered: this one would be the 11th
    // Called directly because another F5 inside the field would change the letter from F to M.
    // With 10 registered, the animal at hand would make 11 against 10 declared.
    janela->fluxo().AvaliaSexo();
    EXPECT_TRUE(anomalias().sexo.desclassificado);
    EXPECT_TRUE(janela->fluxo().AvaliaSexoGta(QStringLiteral("SEXO")));
    // Same counts, another attribute: asked about the age, the transit-document rule answers false
    // even while the sex is in anomaly.
    EXPECT_FALSE(janela->fluxo().AvaliaSexoGta(QStringLiteral("IDADE")));
    EXPECT_TRUE(vermelho(janela->pnlEdtSexo));
    EXPECT_TRUE(vermelho(janela->edtSexo));
    EXPECT_EQ(janela->fluxo().ClassificaRegistro(), QStringLiteral("NE"));

    janela->edtSexo->setText(QStringLiteral("M")); // 10 males declared, none registered
    janela->fluxo().AvaliaSexo();
    EXPECT_FALSE(anomalias().sexo.desclassificado);
}

TEST_F(AtributosJanela, ModoManualAlternaACadaAvaliacao) {
    abreComLote(QStringLiteral("modo_desclassificacao_rastreab = 1"));
    ASSERT_EQ(anomalias().formaClassificacao, QStringLiteral("DIA"));
    brincoLido();
    // Gives the flag that belongs to the key, as a reference into the live record, so each call
    // shows the current value. The parameter hides the key helper of the same name inside the
    // lambda; the loop calls its variable `t` and can still use the helper.
    const auto flag = [&](int tecla) -> bool& {
        TAnomalia& a = anomalias();
        return tecla == Qt::Key_F5   ? a.sexo.desclassificado
               : tecla == Qt::Key_F6 ? a.idade.desclassificado
                                     : a.raca.desclassificado;
    };
    for (const int t : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) {
        // A copy, not a reference, so it keeps the value from before the keys. The first press
        // arrives from elsewhere and the second from inside the field, and both of them flip the
        // flag.
        const bool antes = flag(t);
        tecla(t);
        EXPECT_EQ(flag(t), !antes) << t;
        tecla(t);
        EXPECT_EQ(flag(t), antes) << t; // brought up twice: as it was
    }
    // The two presses in the loop cancelled each other out, so a single one more leaves the age
    // flag raised. An anomaly flipped by hand paints the panel and classifies just like one found
    // by a rule.
    tecla(Qt::Key_F6);
    EXPECT_TRUE(anomalias().idade.desclassificado);
    EXPECT_TRUE(vermelho(janela->pnlEdtIdade));
    EXPECT_EQ(janela->fluxo().ClassificaRegistro(), QStringLiteral("NE"));
}
