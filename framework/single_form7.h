#pragma once

#include "framework/global_form7.h"

#include <QMetaObject>

class QMenu;
class QToolButton;

namespace korim {

// Base of the module's dialogs and of the station window: a "Sair" button on the tool bar and the
// window's pop-up menu with the filter commands and "Sair" (Ctrl+F4).
class TCF_Single_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Single_Form7(Dialogos& dialogos, QWidget* parent = nullptr);

    // Shows the filter commands when the window has a filter panel. Runs at construction; a
    // descendant that adds a filter panel, or has a creation step of its own, calls it (first) again.
    virtual void FormCreate();
    // Hands the menu's filter commands to the window's first filter panel; false when there is none.
    bool LocalizaFiltro();

    QToolButton* B_Sair = nullptr;
    QMenu* Main_PopupMenu = nullptr;
    QAction* Localizar = nullptr;
    QAction* LimparFiltro = nullptr;
    QAction* N2 = nullptr;
    QAction* Sair1 = nullptr;

public slots:
    virtual void B_SairClick();
    void Sair1Click();

private:
    QMetaObject::Connection ligacaoLocalizar_;
    QMetaObject::Connection ligacaoLimparFiltro_;
};

} // namespace korim
