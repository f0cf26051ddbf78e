#pragma once

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

namespace korim {

// A drop-down list of check boxes (the manual disqualification reasons): the list opens and closes
// like a combo box, and each item carries its own check mark.
class CaixaMarcavel : public QComboBox {
    Q_OBJECT
public:
    explicit CaixaMarcavel(QWidget* parent = nullptr);

    void limpar();
    void adicionar(const QString& texto);
    int quantidade() const;
    QString texto(int indice) const;
    bool marcado(int indice) const;
    void setMarcado(int indice, bool marcado);
    void marcarTodos(bool marcado);
    bool algumMarcado() const;
    QStringList marcados() const;
    bool listaAberta() const { return aberta_; }
    // Opens the list, or closes it when it is open.
    void alternarLista();

    void showPopup() override;
    void hidePopup() override;

signals:
    void marcacaoAlterada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QStandardItemModel* modelo_;
    bool aberta_ = false;
};

} // namespace korim
