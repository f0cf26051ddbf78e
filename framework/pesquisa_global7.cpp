/*
 * Carries one search from the caller's SQL to a single result value. Open loads the rows, sets the
 * dialog up for the requested style, waits for it modally and reads one cell of the current row
 * before the rows are released. While the dialog is up, pesquisar and ordenarPor each take a copy
 * of the last statement, replace one clause and run it through abrir, so changes build on one
 * another.
 */
#include "framework/pesquisa_global7.h"

#include "framework/dialogos.h"
#include "module/erro.h"
#include "module/global_library.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korim {

namespace {
// Compared without regard to case; the grid and the column list both use this test.
bool ehRowid(const QString& nome) {
    return nome.compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0;
}
} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent)
    : PesquisaGlobalBase(db, dialogos, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&cdsMain);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layoutPrincipal()->addWidget(DBGrid1, 1);
    resize(640, 420);

    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, B_OK, &QToolButton::click);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { protegido([&] { ordenarPor(coluna); }); });
    // Slots run in the order of connection. Connecting after setModel lets the grid handle the
    // reset first, so the columns are hidden on its new layout.
    connect(&cdsMain, &QAbstractItemModel::modelReset, this, &TF_PesquisaGlobal7::ocultarRowid);
}

void TF_PesquisaGlobal7::ocultarRowid() {
    // Sets the flag for each column, not just the hidden ones, so a column hidden for an earlier
    // query shows again.
    for (int i = 0; i < cdsMain.columnCount(); ++i)
        DBGrid1->setColumnHidden(i, ehRowid(cdsMain.colunas().at(i)));
}

// Returns an invalid QVariant when the dialog is cancelled or no row is current. ResultField and
// DefaultField count from 1, so a ResultField of 2 reads column index 1.
QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    fecharDados();
    // A value left by an earlier search does not belong to the new statement.
    valor_.reset();
    QVariant resultado;
    try {
        abrir(pesquisa::linhasPesquisa(SQL, OrderField, db().dialeto().subconsultaPedeApelido()),
              std::nullopt);
        if (Style == pgWordSearch) {
            Panel1->show();
            mostrarLocaliza(true);
            B_Localiza->setEnabled(!Word_Search->text().isEmpty());
            Pesquisar1->setEnabled(true);
            preencherColunas();
            // DefaultField counts the row id column too, so the choice is made before that entry
            // is removed. With ROWID, CODE, NAME and a DefaultField of 3, NAME is selected at
            // index 2 and stays selected when it moves to 1. Removing from the end keeps the
            // remaining indexes valid.
            escolherItem(ComboBox1, DefaultField);
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ehRowid(ComboBox1->itemText(i)))
                    ComboBox1->removeItem(i);
            escolherItem(ComboBox2, DefaultOperator);
            setTag(1);
        } else {
            Panel1->hide();
            mostrarLocaliza(false);
            Pesquisar1->setEnabled(false);
            setTag(0);
        }
        if (mostrarModal() == QDialog::Accepted) {
            const int linha = linhaAtual();
            if (linha >= 0) {
                // Checked only once a row has been accepted, so a wrong ResultField raises no
                // error on a cancelled search.
                if (ResultField < 1 || ResultField > cdsMain.columnCount())
                    throw Erro(
                        QStringLiteral("Campo de resultado %1 inexistente na pesquisa").arg(ResultField));
                resultado = cdsMain.valor(linha, ResultField - 1);
            }
        }
    } catch (...) {
        // The rows are released on failure as well, and the error goes on to the caller.
        fecharDados();
        throw;
    }
    fecharDados();
    return resultado;
}

void TF_PesquisaGlobal7::aoMostrar() {
    // Open sets the tag to 1 for a word search and to 0 for a plain list.
    if (Tag() == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::pesquisar() {
    const pesquisa::Predicado p = Predicado(ComboBox2->currentText(), Word_Search->text());
    QStringList linhas = linhas_;
    pesquisa::substituirWhere(linhas, p.condicao);
    abrir(linhas, p.valor);
    // A single match is accepted at once; abrir has already put the grid on that row, so Open
    // reads it. With no match the dialog stays open.
    if (cdsMain.linhas() == 1)
        B_OK->click();
    // Two or more: the grid is on the first row and the search ends here.
}

void TF_PesquisaGlobal7::ordenarPor(int coluna) {
    if (coluna < 0 || coluna >= cdsMain.columnCount())
        return;
    QStringList linhas = linhas_;
    pesquisa::substituirOrderBy(linhas, cdsMain.colunas().at(coluna));
    // The value is bound again because the statement may still carry the condition of an earlier
    // search; before any search it is empty and nothing is bound.
    abrir(linhas, valor_);
}

} // namespace korim
