// The animal's attributes: sex, age bracket, breed, genus, stamp, typification, quality and the manual
// disqualification reasons; their lists, the lookup boxes' type-ahead, entry actions and captures.
#include "station/tf_ponto_controle.h"

#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/caixa_marcavel.h"
#include "station/valores_parametro.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace korim {

namespace {

// Fills the lookup boxes of the animal's attributes, keeps one type-ahead text per box and runs
// the entry step of each field. ligaAtributos names the lookup columns and installs one shared
// observer that resets those texts; pesquisaCaixa adds the typed keys to them and moves the box.
// An entry step opens its panel and field, then hands over to the matching step of fluxo_. The
// window and the flow share their state through RegistroAbate and operacaoTela, so a step writes
// there before it calls the flow.
const QString brincoIncompleto = QStringLiteral("É necessário LER O BRINCO antes !");

// Hands the events of the watched objects to a function; never consumes them.
class ObservadorEventos : public QObject {
public:
    // The owner becomes the Qt parent and deletes this object, so a function that captures the
    // owner is not called after the owner is gone.
    ObservadorEventos(QObject* dono, std::function<void(QObject*, QEvent*)> aoEvento)
        : QObject(dono), aoEvento_(std::move(aoEvento)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        aoEvento_(objeto, evento);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> aoEvento_;
};

// The panel is enabled before the focus is set because Qt gives no focus to a field that is
// disabled, itself or through its parent.
void abreCampo(QWidget* painel, QWidget* campo) {
    painel->setEnabled(true);
    campo->setEnabled(true);
    campo->setFocus();
}

} // namespace

void TF_PontoControleRastreabilidade1::ligaAtributos() {
    // dblkDesclassificacao gets no columns here: PreencheListaDesclassificacao fills it item by
    // item.
    dblkRaca->defineColunas(QStringLiteral("ID_RACA"), QStringLiteral("DESCRICAO"));
    DBLkGenero->defineColunas(QStringLiteral("ID_ESPECIE_GADO"), QStringLiteral("DESCRICAO"));
    DBLkTipificacao->defineColunas(QStringLiteral("ID_TIPIFICACAO_CARCACA"), QStringLiteral("DESCRICAO"));
    DBLkQualidade->defineColunas(QStringLiteral("ID_QUALIDADE_CARCACA"), QStringLiteral("DESCRICAO"));
    dblkCarimbo->defineColunas(QStringLiteral("ID_RECEBIMENTO_GADO"), QStringLiteral("CARIMBO_RECEPCAO"));

    // A search text lives while its box has the focus: entering the box and closing its list start it afresh.
    auto* observador = new ObservadorEventos(this, [this](QObject* objeto, QEvent* evento) {
        if (evento->type() == QEvent::FocusIn) {
            // The popup frames are watched too and have no search text, hence the null test.
            if (QString* texto = textoPesquisa(objeto))
                texto->clear();
            return;
        }
        if (evento->type() != QEvent::Hide)
            return;
        // Hide also arrives from the boxes themselves; only a popup frame matches here, so hiding
        // a box does not touch its text.
        for (QComboBox* caixa : caixasPesquisa())
            if (caixa->view()->parentWidget() == objeto) {
                // Used without a null test: a box added to caixasPesquisa needs its branch in
                // textoPesquisa as well.
                textoPesquisa(caixa)->clear();
                // The focus returns to the reasons box after its list closes, but not when the
                // list closed because the field or its panel was shut.
                if (caixa == dblkDesclassificacao && caixa->isEnabled() && caixa->isVisible())
                    caixa->setFocus();
            }
    });
    for (QComboBox* caixa : caixasPesquisa()) {
        caixa->installEventFilter(observador);
        // The view's parent is the popup frame, which receives the Hide when the list closes.
        // Calling view() creates it if needed, so it can be watched before the first opening.
        caixa->view()->parentWidget()->installEventFilter(observador);
    }
    observadorCaixas_ = observador;
}

QList<QComboBox*> TF_PontoControleRastreabilidade1::caixasPesquisa() const {
    return {dblkRaca, DBLkGenero, DBLkTipificacao, DBLkQualidade, dblkCarimbo, dblkDesclassificacao};
}

QString* TF_PontoControleRastreabilidade1::textoPesquisa(QObject* caixa) {
    if (caixa == dblkRaca)
        return &pesquisaRaca;
    if (caixa == DBLkGenero)
        return &pesquisaGenero;
    if (caixa == DBLkTipificacao)
        return &pesquisaTipificacao;
    if (caixa == DBLkQualidade)
        return &pesquisaQualidade;
    if (caixa == dblkCarimbo)
        return &pesquisaCarimbo;
    if (caixa == dblkDesclassificacao)
        return &pesquisaMotivo;
    return nullptr;
}

// Each key lengthens the text and searches again from the start of the column: "N" then "E"
// searches "N", then "NE". An empty key starts afresh. A key that finds nothing stays in the text
// until the next reset.
void TF_PontoControleRastreabilidade1::pesquisaCaixa(QObject* caixa, const QString& tecla) {
    QString* texto = textoPesquisa(caixa);
    if (!texto)
        return;
    if (tecla.isEmpty()) {
        texto->clear();
        return;
    }
    texto->append(tecla);
    // The disqualification box keeps its own item handling: its text is kept, nothing is searched.
    auto* lookup = qobject_cast<CaixaLookup*>(caixa);
    if (!lookup)
        return;
    const QString coluna =
        lookup == dblkCarimbo ? QStringLiteral("carimbo_recepcao") : QStringLiteral("DESCRICAO");
    try {
        lookup->posicionaInicio(coluna, *texto);
    } catch (const Erro& e) {
        // A failed search leaves the box where it was.
        qWarning("Pesquisa na caixa %s falhou: %s", qUtf8Printable(lookup->objectName()), e.what());
    }
}

// --- lists ----------------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CarregaRacas() {
    dblkRaca->abre(fluxo_.consultasAtributos().Q_Raca);
}

