/*
 * Lets the operator choose graphics packages and opens the dialog that sends their files. Showing
 * the dialog reloads packages and layouts and checks the packages that the key-99 layouts need.
 * Confirming writes the checked package codes to the key-1 list in the database, and the files
 * query reads that list, so the selection travels through the database and not as a parameter. The
 * files found are kept in Q_GrfItem, which the send dialog uses by reference. Leaving through
 * "Sair" clears the key-99 list.
 */
#include "labels/tf_impressao_grf7.h"

#include "framework/dialogos.h"
#include "labels/porta_graficos.h"
#include "labels/sql_grf.h"
#include "labels/tabela_marcavel.h"
#include "labels/tf_impressao_grf7_enviar.h"
#include "labels/tf_porta_impressao7.h"
#include "module/consulta.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korim {

namespace {

// Inserts the button before the given action, so successive calls with the same action leave the
// buttons in call order.
QToolButton* botaoBarra(QToolBar* barra, QAction* antes, const QString& nome, const QString& texto,
                        const QString& dica, QStyle::StandardPixmap icone) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    // A click must not take the focus away from the grid.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(barra->style()->standardIcon(icone));
    barra->insertWidget(antes, b);
    return b;
}

QTableView* grade(QWidget* pai, const QString& nome, TabelaMarcavel* modelo) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // This stops cell editors only. The check box still toggles, because the delegate sends that
    // click straight to the model's setData.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QPushButton* botaoSelecao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    // A push button in a dialog is an auto-default one, so Enter could otherwise change the whole
    // selection.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TF_ImpressaoGRF7::TF_ImpressaoGRF7(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent)
    : TCF_Single_Form7(dialogos, parent), db_(db) {
    setObjectName(QStringLiteral("F_ImpressaoGRF7"));
    setWindowTitle(QStringLiteral("Impressão Etiquetas GRF"));

    // Left to right: "&Arquivos", "&Porta", "Sair".
    QAction* acaoSair = nullptr;
    // The toolbar wraps each inserted widget in an action, and insertWidget needs that action and
    // not the button. If none matched, the null action would make the new buttons go to the end.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Sair)
            acaoSair = a;
    btnConfirmar = botaoBarra(ToolBar1, acaoSair, QStringLiteral("btnConfirmar"), QStringLiteral("&Arquivos"),
                              QStringLiteral("Envia .GRF para a Impressora"), QStyle::SP_DialogApplyButton);
    btnPorta = botaoBarra(ToolBar1, acaoSair, QStringLiteral("btnPorta"), QStringLiteral("&Porta"),
                          QStringLiteral("Porta Impressora"), QStyle::SP_DriveNetIcon);
    connect(btnConfirmar, &QToolButton::clicked, this, &TF_ImpressaoGRF7::btnConfirmarClick);
    connect(btnPorta, &QToolButton::clicked, this, &TF_ImpressaoGRF7::btnPortaClick);
    // Esc closes the dialog through its "Sair".
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));

    // The check box is grid column 0, so the code that sets the current cell uses column 1, the
    // first one with text. The dialog is the parent of the three models and frees them.
    Q_Grf = new TabelaMarcavel({{QStringLiteral("SELECIONADO"), QString(), true},
                                {QStringLiteral("ID_PACOTE_GRF"), QStringLiteral("Código Pacote")},
                                {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Pacote")}},
                               this);
    // No column is marked here, so the layouts grid is read only.
    Q_Layout = new TabelaMarcavel({{QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("Código")},
                                   {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}},
                                  this);
    // No grid of this dialog shows this model; its columns define the grid of the send dialog.
    Q_GrfItem = new TabelaMarcavel({{QStringLiteral("SELECIONADO"), QString(), true},
                                    {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo GRF")},
                                    {QStringLiteral("ID_ARQUIVOS_GRF"), QStringLiteral("ID")},
                                    {QStringLiteral("DESCRICAO_PACOTE"), QStringLiteral("Pacote")},
                                    {QStringLiteral("STATUS"), QStringLiteral("Status")}},
                                   this);

    auto* layout = new QVBoxLayout(AreaCliente);
    PageControl1 = new QTabWidget(AreaCliente);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsPacotes = new QWidget(PageControl1);
    tsPacotes->setObjectName(QStringLiteral("tsPacotes"));
    auto* layoutPacotes = new QVBoxLayout(tsPacotes);
    gridPacotes = grade(tsPacotes, QStringLiteral("gridPacotes"), Q_Grf);
    layoutPacotes->addWidget(gridPacotes);
    auto* botoes = new QHBoxLayout;
    b_InverterSelecao = botaoSelecao(tsPacotes, QStringLiteral("b_InverterSelecao"),
                                     QStringLiteral("Inverter"), QStringLiteral("Inverter Seleção"));
    b_DesmarcarTodos = botaoSelecao(tsPacotes, QStringLiteral("b_DesmarcarTodos"),
                                    QStringLiteral("Desmarcar"), QStringLiteral("Desmarcar Todos"));
    b_SelecionarTodos = botaoSelecao(tsPacotes, QStringLiteral("b_SelecionarTodos"),
                                     QStringLiteral("Selecionar"), QStringLiteral("Selecionar Todos"));
    connect(b_InverterSelecao, &QPushButton::clicked, this, &TF_ImpressaoGRF7::b_InverterSelecaoClick);
    connect(b_DesmarcarTodos, &QPushButton::clicked, this, &TF_ImpressaoGRF7::b_DesmarcarTodosClick);
    connect(b_SelecionarTodos, &QPushButton::clicked, this, &TF_ImpressaoGRF7::b_SelecionarTodosClick);
    botoes->addWidget(b_InverterSelecao);
    botoes->addWidget(b_DesmarcarTodos);
    botoes->addWidget(b_SelecionarTodos);
    botoes->addStretch(1);
    layoutPacotes->addLayout(botoes);
    PageControl1->addTab(tsPacotes, QStringLiteral("Pacotes"));

    tsLayouts = new QWidget(PageControl1);
    tsLayouts->setObjectName(QStringLiteral("tsLayouts"));
    auto* layoutLayouts = new QVBoxLayout(tsLayouts);
    gridLayouts = grade(tsLayouts, QStringLiteral("gridLayouts"), Q_Layout);
    layoutLayouts->addWidget(gridLayouts);
    PageControl1->addTab(tsLayouts, QStringLiteral("Layouts Utilizados"));

    layout->addWidget(PageControl1);
    resize(620, 420);
}

void TF_ImpressaoGRF7::showEvent(QShowEvent* evento) {
    TCF_Single_Form7::showEvent(evento);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Reloading then would throw away the operator's checks.
    if (!evento->spontaneous())
        protegido([this] { FormShow(); });
}

// Reloads both grids from the database at each opening, so checks from an earlier showing are not
// kept. The packages must be loaded before the proposed ones can be checked.
void TF_ImpressaoGRF7::FormShow() {
    Consulta pacotes(db_.DBXConnection());
    pacotes.executar(sql::pacotesGrf());
    Q_Grf->carregar(pacotes);
    Consulta layouts(db_.DBXConnection());
    layouts.executar(sql::layoutsGrf());
    Q_Layout->carregar(layouts);

    btnConfirmar->setEnabled(Q_Grf->linhas() > 0);

    // The packages of the layouts come checked.
    Consulta Q_ExpGRF(db_.DBXConnection());
    Q_ExpGRF.executar(sql::pacotesDosLayoutsGrf());
    // Both sides are compared as text made by the same conversion. The set also absorbs repeats:
    // two layouts that need package 5 leave one entry.
    QSet<QString> doLayout;
    while (Q_ExpGRF.proximo())
        doLayout.insert(comoTexto(Q_ExpGRF.valor(QStringLiteral("ID_PACOTE_GRF"))));
    Q_ExpGRF.fechar();
    // Each check emits a change signal; with updates off the grid repaints once at the end.
    gridPacotes->setUpdatesEnabled(false);
    // Rows outside the set are left as the query delivered them.
    for (int i = 0; i < Q_Grf->linhas(); ++i)
        if (doLayout.contains(comoTexto(Q_Grf->valor(i, QStringLiteral("ID_PACOTE_GRF")))))
            Q_Grf->marcar(i, true);
    gridPacotes->setUpdatesEnabled(true);
    if (Q_Grf->linhas() > 0)
        gridPacotes->setCurrentIndex(Q_Grf->index(0, 1));

    // The tab widget keeps its page between showings, so the dialog returns to the packages
    // explicitly.
    PageControl1->setCurrentWidget(tsPacotes);
}

void TF_ImpressaoGRF7::b_SelecionarTodosClick() {
    for (int i = 0; i < Q_Grf->linhas(); ++i)
        Q_Grf->marcar(i, true);
}

void TF_ImpressaoGRF7::b_DesmarcarTodosClick() {
    for (int i = 0; i < Q_Grf->linhas(); ++i)
        Q_Grf->marcar(i, false);
}

void TF_ImpressaoGRF7::b_InverterSelecaoClick() {
    // A stored 0 is not different from 0, so the row becomes checked; a stored 1 is different, so
    // it becomes unchecked.
    for (int i = 0; i < Q_Grf->linhas(); ++i)
        Q_Grf->marcar(i, !diferente(Q_Grf->valor(i, QStringLiteral("SELECIONADO")), 0));
}

// Nothing is taken back from the port dialog here; abrirConfirmacao reads the port again at each
// confirmation.
void TF_ImpressaoGRF7::btnPortaClick() {
    TF_PortaImpressao7 porta(dialogos(), this);
    dialogos().executar(porta);
}

void TF_ImpressaoGRF7::B_SairClick() {
    // The list must be cleared before the base class closes the dialog. Otherwise the same layouts
    // would still be proposed by the key-99 queries.
    protegido([this] { LimpaClausulaIn(db_, 99); });
    TCF_Single_Form7::B_SairClick();
}

void TF_ImpressaoGRF7::btnConfirmarClick() {
    protegido([this] { abrirConfirmacao(); });
}

// Turns the checked packages into the key-1 list, loads their files and opens the send dialog. It
// stops with a message when no port is set or no file is found.
void TF_ImpressaoGRF7::abrirConfirmacao() {
    // Leftovers of an earlier confirmation must go first. If packages 3 and 7 were confirmed and 7
    // is then unchecked, its files would still be listed without this.
    LimpaClausulaIn(db_, 1);
    const std::optional<QString> porta = lerPortaGraficos();
    if (!porta) {
        dialogos().mensagem(this, TipoMensagem::erro, QString(),
                            QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    for (const int linha : Q_Grf->marcadas())
        InsereClausulaIn(db_, 1, QVariant(comoDouble(Q_Grf->valor(linha, QStringLiteral("ID_PACOTE_GRF")))));
    if (Q_Grf->linhas() > 0)
        gridPacotes->setCurrentIndex(Q_Grf->index(0, 1));

    Consulta itens(db_.DBXConnection());
    // The query selects through the key-1 list, so it has to run after the inserts above.
    itens.executar(sql::arquivosGrf());
    Q_GrfItem->carregar(itens);
    // This covers two cases: no package checked, and checked packages that hold no files.
    if (Q_GrfItem->linhas() == 0) {
        dialogos().mensagem(this, TipoMensagem::aviso, QString(),
                            QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
        return;
    }

    // The send dialog only borrows Q_GrfItem, which belongs to this longer-lived dialog. Its port
    // must be set before it runs, since sending reads sPorta.
    TF_ImpressaoGRF7_Enviar envio(db_, dialogos(), *Q_GrfItem, this);
    envio.sPorta = *porta;
    dialogos().executar(envio);
}

} // namespace korim
