// The screen state machine: the dispatcher, the field reset, the highlight and the confirm button.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "module/nulavel.h"
#include "station/caixa_marcavel.h"
#include "station/elegibilidade.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace korim {

namespace {

bool um(const QVariant& v) {
    return igual(v, QVariant(1));
}
bool texto(const QVariant& v, const char16_t* t) {
    return igual(v, QVariant(QString::fromUtf16(t)));
}

void pintaFundo(QWidget* w, const QColor& fundo) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fundo);
    pal.setColor(QPalette::Base, fundo);
    w->setPalette(pal);
}

const QString brincoIncompleto = QStringLiteral("É necessário LER O BRINCO antes !");

} // namespace

void TF_PontoControleRastreabilidade1::executaEstado(qint32 estado) {
    operacaoTela.atalhoAcionado = estado;
    ExecutaAtalho();
}

void TF_PontoControleRastreabilidade1::ExecutaAtalho() {
    FechaListas();
    DesabilitaCampos();
    TOperacao& op = operacaoTela;
    const bool lerBrincoAntes = !op.leuBrinco;

    switch (op.atalhoAcionado) {
    case atalho::inicio:
        op.leuCracha = false;
        LimpaRegistro();
        LimpaTagRFID();
        op.atalhoAcionado = atalho::lote;
        op.selecionouLoteAbate = false;
        for (QLabel* l : {lblDescricaoLote, lblDescricaoQtd, lblDescricaoDestino})
            l->setText(QStringLiteral("?"));
        limpaCampos(true);
        break;

    case atalho::novoAnimal:
        op.leuCracha = false;
        limpaMensagens();
        LimpaRegistro();
        edtBrinco->setText(QStringLiteral("?"));
        pnlAguardandoBrinco->setVisible(true);
        limpaCampos(false);
        if (!um(Parametros.utilizaSeqLoteAutomatica))
            AtualizaLote();
        else
            LoteAutomaticoEscala();
        atualizaRotulosLote();
        CalculaSequencia();
        if (loteEncerrado()) {
            mostraMensagem(QStringLiteral("LOTE ENCERRADO!"), cor::mensagemVermelha());
            // The confirm that closed the lot writes over this line before the event loop comes
            // back: the operator sees it now.
            lblMensagem->repaint();
        } else if (op.selecionouLoteAbate) {
            mostraMensagem(QStringLiteral("Aguardando Leitura do BRINCO!"), cor::mensagemBranca());
        }
        op.leuCracha = false;
        op.atalhoAcionado = atalho::brinco;
        break;

    case atalho::tipificacao:
        if (pnlTipificacaoQualidade->isHidden())
            return;
        if (lerBrincoAntes) {
            op.atalhoAcionado = atalho::brinco;
            mostraMensagem(brincoIncompleto, cor::mensagemBranca());
        } else {
            EntradaTipificacao();
        }
        break;

    case atalho::brinco:
        if (op.selecionouLoteAbate) {
            pnlAguardandoBrinco->setVisible(false);
            pnlEdtBrinco->setEnabled(true);
            edtBrinco->setEnabled(true);
            edtBrinco->setFocus();
            edtBrinco->selectAll();
        } else {
            op.atalhoAcionado = atalho::lote;
            mostraMensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"), cor::mensagemBranca());
        }
        break;

    case atalho::lote:
        limpaMensagens();
        if (!um(Parametros.utilizaSeqLoteAutomatica)) {
            SelecionaLote();
        } else {
            LoteAutomaticoEscala();
            mostraMensagem(QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."),
                           cor::mensagemBranca());
        }
        if (op.selecionouLoteAbate && !texto(Parametros.tipo_leitor, u"L")) {
            op.atalhoAcionado = atalho::brinco;
            pnlAguardandoBrinco->setVisible(true);
            CalculaSequencia();
            edtBrinco->setText(QStringLiteral("?"));
            limpaCampos(false);
        }
        atualizaRotulosLote();
        if (!ehNulo(RegistroAbate.idLoteAbate))
            CarregaCarimbos(RegistroAbate.idLoteAbate);
        RegistroAbate.id_recebimento_gado = QVariant();
        break;

    case atalho::cracha: {
        const bool pontoAqui = um(Parametros.pontoLeituraCracha);
        const bool porCracha = texto(Parametros.metodoIdentificaAnimalAbate, u"C");
        const bool porEtiqueta = texto(Parametros.metodoIdentificaAnimalAbate, u"E");
        if (!pontoAqui && !porCracha) {
            mostraMensagem(QStringLiteral("A Etiqueta será impressa no 2º PONTO!"), cor::mensagemBranca());
        } else if (!pontoAqui) {
            dialogos().aviso(this, QStringLiteral("O Crachá será lido no 2º Ponto de Controle!"), 15, false);
            if (op.leuBrinco) {
                op.atalhoAcionado = atalho::sexo;
            } else {
                mostraMensagem(QStringLiteral("É necessário LER O BRINCO antes!"), cor::mensagemBranca());
                op.atalhoAcionado = atalho::brinco;
            }
        } else if (porEtiqueta) {
            mostraMensagem(QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!"),
                           cor::mensagemBranca());
        } else if (porCracha) {
            if (op.leuBrinco) {
                pnlEdtCracha->setEnabled(true);
                edtCracha->setEnabled(true);
                edtCracha->setFocus();
                edtCracha->selectAll();
            } else {
                mostraMensagem(QStringLiteral("É necessário LER O BRINCO antes!"), cor::mensagemBranca());
                op.atalhoAcionado = atalho::brinco;
            }
        }
        break;
    }

    case atalho::sexo:
        if (lerBrincoAntes)
            mostraMensagem(brincoIncompleto, cor::mensagemBranca());
        else
            EntradaSexo();
        break;

    case atalho::idade:
    case atalho::raca:
    case atalho::desclassificacao:
    case atalho::carimbo:
    case atalho::qualidade: {
        const qint32 estado = op.atalhoAcionado;
        if (estado == atalho::carimbo && pnlCarimboContainer->isHidden())
            return;
        if (estado == atalho::qualidade && pnlTipificacaoQualidade->isHidden())
            return;
        if (lerBrincoAntes) {
            op.atalhoAcionado = atalho::brinco;
            mostraMensagem(brincoIncompleto, cor::mensagemBranca());
        } else if (estado == atalho::idade) {
            EntradaIdade();
        } else if (estado == atalho::raca) {
            EntradaRaca();
        } else if (estado == atalho::desclassificacao) {
            EntradaDesclassificacao();
        } else if (estado == atalho::carimbo) {
            EntradaCarimbo();
        } else {
            EntradaQualidade();
        }
        break;
    }

    case atalho::genero:
        if (pnlGeneroContainer->isHidden())
            return;
        EntradaGenero();
        break;

    default: // F12, Enter passed on by a field, anything else: only the closing steps
        break;
    }

    PintaAnomalias();
    HabilitaConfirma();
    if (op.atalhoAcionado == atalho::confirma)
        btnConfirmaClick();
}

