/*
 * Offers two separate port choices, one for the identification label and one for the hide label,
 * in a single dialog. Both combo boxes are filled by the same function, so they list the same
 * ports and may hold the same one. The dialog stores nothing itself: the choices stay in the
 * public combo boxes, and OK closes it as accepted.
 */
#include "labels/tf_impressora_couro.h"

#include "labels/tf_impressora.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace korim {

TF_ImpressoraCouro::TF_ImpressoraCouro(Dialogos& dialogos, QWidget* parent)
    : TCF_Single_Form7(dialogos, parent) {
    setObjectName(QStringLiteral("F_ImpressoraCouro"));
    setWindowTitle(QStringLiteral("Configurações de Impressão"));

    auto* grade = new QGridLayout(AreaCliente);
    lblPorta = new QLabel(QStringLiteral(" Etiqueta Identificação"), AreaCliente);
    lblPorta->setObjectName(QStringLiteral("lblPorta"));
    cbPortaImpressao = new QComboBox(AreaCliente);
    cbPortaImpressao->setObjectName(QStringLiteral("cbPortaImpressao"));
    preencherPortas(cbPortaImpressao, QString());
    lblPorta->setBuddy(cbPortaImpressao);

    lblPortaEtqCouro = new QLabel(QStringLiteral("Etiqueta Couro"), AreaCliente);
    lblPortaEtqCouro->setObjectName(QStringLiteral("lblPortaEtqCouro"));
    cbPortaImpressaoEtqCouro = new QComboBox(AreaCliente);
    cbPortaImpressaoEtqCouro->setObjectName(QStringLiteral("cbPortaImpressaoEtqCouro"));
    // Filled by its own call, so choosing a port in one combo box does not affect the other.
    preencherPortas(cbPortaImpressaoEtqCouro, QString());
    lblPortaEtqCouro->setBuddy(cbPortaImpressaoEtqCouro);

    btnOk = new QPushButton(QStringLiteral("&OK"), AreaCliente);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Keeps Enter from pressing OK as the dialog's automatic default button.
    btnOk->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TF_ImpressoraCouro::btnOkClick);

    grade->addWidget(lblPorta, 0, 0);
    grade->addWidget(cbPortaImpressao, 1, 0);
    grade->addWidget(lblPortaEtqCouro, 2, 0);
    grade->addWidget(cbPortaImpressaoEtqCouro, 3, 0);
    grade->addWidget(btnOk, 3, 1);
    resize(320, 180);
}

void TF_ImpressoraCouro::btnOkClick() {
    done(QDialog::Accepted);
}

void TF_ImpressoraCouro::showEvent(QShowEvent* evento) {
    TCF_Single_Form7::showEvent(evento);
    // The result is reset at each showing, so an Accepted from an earlier use is not mistaken for
    // a new one.
    setResult(0);
    cbPortaImpressao->setFocus();
}

} // namespace korim
