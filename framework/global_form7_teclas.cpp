/*
 * Gives the window first sight of each key press aimed at its focused control. The application
 * filter picks out the relevant events, then previsualizar calls FormKeyDown and, for keys that
 * carry a character, FormKeyPress. Each handler can consume the key through its reference
 * argument, and FormKeyPress can also replace the character. Whatever is left alone goes on to the
 * control as usual.
 */
#include "framework/global_form7.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace korim {

QChar caractereDaTecla(const QKeyEvent& evento) {
    switch (evento.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
        return QChar(9);
    default:
        break;
    }
    const QString texto = evento.text();
    return texto.isEmpty() ? QChar() : texto.at(0);
}

bool TCF_Global_Form7::eventFilter(QObject* objeto, QEvent* evento) {
    // reenviando_ lets a substituted key pass straight through; without it the resent event would
    // be previewed again and could loop.
    if (evento->type() != QEvent::KeyPress || !keyPreview_ || reenviando_ || !objeto->isWidgetType())
        return false;
    auto* alvo = static_cast<QWidget*>(objeto);
    if (alvo->window() != this)
        return false;
    // An ignored key climbs to the parents through the filters again: look only at its first stop.
    QWidget* foco = QApplication::focusWidget();
    // With no focused widget at all, the window itself is accepted as the first stop.
    if (alvo != foco && !(foco == nullptr && alvo == this))
        return false;
    return previsualizar(alvo, static_cast<QKeyEvent*>(evento));
}

bool TCF_Global_Form7::previsualizar(QWidget* alvo, QKeyEvent* evento) {
    int tecla = evento->key();
    FormKeyDown(alvo, tecla, evento->modifiers());
    // Only 0 has an effect here; any other value written to tecla is not passed on to the control.
    if (tecla == 0) {
        evento->accept();
        return true;
    }
    const QChar original = caractereDaTecla(*evento);
    // Arrows and function keys end here: FormKeyPress is not called and the control receives them
    // normally.
    if (original.isNull())
        return false;
    QChar caractere = original;
    FormKeyPress(alvo, caractere);
    if (caractere.isNull()) {
        evento->accept();
        return true;
    }
    if (caractere != original) {
        // The window changed the character: the control gets the new one instead.
        QKeyEvent trocado(QEvent::KeyPress,
                          caractere.unicode() == 13 ? int(Qt::Key_Return)
                                                    : int(caractere.toUpper().unicode()),
                          evento->modifiers(), QString(caractere));
        reenviando_ = true;
        QCoreApplication::sendEvent(alvo, &trocado);
        reenviando_ = false;
        evento->accept();
        return true;
    }
    return false;
}

void TCF_Global_Form7::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}

void TCF_Global_Form7::FormKeyPress(QObject*, QChar& key) {
    if (key.unicode() != 13)
        return;
    QWidget* foco = focusWidget();
    if (auto* grade = qobject_cast<QTableView*>(foco)) {
        QAbstractItemModel* modelo = grade->model();
        if (!modelo || modelo->columnCount() == 0 || modelo->rowCount() == 0)
            return;
        const QModelIndex atual = grade->currentIndex();
        // With no current cell the walk starts at row 0 and column -1, so the first step lands on
        // column 0.
        const int linha = atual.isValid() ? atual.row() : 0;
        const int colunas = modelo->columnCount();
        int coluna = atual.isValid() ? atual.column() : -1;
        // Hidden columns are skipped: with three columns and column 1 hidden, Enter goes from 0 to
        // 2, then wraps to 0. The count limits the search to one full round, so it ends even when
        // every column is hidden.
        for (int i = 0; i < colunas; ++i) {
            coluna = (coluna + 1) % colunas;
            if (!grade->isColumnHidden(coluna))
                break;
        }
        grade->setCurrentIndex(modelo->index(linha, coluna));
        // key stays 13, so previsualizar lets the event through to the grid.
        return;
    }
    // The null character is what tells previsualizar to swallow the key, so the control losing the
    // focus does not act on Enter as well.
    key = QChar();
    focusNextChild();
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* evento) {
    // Enter and Esc mean nothing to the base window (no default button, no close on Esc).
    QWidget::keyPressEvent(evento);
}

} // namespace korim
