/*
 * Copies the rows of an already open query into a read-only grid and lets the operator pick one.
 * The constructor builds the tool bar button, the grid and its model; carrega then fills the
 * model, one grid row per query row in the same order, so linhaEscolhida can return a grid row
 * number that also serves as a position in the query. A double click, Enter and F12 go through
 * B_Ok's click, which closes the window as accepted.
 */
#include "station/tf_ponto_controle_pesquisa_lote.h"

#include "module/consulta.h"
#include "module/nulavel.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korim {

namespace {
struct Coluna {
    const char16_t* titulo;
    const char16_t* campo;
};
constexpr Coluna colunas[] = {
    {u"Seq", u"SEQUENCIA_LOTE"},
    {u"Lote", u"NUMERO_LOTE"},
    {u"Curral", u"CURRAL"},
    {u"O.C.", u"ID_ORDEM_COMPRA_GADO"},
    {u"Pecuarista", u"PECUARISTA"},
    {u"Cidade", u"PROCEDENCIA"},
    {u"Quantidade", u"QUANTIDADE_CABECAS"},
    {u"", u"DESCRICAO_RASTREADO"},
    {u"Procedência", u"SIGLA_DESTINO_REBAIXADA"},
    {u"Espécie", u"ESPECIE"},
};

// A number with no fraction is written without decimals: 12.0 becomes "12", while 12.5 differs
// from its integer 12 and goes through comoTexto.
QString textoCelula(const QVariant& v) {
    if (ehNumero(v) && comoDouble(v) == double(comoInteiro(v)))
        return QString::number(comoInteiro(v));
    return comoTexto(v);
}
} // namespace

TF_PontoControlePesquisaLote::TF_PontoControlePesquisaLote(Dialogos& dialogos, QWidget* parent)
    : TCF_Single_Form7(dialogos, parent) {
    setObjectName(QStringLiteral("F_PontoControlePesquisaLote"));
    setWindowTitle(QStringLiteral("Pesquisa Lote"));
    B_Sair->setText(QStringLiteral("<F11> &Cancela"));

    B_Ok = new QToolButton(ToolBar1);
    B_Ok->setObjectName(QStringLiteral("B_Ok"));
    B_Ok->setText(QStringLiteral("<F12> &Ok"));
    B_Ok->setAutoRaise(true);
    B_Ok->setFocusPolicy(Qt::NoFocus);
    B_Ok->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->insertWidget(ToolBar1->actions().constFirst(), B_Ok);
    connect(B_Ok, &QToolButton::clicked, this, &TF_PontoControlePesquisaLote::B_OkClick);

    auto* layout = new QVBoxLayout(AreaCliente);
    gridLotes = new QTableView(AreaCliente);
    gridLotes->setObjectName(QStringLiteral("gridLotes"));
    // Column i of the model is entry i of colunas, both for the header text here and for the cells
    // appended in carrega.
    modelo_ = new QStandardItemModel(0, int(std::size(colunas)), this);
    for (int i = 0; i < int(std::size(colunas)); ++i)
        modelo_->setHeaderData(i, Qt::Horizontal, QString::fromUtf16(colunas[i].titulo));
    gridLotes->setModel(modelo_);
    gridLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLotes->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLotes->verticalHeader()->setVisible(false);
    gridLotes->horizontalHeader()->setStretchLastSection(true);
    connect(gridLotes, &QTableView::doubleClicked, this, [this] { B_Ok->click(); });
    layout->addWidget(gridLotes);
    resize(1000, 450);
}

void TF_PontoControlePesquisaLote::carrega(Consulta& Q_PesquisaLote) {
    modelo_->removeRows(0, modelo_->rowCount());
    QSqlQuery& q = Q_PesquisaLote.query();
    // The loop below moves the query's cursor, so its position is kept for the seek at the end.
    const int posicao = q.at();
    if (q.first()) {
        do {
            QList<QStandardItem*> linha;
            for (const Coluna& c : colunas)
                linha << new QStandardItem(textoCelula(Q_PesquisaLote.valor(QString::fromUtf16(c.campo))));
            modelo_->appendRow(linha);
        } while (q.next());
    }
    // A negative position means the query was on no row, so there is none to return to.
    if (posicao >= 0)
        q.seek(posicao);
    if (modelo_->rowCount() > 0)
        gridLotes->setCurrentIndex(modelo_->index(0, 0));
    gridLotes->resizeColumnsToContents();
    gridLotes->setFocus();
}

int TF_PontoControlePesquisaLote::linhaEscolhida() const {
    if (modelo_->rowCount() == 0)
        return -1;
    const QModelIndex atual = gridLotes->currentIndex();
    // With rows but no current cell, the first row counts as the choice.
    return atual.isValid() ? atual.row() : 0;
}

void TF_PontoControlePesquisaLote::B_OkClick() {
    done(QDialog::Accepted);
}

void TF_PontoControlePesquisaLote::FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    TCF_Single_Form7::FormKeyDown(sender, key, shift);
    // The buttons' captions name their keys: F12 takes the row like Enter, F11 cancels like Esc.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F12) && B_Ok->isEnabled()) {
        // The key is zeroed before the click, because the click can close the window.
        key = 0;
        B_Ok->click();
    } else if ((key == Qt::Key_Escape || key == Qt::Key_F11) && B_Sair->isEnabled()) {
        key = 0;
        B_Sair->click();
    }
}

} // namespace korim
