#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

namespace korim {

class ModeloPesquisa;

// The report dialog's fixed grid over the rows: column 0 is the selection check box (bound to SEL
// or to nothing), columns 1 to 9 the data columns, column 10 the active column.
class GradeReport : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int colunaSelecao = 0;
    static constexpr int colunaAtivo = 10;
    static constexpr int totalColunas = 11;

    explicit GradeReport(ModeloPesquisa& dados, QObject* parent = nullptr);

    // Grid column -> column of the rows (-1: unbound). With multiple selection result column i goes
    // to grid column i, else to grid column i + 1; the active column, when any, to column 10.
    void vincular(bool multiplaSelecao, int colunaAtivoDados);
    int colunaDados(int colunaGrade) const { return mapa_.value(colunaGrade, -1); }
    // Last grid column bound to data (0 when none).
    int ultimaVinculada() const;
    // Rows whose active column is not "1" are drawn in red.
    void setPintarInativos(bool pintar);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    ModeloPesquisa& dados_;
    QVector<int> mapa_;
    bool multipla_ = false;
    bool pintarInativos_ = false;
};

// A selection value counts as marked when it is 1 (number or text).
bool marcado(const QVariant& sel);
// The value that marks (or unmarks) a row, in the type the column already holds.
QVariant valorSelecao(const QVariant& atual, bool marcar);

} // namespace korim
