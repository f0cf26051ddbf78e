#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace korim {

class Consulta;

// The in-memory copy of a search's rows. Read-only to the grid; the selection column can be changed
// in memory (setValor) without touching the database.
class ModeloPesquisa : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows by all the rows of an executed query.
    void carregar(Consulta& consulta);
    void fechar();
    bool aberto() const { return aberto_; }

    const QStringList& colunas() const { return colunas_; }
    int indiceColuna(const QString& nome) const; // without regard to case; -1 when absent
    int linhas() const { return int(linhas_.size()); }
    QVariant valor(int linha, int coluna) const;
    void setValor(int linha, int coluna, const QVariant& valor);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QStringList colunas_;
    QList<QList<QVariant>> linhas_;
    bool aberto_ = false;
};

// The text a value shows in the grid and in result lists: dates as "dd/mm/yyyy", numbers without
// exponent.
QString textoDoValor(const QVariant& valor);

} // namespace korim