void TF_PontoControleRastreabilidade1::limpaCampos(bool tambemBrinco) {
    // After an animal registered without a usable tag the next one keeps what was entered.
    if (ehAnimalSemBrinco(QVariant(vDIAOld), SiglaRastreabilidade))
        return;
    if (tambemBrinco)
        edtBrinco->setText(QStringLiteral("?"));
    edtCracha->setText(QStringLiteral("?"));
    edtIdentificadorRFID->setText(QStringLiteral("?"));
    edtSexo->clear();
    edtIdade->clear();
    lblDescricaoIdadeMeses->clear();
    for (QComboBox* c : {dblkRaca, DBLkTipificacao, DBLkQualidade})
        c->setCurrentIndex(-1);
    dblkDesclassificacao->marcarTodos(false);
}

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
    pnlEdtCracha->setEnabled(um(Parametros.pontoLeituraCracha));
    pnlAvisoPontoCracha->setVisible(igual(Parametros.pontoLeituraCracha, QVariant(2)));
    const bool classificacao = um(Parametros.NaoAlteraClassifPontoAnt);
    alturaProjeto_ = classificacao ? 742 : 664;
    ajustaAoEcra();
    pnlTipificacaoQualidade->setVisible(classificacao);
}

void TF_PontoControleRastreabilidade1::DestacaAtalho() {
    for (QFrame* p : {pnlAtalhoLote, pnlAtalhoBrinco, pnlAtalhoCracha, pnlAtalhoSexo, pnlAtalhoIdade,
                      pnlAtalhoRaca, pnlAtalhoConfirma, pnlAtalhoGenero})
        pintaAtalho(p, cor::prata());

    const qint32 estado = operacaoTela.atalhoAcionado;
    QFrame* destacado = nullptr;
    switch (estado) {
    case atalho::inicio:
    case atalho::lote:
        destacado = pnlAtalhoLote;
        break;
    case atalho::novoAnimal:
    case atalho::brinco:
        destacado = pnlAtalhoBrinco;
        break;
    case atalho::tipificacao:
        destacado = pnlAtalhoTipificacao;
        break;
    case atalho::cracha:
        destacado = pnlAtalhoCracha;
        break;
    case atalho::sexo:
        destacado = pnlAtalhoSexo;
        break;
    case atalho::idade:
        destacado = pnlAtalhoIdade;
        break;
    case atalho::raca:
        destacado = pnlAtalhoRaca;
        break;
    case atalho::genero:
        destacado = pnlAtalhoGenero;
        break;
    case atalho::carimbo:
        destacado = pnlAtalhoCarimbo;
        break;
    case atalho::qualidade:
        destacado = pnlAtalhoQualidade;
        break;
    default:
        if (estado == atalho::confirma || btnConfirma->isEnabled())
            destacado = pnlAtalhoConfirma;
        break;
    }
    if (destacado)
        pintaAtalho(destacado, cor::destaque());

    const TOperacao& op = operacaoTela;
    const bool crachaOk = !um(Parametros.pontoLeituraCracha) || op.leuCracha;
    const bool rfidOk = !leitorRFIDAtivo() || !op.erroLeituraRFID;
    if (op.selecionouLoteAbate && op.leuBrinco && loteComSaldo() && crachaOk && rfidOk)
        for (QFrame* p : {pnlAtalhoConfirma, pnlAtalhoSexo, pnlAtalhoIdade, pnlAtalhoRaca, pnlAtalhoGenero,
                          pnlAtalhoTipificacao, pnlAtalhoQualidade})
            pintaAtalho(p, cor::destaque());
    atualizaEspera();
}

