#pragma once

#include "framework/campos_provedor.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QAction;
class QFrame;
class QKeyEvent;
class QToolBar;

namespace korim {

class Dialogos;

// Base of the module's windows: a tool bar on top, a client area below, and key preview: the window
// sees each key before the focused control (FormKeyDown, then FormKeyPress for characters), so Enter
// walks the fields like Tab. A field that handles keys itself switches the preview off while it has
// the focus (setKeyPreview).
class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(Dialogos& dialogos, QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    Dialogos& dialogos() const { return dialogos_; }
    // Runs an event handler's work: an error shows in an error box through the gateway, a silent
    // abort shows nothing. False when the work did not end normally.
    bool protegido(const std::function<void()>& trabalho);

    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool ligado) { keyPreview_ = ligado; }

    // The window's key-press handler. Only Enter (13) is handled: outside a data grid it is consumed
    // (key becomes 0) and the focus goes to the next control in tab order; in a grid the current
    // column moves one to the right, wrapping, and the key goes on to the grid. Descendants with their
    // own handler call this first.
    virtual void FormKeyPress(QObject* sender, QChar& key);
    // Every key press, before FormKeyPress; key is a Qt::Key code, set to 0 to consume it.
    virtual void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

    // Provider flags of the named fields become flags, and they are no longer required.
    static void SetFlagField(CamposProvedor& dataSet, const QStringList& field, FlagsProvedor flags);
    // The named fields become the key of generated updates; every other field leaves their where-clause.
    static void SetFlagKey(CamposProvedor& dataSet, const QStringList& keys);

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_Separator_1 = nullptr;
    QAction* Template_Separator1 = nullptr;
    // Where descendants put their fields (below the tool bar).
    QWidget* AreaCliente = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    bool previsualizar(QWidget* alvo, QKeyEvent* evento);

    Dialogos& dialogos_;
    bool keyPreview_ = true;
    bool reenviando_ = false;
    bool centralizada_ = false;
};

// The character a key press carries for FormKeyPress: Enter 13, Esc 27, Backspace 8, Tab 9, else the
// typed text's first character; null for keys without one (function keys, arrows).
QChar caractereDaTecla(const QKeyEvent& evento);

} // namespace korim
