#pragma once

#include "framework/single_form7.h"

class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace korim {

class TabelaMarcavel;
class TGlobal_Library;

// "Impressão Etiquetas GRF": the graphics packages (those of the layouts in the key-99 list come
// checked), the layouts that asked for them, the port, and "&Arquivos" to pick the files to send.
class TF_ImpressaoGRF7 : public TCF_Single_Form7 {
    Q_OBJECT
public:
    TF_ImpressaoGRF7(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent = nullptr);

    QToolButton* btnConfirmar = nullptr;
    QToolButton* btnPorta = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsPacotes = nullptr;
    QWidget* tsLayouts = nullptr;
    QTableView* gridPacotes = nullptr;
    QPushButton* b_InverterSelecao = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_SelecionarTodos = nullptr;
    QTableView* gridLayouts = nullptr;

    // Rows in memory: the packages with their check box, the layouts, and the files of the packages
    // chosen (read by the send dialog).
    TabelaMarcavel* Q_Grf = nullptr;
    TabelaMarcavel* Q_Layout = nullptr;
    TabelaMarcavel* Q_GrfItem = nullptr;

    void FormShow();

public slots:
    void btnConfirmarClick();
    void btnPortaClick();
    void B_SairClick() override;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void abrirConfirmacao();

    TGlobal_Library& db_;
};

} // namespace korim
