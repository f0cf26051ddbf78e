/*
 * Turns a line edit into a number field. A key press becomes one character, is offered to
 * OnKeyPress, then goes through filtrarTecla, and what survives is applied to the edit. The text
 * is the only store of the value: Value parses it and setValue formats it with FDecimals.
 * Thousands separators are not written into that text by this class; they appear when the control
 * paints itself without focus. Gaining focus rewrites and selects the text, and losing it checks
 * the range.
 */
#include "framework/num_edit.h"

#include "framework/bipe.h"
#include "framework/num_edit_regras.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace korim {

namespace {
// The character a key press types into the edit; null for keys that type nothing (arrows, Delete,
// function keys, Alt combinations), which the edit handles as usual.
QChar caractereDigitado(const QKeyEvent& e) {
    // The control codes returned here are those filtrarTecla and the switch in keyPressEvent test
    // for.
    if (e.key() == Qt::Key_Backspace)
        return QChar(8);
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
        return QChar(13);
    if (e.key() == Qt::Key_Escape)
        return QChar(27);
    if (e.key() == Qt::Key_Delete || e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab)
        return QChar();
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return QChar();
    // Ctrl with a letter becomes its position in the alphabet: V is the 22nd letter, so Ctrl+V
    // gives 22, which is handled as paste.
    if (mods & Qt::ControlModifier) {
        if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
            return QChar(char16_t(e.key() - Qt::Key_A + 1));
        return QChar();
    }
    const QString texto = e.text();
    if (texto.isEmpty() || texto.at(0).unicode() < 32 || texto.at(0).unicode() == 127)
        return QChar();
    return texto.at(0);
}
} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QChar TNumEdit::separadorDecimal() {
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s.at(0);
}

// A text equal to the control's own object name reads as 0; otherwise a name such as "Edit12"
// would be parsed as 12.
double TNumEdit::Value() const {
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return numedit::valorDoTexto(text(), separadorDecimal());
}

// The value is rounded to FDecimals for good, because only the text is kept: 1.239 with 2 decimals
// reads back as 1.24. Setting the text drops the selection, so a focused edit is selected again.
void TNumEdit::setValue(double valor) {
    setText(numedit::textoFixo(valor, FDecimals, QLocale()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimais) {
    // Rewriting the text applies the new count at once. Going from 2 decimals to 1 turns 12.34
    // into 12.3, and going back to 2 gives 12.30.
    FDecimals = std::clamp(decimais, 0, 255);
    reescreverTexto();
}

void TNumEdit::reescreverTexto() {
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool mostrar) {
    if (mostrar == FShowSeparator)
        return;
    // Only the painted form depends on this flag, so a repaint is enough and the text stays as it
    // is.
    FShowSeparator = mostrar;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alinhamento) {
    // Only the horizontal part of the argument counts; the vertical part is replaced by centring.
    if ((alinhamento & Qt::AlignHorizontal_Mask) == (alignment() & Qt::AlignHorizontal_Mask))
        return;
    QLineEdit::setAlignment((alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::keyPressEvent(QKeyEvent* evento) {
    QChar key = caractereDigitado(*evento);
    if (key.isNull()) {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    // An accepted event does not travel on to the parent, so Enter and Escape stop here.
    // OnKeyPress can clear them before the filter, which would refuse them with a beep.
    evento->accept();
    if (OnKeyPress) {
        OnKeyPress(this, key);
        if (key.isNull())
            return;
    }
    numedit::EstadoTexto estado;
    estado.texto = text();
    // selectionStart is -1 without a selection, so the caret position stands in for it.
    estado.selInicio = hasSelectedText() ? selectionStart() : cursorPosition();
    estado.selTamanho = hasSelectedText() ? int(selectedText().size()) : 0;
    const numedit::EstadoTexto antes = estado;
    if (numedit::filtrarTecla(estado, key, FDecimals, separadorDecimal()))
        Bipe();
    // The filter works on a copy, and its changes must reach the edit before the key is applied
    // below. setText moves the caret to the end, so the caret or selection is restored after it;
    // otherwise the character would land in the wrong place.
    if (estado.texto != antes.texto || estado.selInicio != antes.selInicio ||
        estado.selTamanho != antes.selTamanho) {
        if (estado.texto != antes.texto)
            setText(estado.texto);
        if (estado.selTamanho > 0)
            setSelection(estado.selInicio, estado.selTamanho);
        else
            setCursorPosition(estado.selInicio);
    }
    switch (key.unicode()) {
    case 0:
        return;
    case 8: // Backspace
        backspace();
        return;
    case 3:
        copy();
        return;
    case 22:
        paste();
        return;
    case 24:
        cut();
        return;
    // Digits, the sign and the separator arrive here; insert replaces the selected text.
    default:
        insert(QString(key));
    }
}

void TNumEdit::focusInEvent(QFocusEvent* evento) {
    setText(numedit::textoFixo(Value(), FDecimals, QLocale()));
    QLineEdit::focusInEvent(evento);
    selectAll();
    // On a click the focus arrives before the mouse press, and that press would clear the
    // selection just made. The flag tells mousePressEvent to select again, once; later clicks
    // place the caret normally.
    selecionarNoClique_ = evento->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* evento) {
    QLineEdit::mousePressEvent(evento);
    if (selecionarNoClique_ && evento->button() == Qt::LeftButton)
        selectAll();
    selecionarNoClique_ = false;
}

bool TNumEdit::foraDaFaixa() const {
    // Both limits at 0 mean no range; otherwise the limits themselves are allowed values.
    if (FMinValue == 0 && FMaxValue == 0)
        return false;
    const double v = Value();
    return v < FMinValue || v > FMaxValue;
}

void TNumEdit::focusOutEvent(QFocusEvent* evento) {
    // Only a move to another control of the window is checked; a window or pop-up taking the focus
    // is not the operator leaving the field.
    const Qt::FocusReason motivo = evento->reason();
    const bool saida = motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
    if (saida && foraDaFaixa()) {
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            Bipe();
        // The base handler is skipped on this path, so QLineEdit does not treat the edit as left
        // while the focus is being taken back.
        selectAll();
        setFocus(Qt::OtherFocusReason);
        return;
    }
    update();
    QLineEdit::focusOutEvent(evento);
}

// Without focus the text is formatted afresh from the value: a typed "5" with 2 decimals shows as
// "5,00" where the comma is the separator, while text() still holds "5" until the next focus.
QString TNumEdit::textoExibido() const {
    if (hasFocus())
        return text();
    const double v = Value();
    return FShowSeparator ? numedit::textoComSeparadores(v, FDecimals, QLocale())
                          : numedit::textoFixo(v, FDecimals, QLocale());
}

void TNumEdit::paintEvent(QPaintEvent* evento) {
    if (hasFocus()) {
        QLineEdit::paintEvent(evento);
        return;
    }
    // QLineEdit would draw text() itself, so the unfocused state draws the style's frame and then
    // the formatted value inside the content area, clipped to it.
    QPainter p(this);
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &p, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &opcao, this);
    area = area.marginsRemoved(textMargins());
    area.adjust(2, 0, -2, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.setClipRect(area);
    p.drawText(area, int(alignment()), textoExibido());
}

} // namespace korim
