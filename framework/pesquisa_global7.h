#pragma once

#include "framework/pesquisa_base.h"

#include <QVariant>

namespace korim {

// Generic search: shows the rows of any query of the main connection and returns one value of the
// chosen row. One instance lives from library load to LibExit.
class TF_PesquisaGlobal7 : public PesquisaGlobalBase {
    Q_OBJECT
public:
    TF_PesquisaGlobal7(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent = nullptr);

    // ResultField, DefaultField, DefaultOperator are 1-based. The value of column ResultField of the
    // chosen row, or null when the operator cancels. Database errors of the first load reach the caller.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    // Orders the rows by a column of the grid (title click).
    void ordenarPor(int coluna);

    QTableView* DBGrid1 = nullptr;

protected:
    void pesquisar() override;
    void aoMostrar() override;
    QTableView* grade() const override { return DBGrid1; }

private:
    void ocultarRowid();
};

} // namespace korim
