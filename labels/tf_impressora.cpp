/*
 * Builds the list of printer ports and offers it in a small dialog with one combo box. The fixed
 * names come first and the station's own ports are added after them; preencherPortas puts the
 * result in a combo box. The dialog neither reads nor saves a setting: the choice stays in its
 * public combo box and OK only sets the result.
 */
#include "labels/tf_impressora.h"

#include "labels/porta_impressao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace korim {

QStringList portasImpressao() {
    return {QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
            QStringLiteral("LPT3"), QStringLiteral("COM1"),  QStringLiteral("COM2"), QStringLiteral("COM3")};
}

QStringList portasOferecidas(const QStringList& nomes) {
    QStringList portas = nomes;
    // The check runs against the growing list and respects case. If the station reports LPT1 and
    // COM5, LPT1 is already there and only COM5 is added.
    for (const QString& p : portasImpressaoDaEstacao())
        if (!portas.contains(p))
            portas << p;
    return portas;
}

void preencherPortas(QComboBox* combo, const QString& porta) {
    combo->setEditable(false);
    combo->clear();
    combo->addItems(portasOferecidas(portasImpressao()));
    // findText gives -1 for an unknown port, and index -1 leaves the combo box with nothing
    // chosen. Case counts, so "lpt1" does not choose LPT1.
    combo->setCurrentIndex(combo->findText(porta, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

TF_Impressora::TF_Impressora(Dialogos& dialogos, QWidget* parent) : TCF_Single_Form7(dialogos, parent) {
    setObjectName(QStringLiteral("F_Impressora"));
    setWindowTitle(QStringLiteral("Configurações de Impressão"));

    auto* grade = new QGridLayout(AreaCliente);
    lblPorta = new QLabel(QStringLiteral("Porta"), AreaCliente);
    lblPorta->setObjectName(QStringLiteral("lblPorta"));
    cbPortaImpressao = new QComboBox(AreaCliente);
    cbPortaImpressao->setObjectName(QStringLiteral("cbPortaImpressao"));
    preencherPortas(cbPortaImpressao, QString());
    lblPorta->setBuddy(cbPortaImpressao);
    btnOk = new QPushButton(QStringLiteral("&OK"), AreaCliente);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TF_Impressora::btnOkClick);

    grade->addWidget(lblPorta, 0, 0);
    grade->addWidget(cbPortaImpressao, 1, 0);
    grade->addWidget(btnOk, 1, 1);
    resize(300, 130);
}

void TF_Impressora::btnOkClick() {
    done(QDialog::Accepted);
}

void TF_Impressora::showEvent(QShowEvent* evento) {
    TCF_Single_Form7::showEvent(evento);
    // Clears the Accepted left by an earlier OK when the same dialog is shown again.
    setResult(0);
    cbPortaImpressao->setFocus();
}

} // namespace korim
