/*
 * Adapts the rows of a ModeloPesquisa to a fixed set of grid columns without copying them. mapa_
 * translates each grid column to a data column, and reads, headers and check box edits go through
 * it. Changes travel the other way by signals: resets and edits in the rows are repeated to the
 * views of this model. vincular reads the current column count, so it has to be called again once
 * rows with other columns are loaded.
 */
#include "framework/grade_report.h"

#include "framework/modelo_pesquisa.h"
#include "module/nulavel.h"

namespace korim {

// Null is unmarked. Text is trimmed first, so " 1 " counts as marked while "01" does not.
bool marcado(const QVariant& sel) {
    if (ehNulo(sel))
        return false;
    if (ehNumero(sel))
        return comoDouble(sel) == 1;
    return sel.toString().trimmed() == QStringLiteral("1");
}

// Keeps the column's kind of value: a numeric cell gets 1 or 0, and anything else gets the text
// "1" or "0".
QVariant valorSelecao(const QVariant& atual, bool marcar) {
    if (ehNumero(atual))
        return QVariant(marcar ? 1 : 0);
    return marcar ? QStringLiteral("1") : QStringLiteral("0");
}

GradeReport::GradeReport(ModeloPesquisa& dados, QObject* parent)
    : QAbstractTableModel(parent), dados_(dados), mapa_(totalColunas, -1) {
    connect(&dados_, &QAbstractItemModel::modelAboutToBeReset, this, &GradeReport::beginResetModel);
    connect(&dados_, &QAbstractItemModel::modelReset, this, &GradeReport::endResetModel);
    connect(&dados_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b) {
                // Widened to the whole row because one changed value can affect several cells: the
                // active column decides the colour of all of them.
                emit dataChanged(index(a.row(), 0), index(b.row(), totalColunas - 1));
            });
}

void GradeReport::vincular(bool multiplaSelecao, int colunaAtivoDados) {
    beginResetModel();
    multipla_ = multiplaSelecao;
    mapa_.fill(-1);
    // Without multiple selection the result moves one to the right, leaving grid column 0 unbound:
    // result columns 0, 1 and 2 appear in 1, 2 and 3. With it, result column 0 becomes the check
    // box column.
    const int deslocamento = multiplaSelecao ? 0 : 1;
    for (int i = 0; i < dados_.columnCount(); ++i) {
        const int g = i + deslocamento;
        if (g >= colunaAtivo)
            break; // more columns than the grid has are not shown
        mapa_[g] = i;
    }
    mapa_[colunaAtivo] = colunaAtivoDados;
    endResetModel();
}

// Searches from column 9 down, leaving out the active column. A result of 0 can also mean that
// only the selection column is bound.
int GradeReport::ultimaVinculada() const {
    for (int g = colunaAtivo - 1; g >= 0; --g)
        if (mapa_.at(g) >= 0)
            return g;
    return 0;
}

void GradeReport::setPintarInativos(bool pintar) {
    pintarInativos_ = pintar;
    // The colour concerns every cell, so the full grid is announced; with no rows there is no
    // valid last index to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, totalColunas - 1));
}

int GradeReport::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : dados_.linhas();
}

int GradeReport::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : totalColunas;
}

QVariant GradeReport::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    const int coluna = colunaDados(indice.column());
    // Decided before the unbound check, so empty cells follow the row's colour too. A null active
    // value becomes empty text and counts as inactive; with no active column bound, all rows are
    // black.
    if (papel == Qt::ForegroundRole) {
        if (pintarInativos_ && mapa_.at(colunaAtivo) >= 0 &&
            textoDoValor(dados_.valor(indice.row(), mapa_.at(colunaAtivo))) != QStringLiteral("1"))
            return QColor(Qt::red);
        return QColor(Qt::black);
    }
    if (coluna < 0)
        return {};
    const QVariant v = dados_.valor(indice.row(), coluna);
    if (indice.column() == colunaSelecao && multipla_) {
        if (papel == Qt::CheckStateRole)
            return marcado(v) ? Qt::Checked : Qt::Unchecked;
        if (papel == Qt::EditRole)
            return v;
        // The selection column offers no display text, otherwise its raw 1 or 0 would appear
        // beside the check box.
        return {};
    }
    if (papel == Qt::DisplayRole)
        return textoDoValor(v);
    if (papel == Qt::EditRole)
        return v;
    return {};
}

bool GradeReport::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    if (!indice.isValid() || indice.column() != colunaSelecao || !multipla_ || papel != Qt::CheckStateRole)
        return false;
    const int coluna = colunaDados(colunaSelecao);
    const bool marcar = valor.toInt() == Qt::Checked;
    // The current value is read first to choose the type of the new one. setValor emits
    // dataChanged on the rows, which the constructor's connection repeats here, so no signal is
    // emitted in this method.
    dados_.setValor(indice.row(), coluna, valorSelecao(dados_.valor(indice.row(), coluna), marcar));
    return true;
}

Qt::ItemFlags GradeReport::flags(const QModelIndex& indice) const {
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (indice.column() == colunaSelecao && multipla_)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GradeReport::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    if (secao == colunaSelecao)
        return QString();
    const int coluna = colunaDados(secao);
    return coluna >= 0 ? dados_.colunas().value(coluna) : QString();
}

} // namespace korim
