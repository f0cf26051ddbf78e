/*
 * Runs a modal search over a caller's query and returns the texts of the chosen row, or of the
 * rows marked in a selection column. Open loads the query, fits the grid and search bar to its
 * columns, shows the dialog and reads the result before the data is closed. Meanwhile pesquisar
 * rebuilds the statement and reloads cdsMain, which the grid shows through GradeReport and a
 * sorting proxy, so a grid row must be mapped back before it indexes cdsMain. The caller fills
 * parametrosPesquisa before each Open, since it is reset at the end.
 */
#include "framework/pesquisa_global7_report.h"

#include "framework/dialogos.h"
#include "framework/grade_report.h"
#include "module/dialeto.h"
#include "module/nulavel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korim {

namespace {
QToolButton* botaoSelecao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    // Without focus on click, the keyboard stays in the grid or in the search text.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent)
    : PesquisaGlobalBase(db, dialogos, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));

    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situacao = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situacao->addWidget(chkAtivos);
    situacao->addWidget(chkInativos);
    situacao->addStretch();
    layoutPrincipal()->addWidget(pnlAtivo);

    grade_ = new GradeReport(cdsMain, this);
    ordem_ = new QSortFilterProxyModel(this);
    ordem_->setSourceModel(grade_);
    ordem_->setSortRole(Qt::EditRole);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(ordem_);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enabling sorting sorts at once by the indicator's column, so the indicator is first set to
    // -1 to keep the order of the query until a title is clicked.
    cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    cxGrid1->setSortingEnabled(true); // title clicks order the rows in memory
    cxGrid1->setColumnHidden(GradeReport::colunaAtivo, true);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette pal = cxGrid1->palette();
    pal.setColor(QPalette::Highlight, QColor(10, 36, 106));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    // The inactive colours match the active ones so that the chosen row stays visible while the
    // focus is in the search text.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(10, 36, 106));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    cxGrid1->setPalette(pal);
    layoutPrincipal()->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* selecao = new QHBoxLayout(pnlMultiplasSelecao);
    b_SelecionarTodos = botaoSelecao(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                     QStringLiteral("Todos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botaoSelecao(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                    QStringLiteral("Nenhum"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botaoSelecao(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                     QStringLiteral("Inverter"), QStringLiteral("Inverter Seleção"));
    selecao->addWidget(b_SelecionarTodos);
    selecao->addWidget(b_DesmarcarTodos);
    selecao->addWidget(b_InverterSelecao);
    selecao->addStretch();
    layoutPrincipal()->addWidget(pnlMultiplasSelecao);
    resize(720, 460);

    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(cxGrid1->viewport()->mapToGlobal(p)); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal7Report::duploClique);
    // The signal is clicked, not toggled, so setChecked in aoMostrar does not start a search of
    // its own.
    connect(chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::cliqueSituacao);
    connect(chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal7Report::cliqueSituacao);
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { marcarLinhas(Marca::todos); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { marcarLinhas(Marca::nenhum); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { marcarLinhas(Marca::inverter); });
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

int TF_PesquisaGlobal7Report::colunaSel() const {
    return cdsMain.indiceColuna(QStringLiteral("SEL"));
}

// Prefers the column name as the loaded result spells it, because a quoted identifier is
// case-sensitive on servers such as PostgreSQL and Oracle. The configured name serves when the
// column is not found.
QString TF_PesquisaGlobal7Report::colunaAtivoNoSql() const {
    const int i = cdsMain.indiceColuna(parametrosPesquisa.nomeCampoAtivo);
    return identificadorSql(i >= 0 ? cdsMain.colunas().at(i) : parametrosPesquisa.nomeCampoAtivo);
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
    std::optional<QStringList> resultado;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla);
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QStringLiteral("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        // The dialog is not shown yet, so isVisible would be false even for a panel meant to
        // appear; isHidden tells what setVisible asked for. pesquisar uses the same test.
        const bool comAtivo = !pnlAtivo->isHidden();

        valor_.reset();
        abrir(pesquisa::linhasPesquisaReport(p.Sql), std::nullopt);
        Panel1->show();
        mostrarLocaliza(true);
        B_Localiza->setEnabled(true);
        Pesquisar1->setEnabled(true);

        preencherColunas();
        grade_->vincular(multipla, comAtivo ? cdsMain.indiceColuna(p.nomeCampoAtivo) : -1);
        const int ultima = grade_->ultimaVinculada();
        // The loop shows columns as well as hiding them, because the same grid serves queries of
        // different widths. If ultima is 4, columns 1 to 4 show and later ones hide.
        for (int g = 1; g < GradeReport::colunaAtivo; ++g)
            cxGrid1->setColumnHidden(g, g > ultima);
        cxGrid1->setColumnHidden(GradeReport::colunaSelecao, !multipla);
        cxGrid1->setColumnHidden(GradeReport::colunaAtivo, true);
        grade_->setPintarInativos(comAtivo);

        // The active and selection columns are not offered for searching. They must go before
        // ajustarColunas counts the items and before the default position is applied: if the combo
        // held SEL, CODIGO, NOME and ATIVO, position 2 then means NOME.
        if (comAtivo) {
            const int i = ComboBox1->findText(p.nomeCampoAtivo, Qt::MatchFixedString);
            if (i >= 0)
                ComboBox1->removeItem(i);
        }
        if (multipla) {
            const int i = ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString);
            if (i >= 0)
                ComboBox1->removeItem(i);
        }
        ajustarColunas();
        escolherItem(ComboBox1, int(comoInteiro(p.DefaultField, 2)));
        escolherItem(ComboBox2, int(comoInteiro(p.DefaultOperator, 3)));
        setTag(1);

        if (mostrarModal() == QDialog::Accepted) {
            // From here an empty list means accepted with nothing chosen, while no value means
            // cancelled.
            resultado = QStringList();
            if (multipla) {
                if (cdsMain.linhas() == 1) {
                    // A single row is returned even if unmarked, since pesquisar may accept the
                    // dialog before the operator can mark it. In multiple mode the result sits one
                    // column further right: ResultField 0 reads column 1, not column 0.
                    resultado->append(textoDoValor(cdsMain.valor(0, ResultField + 1)));
                } else {
                    const int sel = colunaSel();
                    // Marked rows are returned in the order of cdsMain, whatever order the grid
                    // shows.
                    for (int r = 0; r < cdsMain.linhas(); ++r)
                        if (marcado(cdsMain.valor(r, sel)))
                            resultado->append(textoDoValor(cdsMain.valor(r, ResultField + 1)));
                }
            } else {
                const int linha = linhaAtual();
                if (linha >= 0)
                    resultado->append(textoDoValor(cdsMain.valor(linha, ResultField)));
            }
        }
        parametrosPesquisa.reset();
    } catch (const std::exception&) {
        parametrosPesquisa.reset();
    }
    // The values were copied as texts above, so the data can be closed; this also runs after an
    // error.
    fecharDados();
    return resultado;
}

