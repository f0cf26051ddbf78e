#pragma once

#include "framework/single_form7.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace korim {

// "Configurações de Impressão" of a station that prints hide labels: the ports of both labels.
class TF_ImpressoraCouro : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_ImpressoraCouro(Dialogos& dialogos, QWidget* parent = nullptr);

    QLabel* lblPorta = nullptr;
    QComboBox* cbPortaImpressao = nullptr;
    QLabel* lblPortaEtqCouro = nullptr;
    QComboBox* cbPortaImpressaoEtqCouro = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    void btnOkClick();

protected:
    void showEvent(QShowEvent* evento) override;
};

} // namespace korim
