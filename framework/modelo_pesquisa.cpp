/*
 * Holds a complete query result in memory as a table model and turns its values into display text.
 * carregar copies column names and rows and then closes the query, so later reads and edits touch
 * only the copy. Loading and closing happen inside a model reset, which keeps attached views from
 * seeing a half-filled table. Single edits are announced cell by cell.
 */
#include "framework/modelo_pesquisa.h"

#include "module/consulta.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlRecord>

namespace korim {

void ModeloPesquisa::carregar(Consulta& consulta) {
    beginResetModel();
    colunas_.clear();
    linhas_.clear();
    // Column names come from the record, not from the rows, so a result without rows still has its
    // headers.
    const QSqlRecord registro = consulta.query().record();
    for (int i = 0; i < registro.count(); ++i)
        colunas_ << registro.fieldName(i);
    while (consulta.proximo()) {
        QList<QVariant> linha;
        linha.reserve(colunas_.size());
        for (int i = 0; i < colunas_.size(); ++i)
            linha << consulta.valor(i);
        linhas_ << linha;
    }
    consulta.fechar();
    // Set even when no row came back, which separates an empty result from a closed model.
    aberto_ = true;
    endResetModel();
}

void ModeloPesquisa::fechar() {
    beginResetModel();
    colunas_.clear();
    linhas_.clear();
    aberto_ = false;
    endResetModel();
}

// The first match wins when two columns share a name. The -1 for an unknown name can go straight
// to valor, which answers with a null value.
int ModeloPesquisa::indiceColuna(const QString& nome) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ModeloPesquisa::valor(int linha, int coluna) const {
    if (linha < 0 || linha >= linhas_.size() || coluna < 0 || coluna >= colunas_.size())
        return {};
    return linhas_.at(linha).at(coluna);
}

// A position outside the table is ignored without a signal. The value is stored before dataChanged
// goes out, because listeners read it back at once.
void ModeloPesquisa::setValor(int linha, int coluna, const QVariant& valor) {
    if (linha < 0 || linha >= linhas_.size() || coluna < 0 || coluna >= colunas_.size())
        return;
    linhas_[linha][coluna] = valor;
    emit dataChanged(index(linha, coluna), index(linha, coluna));
}

int ModeloPesquisa::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloPesquisa::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloPesquisa::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    if (papel == Qt::DisplayRole)
        return textoDoValor(valor(indice.row(), indice.column()));
    // Editing gets the raw value with its type, while display gets the formatted text.
    if (papel == Qt::EditRole)
        return valor(indice.row(), indice.column());
    return {};
}

QVariant ModeloPesquisa::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < colunas_.size())
        return colunas_.at(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

// Also used by GradeReport, whose active test compares this text with "1"; a change of number
// format here would affect that colouring.
QString textoDoValor(const QVariant& valor) {
    if (valor.isNull())
        return {};
    switch (valor.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = valor.toDateTime();
        // A time of exactly midnight is taken as a plain date: 5 March 2024 at 00:00 gives
        // 05/03/2024, and at 14:30 it gives 05/03/2024 14:30:00.
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale local;
        local.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 shows as 0.3 with
        // the locale's decimal sign. Without group separators, 1234567.5 keeps its digits
        // unbroken.
        return local.toString(valor.toDouble(), 'g', 15);
    }
    default:
        return valor.toString();
    }
}

} // namespace korim
