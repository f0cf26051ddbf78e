/*
 * Builds the common search dialog and runs its queries. The button, F3 and Enter in Word_Search
 * all end in B_LocalizaClick, which runs the derived class's pesquisar under the error guard.
 * abrir executes a statement, loads its rows into cdsMain and moves the grid to the first one. It
 * also keeps the statement and its value in linhas_ and valor_, from which a derived class can
 * build the next query.
 */
#include "framework/pesquisa_base.h"

#include "framework/dialogos.h"
#include "framework/tratamento_erros.h"
#include "module/consulta.h"
#include "module/global_library.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korim {

// Qt stacks override cursors, so each construction needs its one restore. The destructor gives it
// even when a query throws, and instances may nest.
CursorEspera::CursorEspera() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
CursorEspera::~CursorEspera() {
    QApplication::restoreOverrideCursor();
}

namespace {
QToolButton* botao(QToolBar* barra, const QString& nome, const QString& texto) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setAutoRaise(true);
    // Without a focus policy, a click on the tool bar leaves the focus in the field or grid where
    // it was.
    b->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(b);
    return b;
}

QAction* acao(QObject* dono, const QString& nome, const QString& texto, const QKeySequence& atalho) {
    auto* a = new QAction(texto, dono);
    a->setObjectName(nome);
    a->setShortcut(atalho);
    return a;
}
} // namespace

// grade, pesquisar and aoMostrar are pure virtual, so the constructor must not call them directly.
// They are reached only from handlers that run once the derived object exists.
PesquisaGlobalBase::PesquisaGlobalBase(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent)
    : QDialog(parent), db_(db), dialogos_(dialogos) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    layout_ = new QVBoxLayout(this);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    B_OK = botao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = botao(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Localiza = botao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    // The action that addWidget made for the button just added is the last one, so it must be read
    // before the next button is added.
    acaoLocaliza_ = ToolBar1->actions().last();
    B_Tabela = botao(ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    ToolBar1->actions().last()->setVisible(false);
    layout_->addWidget(ToolBar1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* barra = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(pesquisa::operadores());
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Radio buttons with the same parent exclude each other, so checking one here sets the initial
    // choice for the group.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    for (QWidget* w : std::initializer_list<QWidget*>{Word_Search, ComboBox1, ComboBox2, RadioMaiuscula,
                                                      RadioMinuscula, RadioIdentico})
        barra->addWidget(w);
    layout_->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = acao(this, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), Qt::Key_F3);
    OK1 = acao(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 = acao(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu1->addActions({Pesquisar1, OK1, Cancela1});
    addAction(Pesquisar1); // F3 from anywhere in the dialog; Enter and Esc are handled as keys
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = acao(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), Qt::Key_Return);
    PopupMenu2->addAction(Localizar1);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    // The filter lets the dialog see Enter in Word_Search before the line edit does.
    Word_Search->installEventFilter(this);

    connect(B_OK, &QToolButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_Localiza, &QToolButton::clicked, this, &PesquisaGlobalBase::B_LocalizaClick);
    connect(Pesquisar1, &QAction::triggered, this, &PesquisaGlobalBase::B_LocalizaClick);
    // The menu entries click the buttons, so both ways of closing the dialog share one path.
    connect(OK1, &QAction::triggered, B_OK, &QToolButton::click);
    connect(Cancela1, &QAction::triggered, B_Cancela, &QToolButton::click);
    // The search may itself close the dialog, so the grid takes the focus only while the dialog is
    // still visible.
    connect(Localizar1, &QAction::triggered, this, [this] {
        B_LocalizaClick();
        if (isVisible() && grade())
            grade()->setFocus();
    });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& texto) { B_Localiza->setEnabled(!texto.isEmpty()); });
}

PesquisaGlobalBase::~PesquisaGlobalBase() = default;

