#pragma once

#include "framework/single_form7.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace korim {

// The port names the printer dialogs have always offered, in their order; settings may hold them.
QStringList portasImpressao();
// Those names followed by the ports this workstation has (queues, printer and serial devices).
QStringList portasOferecidas(const QStringList& nomes);
// A list-only combo box of the offered ports; the entry equal to the port is chosen, none when the
// port is not one of them.
void preencherPortas(QComboBox* combo, const QString& porta);

// "Configurações de Impressão": the identification label's port, for a station without hide labels.
class TF_Impressora : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_Impressora(Dialogos& dialogos, QWidget* parent = nullptr);

    QLabel* lblPorta = nullptr;
    QComboBox* cbPortaImpressao = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    void btnOkClick();

protected:
    void showEvent(QShowEvent* evento) override;
};

} // namespace korim
