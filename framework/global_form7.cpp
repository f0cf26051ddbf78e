/*
 * Builds the common window frame, a white tool bar panel above a stretching client area, and sets
 * provider flags on field lists. The constructor registers the window as an application-wide event
 * filter and the destructor removes it, which is what feeds the key preview handlers. Handler work
 * is run through protegido, which uses the gateway given at construction. That gateway is held by
 * reference and must outlive the window.
 */
#include "framework/global_form7.h"

#include "framework/tratamento_erros.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace korim {

namespace {
// The palette colour alone would not show: a child widget paints its own background only with
// autoFillBackground on.
QFrame* painelBranco(QWidget* pai, const QString& nome) {
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    return p;
}
} // namespace

TCF_Global_Form7::TCF_Global_Form7(Dialogos& dialogos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), dialogos_(dialogos) {
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = painelBranco(this, QStringLiteral("Panel_ToolBar"));
    auto* layoutBarra = new QVBoxLayout(Panel_ToolBar);
    layoutBarra->setContentsMargins(0, 0, 0, 0);
    layoutBarra->setSpacing(0);

    Panel_TopToolBar = painelBranco(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    auto* layoutTopo = new QVBoxLayout(Panel_TopToolBar);
    layoutTopo->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(Panel_TopToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    layoutTopo->addWidget(ToolBar1);
    Template_Separator1 = ToolBar1->addSeparator();
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));

    Panel_Separator_1 = painelBranco(Panel_ToolBar, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedHeight(2);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    layoutBarra->addWidget(Panel_TopToolBar);
    layoutBarra->addWidget(Panel_Separator_1);
    layoutBarra->addWidget(Bevel_Panel);
    layout->addWidget(Panel_ToolBar);

    AreaCliente = new QWidget(this);
    AreaCliente->setObjectName(QStringLiteral("AreaCliente"));
    // Stretch 1 gives the client area all spare height, while the tool bar panel keeps its natural
    // size.
    layout->addWidget(AreaCliente, 1);

    // Keys reach the application before any widget; the filter keeps only this window's own.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7() {
    // qApp is null when the application object is destroyed before the window, and there is then
    // no filter to remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TCF_Global_Form7::protegido(const std::function<void()>& trabalho) {
    return ExecutaProtegido(dialogos_, this, trabalho);
}

void TCF_Global_Form7::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Only the first show centres the window; hiding and showing it again keeps the place the user
    // moved it to. Centring waits until here because the size is settled by now. The available
    // geometry leaves out the task bar.
    if (!centralizada_) {
        centralizada_ = true;
        if (QScreen* tela = screen())
            move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void TCF_Global_Form7::SetFlagField(CamposProvedor& dataSet, const QStringList& field, FlagsProvedor flags) {
    for (const QString& nome : field) {
        CampoProvedor& c = dataSet.campo(nome);
        // Replaces the flags instead of adding to them, so a bit left out of the argument, such as
        // pfHidden, is cleared.
        c.flags = flags;
        c.obrigatorio = false;
    }
}

// With fields ID and NOME at their default flags and keys {"id"}, ID ends with pfInUpdate,
// pfInWhere and pfInKey, while NOME keeps only pfInUpdate. The keys must name at least one
// existing field, since every unmatched field loses pfInWhere.
void TCF_Global_Form7::SetFlagKey(CamposProvedor& dataSet, const QStringList& keys) {
    // A field named by any of the keys is a key; going key by key would leave only the last key in
    // the where-clause, and an update could then reach more than one row.
    for (CampoProvedor& c : dataSet.campos()) {
        const bool ehChave = std::any_of(keys.begin(), keys.end(), [&](const QString& chave) {
            return c.nome.compare(chave, Qt::CaseInsensitive) == 0;
        });
        if (ehChave)
            c.flags =
                FlagsProvedor(FlagProvedor::pfInUpdate) | FlagProvedor::pfInWhere | FlagProvedor::pfInKey;
        else
            c.flags &= ~FlagsProvedor(FlagProvedor::pfInWhere);
    }
}

} // namespace korim
