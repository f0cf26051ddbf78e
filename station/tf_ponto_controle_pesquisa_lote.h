#pragma once

#include "framework/single_form7.h"

class QStandardItemModel;
class QTableView;
class QToolButton;

namespace korim {

class Consulta;

// "Pesquisa Lote": the day's lots in a read-only grid; OK takes the current row.
class TF_PontoControlePesquisaLote : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_PontoControlePesquisaLote(Dialogos& dialogos, QWidget* parent = nullptr);

    // Fills the grid from the open query's rows (in the query's order); the query stays where it was.
    void carrega(Consulta& Q_PesquisaLote);
    // Row of the query chosen in the grid, or -1 when the grid is empty.
    int linhaEscolhida() const;

    QTableView* gridLotes = nullptr;
    QToolButton* B_Ok = nullptr;

    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;

public slots:
    void B_OkClick();

private:
    QStandardItemModel* modelo_ = nullptr;
};

} // namespace korim
