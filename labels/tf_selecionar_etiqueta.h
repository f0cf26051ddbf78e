#pragma once

#include "framework/single_form7.h"

class QCheckBox;
class QPushButton;

namespace korim {

// "Selecionar a Etiqueta para Reimpressão": which labels a reprint includes. The boxes are read however
// the dialog was closed.
class TF_PontoControleRastreabilidade1SelecionarEtiqueta : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_PontoControleRastreabilidade1SelecionarEtiqueta(Dialogos& dialogos,
                                                                QWidget* parent = nullptr);

    QCheckBox* chkEtiquetaIdentificacao = nullptr;
    QCheckBox* chkEtiquetaCouro = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    void btnOkClick();

    // Enter is the OK button's, wherever the focus is (the base form would walk the fields with it).
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;

protected:
    void showEvent(QShowEvent* evento) override;
};

} // namespace korim
