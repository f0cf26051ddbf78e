/*
 * Asks which labels to reprint and leaves the answer in two check boxes. The OK button and the
 * Enter keys both end in btnOkClick, which accepts the dialog without looking at the boxes, so
 * both may be clear.
 */
#include "labels/tf_selecionar_etiqueta.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>

namespace korim {

TF_PontoControleRastreabilidade1SelecionarEtiqueta::TF_PontoControleRastreabilidade1SelecionarEtiqueta(
    Dialogos& dialogos, QWidget* parent)
    : TCF_Single_Form7(dialogos, parent) {
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1SelecionarEtiqueta"));
    setWindowTitle(QStringLiteral("Selecionar a Etiqueta para Reimpressão"));

    auto* grade = new QGridLayout(AreaCliente);
    chkEtiquetaIdentificacao = new QCheckBox(QStringLiteral("Etiqueta Identificação"), AreaCliente);
    chkEtiquetaIdentificacao->setObjectName(QStringLiteral("chkEtiquetaIdentificacao"));
    // The ticks are set here and not on showing: a dialog object shown again keeps the last
    // choices.
    chkEtiquetaIdentificacao->setChecked(true);
    chkEtiquetaCouro = new QCheckBox(QStringLiteral("Etiqueta Couro"), AreaCliente);
    chkEtiquetaCouro->setObjectName(QStringLiteral("chkEtiquetaCouro"));
    chkEtiquetaCouro->setChecked(false);
    btnOk = new QPushButton(QStringLiteral("&OK"), AreaCliente);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this,
            &TF_PontoControleRastreabilidade1SelecionarEtiqueta::btnOkClick);

    grade->addWidget(chkEtiquetaIdentificacao, 0, 0);
    grade->addWidget(chkEtiquetaCouro, 1, 0);
    grade->addWidget(btnOk, 1, 1);
    resize(340, 130);
}

void TF_PontoControleRastreabilidade1SelecionarEtiqueta::btnOkClick() {
    done(QDialog::Accepted);
}

void TF_PontoControleRastreabilidade1SelecionarEtiqueta::FormKeyDown(QObject* sender, int& key,
                                                                     Qt::KeyboardModifiers shift) {
    TCF_Single_Form7::FormKeyDown(sender, key, shift);
    // Key_Return is the main keyboard's key, Key_Enter the numeric keypad's.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Cleared before the click, because click() runs btnOkClick, and with it done(), before it
        // returns.
        key = 0;
        btnOk->click();
    }
}

void TF_PontoControleRastreabilidade1SelecionarEtiqueta::showEvent(QShowEvent* evento) {
    TCF_Single_Form7::showEvent(evento);
    // Zero is QDialog::Rejected: an Accepted left by an earlier showing does not count for this
    // one.
    setResult(0);
}

} // namespace korim
