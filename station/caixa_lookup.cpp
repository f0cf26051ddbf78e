/*
 * Keeps a combo box in step with an in-memory list. The current index is the only record of the
 * choice: the value getters look up that row in the list, and the choosing methods just move the
 * index. defineColunas has to come before abre, which uses both column names to restore the choice
 * and pick the visible column.
 */
#include "station/caixa_lookup.h"

#include "module/nulavel.h"

#include <QKeyEvent>

namespace korim {

CaixaLookup::CaixaLookup(QWidget* parent) : QComboBox(parent), lista_(new ListaMemoria(this)) {
    setModel(lista_);
    setCurrentIndex(-1);
}

void CaixaLookup::defineColunas(const QString& chave, const QString& exibida) {
    colunaChave_ = chave;
    colunaExibida_ = exibida;
    lista_->setColunaChave(chave);
    // A column the list does not have yet leaves the shown column alone; abre looks it up again.
    const int c = lista_->coluna(exibida);
    if (c >= 0)
        setModelColumn(c);
}

void CaixaLookup::abre(Consulta& consulta) {
    // Read before reopening, because the key comes from the current row of the old contents.
    const QVariant anterior = valorChave();
    lista_->abre(consulta);
    const int c = lista_->coluna(colunaExibida_);
    setModelColumn(c < 0 ? 0 : c);
    setCurrentIndex(ehNulo(anterior) ? -1 : lista_->localiza(colunaChave_, anterior));
}

void CaixaLookup::fecha() {
    lista_->fecha();
    setCurrentIndex(-1);
}

QVariant CaixaLookup::valorEscolhido(const QString& coluna) const {
    const int linha = currentIndex();
    if (linha < 0 || lista_->coluna(coluna) < 0)
        return QVariant();
    return lista_->valor(linha, coluna);
}

QVariant CaixaLookup::valorChave() const {
    return valorEscolhido(colunaChave_);
}

QVariant CaixaLookup::textoExibido() const {
    const QVariant v = valorEscolhido(colunaExibida_);
    return ehNulo(v) ? QVariant() : QVariant(textoLista(v));
}

bool CaixaLookup::escolhe(const QVariant& chave) {
    return escolhePor(colunaChave_, chave);
}

bool CaixaLookup::escolhePor(const QString& coluna, const QVariant& valor) {
    // An unknown column clears the choice, just as a value that is not found does.
    const int linha = lista_->coluna(coluna) < 0 ? -1 : lista_->localiza(coluna, valor);
    setCurrentIndex(linha);
    return linha >= 0;
}

bool CaixaLookup::posicionaInicio(const QString& coluna, const QString& prefixo) {
    const int linha = lista_->localizaInicio(coluna, prefixo);
    if (linha < 0)
        return false;
    setCurrentIndex(linha);
    return true;
}

QString CaixaLookup::caracterePesquisa(int tecla) {
    // The code of a key that types a character is that character (upper case for letters); the keys
    // that type none have codes from Key_Escape on, and truncating one to a character gives a space or
    // a punctuation mark that no shown text starts with.
    if (tecla <= 0 || tecla >= Qt::Key_Escape)
        return QString();
    const auto codigo = char32_t(tecla);
    if (!QChar::isPrint(codigo))
        return QString();
    return QString::fromUcs4(&codigo, 1).toUpper();
}

void CaixaLookup::keyPressEvent(QKeyEvent* evento) {
    const QString texto = evento->text();
    // Printable keys, the space included, stop here; arrows and Enter carry no printable text and
    // reach QComboBox.
    if (!texto.isEmpty() && texto.at(0).isPrint()) {
        evento->accept();
        return;
    }
    QComboBox::keyPressEvent(evento);
}

} // namespace korim
