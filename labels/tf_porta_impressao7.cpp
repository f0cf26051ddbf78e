/*
 * Lets the operator pick or type the port the label graphics go to. The constructor fills an
 * editable list inside the base form's areas; showing the dialog loads the saved port into it, and
 * OK writes the text back. Both steps run inside protegido, and the dialog closes only when the
 * write succeeded.
 */
#include "labels/tf_porta_impressao7.h"

#include "framework/dialogos.h"
#include "labels/porta_graficos.h"
#include "labels/tf_impressora.h"

#include <QComboBox>
#include <QGroupBox>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korim {

TF_PortaImpressao7::TF_PortaImpressao7(Dialogos& dialogos, QWidget* parent)
    : TCF_Single_Form7(dialogos, parent) {
    setObjectName(QStringLiteral("F_PortaImpressao7"));
    setWindowTitle(QStringLiteral("Porta Impressão"));

    B_OK = new QToolButton(ToolBar1);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setText(QStringLiteral("&OK"));
    B_OK->setAutoRaise(true);
    // A click on the button leaves the keyboard focus in the port box.
    B_OK->setFocusPolicy(Qt::NoFocus);
    B_OK->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_OK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // constFirst needs the base form's toolbar to hold at least one action already; the button
    // goes before it.
    ToolBar1->insertWidget(ToolBar1->actions().constFirst(), B_OK);
    connect(B_OK, &QToolButton::clicked, this, &TF_PortaImpressao7::B_OKClick);

    auto* layout = new QVBoxLayout(AreaCliente);
    GroupBox1 = new QGroupBox(QStringLiteral("Porta"), AreaCliente);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* layoutGrupo = new QVBoxLayout(GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A typed port is not added to the list: B_OKClick reads the text, not the index.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(portasOferecidas(
        {QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
         QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("COM1"), QStringLiteral("COM2"),
         QStringLiteral("COM3"), QStringLiteral("COM4")}));
    // Adding items to an empty box selects the first one; clearing index and text leaves no port
    // chosen until one is loaded or entered.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setCurrentText(QString());
    layoutGrupo->addWidget(ComboBox1);
    layout->addWidget(GroupBox1);
    resize(280, 150);
}

void TF_PortaImpressao7::showEvent(QShowEvent* evento) {
    TCF_Single_Form7::showEvent(evento);
    // Spontaneous events come from the window system, as when a minimised window is restored;
    // loading again then would overwrite an unsaved choice.
    if (!evento->spontaneous())
        protegido([this] { FormShow(); });
}

void TF_PortaImpressao7::FormShow() {
    // With no saved port the box keeps its present text; a saved port outside the list still
    // shows, as the box is editable.
    if (const std::optional<QString> porta = lerPortaGraficos())
        ComboBox1->setCurrentText(*porta);
}

void TF_PortaImpressao7::B_OKClick() {
    if (ComboBox1->currentText().isEmpty()) {
        dialogos().mensagem(this, TipoMensagem::erro, QString(),
                            QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    // A file that cannot be written shows the platform's error and keeps the dialog open.
    if (protegido([this] { gravarPortaGraficos(ComboBox1->currentText()); }))
        done(QDialog::Accepted);
}

} // namespace korim
