// The labels of the window: the prints after a confirm, the printer ports, the last label and the
// second copy, and the upload of the label graphics.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "labels/sql_grf.h"
#include "labels/tf_impressao_grf7.h"
#include "labels/tf_impressora.h"
#include "labels/tf_impressora_couro.h"
#include "labels/tf_selecionar_etiqueta.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>

namespace korim {

namespace {
bool porEtiqueta(const TParametros& p) {
    return p.metodoIdentificaAnimalAbate == MetodoIdentificacao::etiqueta;
}
bool imprimeCouro(const TParametros& p) {
    return p.imprimir_etiqueta_couro_p1 == 1;
}
} // namespace

EtiquetasAnimal& TF_PontoControleRastreabilidade1::etiquetas() {
    if (!etiquetas_)
        etiquetas_ = std::make_unique<EtiquetasAnimal>(db_, dialogos(), *this);
    return *etiquetas_;
}

void TF_PontoControleRastreabilidade1::EmitirEtiquetaIdentificacao() {
    etiquetas().EmitirEtiquetaIdentificacao(ParametrosEtiquetas::de(Parametros),
                                            RegistroEtiqueta::de(RegistroAbate), reimpressao);
}

void TF_PontoControleRastreabilidade1::EmitirEtiquetaCouro() {
    etiquetas().EmitirEtiquetaCouro(ParametrosEtiquetas::de(Parametros), RegistroEtiqueta::de(RegistroAbate),
                                    reimpressao);
}

// --- the window as the labels see it ----------------------------------------------------------------

QWidget* TF_PontoControleRastreabilidade1::janela() {
    return this;
}

QString TF_PontoControleRastreabilidade1::dataAbateTexto() const {
    return edtDataAbate->text();
}

QString TF_PontoControleRastreabilidade1::sequenciaSegundaVia() const {
    return QString::number(edtSequenciaAbate->Value(), 'f', 0);
}

// The station goes on where it was before the copy. Hiding the panel with the focus in its field would
// have Qt pass the focus on to the next field, the badge field when the badge is read here, whose entry
// moves the state to the badge and turns the next ear-tag read into a badge read: the window keeps it.
void TF_PontoControleRastreabilidade1::encerrarSegundaVia() {
    QWidget* foco = focusWidget();
    if (foco && PanelSequenciaAbate->isAncestorOf(foco))
        setFocus(Qt::OtherFocusReason);
    edtSequenciaAbate->clear();
    PanelSequenciaAbate->setVisible(false);
}

void TF_PontoControleRastreabilidade1::mostrarFalhaImpressao(const QString& mensagem,
                                                             const QString& mensagemTecnica) {
    mostraMensagem(mensagem, CorMensagem::vermelha);
    mostraMensagemTecnica(mensagemTecnica, CorMensagem::vermelha, 9);
}

// --- printer ports ------------------------------------------------------------------------------------

// The ports chosen hold in memory until the window closes; nothing is written.
void TF_PontoControleRastreabilidade1::B_ImpressoraClick() {
    if (!imprimeCouro(Parametros)) {
        TF_Impressora dialogo(dialogos(), this);
        preencherPortas(dialogo.cbPortaImpressao, Parametros.portaImpressora);
        if (dialogos().executar(dialogo) == QDialog::Accepted)
            Parametros.portaImpressora = dialogo.cbPortaImpressao->currentText();
        return;
    }
    TF_ImpressoraCouro dialogo(dialogos(), this);
    preencherPortas(dialogo.cbPortaImpressao, Parametros.portaImpressora);
    preencherPortas(dialogo.cbPortaImpressaoEtqCouro, Parametros.portaImpressoraCouro);
    if (dialogos().executar(dialogo) == QDialog::Accepted) {
        Parametros.portaImpressora = dialogo.cbPortaImpressao->currentText();
        Parametros.portaImpressoraCouro = dialogo.cbPortaImpressaoEtqCouro->currentText();
    }
}

// --- reprints -----------------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::escolheEtiquetasReimpressao() {
    reimpressao.vReimprimirEtiquetaCouro = false;
    reimpressao.vReimprimirEtiquetaIdentificacao = true;
    if (!imprimeCouro(Parametros))
        return;
    // The boxes count however the dialog was closed.
    TF_PontoControleRastreabilidade1SelecionarEtiqueta dialogo(dialogos(), this);
    dialogos().executar(dialogo);
    reimpressao.vReimprimirEtiquetaCouro = dialogo.chkEtiquetaCouro->isChecked();
    reimpressao.vReimprimirEtiquetaIdentificacao = dialogo.chkEtiquetaIdentificacao->isChecked();
}

void TF_PontoControleRastreabilidade1::B_UltimaEtiquetaClick() {
    escolheEtiquetasReimpressao();
    if (reimpressao.vReimprimirEtiquetaIdentificacao && porEtiqueta(Parametros)) {
        reimpressao.ultimaEtiqueta = true;
        EmitirEtiquetaIdentificacao();
    }
    if (reimpressao.vReimprimirEtiquetaCouro) {
        reimpressao.ultimaEtiqueta = true;
        EmitirEtiquetaCouro();
    }
}

void TF_PontoControleRastreabilidade1::B_SegundaViaClick() {
    escolheEtiquetasReimpressao();
    if ((reimpressao.vReimprimirEtiquetaIdentificacao || reimpressao.vReimprimirEtiquetaCouro) &&
        porEtiqueta(Parametros)) {
        PanelSequenciaAbate->setVisible(true);
        QPalette paleta = edtSequenciaAbate->palette();
        paleta.setColor(QPalette::Text, cor::textoCampo());
        edtSequenciaAbate->setPalette(paleta);
        edtSequenciaAbate->setFocus();
    }
}

// The labels read the sequence from the panel and clear it when done.
void TF_PontoControleRastreabilidade1::confirmaSegundaVia() {
    if (reimpressao.vReimprimirEtiquetaIdentificacao) {
        reimpressao.segundaVia = true;
        EmitirEtiquetaIdentificacao();
    }
    if (reimpressao.vReimprimirEtiquetaCouro) {
        reimpressao.segundaVia = true;
        EmitirEtiquetaCouro();
    }
}

// --- label graphics -----------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::Q_GrfBeforeOpen() {
    Q_Grf->vincular(QStringLiteral("ID_LAYOUT_EXP"), QVariant(Layout_EXP_GRF));
}

// Only tells whether the graphics can be reached: a failure hides "Carregar GRF".
void TF_PontoControleRastreabilidade1::abreConsultaPacoteGRF() {
    if (!Q_Grf) {
        auto consulta = std::make_unique<Consulta>(db_.DBXConnection());
        consulta->preparar(sql::pacotesDoLayoutEstacao());
        Q_Grf = std::move(consulta);
    }
    Q_Grf->fechar();
    Q_GrfBeforeOpen();
    Q_Grf->executar();
}

void TF_PontoControleRastreabilidade1::B_CarregarGRFClick() {
    LimpaClausulaIn(db_, 99);
    InsereClausulaIn(db_, 99, QVariant(Layout_EXP_GRF));
    TF_ImpressaoGRF7 dialogo(db_, dialogos(), this);
    dialogos().executar(dialogo);
}

} // namespace korim