pesquisa::Predicado PesquisaGlobalBase::Predicado(const QString& operador, const QString& valor) const {
    // Identical case is the fallback when neither of the other two buttons is checked.
    const pesquisa::Caixa caixa = RadioMaiuscula->isChecked()   ? pesquisa::Caixa::maiuscula
                                  : RadioMinuscula->isChecked() ? pesquisa::Caixa::minuscula
                                                                : pesquisa::Caixa::identico;
    return pesquisa::montarPredicado(ComboBox1->currentText(), operador, valor, caixa,
                                     db_.dialeto().likePedeTexto());
}

// Exceptions must not leave a slot and enter Qt's event loop, so the search runs through
// protegido.
void PesquisaGlobalBase::B_LocalizaClick() {
    protegido([this] { pesquisar(); });
}

bool PesquisaGlobalBase::protegido(const std::function<void()>& trabalho) {
    return ExecutaProtegido(dialogos_, this, trabalho);
}

// The statement and value are stored before the query runs, but the rows are replaced only after
// it succeeds. If executing throws, cdsMain still holds the earlier rows. The argument valor may
// be valor_ itself, as when a search is sorted again, so valor_ must not be cleared before the
// copy.
void PesquisaGlobalBase::abrir(const QStringList& linhas, const std::optional<QString>& valor) {
    CursorEspera espera;
    linhas_ = linhas;
    valor_ = valor;
    Consulta query(db_.DBXConnection());
    query.preparar(linhas.join(u'\n'));
    // A statement without a search value has nothing bound.
    if (valor)
        query.vincular(pesquisa::parametroValor, *valor);
    query.executar();
    cdsMain.carregar(query);
    irParaPrimeiraLinha();
}

void PesquisaGlobalBase::fecharDados() {
    cdsMain.fechar();
}

// The entries follow the order of the columns in cdsMain, so position and column index agree until
// an entry is removed.
void PesquisaGlobalBase::preencherColunas() {
    ComboBox1->clear();
    ComboBox1->addItems(cdsMain.colunas());
}

// posicao1 counts from 1, so 3 selects index 2. A value outside the list, such as 0, leaves the
// current choice alone.
void PesquisaGlobalBase::escolherItem(QComboBox* combo, int posicao1) {
    if (posicao1 >= 1 && posicao1 <= combo->count())
        combo->setCurrentIndex(posicao1 - 1);
}

int PesquisaGlobalBase::linhaAtual() const {
    // A missing grid is treated like a grid without a current cell, and both give -1.
    const QModelIndex i = grade() ? grade()->currentIndex() : QModelIndex();
    return i.isValid() ? i.row() : -1;
}

void PesquisaGlobalBase::irParaPrimeiraLinha() {
    QTableView* g = grade();
    if (!g || !g->model() || g->model()->rowCount() == 0)
        return;
    // The cursor goes to the first visible column: if column 0 is hidden and column 1 is not, it
    // lands on 1. The loop stops at the last column even when that one is hidden too.
    int coluna = 0;
    while (coluna < g->model()->columnCount() - 1 && g->isColumnHidden(coluna))
        ++coluna;
    g->setCurrentIndex(g->model()->index(0, coluna));
}

void PesquisaGlobalBase::mostrarLocaliza(bool mostrar) {
    acaoLocaliza_->setVisible(mostrar);
}

int PesquisaGlobalBase::mostrarModal() {
    return dialogos_.executar(*this);
}

// Enter and Escape go through the buttons instead of QDialog's own handling. Enter typed in
// Word_Search does not get this far, because eventFilter consumes it.
void PesquisaGlobalBase::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        B_OK->click();
        return;
    case Qt::Key_Escape:
        B_Cancela->click();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

bool PesquisaGlobalBase::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Word_Search && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Localizar1->trigger();
            // Consuming the key is essential: a line edit passes Enter on to its parent, and
            // keyPressEvent would then press OK instead of only searching.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void PesquisaGlobalBase::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // After the modal loop has started, so an immediate OK ends it properly.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            aoMostrar();
    });
}

} // namespace korim
