/*
 * Builds a window with an exit button and a pop-up menu whose actions also work as window
 * shortcuts. FormCreate decides whether the filter commands show, and LocalizaFiltro links them to
 * the buttons of the first filter panel found. Both can run again once a descendant has added its
 * panel.
 */
#include "framework/single_form7.h"

#include "framework/painel_filtro.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace korim {

TCF_Single_Form7::TCF_Single_Form7(Dialogos& dialogos, QWidget* parent) : TCF_Global_Form7(dialogos, parent) {
    setObjectName(QStringLiteral("CF_Single_Form7"));
    setWindowTitle(QStringLiteral("<coloque um título aqui>"));

    B_Sair = new QToolButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    B_Sair->setAutoRaise(true);
    B_Sair->setFocusPolicy(Qt::NoFocus);
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolBar1->addWidget(B_Sair);
    connect(B_Sair, &QToolButton::clicked, this, &TCF_Single_Form7::B_SairClick);

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
    Localizar = new QAction(QStringLiteral("Localizar"), this);
    Localizar->setObjectName(QStringLiteral("Localizar"));
    Localizar->setShortcut(Qt::Key_F9);
    LimparFiltro = new QAction(QStringLiteral("Limpar Filtro"), this);
    LimparFiltro->setObjectName(QStringLiteral("LimparFiltro"));
    LimparFiltro->setShortcut(Qt::Key_F10);
    N2 = new QAction(this);
    N2->setObjectName(QStringLiteral("N2"));
    N2->setSeparator(true);
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Sair1, &QAction::triggered, this, &TCF_Single_Form7::Sair1Click);
    for (QAction* a : {Localizar, LimparFiltro, N2, Sair1}) {
        Main_PopupMenu->addAction(a);
        addAction(a); // the shortcuts work while the menu is closed
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { Main_PopupMenu->popup(mapToGlobal(ponto)); });

    // The class name is written out because a descendant's override cannot run during this
    // constructor; a descendant repeats the call itself.
    TCF_Single_Form7::FormCreate();
}

void TCF_Single_Form7::FormCreate() {
    // A hidden action is also disabled, so F9/F10 stay free for the window when there is no filter.
    Localizar->setVisible(LocalizaFiltro());
    LimparFiltro->setVisible(Localizar->isVisible());
}

bool TCF_Single_Form7::LocalizaFiltro() {
    // The old links are cut first, so a repeated call does not make one command click the panel's
    // button twice. On the first call there is nothing to cut.
    disconnect(ligacaoLocalizar_);
    disconnect(ligacaoLimparFiltro_);
    const QList<PainelFiltro*> paineis = findChildren<PainelFiltro*>();
    if (paineis.isEmpty())
        return false;
    PainelFiltro* painel = paineis.first();
    ligacaoLimparFiltro_ =
        connect(LimparFiltro, &QAction::triggered, painel->B_LimparFiltro, &QToolButton::click);
    // The command clicks the panel's own button, so a disabled button also stops the menu and the
    // shortcut.
    ligacaoLocalizar_ = connect(Localizar, &QAction::triggered, painel->B_Localizar, &QToolButton::click);
    return true;
}

void TCF_Single_Form7::B_SairClick() {
    close();
}

void TCF_Single_Form7::Sair1Click() {
    // Going through the button gives menu and button one path, including a descendant's override
    // of B_SairClick.
    B_Sair->click();
}

} // namespace korim
