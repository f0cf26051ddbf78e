/*
 * Copies the result of a query into memory and serves it both as a table model and as a searchable
 * list. abre() fills the column names and rows together, and the lookups resolve a column by name
 * before scanning the rows from the top. Display and prefix search share textoLista(), so users
 * search for the text they see, while localiza() and the key role work on the raw values.
 */
#include "station/lista_memoria.h"

#include "module/consulta.h"
#include "module/erro.h"
#include "module/nulavel.h"

#include <QSqlRecord>
#include <cmath>

namespace korim {

QString textoLista(const QVariant& valor) {
    if (ehNumero(valor)) {
        const double d = valor.toDouble();
        // Below 1e15 a whole double converts exactly to an integer: 12.0 gives "12" and 2.5 stays
        // "2.5". The limit also keeps infinity, which equals its own floor, away from the
        // conversion.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    return comoTexto(valor);
}

ListaMemoria::ListaMemoria(QObject* parent) : QAbstractTableModel(parent) {}

// The old content is dropped before the query runs, inside the model reset, so attached views
// discard their indexes. aberta_ turns true only after the last row has been copied.
void ListaMemoria::abre(Consulta& consulta) {
    beginResetModel();
    colunas_.clear();
    linhas_.clear();
    aberta_ = false;
    try {
        consulta.executar();
        const QSqlRecord registro = consulta.query().record();
        for (int i = 0; i < registro.count(); ++i)
            colunas_ << registro.fieldName(i);
        while (consulta.proximo()) {
            std::vector<QVariant> linha;
            linha.reserve(colunas_.size());
            for (int i = 0; i < colunas_.size(); ++i)
                linha.push_back(consulta.valor(i));
            linhas_.push_back(std::move(linha));
        }
        consulta.fechar();
        aberta_ = true;
    } catch (...) {
        // A failure halfway leaves an empty, closed list instead of part of the rows. The reset
        // has to be ended here too, before the error goes on to the caller, or the views would
        // stay in the middle of a reset.
        consulta.fechar();
        colunas_.clear();
        linhas_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void ListaMemoria::fecha() {
    beginResetModel();
    colunas_.clear();
    linhas_.clear();
    aberta_ = false;
    endResetModel();
}

int ListaMemoria::coluna(const QString& nome) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ListaMemoria::colunaObrigatoria(const QString& nome) const {
    const int i = coluna(nome);
    if (i < 0)
        throw Erro(QStringLiteral("Campo '%1' não encontrado").arg(nome));
    return i;
}

QVariant ListaMemoria::valor(int linha, const QString& nome) const {
    // The column is checked before the row, so a misspelled name raises the error even when the
    // list is empty.
    const int c = colunaObrigatoria(nome);
    if (linha < 0 || linha >= quantidade())
        return QVariant();
    return linhas_[size_t(linha)][size_t(c)];
}

int ListaMemoria::localiza(const QString& nome, const QVariant& procurado) const {
    const int c = colunaObrigatoria(nome);
    for (int i = 0; i < quantidade(); ++i)
        if (igual(linhas_[size_t(i)][size_t(c)], procurado))
            return i;
    return -1;
}

int ListaMemoria::localizaInicio(const QString& nome, const QString& prefixo) const {
    const int c = colunaObrigatoria(nome);
    // The comparison uses the displayed text, so the number 125 is found by the prefix "12". An
    // empty prefix matches the first row.
    for (int i = 0; i < quantidade(); ++i)
        if (textoLista(linhas_[size_t(i)][size_t(c)]).startsWith(prefixo, Qt::CaseInsensitive))
            return i;
    return -1;
}

int ListaMemoria::rowCount(const QModelIndex& pai) const {
    // In a table the cells have no children, so a valid parent has zero rows.
    return pai.isValid() ? 0 : quantidade();
}

int ListaMemoria::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant ListaMemoria::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= quantidade() || indice.column() >= columnCount())
        return QVariant();
    const auto& linha = linhas_[size_t(indice.row())];
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textoLista(linha[size_t(indice.column())]);
    // Answers with the raw key value of the row, whichever column was asked for, so a lookup box
    // gets the key and not its text. Without a known key column the answer is null.
    case Qt::UserRole: {
        const int c = coluna(colunaChave_);
        return c < 0 ? QVariant() : linha[size_t(c)];
    }
    default:
        return QVariant();
    }
}

QVariant ListaMemoria::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < colunas_.size())
        return colunas_.at(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

} // namespace korim
