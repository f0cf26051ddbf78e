#pragma once

#include "framework/single_form7.h"

class QComboBox;
class QGroupBox;
class QToolButton;

namespace korim {

// "Porta Impressão": the port the label graphics are sent to, kept in PORT.INI in the current folder.
class TF_PortaImpressao7 : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_PortaImpressao7(Dialogos& dialogos, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QToolButton* B_OK = nullptr;

    // The show step: the port of the file, when there is one.
    void FormShow();

public slots:
    void B_OKClick();

protected:
    void showEvent(QShowEvent* evento) override;
};

} // namespace korim