void TF_PesquisaGlobal7Report::ajustarColunas() {
    // Three searchable columns or fewer share the width of the grid; from four on, each takes the
    // width of its contents.
    cxGrid1->horizontalHeader()->setSectionResizeMode(ComboBox1->count() > 3 ? QHeaderView::ResizeToContents
                                                                             : QHeaderView::Stretch);
}

// Each showing starts with active rows only. The flag is cleared before the search, so a first
// search that finds one row accepts the dialog at once.
void TF_PesquisaGlobal7Report::aoMostrar() {
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    if (Tag() == 1)
        Word_Search->setFocus();
    else
        cxGrid1->setFocus();
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::pesquisar() {
    const bool comAtivo = !pnlAtivo->isHidden();
    if (comAtivo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        dialogos().mensagem(this, TipoMensagem::informacao, QStringLiteral("Informação"),
                            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    const pesquisa::Predicado p = Predicado(ComboBox2->currentText(), Word_Search->text());
    // Starting again from the caller's SQL keeps conditions of an earlier search from piling up.
    QStringList linhas = pesquisa::linhasPesquisaReport(parametrosPesquisa.Sql);
    pesquisa::substituirWhere(linhas, p.condicao);
    // The extra line lands after the ORDER BY marker, yet still continues the WHERE clause,
    // because the marker is only an SQL comment and this statement has no ORDER BY line. Calling
    // substituirOrderBy afterwards would erase it. Rows whose active column is null match neither
    // = 1 nor = 0, so they appear only with both boxes ticked.
    if (comAtivo) {
        const bool ativos = chkAtivos->isChecked();
        const bool inativos = chkInativos->isChecked();
        if (ativos && !inativos)
            linhas << QStringLiteral(" AND ") + colunaAtivoNoSql() + QStringLiteral(" = 1 ");
        else if (inativos && !ativos)
            linhas << QStringLiteral(" AND ") + colunaAtivoNoSql() + QStringLiteral(" = 0 ");
        else
            linhas << QString();
    }
    abrir(linhas, p.valor);
    if (!vAtualizandoCheck && cdsMain.linhas() == 1)
        B_OK->click();
}

void TF_PesquisaGlobal7Report::cliqueSituacao() {
    // The flag stops pesquisar from accepting the dialog when a change of the boxes happens to
    // leave one row.
    vAtualizandoCheck = true;
    B_LocalizaClick();
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::duploClique() {
    if (cdsMain.linhas() == 0)
        return;
    // In multiple mode the clicked row is marked first, so it is returned along with the rows
    // already marked.
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        const int linha = linhaAtual();
        const int sel = colunaSel();
        if (linha >= 0 && sel >= 0)
            cdsMain.setValor(linha, sel, valorSelecao(cdsMain.valor(linha, sel), true));
    }
    B_OK->click();
}

// Turns the current grid row into a row of cdsMain, or -1 when there is none. If sorting puts data
// row 5 at the top, choosing the top line gives 5.
int TF_PesquisaGlobal7Report::linhaAtual() const {
    const QModelIndex i = cxGrid1->currentIndex();
    return i.isValid() ? ordem_->mapToSource(i).row() : -1;
}

QList<int> TF_PesquisaGlobal7Report::linhasNaOrdemDaGrade() const {
    QList<int> r;
    for (int i = 0; i < ordem_->rowCount(); ++i)
        r << ordem_->mapToSource(ordem_->index(i, 0)).row();
    return r;
}

void TF_PesquisaGlobal7Report::marcarLinhas(Marca marca) {
    const int sel = colunaSel();
    if (cdsMain.linhas() == 0 || sel < 0)
        return;
    const QModelIndex lembrada = cxGrid1->currentIndex();
    // The list of rows is built once before the loop, so a change of order caused by the new marks
    // cannot skip or repeat a row.
    for (int linha : linhasNaOrdemDaGrade()) {
        const QVariant atual = cdsMain.valor(linha, sel);
        bool marcar = marca == Marca::todos;
        if (marca == Marca::inverter) {
            // Anything but 0 counts as set.
            const bool zero = !atual.isNull() && textoDoValor(atual).trimmed() == QStringLiteral("0");
            // Only a 0 becomes marked; a null, like a 1, becomes unmarked.
            marcar = zero;
        }
        cdsMain.setValor(linha, sel, valorSelecao(atual, marcar));
    }
    if (lembrada.isValid())
        cxGrid1->setCurrentIndex(lembrada);
}

} // namespace korim
