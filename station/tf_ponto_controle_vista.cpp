// The window as the flow's view: which widget is which field, their texts and choices.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "station/caixa_marcavel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace korim {

namespace {

// Base is the colour behind the text of a line edit; Window is set to the same colour so that both
// background roles agree.
void pintaCampo(QLineEdit* campo, const QColor& fundo, const QColor& texto) {
    QPalette pal = campo->palette();
    pal.setColor(QPalette::Base, fundo);
    pal.setColor(QPalette::Window, fundo);
    pal.setColor(QPalette::Text, texto);
    campo->setPalette(pal);
}

} // namespace

// Gives the panel that shows a field's key. The RFID field has none, so callers must accept null,
// as destacaAtalho does.
QFrame* TF_PontoControleRastreabilidade1::atalhoDe(CampoEstacao campo) const {
    switch (campo) {
    case CampoEstacao::lote:
        return pnlAtalhoLote;
    case CampoEstacao::brinco:
        return pnlAtalhoBrinco;
    case CampoEstacao::cracha:
        return pnlAtalhoCracha;
    case CampoEstacao::identificadorRFID:
        return nullptr;
    case CampoEstacao::sexo:
        return pnlAtalhoSexo;
    case CampoEstacao::idade:
        return pnlAtalhoIdade;
    case CampoEstacao::raca:
        return pnlAtalhoRaca;
    case CampoEstacao::desclassificacao:
        return pnlAtalhoDesclassificacao;
    case CampoEstacao::genero:
        return pnlAtalhoGenero;
    case CampoEstacao::carimbo:
        return pnlAtalhoCarimbo;
    case CampoEstacao::tipificacao:
        return pnlAtalhoTipificacao;
    case CampoEstacao::qualidade:
        return pnlAtalhoQualidade;
    case CampoEstacao::confirma:
        return pnlAtalhoConfirma;
    }
    return nullptr;
}

// Gives the frame around a field's editor. The lot and the confirm button are not enabled through
// such a frame and give null.
QFrame* TF_PontoControleRastreabilidade1::painelDe(CampoEstacao campo) const {
    switch (campo) {
    case CampoEstacao::brinco:
        return pnlEdtBrinco;
    case CampoEstacao::cracha:
        return pnlEdtCracha;
    case CampoEstacao::identificadorRFID:
        return pnlEdtRFID;
    case CampoEstacao::sexo:
        return pnlEdtSexo;
    case CampoEstacao::idade:
        return pnlEdtIdade;
    case CampoEstacao::raca:
        return pnlEdtRaca;
    case CampoEstacao::desclassificacao:
        return pnlEdtDesclassificacao;
    case CampoEstacao::genero:
        return pnlEdtGenero;
    case CampoEstacao::carimbo:
        return pnlEdtCarimbo;
    case CampoEstacao::tipificacao:
        return pnlEdtTipificacao;
    case CampoEstacao::qualidade:
        return pnlEdtQualidade;
    case CampoEstacao::lote:
    case CampoEstacao::confirma:
        return nullptr;
    }
    return nullptr;
}

// Gives the control that takes the input. The lookup boxes are left to caixaDe, so a new box has
// to be added there, and a field unknown to both comes back as null.
QWidget* TF_PontoControleRastreabilidade1::widgetDe(CampoEstacao campo) const {
    switch (campo) {
    case CampoEstacao::brinco:
        return edtBrinco;
    case CampoEstacao::cracha:
        return edtCracha;
    case CampoEstacao::identificadorRFID:
        return edtIdentificadorRFID;
    case CampoEstacao::sexo:
        return edtSexo;
    case CampoEstacao::idade:
        return edtIdade;
    case CampoEstacao::desclassificacao:
        return dblkDesclassificacao;
    case CampoEstacao::confirma:
        return btnConfirma;
    case CampoEstacao::lote:
        return nullptr;
    default:
        return caixaDe(campo);
    }
}

