#pragma once

#include "station/lista_memoria.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

class QKeyEvent;

namespace korim {

class Consulta;

// A lookup box over an in-memory list: the list's key column is the box's value, another column is
// what it shows. The owner drives the type-ahead (posicionaInicio); the box does no timed keyboard
// search of its own, so a typed letter never moves it anywhere the owner did not ask for.
class CaixaLookup : public QComboBox {
    Q_OBJECT
public:
    explicit CaixaLookup(QWidget* parent = nullptr);

    void defineColunas(const QString& chave, const QString& exibida);
    const QString& colunaChave() const { return colunaChave_; }
    const QString& colunaExibida() const { return colunaExibida_; }
    ListaMemoria& lista() { return *lista_; }
    const ListaMemoria& lista() const { return *lista_; }

    // Reopens the list on the query (parameters already bound). The value chosen before stays chosen
    // when the new list still holds it; otherwise the box has no value.
    void abre(Consulta& consulta);
    void fecha();

    // The key of the chosen row, or null when the box has no value.
    QVariant valorChave() const;
    // The shown text of the chosen row, or null when the box has no value.
    QVariant textoExibido() const;
    // A column of the chosen row, or null when the box has no value.
    QVariant valorEscolhido(const QString& coluna) const;

    // Chooses the row with that key; with none, the box has no value. True when found.
    bool escolhe(const QVariant& chave);
    // Chooses the first row whose column equals the value; with none, the box has no value.
    bool escolhePor(const QString& coluna, const QVariant& valor);
    // Moves to the first row whose column starts with the text (without regard to case); with none,
    // the box stays where it was. True when found.
    bool posicionaInicio(const QString& coluna, const QString& prefixo);
    void limpa() { setCurrentIndex(-1); }

    // What a key (a Qt key code) adds to a type-ahead text: the character it types, letters in upper
    // case; nothing for the keys that type no character (Shift, Ctrl, Caps Lock, Backspace, ...).
    static QString caracterePesquisa(int tecla);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    ListaMemoria* lista_;
    QString colunaChave_;
    QString colunaExibida_;
};

} // namespace korim
