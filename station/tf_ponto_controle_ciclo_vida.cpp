// Show and close steps, and the layout switches of the station parameters.
#include "station/tf_ponto_controle.h"

#include "module/consulta.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "peripherals/lampada_porta.h"
#include "peripherals/leitores_estacao.h"
#include "station/lote_sql.h"
#include "station/valores_parametro.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

namespace korim {

namespace {

QAction* acaoDe(QToolBar* barra, QWidget* w) {
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == w)
            return a;
    return nullptr;
}

void mostraNaBarra(QToolBar* barra, QWidget* w, bool visivel) {
    if (QAction* a = acaoDe(barra, w))
        a->setVisible(visivel);
}

} // namespace

void TF_PontoControleRastreabilidade1::showEvent(QShowEvent* evento) {
    TCF_Single_Form7::showEvent(evento);
    if (!evento->spontaneous())
        protegido([this] { FormShow(); });
}

void TF_PontoControleRastreabilidade1::done(int resultado) {
    if (isVisible())
        protegido([this] { FormClose(); });
    TCF_Single_Form7::done(resultado);
}

void TF_PontoControleRastreabilidade1::FormShow() {
    // A failure ends the show step where it happened (the handler that runs it tells the operator);
    // the window shows what was prepared so far.
    vCodigoBarraUSB.clear();
    abreConsultaIntegracao();

    setDataAbate(DataServidor(db_).date());
    reimpressao.segundaVia = false;
    reimpressao.ultimaEtiqueta = false;
    PanelSequenciaAbate->setVisible(false);

    CarregaParametros();

    mostraNaBarra(ToolBar1, B_Impressora,
                  Parametros.metodoIdentificaAnimalAbate == MetodoIdentificacao::etiqueta &&
                      Parametros.pontoLeituraCracha == PontoLeituraCracha::aqui);

    CarregaRacas();
    fluxo_.CarregaMotivosDesclassificacao();

    leitores_->aoMostrar(db_, qint32(Parametros.defaultCompany.value_or(0)), NomeEstacao());

    PreencheListaDesclassificacao();
    AjustaQuadroSequencias();

    const bool porCracha = Parametros.metodoIdentificaAnimalAbate == MetodoIdentificacao::cracha;
    lblTopoCracha->setText(porCracha ? QStringLiteral("Crachá") : QStringLiteral("Etiqueta"));
    lblAtalhoCracha->setText(porCracha ? QStringLiteral("F4") : QString());

    // The legend is a help only: a failure leaves it empty.
    mmLegendaIdade->clear();
    try {
        Consulta q(db_.DBXConnection());
        q.executar(sql::legendaIdade());
        while (q.proximo())
            mmLegendaIdade->appendPlainText(comoTexto(q.valor(QStringLiteral("LEGENDA"))));
    } catch (const Erro& e) {
        qWarning("Legenda de idade não carregada: %s", e.what());
        mmLegendaIdade->clear();
    }

    fluxo_.executaEstado(atalho::inicio);
    CarregaGeneros();
    if (Parametros.utilizaSeqLoteAutomatica)
        fluxo_.executaEstado(atalho::lote);
    AjustaLayout();
    if (!consultaIntegracaoAberta())
        abreConsultaIntegracao();
    empacotaBarraFerramentas();

    try {
        abreConsultaPacoteGRF();
    } catch (const std::exception& e) {
        qWarning("Pacotes de gráficos não carregados: %s", e.what());
        mostraNaBarra(ToolBar1, B_CarregarGRF, false);
    }
}

void TF_PontoControleRastreabilidade1::FormClose() {
    fechaConsultaIntegracao();
    leitores_->aoFechar();
}