// Null here means that the field is not a lookup box; textoCampo, limpaCampo, escolhido and
// escolhe rely on that to tell the kinds of field apart. The disqualification box is of another
// type and is left out on purpose of this list.
CaixaLookup* TF_PontoControleRastreabilidade1::caixaDe(CampoEstacao campo) const {
    switch (campo) {
    case CampoEstacao::raca:
        return dblkRaca;
    case CampoEstacao::genero:
        return DBLkGenero;
    case CampoEstacao::carimbo:
        return dblkCarimbo;
    case CampoEstacao::tipificacao:
        return DBLkTipificacao;
    case CampoEstacao::qualidade:
        return DBLkQualidade;
    default:
        return nullptr;
    }
}

void TF_PontoControleRastreabilidade1::aviso(const QString& texto, int tamanhoFonte, bool somErro) {
    dialogos().aviso(this, texto, tamanhoFonte, somErro);
}

void TF_PontoControleRastreabilidade1::habilitaCampo(CampoEstacao campo) {
    // The frame is enabled before its control: in Qt a child of a disabled parent stays disabled,
    // and a disabled widget does not take the focus.
    if (QFrame* painel = painelDe(campo))
        painel->setEnabled(true);
    QWidget* w = widgetDe(campo);
    if (!w)
        return;
    w->setEnabled(true);
    w->setFocus();
    // Selecting the text makes the next typed character replace the old value, including a "?"
    // placeholder.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
}

// Asks isHidden rather than isVisible, because isVisible is also false while the window itself is
// not yet shown. Typification and quality share one panel; gender and stamp are hidden by their
// containers, so the boxes themselves would give the wrong answer.
bool TF_PontoControleRastreabilidade1::campoVisivel(CampoEstacao campo) const {
    switch (campo) {
    case CampoEstacao::tipificacao:
    case CampoEstacao::qualidade:
        return !pnlTipificacaoQualidade->isHidden();
    case CampoEstacao::genero:
        return !pnlGeneroContainer->isHidden();
    case CampoEstacao::carimbo:
        return !pnlCarimboContainer->isHidden();
    default:
        if (const QWidget* w = widgetDe(campo))
            return !w->isHidden();
        // A field without a widget, such as the lot, counts as visible.
        return true;
    }
}

// A line edit gives its text and a lookup box its current text; the remaining fields give an empty
// string.
QString TF_PontoControleRastreabilidade1::textoCampo(CampoEstacao campo) const {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widgetDe(campo)))
        return edit->text();
    if (const CaixaLookup* c = caixaDe(campo))
        return c->currentText();
    return QString();
}

void TF_PontoControleRastreabilidade1::escreveCampo(CampoEstacao campo, const QString& texto) {
    // Fields that are not line edits are ignored without notice; boxes are set through escolhe.
    if (auto* edit = qobject_cast<QLineEdit*>(widgetDe(campo)))
        edit->setText(texto);
}

void TF_PontoControleRastreabilidade1::mostraIdadeMeses(const QString& texto) {
    lblDescricaoIdadeMeses->setText(texto);
}

// The empty state differs by field: "?" for the three identifiers, blank for sex and age, unticked
// for the reasons, and no current entry for the boxes. The lot and the confirm button are left
// untouched.
void TF_PontoControleRastreabilidade1::limpaCampo(CampoEstacao campo) {
    switch (campo) {
    case CampoEstacao::brinco:
    case CampoEstacao::cracha:
    case CampoEstacao::identificadorRFID:
        escreveCampo(campo, QStringLiteral("?"));
        break;
    case CampoEstacao::sexo:
    case CampoEstacao::idade:
        escreveCampo(campo, QString());
        break;
    case CampoEstacao::desclassificacao:
        dblkDesclassificacao->marcarTodos(false);
        break;
    default:
        if (CaixaLookup* c = caixaDe(campo))
            c->setCurrentIndex(-1);
        break;
    }
}

void TF_PontoControleRastreabilidade1::aguardaBrinco(bool mostra) {
    // This panel covers the whole ear tag frame, so showing it hides the field underneath.
    pnlAguardandoBrinco->setVisible(mostra);
}

// Highlighting one field does not reset the others; the caller has to switch the previous one back
// to silver.
void TF_PontoControleRastreabilidade1::destacaAtalho(CampoEstacao campo, bool destaque) {
    if (QFrame* painel = atalhoDe(campo))
        pintaAtalho(painel, destaque ? cor::destaque() : cor::prata());
}

