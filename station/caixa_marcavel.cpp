/*
 * Turns a combo box into a list of check boxes where several items can be marked while the list
 * stays open. A press toggles the item and emits marcacaoAlterada, and the event filter then
 * withholds the release from the view. The marks live only in the item model, and setMarcado and
 * marcarTodos change them without emitting the signal.
 */
#include "station/caixa_marcavel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QStandardItemModel>

namespace korim {

CaixaMarcavel::CaixaMarcavel(QWidget* parent) : QComboBox(parent), modelo_(new QStandardItemModel(this)) {
    setModel(modelo_);
    // A click on an item toggles its mark and keeps the list open.
    view()->viewport()->installEventFilter(this);
    connect(view(), &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
        if (QStandardItem* item = modelo_->itemFromIndex(i)) {
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            emit marcacaoAlterada();
        }
    });
}

bool CaixaMarcavel::eventFilter(QObject* objeto, QEvent* evento) {
    // The release that would choose the item and close the list only marks it.
    if (objeto == view()->viewport() && evento->type() == QEvent::MouseButtonRelease)
        return true;
    return QComboBox::eventFilter(objeto, evento);
}

void CaixaMarcavel::limpar() {
    modelo_->clear();
}

void CaixaMarcavel::adicionar(const QString& texto) {
    auto* item = new QStandardItem(texto);
    // ItemIsSelectable is left out, so an item shows its state by the check mark and not by a
    // selection.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    modelo_->appendRow(item);
}

int CaixaMarcavel::quantidade() const {
    return modelo_->rowCount();
}

QString CaixaMarcavel::texto(int indice) const {
    // The model gives null for an index out of range, which reads here as an empty text, in
    // marcado as unmarked, and makes setMarcado do nothing.
    const QStandardItem* item = modelo_->item(indice);
    return item ? item->text() : QString();
}

bool CaixaMarcavel::marcado(int indice) const {
    const QStandardItem* item = modelo_->item(indice);
    return item && item->checkState() == Qt::Checked;
}

void CaixaMarcavel::setMarcado(int indice, bool marcado) {
    if (QStandardItem* item = modelo_->item(indice))
        item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void CaixaMarcavel::marcarTodos(bool marcado) {
    for (int i = 0; i < quantidade(); ++i)
        setMarcado(i, marcado);
}

bool CaixaMarcavel::algumMarcado() const {
    for (int i = 0; i < quantidade(); ++i)
        if (marcado(i))
            return true;
    return false;
}

QStringList CaixaMarcavel::marcados() const {
    QStringList lista;
    for (int i = 0; i < quantidade(); ++i)
        if (marcado(i))
            lista << texto(i);
    return lista;
}

void CaixaMarcavel::alternarLista() {
    if (aberta_)
        hidePopup();
    else
        showPopup();
}

void CaixaMarcavel::showPopup() {
    // The flag is set in the overrides and not in alternarLista, because QComboBox calls these
    // virtual methods itself, as on a click on the box.
    aberta_ = true;
    QComboBox::showPopup();
}

void CaixaMarcavel::hidePopup() {
    aberta_ = false;
    QComboBox::hidePopup();
}

} // namespace korim
