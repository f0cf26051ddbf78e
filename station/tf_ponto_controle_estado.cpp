// The screen as the flow leaves it: fields shut, shortcut panels, lists closed, the message lines.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "module/nulavel.h"
#include "station/caixa_marcavel.h"
#include "station/valores_parametro.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace korim {

namespace {

void pintaFundo(QWidget* w, const QColor& fundo) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fundo);
    pal.setColor(QPalette::Base, fundo);
    w->setPalette(pal);
}

} // namespace

void TF_PontoControleRastreabilidade1::pintaAtalho(QFrame* painel, const QColor& c) {
    pintaFundo(painel, c);
}

QColor TF_PontoControleRastreabilidade1::corAtalho(const QFrame* painel) const {
    return painel->palette().color(QPalette::Window);
}

void TF_PontoControleRastreabilidade1::DesabilitaCampos() {
    for (QFrame* p : {pnlAtalhoLote, pnlAtalhoBrinco, pnlAtalhoCracha, pnlAtalhoSexo, pnlAtalhoIdade,
                      pnlAtalhoRaca, pnlAtalhoDesclassificacao, pnlAtalhoGenero, pnlAtalhoCarimbo,
                      pnlAtalhoTipificacao, pnlAtalhoQualidade, pnlAtalhoConfirma})
        pintaAtalho(p, cor::prata());
    const std::initializer_list<QWidget*> paineis{pnlEdtBrinco,      pnlEdtCracha,   pnlEdtRFID,
                                                  pnlEdtSexo,        pnlEdtIdade,    pnlEdtRaca,
                                                  pnlEdtGenero,      pnlEdtCarimbo,  pnlEdtDesclassificacao,
                                                  pnlEdtTipificacao, pnlEdtQualidade};
    for (QWidget* w : paineis)
        pintaFundo(w, cor::faceBotao());
    for (QWidget* w : std::initializer_list<QWidget*>{edtBrinco, edtCracha, edtIdentificadorRFID, edtSexo,
                                                      edtIdade, dblkRaca, DBLkGenero, dblkCarimbo,
                                                      dblkDesclassificacao, DBLkTipificacao, DBLkQualidade})
        pintaFundo(w, cor::faceBotao());
    // The window itself keeps the focus while the fields are shut: disabling the panel that holds it
    // would have the focus passed on to the next enabled field (the badge field when the badge is read
    // here), and that field's entry would run as a side effect. The same when no field has it yet, or
    // the window's activation would put it in the first enabled field.
    QWidget* foco = focusWidget();
    if (!foco ||
        std::any_of(paineis.begin(), paineis.end(), [foco](QWidget* p) { return p->isAncestorOf(foco); }))
        setFocus(Qt::OtherFocusReason);
    for (QWidget* w : paineis)
        w->setEnabled(false);
    pnlAguardandoBrinco->setVisible(false);
    // The message keeps its own colour: a refusal stays red until the next read or key replaces it.
    pnlEdtCracha->setEnabled(Parametros.pontoLeituraCracha == PontoLeituraCracha::aqui);
    pnlAvisoPontoCracha->setVisible(Parametros.pontoLeituraCracha == PontoLeituraCracha::pontoDois);
    const bool classificacao = Parametros.NaoAlteraClassifPontoAnt;
    alturaProjeto_ = classificacao ? 742 : 664;
    ajustaAoEcra();
    pnlTipificacaoQualidade->setVisible(classificacao);
}

void TF_PontoControleRastreabilidade1::FechaListas() {
    for (QComboBox* c : std::initializer_list<QComboBox*>{dblkRaca, dblkDesclassificacao, DBLkGenero,
                                                          dblkCarimbo, DBLkTipificacao, DBLkQualidade})
        c->hidePopup();
}

void TF_PontoControleRastreabilidade1::LimpaDesclassificacaoManual() {
    dblkDesclassificacao->marcarTodos(false);
}

QColor corDe(CorMensagem c) {
    return c == CorMensagem::vermelha ? cor::mensagemVermelha() : cor::mensagemBranca();
}

void TF_PontoControleRastreabilidade1::mostraMensagem(const QString& texto, CorMensagem c) {
    pintaMensagem(texto, corDe(c));
}

void TF_PontoControleRastreabilidade1::pintaMensagem(const QString& texto, const QColor& corTexto) {
    QPalette pal = lblMensagem->palette();
    pal.setColor(QPalette::WindowText, corTexto);
    lblMensagem->setPalette(pal);
    lblMensagem->setText(texto);
}

void TF_PontoControleRastreabilidade1::trocaTextoMensagem(const QString& texto) {
    lblMensagem->setText(texto);
}

QString TF_PontoControleRastreabilidade1::textoMensagem() const {
    return lblMensagem->text();
}

void TF_PontoControleRastreabilidade1::limpaMensagemTecnica() {
    lblMensagemTecnica->clear();
}

void TF_PontoControleRastreabilidade1::mostraMensagemTecnica(const QString& texto, CorMensagem c,
                                                             int tamanhoFonte) {
    QPalette pal = lblMensagemTecnica->palette();
    pal.setColor(QPalette::WindowText, corDe(c));
    lblMensagemTecnica->setPalette(pal);
    if (tamanhoFonte > 0) {
        QFont f = lblMensagemTecnica->font();
        f.setPointSize(tamanhoFonte);
        lblMensagemTecnica->setFont(f);
    }
    lblMensagemTecnica->setText(texto);
}

void TF_PontoControleRastreabilidade1::limpaMensagens() {
    lblMensagem->clear();
    lblMensagemTecnica->clear();
}

void TF_PontoControleRastreabilidade1::TimerLimpaMensagemTimer() {
    limpaMensagens();
    operacaoTela.erroLeituraRFID = false;
    TimerLimpaMensagem->stop();
    edtIdentificadorRFID->clear();
    QPalette pal = edtIdentificadorRFID->palette();
    pal.setColor(QPalette::Base, cor::faceBotao());
    pal.setColor(QPalette::Window, cor::faceBotao());
    pal.setColor(QPalette::Text, cor::textoCampo());
    edtIdentificadorRFID->setPalette(pal);
    fluxo_.HabilitaConfirma();
}

} // namespace korim