void TF_PontoControleRastreabilidade1::habilitaConfirma(bool habilita) {
    btnConfirma->setEnabled(habilita);
}

bool TF_PontoControleRastreabilidade1::confirmaHabilitado() const {
    return btnConfirma->isEnabled();
}

void TF_PontoControleRastreabilidade1::sinalizaRFID(bool recusado) {
    if (!recusado) {
        // Not refused means the normal field colours, so the same method both raises and removes
        // the signal.
        pintaCampo(edtIdentificadorRFID, cor::faceBotao(), cor::textoCampo());
        return;
    }
    pintaCampo(edtIdentificadorRFID, cor::mensagemVermelha(), cor::mensagemBranca());
    // Starting a running timer restarts its 2000 milliseconds, so a second refusal counts from its
    // own moment.
    TimerLimpaMensagem->start(2000);
}

// Pairs the key with the text on display. A field that is not a lookup box gives a default
// Escolha.
Escolha TF_PontoControleRastreabilidade1::escolhido(CampoEstacao campo) const {
    if (const CaixaLookup* c = caixaDe(campo))
        return {c->valorChave(), c->textoExibido()};
    return {};
}

void TF_PontoControleRastreabilidade1::escolhe(CampoEstacao campo, const QVariant& valor) {
    CaixaLookup* c = caixaDe(campo);
    if (!c)
        return;
    // A null value stands for no choice and clears the box instead of being looked up as a key.
    if (valor.isNull())
        c->limpa();
    else
        c->escolhe(valor);
}

QStringList TF_PontoControleRastreabilidade1::motivosMarcados() const {
    return dblkDesclassificacao->marcados();
}

int TF_PontoControleRastreabilidade1::quantidadeMotivos() const {
    return dblkDesclassificacao->quantidade();
}

void TF_PontoControleRastreabilidade1::esvaziaMotivos() {
    dblkDesclassificacao->limpar();
}

void TF_PontoControleRastreabilidade1::adicionaMotivo(const QString& sigla) {
    dblkDesclassificacao->adicionar(sigla);
}

void TF_PontoControleRastreabilidade1::marcaMotivos(bool marcados) {
    dblkDesclassificacao->marcarTodos(marcados);
}

// The label itself is the store: this returns whatever mostraRotulosLote wrote last, or the "?"
// the label starts with.
QString TF_PontoControleRastreabilidade1::rotuloLote() const {
    return lblDescricaoLote->text();
}

void TF_PontoControleRastreabilidade1::mostraRotulosLote(const QString& lote, const QString& quantidades,
                                                         const QString& destino) {
    lblDescricaoLote->setText(lote);
    lblDescricaoQtd->setText(quantidades);
    lblDescricaoDestino->setText(destino);
}

void TF_PontoControleRastreabilidade1::mostraSequencia(std::optional<qint64> sequencia) {
    // A missing sequence shows "?", which keeps it apart from a real zero.
    lblDescricaoSeqAbate->setText(sequencia ? QString::number(*sequencia) : QStringLiteral("?"));
}

void TF_PontoControleRastreabilidade1::mostraEtiquetaCouro(bool mostra) {
    pnlEtiquetaCouro->setVisible(mostra);
}

// Sends the flow's request to the window's own entry method for the field. Lot, ear tag, badge,
// RFID and confirm have no entry step and fall to the default.
void TF_PontoControleRastreabilidade1::Entrada(CampoEstacao campo) {
    switch (campo) {
    case CampoEstacao::tipificacao:
        EntradaTipificacao();
        break;
    case CampoEstacao::sexo:
        EntradaSexo();
        break;
    case CampoEstacao::idade:
        EntradaIdade();
        break;
    case CampoEstacao::raca:
        EntradaRaca();
        break;
    case CampoEstacao::desclassificacao:
        EntradaDesclassificacao();
        break;
    case CampoEstacao::genero:
        EntradaGenero();
        break;
    case CampoEstacao::carimbo:
        EntradaCarimbo();
        break;
    case CampoEstacao::qualidade:
        EntradaQualidade();
        break;
    default:
        break;
    }
}

} // namespace korim