// Copies what the flow has already loaded, so CarregaMotivosDesclassificacao has to run first.
// Emptying the box keeps a second call from doubling the items.
void TF_PontoControleRastreabilidade1::PreencheListaDesclassificacao() {
    dblkDesclassificacao->limpar();
    const ListaMemoria& motivos = fluxo_.CDS_MotivoDesclassificacao;
    for (int i = 0; i < motivos.quantidade(); ++i)
        dblkDesclassificacao->adicionar(comoTexto(motivos.valor(i, QStringLiteral("SIGLA"))));
}

void TF_PontoControleRastreabilidade1::CarregaCarimbos(const QVariant& idLoteAbate) {
    // A null parameter counts as off, like 0; the box then keeps whatever list it had.
    if (Parametros.informar_veiculo_ponto1 != 1)
        return;
    ConsultasAtributos& q = fluxo_.consultasAtributos();
    q.vinculaCarimbos(idLoteAbate);
    dblkCarimbo->abre(q.Q_Carimbo);
}

// --- age and genus --------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::reabreGeneros() {
    // The sex comes from the field on screen, not from the record; a blank field is bound as "X".
    const QString sexo = edtSexo->text().trimmed();
    ConsultasAtributos& q = fluxo_.consultasAtributos();
    q.vinculaGeneros(RegistroAbate.idLoteAbate, sexo.isEmpty() ? QStringLiteral("X") : sexo);
    DBLkGenero->abre(q.Q_Genero);
}

void TF_PontoControleRastreabilidade1::CarregaGeneros() {
    if (Parametros.informa_genero_primeiro_ponto != 1)
        return;
    pnlGeneroContainer->setVisible(true);
    reabreGeneros();
    // A genus that the new list no longer offers (another sex, lot or bracket) is dropped.
    QVariant& especie = RegistroAbate.especie.idEspecieGado;
    bool numero = false;
    // Only a positive number is checked against the list: 12 is dropped when no row has that key,
    // while text that is not a number stays as it is.
    const qint64 id = comoTexto(especie).trimmed().toLongLong(&numero);
    if (numero && id > 0 && DBLkGenero->lista().localiza(QStringLiteral("ID_ESPECIE_GADO"), QVariant(id)) < 0)
        especie = QVariant();
}

void TF_PontoControleRastreabilidade1::escolheRacaPorCodigo(qint64 codigoRaca) {
    // Searches by the breed's code, which is a different column from the key ID_RACA that
    // identifies the rows.
    dblkRaca->escolhePor(QStringLiteral("CODIGO_RACA"), QVariant(codigoRaca));
}

// --- entry actions (the dispatcher has checked the ear tag and the panels) -------------------------