void TF_PontoControleRastreabilidade1::HabilitaConfirma() {
    const TOperacao& op = operacaoTela;
    const bool exigeCracha =
        um(Parametros.pontoLeituraCracha) && texto(Parametros.metodoIdentificaAnimalAbate, u"C");
    btnConfirma->setEnabled(!op.erroLeituraRFID && op.selecionouLoteAbate && op.leuBrinco && loteComSaldo() &&
                            (!exigeCracha || op.leuCracha));
    DestacaAtalho();
}

void TF_PontoControleRastreabilidade1::FechaListas() {
    for (QComboBox* c : std::initializer_list<QComboBox*>{dblkRaca, dblkDesclassificacao, DBLkGenero,
                                                          dblkCarimbo, DBLkTipificacao, DBLkQualidade})
        c->hidePopup();
}

void TF_PontoControleRastreabilidade1::LimpaRegistro() {
    TRegistroAbate& r = RegistroAbate;
    r.idRegistroAbate = QVariant();
    r.resultadoClassificacao = QVariant();
    r.idLinhaAbate = QVariant();
    r.DIA.idDIA = QVariant();
    if (!ehAnimalSemBrinco(QVariant(vDIAOld), SiglaRastreabilidade) ||
        um(Parametros.limpa_brinco_primeiro_ponto)) {
        r.numeroBrinco = QVariant();
        r.sexo.value = QVariant();
        r.idade = TIdade{};
        r.raca = TRaca{};
        r.DIA.sexo.value = QVariant();
        r.DIA.idade.idFaixa = QVariant();
        r.DIA.idade.codigoFaixa = QVariant();
        r.DIA.idade.meses = QVariant();
        r.DIA.Raca = TRaca{};
        for (QComboBox* c : {dblkRaca, DBLkGenero, dblkCarimbo, DBLkTipificacao, DBLkQualidade})
            c->setCurrentIndex(-1);
        edtCracha->setText(QStringLiteral("?"));
        edtSexo->clear();
        edtIdade->clear();
        lblDescricaoIdadeMeses->clear();
    }
    dblkDesclassificacao->limpar();
    LimpaDesclassificacaoManual();
    TAnomalia& a = r.anomalias;
    a.desclassificadoPreAbate = false;
    a.DIA.desclassificado = false;
    a.sexo.desclassificado = false;
    a.idade.desclassificado = false;
    a.raca.desclassificado = false;
    a.desclassificadoCanaleta = false;
    a.cronologia.desclassificado = false;
    a.sexoRecebimento.desclassificado = false;
    operacaoTela.leuBrinco = false;
}

void TF_PontoControleRastreabilidade1::LimpaDesclassificacaoManual() {
    dblkDesclassificacao->marcarTodos(false);
}

void TF_PontoControleRastreabilidade1::LimpaTagRFID() {
    RegistroAbate.tagRFID = QVariant();
    edtIdentificadorRFID->setText(QStringLiteral("?"));
    operacaoTela.erroLeituraRFID = false;
}

void TF_PontoControleRastreabilidade1::mostraMensagem(const QString& texto, const QColor& corTexto) {
    QPalette pal = lblMensagem->palette();
    pal.setColor(QPalette::WindowText, corTexto);
    lblMensagem->setPalette(pal);
    lblMensagem->setText(texto);
}

void TF_PontoControleRastreabilidade1::mostraMensagemTecnica(const QString& texto, const QColor& corTexto,
                                                             int tamanhoFonte) {
    QPalette pal = lblMensagemTecnica->palette();
    pal.setColor(QPalette::WindowText, corTexto);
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
    HabilitaConfirma();
}

} // namespace korim