void TF_PontoControleRastreabilidade1::AjustaLayout() {
    // Each show starts from the designed sizes, the main column drawn as designed.
    escalaColuna(1.0);
    const GeometriaProjeto& projeto = projeto_;
    pnlEdtGenero->setGeometry(projeto.edtGenero);
    DBLkGenero->setGeometry(projeto.dblkGenero);
    pnlAtalhoCarimbo->setGeometry(projeto.atalhoCarimbo);
    pnlEdtCarimbo->setGeometry(projeto.edtCarimbo);
    dblkCarimbo->setGeometry(projeto.dblkCarimbo);
    pnlEdtCracha->setGeometry(projeto.edtCracha);
    pnlAvisoPontoCracha->setGeometry(projeto.avisoCracha);
    const int larguraGenero = projeto.generoContainer;
    const int larguraCarimbo = projeto.carimboContainer;
    pnlGeneroContainer->setFixedWidth(larguraGenero);
    pnlCarimboContainer->setFixedWidth(larguraCarimbo);
    pnlGeneroCarimbo->setVisible(true);
    pnlGeneroContainer->setVisible(true);
    pnlCarimboContainer->setVisible(true);

    // 1. Genus and stamp strip.
    // Null differs from 0 here: a null genus keeps the strip, a null stamp keeps its box.
    const std::optional<qint64>& genero = Parametros.informa_genero_primeiro_ponto;
    const std::optional<qint64>& carimbo = Parametros.informar_veiculo_ponto1;
    if (carimbo != 1 && genero != 1) {
        pnlGeneroCarimbo->setVisible(false);
        pnlGeneroContainer->setVisible(false);
        pnlCarimboContainer->setVisible(false);
    } else if (genero != 0) {
        if (carimbo == 0) {
            pnlCarimboContainer->setVisible(false);
            pnlEdtGenero->resize(pnlEdtGenero->width() + larguraCarimbo, pnlEdtGenero->height());
            DBLkGenero->resize(DBLkGenero->width() + larguraCarimbo, DBLkGenero->height());
            pnlGeneroContainer->setFixedWidth(larguraGenero + larguraCarimbo + 10);
        }
    } else {
        pnlGeneroContainer->setVisible(false);
        pnlAtalhoCarimbo->move(pnlAtalhoRaca->x(), pnlAtalhoCarimbo->y());
        pnlEdtCarimbo->move(pnlEdtRaca->x(), pnlEdtCarimbo->y());
        pnlEdtCarimbo->resize(pnlEdtCarimbo->width() + larguraGenero + 3, pnlEdtCarimbo->height());
        pnlCarimboContainer->setFixedWidth(larguraCarimbo + larguraGenero + 3);
        dblkCarimbo->resize(dblkCarimbo->width() + larguraGenero - 7, dblkCarimbo->height());
    }

    // 2. RFID area.
    operacaoTela.erroLeituraRFID = false;
    const bool rfid = leitorRFIDAtivo();
    pnlIdentificadorRFID->setVisible(rfid);
    mostraNaBarra(ToolBar1, btnLeitorRFID, rfid);
    btnLeitorRFID->setEnabled(rfid);
    mostraNaBarra(ToolBar1, ComLedRFID, rfid);
    if (!rfid) {
        pnlEdtCracha->resize(pnlEdtCracha->width() + 128, pnlEdtCracha->height());
        pnlAvisoPontoCracha->resize(pnlAvisoPontoCracha->width() + 128, pnlAvisoPontoCracha->height());
    }
    // The notice fills its panel, a little inside it so that scaling never pushes it past an edge.
    lblAvisoPontoCracha->setGeometry(pnlAvisoPontoCracha->rect().adjusted(2, 2, -2, -2));

    // 3. Typification and quality.
    const bool classificacao = Parametros.NaoAlteraClassifPontoAnt;
    alturaProjeto_ = classificacao ? 742 : 664;
    pnlTipificacaoQualidade->setVisible(classificacao);

    // What the switches made is the new design; then the window takes its place on the screen.
    registraProjetoColuna();
    ajustaAoEcra();
}

void TF_PontoControleRastreabilidade1::empacotaBarraFerramentas() {
    // For each Tag from 0 up, the first control with it goes next when visible; the rest follow
    // in the order they had.
    const QList<QAction*> atuais = ToolBar1->actions();
    QList<QAction*> ordem;
    QList<QAction*> tomadas;
    for (int tag = 0; tag < atuais.size(); ++tag) {
        for (QAction* a : atuais) {
            const QVariant t = a->property("Tag");
            if (t.isValid() && t.toInt() == tag) {
                tomadas << a;
                if (a->isVisible())
                    ordem << a;
                break;
            }
        }
    }
    for (QAction* a : atuais)
        if (!ordem.contains(a))
            ordem << a;
    if (ordem == atuais)
        return;
    for (QAction* a : ordem)
        ToolBar1->removeAction(a);
    ToolBar1->addActions(ordem);
}

} // namespace korim
