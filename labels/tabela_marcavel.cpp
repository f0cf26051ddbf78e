/*
 * Keeps a query's result in memory and serves it to a Qt view through a configured choice of its
 * fields. Loading copies the field names and the rows; after that a value is found by field name,
 * and a field position is turned into a grid column when a change has to be announced. The two
 * numberings are separate: a field position counts the query's columns, a grid column counts the
 * configured ones. Edits from the view and from code meet in setValor, which changes memory only.
 */
#include "labels/tabela_marcavel.h"

#include "module/consulta.h"
#include "module/nulavel.h"

#include <QSqlRecord>

namespace korim {

namespace {
QString textoCelula(const QVariant& v) {
    // A whole number is written without decimals: 12.0 equals its integer 12 and gives "12", while
    // 12.5 differs from it and takes the ordinary text conversion.
    if (ehNumero(v) && comoDouble(v) == double(comoInteiro(v)))
        return QString::number(comoInteiro(v));
    return comoTexto(v);
}
} // namespace

TabelaMarcavel::TabelaMarcavel(QList<Coluna> colunas, QObject* parent)
    : QAbstractTableModel(parent), colunas_(std::move(colunas)) {
    // The loop reads the member because the parameter has been moved from. The first marked column
    // names the field behind the check box.
    for (const Coluna& c : colunas_)
        if (c.marcador) {
            campoMarcador_ = c.campo;
            break;
        }
}

void TabelaMarcavel::carregar(Consulta& consulta) {
    beginResetModel();
    campos_.clear();
    linhas_.clear();
    const QSqlRecord registro = consulta.query().record();
    for (int i = 0; i < registro.count(); ++i)
        campos_ << registro.fieldName(i);
    // Values are stored by position in campos_, so the field names must be complete before the
    // first row is read.
    while (consulta.proximo()) {
        QList<QVariant> linha;
        linha.reserve(campos_.size());
        for (int i = 0; i < campos_.size(); ++i)
            linha << consulta.valor(i);
        linhas_ << linha;
    }
    consulta.fechar();
    aberta_ = true;
    endResetModel();
}

void TabelaMarcavel::fechar() {
    beginResetModel();
    campos_.clear();
    linhas_.clear();
    aberta_ = false;
    endResetModel();
}

int TabelaMarcavel::indiceCampo(const QString& campo) const {
    for (int i = 0; i < campos_.size(); ++i)
        if (campos_.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TabelaMarcavel::colunaDaGrade(int indice) const {
    if (indice < 0)
        return -1;
    for (int c = 0; c < colunas_.size(); ++c)
        if (colunas_.at(c).campo.compare(campos_.at(indice), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant TabelaMarcavel::valor(int linha, const QString& campo) const {
    const int i = indiceCampo(campo);
    if (linha < 0 || linha >= linhas_.size() || i < 0)
        return {};
    return linhas_.at(linha).at(i);
}

void TabelaMarcavel::setValor(int linha, const QString& campo, const QVariant& valor) {
    const int i = indiceCampo(campo);
    if (linha < 0 || linha >= linhas_.size() || i < 0)
        return;
    linhas_[linha][i] = valor;
    // A field that has no grid column changes without a signal, since no cell shows it.
    if (const int c = colunaDaGrade(i); c >= 0)
        emit dataChanged(index(linha, c), index(linha, c));
}

bool TabelaMarcavel::marcada(int linha) const {
    return igual(valor(linha, campoMarcador_), 1);
}

void TabelaMarcavel::marcar(int linha, bool marcar) {
    setValor(linha, campoMarcador_, marcar ? 1 : 0);
}

// The result is a separate list of row numbers, so a caller may uncheck rows while walking through
// it.
QList<int> TabelaMarcavel::marcadas() const {
    QList<int> r;
    for (int i = 0; i < linhas(); ++i)
        if (marcada(i))
            r << i;
    return r;
}

int TabelaMarcavel::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(linhas_.size());
}

int TabelaMarcavel::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant TabelaMarcavel::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.column() >= colunas_.size())
        return {};
    const Coluna& coluna = colunas_.at(indice.column());
    if (coluna.marcador) {
        if (papel == Qt::CheckStateRole)
            return marcada(indice.row()) ? Qt::Checked : Qt::Unchecked;
        // No text is given here, or the stored 0 or 1 would appear beside the check box.
        return {};
    }
    const QVariant v = valor(indice.row(), coluna.campo);
    if (papel == Qt::DisplayRole)
        return textoCelula(v);
    if (papel == Qt::EditRole)
        return v;
    return {};
}

bool TabelaMarcavel::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    if (!indice.isValid() || papel != Qt::CheckStateRole || !colunas_.at(indice.column()).marcador)
        return false;
    // The view sends Qt::Checked, which is 2, while the field stores 1; comparing first keeps the
    // 2 out of the rows.
    marcar(indice.row(), valor.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TabelaMarcavel::flags(const QModelIndex& indice) const {
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the view's delegate ignores clicks on the box and never calls setData.
    if (colunas_.at(indice.column()).marcador)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TabelaMarcavel::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < colunas_.size())
        return colunas_.at(secao).titulo;
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

} // namespace korim
