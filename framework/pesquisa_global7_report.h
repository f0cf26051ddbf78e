#pragma once

#include "framework/pesquisa_base.h"

#include <QVariant>

class QCheckBox;
class QSortFilterProxyModel;

namespace korim {

class GradeReport;

// What the caller sets before TF_PesquisaGlobal7Report::Open.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1; // 1-based positions
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo; // active/inactive column; empty for none
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false; // rows are chosen by the column SEL

    void reset() { *this = TParametrosPesquisa(); }
};

// Search that can return several rows marked in the selection column and filter on an
// active/inactive column. One instance lives from library load to LibExit.
class TF_PesquisaGlobal7Report : public PesquisaGlobalBase {
    Q_OBJECT
public:
    TF_PesquisaGlobal7Report(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    // The texts of the chosen rows, or none when the operator cancels. Errors are swallowed: the
    // result is then none, or what was gathered so far.
    std::optional<QStringList> Open();

    TParametrosPesquisa parametrosPesquisa;
    int ResultField = 0; // 0-based result column
    bool vAtualizandoCheck = false;

    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QTableView* cxGrid1 = nullptr;

    // Rows in the grid's display order, as rows of cdsMain.
    QList<int> linhasNaOrdemDaGrade() const;

protected:
    void pesquisar() override;
    void aoMostrar() override;
    QTableView* grade() const override { return cxGrid1; }
    int linhaAtual() const override;

private:
    enum class Marca { todos, nenhum, inverter };
    void marcarLinhas(Marca marca);
    void cliqueSituacao();
    void duploClique();
    int colunaSel() const;
    QString colunaAtivoNoSql() const;
    void ajustarColunas();

    GradeReport* grade_ = nullptr;
    QSortFilterProxyModel* ordem_ = nullptr;
};

} // namespace korim
