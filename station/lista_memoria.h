#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korim {

class Consulta;

// An in-memory copy of a query's rows, so a list can be searched and repositioned without going back
// to the database. As a table model it feeds a lookup box directly; Qt::UserRole gives the key column.
class ListaMemoria : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListaMemoria(QObject* parent = nullptr);

    // Runs the query (parameters already bound) and copies every row; the query is closed after.
    void abre(Consulta& consulta);
    void fecha();
    bool aberta() const { return aberta_; }
    int quantidade() const { return int(linhas_.size()); }

    // Column by name without regard to case; -1 when the list has no such column.
    int coluna(const QString& nome) const;
    // Raises Erro "Campo 'X' não encontrado" for an unknown column; null outside the rows.
    QVariant valor(int linha, const QString& coluna) const;
    // First row whose column equals the value (null equals nothing), or -1.
    int localiza(const QString& coluna, const QVariant& valor) const;
    // First row whose column, as text, starts with the prefix without regard to case, or -1.
    int localizaInicio(const QString& coluna, const QString& prefixo) const;

    // The column Qt::UserRole answers with.
    void setColunaChave(const QString& nome) { colunaChave_ = nome; }

    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    int colunaObrigatoria(const QString& nome) const;

    QStringList colunas_;
    std::vector<std::vector<QVariant>> linhas_;
    QString colunaChave_;
    bool aberta_ = false;
};

// Numbers from numeric columns shown without a fraction when they have none.
QString textoLista(const QVariant& valor);

} // namespace korim