void TF_PontoControleRastreabilidade1::EntradaTipificacao() {
    DBLkTipificacao->abre(fluxo_.consultasAtributos().Q_Tipificacao);
    lblMensagemTecnica->clear();
    abreCampo(pnlEdtTipificacao, DBLkTipificacao);
    fluxo_.CapturaTipificacao();
}

void TF_PontoControleRastreabilidade1::EntradaQualidade() {
    DBLkQualidade->abre(fluxo_.consultasAtributos().Q_Qualidade);
    lblMensagemTecnica->clear();
    abreCampo(pnlEdtQualidade, DBLkQualidade);
    fluxo_.CapturaQualidade();
}

void TF_PontoControleRastreabilidade1::EntradaSexo() {
    abreCampo(pnlEdtSexo, edtSexo);
    // Each entry flips the sex: "F" becomes "M", and a value that does not equal "F" becomes "F".
    // Record and field both change before AvaliaSexo, so the flow judges the new sex.
    const QString sexo = igual(RegistroAbate.sexo.value, QVariant(QStringLiteral("F"))) ? QStringLiteral("M")
                                                                                        : QStringLiteral("F");
    RegistroAbate.sexo.value = QVariant(sexo);
    edtSexo->setText(sexo);
    fluxo_.AvaliaSexo();
}

void TF_PontoControleRastreabilidade1::EntradaIdade() {
    abreCampo(pnlEdtIdade, edtIdade);
    // With the old code selected, the first key typed replaces it.
    edtIdade->selectAll();
    fluxo_.AvaliaIdade();
}

void TF_PontoControleRastreabilidade1::EntradaRaca() {
    abreCampo(pnlEdtRaca, dblkRaca);
    fluxo_.CapturaRaca();
}

void TF_PontoControleRastreabilidade1::EntradaDesclassificacao() {
    RegistroAbate.anomalias.desclassificadoCanaleta = false;
    // The reasons are reloaded before the box is filled from them, and the marks are cleared
    // before the flow's last step, so clearing cannot undo what that step sets.
    fluxo_.CarregaMotivosDesclassificacao();
    PreencheListaDesclassificacao();
    abreCampo(pnlEdtDesclassificacao, dblkDesclassificacao);
    dblkDesclassificacao->alternarLista();
    LimpaDesclassificacaoManual();
    fluxo_.MarcaDesclassificacaoManual();
}

void TF_PontoControleRastreabilidade1::EntradaGenero() {
    // Each refusal points atalhoAcionado at the field to fix and leaves the genus shut. The age is
    // tested first, so with both age and ear tag missing the operator is asked for the age.
    TOperacao& op = operacaoTela;
    const QString codigo = edtIdade->text().trimmed();
    if (codigo.isEmpty()) {
        op.atalhoAcionado = atalho::idade;
        mostraMensagemTecnica(QStringLiteral("É necessário informar a Idade antes !"), CorMensagem::branca,
                              15);
        return;
    }
    if (!fluxo_.idadeCadastrada(codigo)) {
        op.atalhoAcionado = atalho::idade;
        mostraMensagemTecnica(QStringLiteral("IDADE informada não cadastrada!!"), CorMensagem::branca, 15);
        return;
    }
    if (!op.leuBrinco) {
        op.atalhoAcionado = atalho::brinco;
        mostraMensagem(brincoIncompleto, CorMensagem::branca);
        return;
    }
    // Reopened on each entry because the sex may have changed since the last list. Unlike
    // CarregaGeneros, this does not drop a recorded genus that the new list lacks.
    reabreGeneros();
    lblMensagemTecnica->clear();
    abreCampo(pnlEdtGenero, DBLkGenero);
    fluxo_.CapturaGenero();
}

void TF_PontoControleRastreabilidade1::EntradaCarimbo() {
    pnlEdtCarimbo->setEnabled(true);
    dblkCarimbo->setEnabled(true);
    // A lot received from a single truck needs no choice.
    if (dblkCarimbo->lista().quantidade() == 1) {
        // With no row or several, nothing is chosen here and the operator picks from the list.
        dblkCarimbo->escolhe(dblkCarimbo->lista().valor(0, QStringLiteral("ID_RECEBIMENTO_GADO")));
        fluxo_.CapturaCarimbo();
        setKeyPreview(true);
    }
    dblkCarimbo->setFocus();
    fluxo_.CapturaCarimbo();
}

} // namespace korim
