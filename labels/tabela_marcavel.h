#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korim {

class Consulta;

// The rows of a query kept in memory and shown in a grid through chosen columns. The check-box column
// (1 checked, 0 not) is changed in memory only, at once; every other column is read only.
class TabelaMarcavel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        bool marcador = false;
    };

    explicit TabelaMarcavel(QList<Coluna> colunas, QObject* parent = nullptr);

    // Replaces the rows by all the rows of an executed query, and closes it.
    void carregar(Consulta& consulta);
    void fechar();
    bool aberta() const { return aberta_; }

    int linhas() const { return int(linhas_.size()); }
    // By column name without regard to case; null for an unknown column.
    QVariant valor(int linha, const QString& campo) const;
    void setValor(int linha, const QString& campo, const QVariant& valor);

    // The check-box column.
    bool marcada(int linha) const;
    void marcar(int linha, bool marcar);
    // Checked rows, in order.
    QList<int> marcadas() const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    int indiceCampo(const QString& campo) const;
    int colunaDaGrade(int indiceCampo) const;

    QList<Coluna> colunas_;
    QString campoMarcador_;
    QStringList campos_;
    QList<QList<QVariant>> linhas_;
    bool aberta_ = false;
};

} // namespace korim
