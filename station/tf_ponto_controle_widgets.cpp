// The station window's screen: tool bar buttons, panels, fields and their shortcut panels.
#include "station/tf_ponto_controle.h"

#include "framework/aviso.h"
#include "module/nulavel.h"
#include "peripherals/lampada_porta.h"
#include "station/caixa_marcavel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace korim {

namespace {

// Positions in the rows below are written for this width, with the rightmost panels ending at 925.
// escalaColuna derives narrower layouts from it, so a new panel should be placed in these units.
constexpr int larguraColuna = 930;
// Width of the generated-sequence board when the screen has room; ajustaAoEcra may take part of it
// away.
constexpr int larguraQuadroProjeto = 330;
// The main column gives up at most a quarter of its width; below that the fields stop being readable.
constexpr double fatorMinimoColuna = 0.75;

// A value in a field the state machine has shut stays readable: dark blue, not the grey of a
// disabled control.
QColor textoCampoFechado() {
    return QColor(0, 0, 150);
}
QColor legendaFechada() {
    return QColor(60, 60, 60);
}

// Paints the background and, when a text colour is given, the text roles too. Without a valid text
// colour the palette's text stays as it was.
void pinta(QWidget* w, const QColor& fundo, const QColor& texto = QColor()) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fundo);
    pal.setColor(QPalette::Base, fundo);
    if (texto.isValid()) {
        pal.setColor(QPalette::WindowText, texto);
        pal.setColor(QPalette::Text, texto);
        pal.setColor(QPalette::ButtonText, texto);
        // The calls above set the colour for every state, so the disabled one has to follow them.
        // Field text turns dark blue when shut; other colours, such as white on a message line,
        // stay the same.
        const QColor fechado = texto == cor::textoCampo() ? textoCampoFechado() : texto;
        for (QPalette::ColorRole papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(QPalette::Disabled, papel, fechado);
    }
    w->setPalette(pal);
    // A plain widget does not fill its own background unless told to, so without this the Window
    // colour would not show on a frame or label.
    w->setAutoFillBackground(true);
}

// The message line: a message that needs two lines is shown whole, in a smaller size when it must;
// with no message, what the station waits for, in the highlight colour of the key it waits on.
class LinhaMensagem : public QLabel {
public:
    LinhaMensagem(QWidget* pai, int pontosMinimos) : QLabel(pai), pontosMinimos_(pontosMinimos) {}

    void definirEspera(const QString& texto) {
        // An unchanged text returns early, which spares a repaint when the same wait is announced
        // again.
        if (texto == espera_)
            return;
        espera_ = texto;
        update();
    }
    const QString& espera() const { return espera_; }

protected:
    void paintEvent(QPaintEvent*) override {
        // The wait shows through only while the label has no text, so clearing the message is
        // enough to bring it back.
        const bool emEspera = text().isEmpty();
        const QString t = emEspera ? espera_ : comQuebrasDeLinha(text());
        if (t.isEmpty())
            return;
        QPainter p(this);
        // The text keeps 6 pixels from the sides and 1 from the top and bottom, and the same area
        // is used for measuring and for drawing.
        const QRect area = contentsRect().adjusted(6, 1, -6, -1);
        const int opcoes = Qt::AlignCenter | Qt::TextWordWrap;
        QFont f = font();
        // Tries the label's own size first and goes down a point at a time. With 22 set and a
        // minimum of 10, a text that fits at no size is drawn at 10.
        for (int pontos = f.pointSize(); pontos >= pontosMinimos_; --pontos) {
            f.setPointSize(pontos);
            const QRect precisa = QFontMetrics(f).boundingRect(area, opcoes, t);
            if (precisa.height() <= area.height() && precisa.width() <= area.width())
                break;
        }
        p.setFont(f);
        p.setPen(emEspera ? cor::destaque() : palette().color(QPalette::WindowText));
        p.drawText(area, opcoes, t);
    }

private:
    QString espera_;
    int pontosMinimos_;
};

// A field that must show every character it holds: the font shrinks to the text and the room.
void fonteCabe(QWidget* w, const QString& texto, int pontosMaximos, int folga) {
    QFont f = w->font();
    f.setBold(true);
    const int largura = w->contentsRect().width() - folga;
    // The lambda holds f by reference, so each call measures the font as it stands at that moment.
    const auto cabe = [&] { return QFontMetrics(f).horizontalAdvance(texto) <= largura; };
    for (int pontos = pontosMaximos; pontos >= 6; --pontos) {
        f.setPointSize(pontos);
        if (cabe())
            break;
    }
    // At 6 points and still too wide, the weight is given up as the last step, since regular
    // letters usually run narrower.
    if (!cabe())
        f.setBold(false);
    // Setting the font only when it differs avoids a needless repaint and layout on each text
    // change.
    if (w->font() != f)
        w->setFont(f);
}

void fonteCabeNoCampo(QLineEdit* e, int pontosMaximos) {
    // 12 pixels are kept free for the line edit's frame and inner margins.
    fonteCabe(e, e->text(), pontosMaximos, 12);
}

// Frames the focused field in a thick, unmistakable line; it lets mouse and keys through.
class MolduraFoco : public QFrame {
public:
    // Starts hidden; seguirFoco places and shows it. It ignores the mouse because it lies over the
    // field, which still has to receive the clicks.
    explicit MolduraFoco(QWidget* pai) : QFrame(pai) {
        setObjectName(QStringLiteral("molduraFoco"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen caneta(QColor(230, 80, 0));
        caneta.setWidth(espessura);
        caneta.setJoinStyle(Qt::MiterJoin);
        p.setPen(caneta);
        // The pen is centred on the rectangle, so the outline is drawn half a thickness inside.
        // With 4 pixels it is inset by 2 on each side, and the stroke runs from the widget's edge
        // to 4 pixels in.
        p.drawRect(rect().adjusted(espessura / 2, espessura / 2, -(espessura + 1) / 2, -(espessura + 1) / 2));
    }

public:
    static constexpr int espessura = 4;
};

QFont fonte(int pontos, bool negrito = true) {
    QFont f;
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

// A notice that must be read whole: it breaks between words and, where even that is not enough,
// takes a smaller size, whatever room the layout gives it.
class RotuloInteiro : public QLabel {
public:
    RotuloInteiro(QWidget* pai, const QString& nome, const QString& texto, QRect geometria, int pontos)
        : QLabel(texto, pai), pontos_(pontos) {
        setObjectName(nome);
        setFont(fonte(pontos));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setGeometry(geometria);
    }

protected:
    // Refits the text on each resize, which includes the ones escalaColuna causes.
    void resizeEvent(QResizeEvent* evento) override {
        QLabel::resizeEvent(evento);
        QFont f = font();
        const QRect area = contentsRect();
        const int opcoes = int(alignment()) | Qt::TextWordWrap;
        // The search starts again from the designed size, so the text grows back when the label
        // gets wider. From 14 it tries down to 7, and stays at 7 when nothing fits.
        for (int pontos = pontos_; pontos > 6; --pontos) {
            f.setPointSize(pontos);
            if (area.contains(QFontMetrics(f, this).boundingRect(area, opcoes, text())))
                break;
        }
        // The comparison also ends the cycle in which a new font asks for a new layout and that
        // resizes the label again.
        if (f != font())
            setFont(f);
    }

private:
    int pontos_;
};

// Builds a framed panel at a fixed place in its parent, which owns it. The name matters for
// lookups by object name, so keep it equal to the member's name.
QFrame* painel(QWidget* pai, const QString& nome, QRect geometria) {
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(geometria);
    pinta(p, cor::faceBotao());
    return p;
}

// A row of the main column: fixed height, children placed by position.
QFrame* linha(QWidget* pai, QVBoxLayout* coluna, const QString& nome, int altura) {
    auto* l = new QFrame(pai);
    l->setObjectName(nome);
    // Width is fixed to the design, so registraProjetoColuna takes it from the minimum width and
    // escalaColuna narrows it without touching its position.
    l->setFixedSize(larguraColuna, altura);
    coluna->addWidget(l);
    return l;
}

// Serves two kinds of label, told apart by pontos: up to 9 is a caption and is set in 10 points,
// above that it is a value shown in the size asked for.
QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, QRect geometria, int pontos = 9,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* r = new QLabel(texto, pai);
    if (!nome.isEmpty())
        r->setObjectName(nome);
    if (pontos <= 9) {
        // A caption over a field: bold and large enough to read from a metre, dark also while the
        // field is shut.
        r->setFont(fonte(10, true));
        // A caption gets at least the height of its font, because several callers ask for only 14
        // pixels. The rectangle is a copy, so the caller's stays unchanged.
        geometria.setHeight(std::max(geometria.height(), QFontMetrics(r->font()).height()));
        QPalette pal = r->palette();
        pal.setColor(QPalette::Disabled, QPalette::WindowText, legendaFechada());
        r->setPalette(pal);
    } else {
        r->setFont(fonte(pontos, true));
    }
    r->setGeometry(geometria);
    r->setAlignment(alinhamento);
    return r;
}

QLineEdit* edicao(QWidget* pai, const QString& nome, QRect geometria, int pontos) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(geometria);
    e->setFont(fonte(pontos));
    pinta(e, cor::faceBotao(), cor::textoCampo());
    return e;
}

CaixaLookup* caixa(QWidget* pai, const QString& nome, QRect geometria) {
    auto* c = new CaixaLookup(pai);
    c->setObjectName(nome);
    c->setGeometry(geometria);
    c->setFont(fonte(16));
    // No entry is current at the start, so the box shows nothing chosen.
    c->setCurrentIndex(-1);
    pinta(c, cor::faceBotao(), cor::textoCampo());
    return c;
}

QToolButton* botao(QToolBar* barra, const QString& nome, const QString& texto, const QString& dica, int tag) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    // A click on the bar must not take the focus from a field, since leaving a field runs saiCampo
    // and evaluates its value.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // In a tool bar the action, not the button, controls a widget's place and visibility, so the
    // order Tag and a name are put on the action.
    QAction* a = barra->addWidget(b);
    a->setObjectName(QStringLiteral("acao_") + nome);
    a->setProperty("Tag", tag);
    return b;
}

} // namespace

// A shortcut panel: the small panel beside a field showing its key.
static QFrame* painelAtalho(QWidget* pai, const QString& nome, const QString& tecla, QRect geometria,
                            QLabel** legenda = nullptr) {
    QFrame* p = painel(pai, nome, geometria);
    p->setFrameShape(QFrame::Box);
    auto* l = new QLabel(tecla, p);
    l->setObjectName(nome + QStringLiteral("Tecla"));
    // The label fills the panel, so the key stays centred; its own background is not painted and
    // the panel's colour shows through.
    l->setGeometry(0, 0, geometria.width(), geometria.height());
    l->setAlignment(Qt::AlignCenter);
    l->setFont(fonte(12));
    pinta(p, cor::prata());
    // Callers that later change the key's caption pass a pointer to receive the label; the badge
    // panel does so.
    if (legenda)
        *legenda = l;
    return p;
}

// Builds the window from top to bottom; the order of the calls is the order of the rows on screen.
// The fields are placed by fixed coordinates inside each row, while the rows themselves are
// stacked by the layout.
void TF_PontoControleRastreabilidade1::montaTela() {
    montaBarraFerramentas();

    auto* area = new QHBoxLayout(AreaCliente);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    auto* principal = new QWidget(AreaCliente);
    principal->setObjectName(QStringLiteral("pnlPrincipal"));
    principal->setFixedWidth(larguraColuna);
    pnlPrincipal_ = principal;
    // Aligned to the top, so the column keeps its own height when the area is taller.
    area->addWidget(principal, 0, Qt::AlignTop);

    auto* coluna = new QVBoxLayout(principal);
    coluna->setContentsMargins(0, 0, 0, 0);
    // The seven rows add up to 118 + 72 + 104 + 62 + 62 + 75 + 166 = 659 pixels plus these gaps.
    // While the 75-pixel typification row is hidden the layout gives it no room and the confirm
    // row moves up.
    coluna->setSpacing(3);
    montaLote(linha(principal, coluna, QStringLiteral("pnlLinhaLote"), 118));
    montaIdentificacao(linha(principal, coluna, QStringLiteral("pnlLinhaIdentificacao"), 72));
    montaSexoIdade(linha(principal, coluna, QStringLiteral("pnlLinhaSexoIdade"), 104));
    montaRacaDesclassificacao(linha(principal, coluna, QStringLiteral("pnlLinhaRaca"), 62));
    auto* generoCarimbo = linha(principal, coluna, QStringLiteral("pnlLinhaGeneroCarimbo"), 62);
    montaGeneroCarimbo(generoCarimbo);
    montaTipificacaoQualidade(principal);
    // The panel is created by the call just before, so that call has to come first. It is its own
    // row and does not go through linha.
    coluna->addWidget(pnlTipificacaoQualidade);
    montaConfirmaMensagens(linha(principal, coluna, QStringLiteral("pnlLinhaConfirma"), 166));
    // The stretch takes up spare height at the bottom and keeps the rows together at the top.
    coluna->addStretch(1);

    montaSequenciaGerada(AreaCliente);
    area->addWidget(pnlSequenciaGerada);

    molduraFoco_ = new MolduraFoco(this);
    // The signal covers the whole application, so it also fires when the focus goes to another
    // window; seguirFoco hides the frame in that case.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* agora) { protegido([this, agora] { seguirFoco(agora); }); });

    TimerLimpaMensagem = new QTimer(this);
    TimerLimpaMensagem->setObjectName(QStringLiteral("TimerLimpaMensagem"));
    TimerLimpaMensagem->setInterval(2000);
    // The timer repeats until it is stopped, and it is not started here; sinalizaRFID starts it.
    TimerLimpaMensagem->setSingleShot(false);
}

void TF_PontoControleRastreabilidade1::montaBarraFerramentas() {
    // The base form's separator and "Sair" come first; Tag gives the packing order at show.
    Template_Separator1->setProperty("Tag", 1);
    // The button was put on the bar by the base form, so its action is found by looking for the
    // one that holds this widget.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Sair)
            a->setProperty("Tag", 0);

    btnLeitorRFID = botao(ToolBar1, QStringLiteral("btnLeitorRFID"), QStringLiteral("Leitor RFID"),
                          QStringLiteral("Configurar Leitor RFID"), 1);
    SpeedButton1 = botao(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("Leitor CodBar"),
                         QStringLiteral("Configurar Leitor de Código de Barras"), 2);
    SpeedButton2 = botao(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("Segunda Via"),
                         QStringLiteral("Emitir segunda Via"), 3);
    // Creation order and Tag differ here: this button has 5 and the next one 4, so the last-label
    // button is packed before the printer's.
    B_Impressora = botao(ToolBar1, QStringLiteral("B_Impressora"), QStringLiteral("Impressora"),
                         QStringLiteral("Configurar Impressora"), 5);
    B_UltimaEtiqueta = botao(ToolBar1, QStringLiteral("B_UltimaEtiqueta"), QStringLiteral("Ultima Etiqueta"),
                             QStringLiteral("Emitir Última Etiqueta"), 4);
    B_CarregarGRF = botao(ToolBar1, QStringLiteral("B_CarregarGRF"), QStringLiteral("Carregar GRF"),
                          QStringLiteral("Carregar arquivos GRF"), 6);
    ToolButton1 = ToolBar1->addSeparator();
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setProperty("Tag", 0);

    ComLed1 = new LampadaPorta(QStringLiteral("ComLed1"), ToolBar1);
    ComLed1->setToolTip(QStringLiteral("Leitor Ativado"));
    // The action returned by addWidget carries the Tag, as in botao. The lamps have 9 and 10, the
    // highest values on the bar.
    QAction* a1 = ToolBar1->addWidget(ComLed1);
    a1->setObjectName(QStringLiteral("acao_ComLed1"));
    a1->setProperty("Tag", 9);
    ComLedRFID = new LampadaPorta(QStringLiteral("ComLedRFID"), ToolBar1);
    ComLedRFID->setToolTip(QStringLiteral("Leitor Ativado"));
    QAction* a2 = ToolBar1->addWidget(ComLedRFID);
    a2->setObjectName(QStringLiteral("acao_ComLedRFID"));
    a2->setProperty("Tag", 10);
}

void TF_PontoControleRastreabilidade1::montaLote(QWidget* pai) {
    pnlAtalhoLote = painelAtalho(pai, QStringLiteral("pnlAtalhoLote"), QStringLiteral("F3"), {5, 3, 40, 85});
    pnlLote = painel(pai, QStringLiteral("pnlLote"), {50, 3, 440, 85});
    rotulo(pnlLote, {}, QStringLiteral("Seq. Lote"), {8, 4, 130, 18});
    rotulo(pnlLote, {}, QStringLiteral("Quantidade"), {145, 4, 150, 18});
    rotulo(pnlLote, {}, QStringLiteral("Habilitação"), {300, 4, 135, 18});
    lblDescricaoLote =
        rotulo(pnlLote, QStringLiteral("lblDescricaoLote"), QStringLiteral("?"), {8, 26, 130, 52}, 24);
    lblDescricaoQtd =
        rotulo(pnlLote, QStringLiteral("lblDescricaoQtd"), QStringLiteral("?"), {145, 26, 150, 52}, 20);
    lblDescricaoDestino =
        rotulo(pnlLote, QStringLiteral("lblDescricaoDestino"), QStringLiteral("?"), {300, 26, 135, 52}, 20);
    // The field text colour is what makes pinta use dark blue for the disabled state, so these
    // values stay readable while the lot panel is shut.
    for (QLabel* l : {lblDescricaoLote, lblDescricaoQtd, lblDescricaoDestino})
        pinta(l, cor::faceBotao(), cor::textoCampo());

    auto* pnlData = painel(pai, QStringLiteral("pnlDataAbate"), {495, 3, 200, 85});
    rotulo(pnlData, {}, QStringLiteral("Data Abate"), {8, 4, 180, 18});
    edtDataAbate = new QDateEdit(pnlData);
    edtDataAbate->setObjectName(QStringLiteral("edtDataAbate"));
    edtDataAbate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataAbate->setGeometry(8, 30, 184, 44);
    edtDataAbate->setFont(fonte(18));
    // The date is shown but not edited in place; promptDataAbate changes it on Ctrl+Shift+D.
    edtDataAbate->setEnabled(false);
    QPalette palData = edtDataAbate->palette();
    // Only the disabled text is recoloured, since that is the state this control starts in.
    palData.setColor(QPalette::Disabled, QPalette::Text, textoCampoFechado());
    edtDataAbate->setPalette(palData);

    auto* pnlSeq = painel(pai, QStringLiteral("pnlSeqAbate"), {700, 3, 225, 85});
    rotulo(pnlSeq, {}, QStringLiteral("Seq. Abate"), {8, 4, 200, 18});
    lblDescricaoSeqAbate = rotulo(pnlSeq, QStringLiteral("lblDescricaoSeqAbate"), QString(), {8, 26, 210, 52},
                                  26, Qt::AlignCenter);
    pinta(lblDescricaoSeqAbate, cor::faceBotao(), cor::textoCampo());

    pnlEtiquetaCouro = painel(pai, QStringLiteral("pnlEtiquetaCouro"), {495, 91, 430, 25});
    rotulo(pnlEtiquetaCouro, {}, QStringLiteral("Impressão Etiqueta Couro Ativa"), {0, 0, 430, 25}, 11,
           Qt::AlignCenter);
    // Orange goes on the panel alone; the label inside does not fill its background, so the colour
    // shows behind the text.
    pinta(pnlEtiquetaCouro, QColor(255, 165, 0));
    pnlEtiquetaCouro->setVisible(false);
}

void TF_PontoControleRastreabilidade1::montaIdentificacao(QWidget* pai) {
    pnlAtalhoBrinco =
        painelAtalho(pai, QStringLiteral("pnlAtalhoBrinco"), QStringLiteral("F2"), {5, 3, 40, 66});
    pnlEdtBrinco = painel(pai, QStringLiteral("pnlEdtBrinco"), {50, 3, 440, 66});
    rotulo(pnlEdtBrinco, {}, QStringLiteral("Brinco"), {8, 2, 200, 16});
    edtBrinco = edicao(pnlEdtBrinco, QStringLiteral("edtBrinco"), {8, 20, 424, 40}, 20);
    edtBrinco->setText(QStringLiteral("?"));
    // Created after the field and as large as its parent panel, so it is stacked above the field
    // and covers it whenever it is visible.
    pnlAguardandoBrinco = painel(pnlEdtBrinco, QStringLiteral("pnlAguardandoBrinco"), {0, 0, 440, 66});
    rotulo(pnlAguardandoBrinco, QStringLiteral("lblAguardandoBrinco"),
           QStringLiteral("Aguardando Leitura de Brinco ..."), {0, 0, 440, 66}, 18, Qt::AlignCenter)
        ->setWordWrap(true);
    pinta(pnlAguardandoBrinco, cor::destaque());
    pnlAguardandoBrinco->setVisible(false);

    pnlAtalhoCracha = painelAtalho(pai, QStringLiteral("pnlAtalhoCracha"), QStringLiteral("F4"),
                                   {495, 3, 40, 66}, &lblAtalhoCracha);
    pnlEdtCracha = painel(pai, QStringLiteral("pnlEdtCracha"), {540, 3, 252, 66});
    lblTopoCracha =
        rotulo(pnlEdtCracha, QStringLiteral("lblTopoCracha"), QStringLiteral("Crachá"), {8, 2, 200, 16});
    edtCracha = edicao(pnlEdtCracha, QStringLiteral("edtCracha"), {8, 20, 236, 40}, 20);
    edtCracha->setText(QStringLiteral("?"));
    // Has the same rectangle as the badge panel and is created later, so the notice lies over the
    // badge field when shown.
    pnlAvisoPontoCracha = painel(pai, QStringLiteral("pnlAvisoPontoCracha"), {540, 3, 252, 66});
    lblAvisoPontoCracha = new RotuloInteiro(pnlAvisoPontoCracha, QStringLiteral("lblAvisoPontoCracha"),
                                            QStringLiteral("Exec no Ponto de Ctrl #2"),
                                            pnlAvisoPontoCracha->rect().adjusted(2, 2, -2, -2), 14);
    pnlAvisoPontoCracha->setVisible(false);

    // Two nested panels of one size: the outer one can be hidden as a whole, while the inner one
    // is what painelDe returns to be enabled.
    pnlIdentificadorRFID = painel(pai, QStringLiteral("pnlIdentificadorRFID"), {797, 3, 128, 66});
    pnlEdtRFID = painel(pnlIdentificadorRFID, QStringLiteral("pnlEdtRFID"), {0, 0, 128, 66});
    rotulo(pnlEdtRFID, {}, QStringLiteral("RFID"), {6, 2, 110, 16});
    edtIdentificadorRFID = edicao(pnlEdtRFID, QStringLiteral("edtIdentificadorRFID"), {4, 20, 120, 40}, 10);
    edtIdentificadorRFID->setText(QStringLiteral("?"));
    // The identifier may be longer than this narrow field shows at 10 points, so each new text
    // fits the font again. A change of width alone does not fire this signal, which is why
    // escalaColuna repeats the fitting.
    connect(edtIdentificadorRFID, &QLineEdit::textChanged, this,
            [this, e = edtIdentificadorRFID] { protegido([e] { fonteCabeNoCampo(e, 10); }); });
}

void TF_PontoControleRastreabilidade1::montaSexoIdade(QWidget* pai) {
    pnlAtalhoSexo = painelAtalho(pai, QStringLiteral("pnlAtalhoSexo"), QStringLiteral("F5"), {5, 3, 40, 98});
    pnlEdtSexo = painel(pai, QStringLiteral("pnlEdtSexo"), {50, 3, 200, 98});
    rotulo(pnlEdtSexo, {}, QStringLiteral("Sexo"), {8, 2, 100, 16});
    edtSexo = edicao(pnlEdtSexo, QStringLiteral("edtSexo"), {8, 20, 70, 50}, 26);
    // One letter is the whole value, F or M; teclaEdtSexo filters what is typed.
    edtSexo->setMaxLength(1);
    rotulo(pnlEdtSexo, QStringLiteral("lblLegendaMacho"), QStringLiteral("M - Macho"), {90, 24, 105, 20});
    rotulo(pnlEdtSexo, QStringLiteral("lblLegendaFemea"), QStringLiteral("F - Fêmea"), {90, 48, 105, 20});

    pnlAtalhoIdade =
        painelAtalho(pai, QStringLiteral("pnlAtalhoIdade"), QStringLiteral("F6"), {255, 3, 40, 98});
    pnlEdtIdade = painel(pai, QStringLiteral("pnlEdtIdade"), {300, 3, 625, 98});
    rotulo(pnlEdtIdade, {}, QStringLiteral("Idade"), {8, 2, 100, 16});
    edtIdade = edicao(pnlEdtIdade, QStringLiteral("edtIdade"), {8, 20, 90, 50}, 26);
    rotulo(pnlEdtIdade, {}, QStringLiteral("Meses"), {108, 2, 80, 16});
    lblDescricaoIdadeMeses = rotulo(pnlEdtIdade, QStringLiteral("lblDescricaoIdadeMeses"), QString(),
                                    {108, 20, 90, 50}, 22, Qt::AlignCenter);
    mmLegendaIdade = new QPlainTextEdit(pnlEdtIdade);
    mmLegendaIdade->setObjectName(QStringLiteral("mmLegendaIdade"));
    mmLegendaIdade->setGeometry(205, 4, 414, 90);
    mmLegendaIdade->setReadOnly(true);
    // The legend is only read, so it is kept out of the focus order and Enter does not stop on it.
    mmLegendaIdade->setFocusPolicy(Qt::NoFocus);
}

void TF_PontoControleRastreabilidade1::montaRacaDesclassificacao(QWidget* pai) {
    pnlAtalhoRaca = painelAtalho(pai, QStringLiteral("pnlAtalhoRaca"), QStringLiteral("F7"), {5, 3, 40, 56});
    pnlEdtRaca = painel(pai, QStringLiteral("pnlEdtRaca"), {50, 3, 440, 56});
    rotulo(pnlEdtRaca, {}, QStringLiteral("Raça"), {8, 2, 100, 14});
    dblkRaca = caixa(pnlEdtRaca, QStringLiteral("dblkRaca"), {8, 17, 424, 34});

    pnlAtalhoDesclassificacao = painelAtalho(pai, QStringLiteral("pnlAtalhoDesclassificacao"),
                                             QStringLiteral("F8"), {495, 3, 40, 56});
    pnlEdtDesclassificacao = painel(pai, QStringLiteral("pnlEdtDesclassificacao"), {540, 3, 385, 56});
    rotulo(pnlEdtDesclassificacao, {}, QStringLiteral("Desclassificação"), {8, 2, 200, 14});
    dblkDesclassificacao = new CaixaMarcavel(pnlEdtDesclassificacao);
    dblkDesclassificacao->setObjectName(QStringLiteral("dblkDesclassificacao"));
    dblkDesclassificacao->setGeometry(8, 17, 369, 34);
    dblkDesclassificacao->setFont(fonte(14));
}

void TF_PontoControleRastreabilidade1::montaGeneroCarimbo(QWidget* pai) {
    // The two containers sit side by side from the left: hiding one lets the other take its place.
    pnlGeneroCarimbo = new QFrame(pai);
    pnlGeneroCarimbo->setObjectName(QStringLiteral("pnlGeneroCarimbo"));
    pnlGeneroCarimbo->setGeometry(0, 0, larguraColuna, 62);
    auto* faixa = new QHBoxLayout(pnlGeneroCarimbo);
    faixa->setContentsMargins(0, 0, 0, 0);
    faixa->setSpacing(0);

    pnlGeneroContainer = new QFrame(pnlGeneroCarimbo);
    pnlGeneroContainer->setObjectName(QStringLiteral("pnlGeneroContainer"));
    // 492 plus the stamp's 433 make 925. The stamp's panels at 3 and 48 then land at 495 and 540,
    // in line with the right half of the other rows.
    pnlGeneroContainer->setFixedSize(492, 62);
    pnlAtalhoGenero = painelAtalho(pnlGeneroContainer, QStringLiteral("pnlAtalhoGenero"),
                                   QStringLiteral("F9"), {5, 3, 40, 56});
    pnlEdtGenero = painel(pnlGeneroContainer, QStringLiteral("pnlEdtGenero"), {50, 3, 440, 56});
    rotulo(pnlEdtGenero, {}, QStringLiteral("Gênero"), {8, 2, 100, 14});
    DBLkGenero = caixa(pnlEdtGenero, QStringLiteral("DBLkGenero"), {8, 17, 424, 34});

    pnlCarimboContainer = new QFrame(pnlGeneroCarimbo);
    pnlCarimboContainer->setObjectName(QStringLiteral("pnlCarimboContainer"));
    pnlCarimboContainer->setFixedSize(433, 62);
    pnlAtalhoCarimbo = painelAtalho(pnlCarimboContainer, QStringLiteral("pnlAtalhoCarimbo"),
                                    QStringLiteral("F10"), {3, 3, 40, 56});
    pnlEdtCarimbo = painel(pnlCarimboContainer, QStringLiteral("pnlEdtCarimbo"), {48, 3, 385, 56});
    rotulo(pnlEdtCarimbo, {}, QStringLiteral("Carimbo"), {8, 2, 100, 14});
    dblkCarimbo = caixa(pnlEdtCarimbo, QStringLiteral("dblkCarimbo"), {8, 17, 369, 34});

    faixa->addWidget(pnlGeneroContainer);
    faixa->addWidget(pnlCarimboContainer);
    // The stretch takes the remaining width; without it the containers would not stay packed to
    // the left when one of them is hidden.
    faixa->addStretch(1);
}

void TF_PontoControleRastreabilidade1::montaTipificacaoQualidade(QWidget* pai) {
    pnlTipificacaoQualidade = new QFrame(pai);
    pnlTipificacaoQualidade->setObjectName(QStringLiteral("pnlTipificacaoQualidade"));
    pnlTipificacaoQualidade->setFixedSize(larguraColuna, 75);
    pnlAtalhoTipificacao = painelAtalho(pnlTipificacaoQualidade, QStringLiteral("pnlAtalhoTipificacao"),
                                        QStringLiteral("F1"), {5, 3, 40, 68});
    pnlEdtTipificacao =
        painel(pnlTipificacaoQualidade, QStringLiteral("pnlEdtTipificacao"), {50, 3, 440, 68});
    rotulo(pnlEdtTipificacao, {}, QStringLiteral("Tipificação"), {8, 2, 200, 14});
    DBLkTipificacao = caixa(pnlEdtTipificacao, QStringLiteral("DBLkTipificacao"), {8, 20, 424, 40});
    pnlAtalhoQualidade = painelAtalho(pnlTipificacaoQualidade, QStringLiteral("pnlAtalhoQualidade"),
                                      QStringLiteral("F11"), {495, 3, 40, 68});
    pnlEdtQualidade = painel(pnlTipificacaoQualidade, QStringLiteral("pnlEdtQualidade"), {540, 3, 385, 68});
    rotulo(pnlEdtQualidade, {}, QStringLiteral("Qualidade"), {8, 2, 200, 14});
    DBLkQualidade = caixa(pnlEdtQualidade, QStringLiteral("DBLkQualidade"), {8, 20, 369, 40});
    // Starts hidden. campoVisivel reads this state for both typification and quality, so hiding
    // the panel removes the two fields together.
    pnlTipificacaoQualidade->setVisible(false);
}

void TF_PontoControleRastreabilidade1::montaConfirmaMensagens(QWidget* pai) {
    pnlAtalhoConfirma =
        painelAtalho(pai, QStringLiteral("pnlAtalhoConfirma"), QStringLiteral("F12"), {5, 3, 40, 60});
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), pai);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setGeometry(50, 3, 260, 60);
    btnConfirma->setFont(fonte(20));
    // Starts shut; the flow opens it through habilitaConfirma.
    btnConfirma->setEnabled(false);
    // In a dialog an auto-default button can be pressed by Enter from another field. Here Enter
    // walks between fields, so that must not trigger a confirm.
    btnConfirma->setAutoDefault(false);

    PanelSequenciaAbate = painel(pai, QStringLiteral("PanelSequenciaAbate"), {320, 3, 300, 60});
    rotulo(PanelSequenciaAbate, {}, QStringLiteral("Sequência"), {8, 2, 200, 14});
    // A slaughter sequence is a whole number: no decimals, no thousands separators.
    edtSequenciaAbate = new TNumEdit(PanelSequenciaAbate);
    edtSequenciaAbate->setObjectName(QStringLiteral("edtSequenciaAbate"));
    edtSequenciaAbate->setGeometry(8, 18, 284, 36);
    edtSequenciaAbate->setFont(fonte(16));
    pinta(edtSequenciaAbate, cor::faceBotao(), cor::textoCampo());
    edtSequenciaAbate->setDecimals(0);
    edtSequenciaAbate->setShowSeparator(false);
    edtSequenciaAbate->clear();
    // FormKeyPress looks at this panel: while it is hidden Enter only moves the focus, and while
    // it is shown Enter also answers the second-copy request.
    PanelSequenciaAbate->setVisible(false);

    // Has to be a LinhaMensagem: mostraEspera and textoLinhaMensagem cast this label with
    // static_cast, which checks nothing at run time.
    lblMensagem = new LinhaMensagem(pai, 10);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(5, 68, 920, 50);
    lblMensagem->setFont(fonte(22));
    lblMensagem->setAlignment(Qt::AlignCenter);
    pinta(lblMensagem, QColor(128, 128, 128), cor::mensagemBranca());
    lblMensagem->setWordWrap(true);
    // Room for two lines of a technical remark (a printer's or the service's cause runs long).
    lblMensagemTecnica = new LinhaMensagem(pai, 7);
    lblMensagemTecnica->setObjectName(QStringLiteral("lblMensagemTecnica"));
    lblMensagemTecnica->setGeometry(5, 120, 920, 44);
    lblMensagemTecnica->setFont(fonte(11));
    lblMensagemTecnica->setAlignment(Qt::AlignCenter);
    lblMensagemTecnica->setWordWrap(true);
    pinta(lblMensagemTecnica, QColor(128, 128, 128), cor::mensagemBranca());
}

void TF_PontoControleRastreabilidade1::montaSequenciaGerada(QWidget* pai) {
    pnlSequenciaGerada = new QFrame(pai);
    pnlSequenciaGerada->setObjectName(QStringLiteral("pnlSequenciaGerada"));
    pnlSequenciaGerada->setFixedWidth(larguraQuadroProjeto);
    auto* l = new QVBoxLayout(pnlSequenciaGerada);
    l->setContentsMargins(3, 3, 3, 3);
    gridSequenciaGerada = new QTableView(pnlSequenciaGerada);
    gridSequenciaGerada->setObjectName(QStringLiteral("gridSequenciaGerada"));
    // The column order counts elsewhere: larguraMinimaQuadro assumes that sequence, lot and ear
    // tag come first.
    modeloSequenciaGerada_ = new QStandardItemModel(0, 6, this);
    modeloSequenciaGerada_->setHorizontalHeaderLabels(
        {QStringLiteral("Seq."), QStringLiteral("Lote"), QStringLiteral("Brinco"),
         QStringLiteral("Habilitação"), QStringLiteral("Idade"), QStringLiteral("Sexo")});
    gridSequenciaGerada->setModel(modeloSequenciaGerada_);
    gridSequenciaGerada->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSequenciaGerada->setSelectionMode(QAbstractItemView::SingleSelection);
    gridSequenciaGerada->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each column as wide as its header and its values (the whole ear tag); when they outgrow the
    // panel a scroll bar appears instead of cutting them.
    gridSequenciaGerada->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    gridSequenciaGerada->horizontalHeader()->setStretchLastSection(true);
    gridSequenciaGerada->setWordWrap(false);
    // Without elision a long value is not shortened with dots; the horizontal scroll bar is what
    // makes the rest reachable.
    gridSequenciaGerada->setTextElideMode(Qt::ElideNone);
    gridSequenciaGerada->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gridSequenciaGerada->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    gridSequenciaGerada->verticalHeader()->setVisible(false);
    // The board takes no focus, so using it does not leave the current field and Enter does not
    // walk into it.
    gridSequenciaGerada->setFocusPolicy(Qt::NoFocus);
    l->addWidget(gridSequenciaGerada);
    pnlSequenciaGerada->setVisible(false);
}

} // namespace korim

namespace korim {

namespace {

// The plain containers of the main column: their children are placed by position.
bool ehContainer(const QWidget* w) {
    // Compares the exact class instead of casting, because QLabel derives from QFrame and would
    // pass a cast. Line edits, boxes and labels are thus treated as single items and their inner
    // widgets are not visited.
    const QMetaObject* m = w->metaObject();
    return m == &QFrame::staticMetaObject || m == &QWidget::staticMetaObject;
}

// Visits the widgets below pai, parents before children, and goes down only through plain
// containers. pai itself is not visited.
template <typename F> void paraCadaItem(QWidget* pai, const F& f) {
    for (QObject* o : pai->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child windows, such as popups, have screen positions and are skipped. The focus frame
        // has to be excluded by name: it declares no meta-object of its own, so it would pass for
        // a plain QFrame, and seguirFoco moves it around.
        if (!w || w->isWindow() || w->objectName() == QStringLiteral("molduraFoco"))
            continue;
        f(w);
        if (ehContainer(w))
            paraCadaItem(w, f);
    }
}

// Names of the dynamic properties that keep each widget's designed x and width, so that scaling
// starts from the design and not from an already scaled value.
const char* const propX = "korimProjetoX";
const char* const propLargura = "korimProjetoLargura";

} // namespace

void TF_PontoControleRastreabilidade1::registraProjetoColuna() {
    // Only meaningful while the column is drawn as designed.
    paraCadaItem(pnlPrincipal_, [](QWidget* w) {
        // Equal minimum and maximum mean a fixed width. That value is taken instead of the current
        // width, which may not be right until the layout has run.
        const bool fixa = w->minimumWidth() == w->maximumWidth();
        w->setProperty(propX, w->x());
        w->setProperty(propLargura, fixa ? w->minimumWidth() : w->width());
    });
    // Its presence on the column tells escalaColuna that the design is recorded, so this runs once
    // and later factors do not overwrite it.
    pnlPrincipal_->setProperty(propLargura, larguraColuna);
}

// Changes widths and horizontal positions only; heights and vertical positions stay as designed.
// The factor always applies to the recorded design, so going to 0.8 and back to 1.0 restores the
// original numbers.
void TF_PontoControleRastreabilidade1::escalaColuna(double fator) {
    if (!pnlPrincipal_->property(propLargura).isValid())
        registraProjetoColuna();
    // The recording comes before this exit, so the design is captured even when the first factor
    // changes nothing.
    if (qFuzzyCompare(fator, fatorColuna_))
        return;
    fatorColuna_ = fator;
    // Edges are scaled, not widths, so that neighbours stay as close as designed.
    const auto escala = [fator](int v) { return qRound(v * fator); };
    paraCadaItem(pnlPrincipal_, [&escala](QWidget* w) {
        const QVariant x = w->property(propX);
        const QVariant l = w->property(propLargura);
        // Widgets added after the recording have no design values and are left alone.
        if (!x.isValid() || !l.isValid())
            return;
        // At a factor of 0.8 the panel at 50 with width 440 gets its left edge at 40 and its right
        // edge at 392, so a width of 352; its neighbour at 495 starts at 396. Rounding each edge
        // keeps shared edges equal.
        const int esquerda = escala(x.toInt());
        const int largura = escala(x.toInt() + l.toInt()) - esquerda;
        // A fixed-width widget gets only a new width, which keeps it fixed; the layouts place the
        // rows and containers. The others are placed by coordinates.
        if (w->minimumWidth() == w->maximumWidth())
            w->setFixedWidth(largura);
        else
            w->setGeometry(esquerda, w->y(), largura, w->height());
        if (w->objectName() == QStringLiteral("edtIdentificadorRFID"))
            fonteCabeNoCampo(static_cast<QLineEdit*>(w), 10);
        // Fitted to a full date of zeros rather than the current one, so the size does not change
        // with the date. The reserve of a scroll bar's width plus 16 leaves room for the step
        // buttons.
        if (auto* d = qobject_cast<QDateEdit*>(w))
            fonteCabe(d, QStringLiteral("00/00/0000"), 18,
                      d->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, d) + 16);
    });
    // The column is the root of the walk above and is not visited by it, so its width is set
    // separately.
    pnlPrincipal_->setFixedWidth(escala(larguraColuna));
    // The walk skips the focus frame, so it is laid again around the field that moved.
    seguirFoco(QApplication::focusWidget());
}

// Smallest useful width of the board: sequence, lot and a 16-digit ear tag in full. The other
// three columns may need scrolling.
int TF_PontoControleRastreabilidade1::larguraMinimaQuadro() const {
    const QTableView* g = gridSequenciaGerada;
    const QFontMetrics valores = g->fontMetrics();
    const QFontMetrics titulos = g->horizontalHeader()->fontMetrics();
    const int folga = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g) + 8;
    int largura = 0;
    const std::pair<const char*, const char*> colunas[] = {
        {"Seq.", "0000"}, {"Lote", "000"}, {"Brinco", "0000000000000000"}};
    for (const auto& [titulo, valor] : colunas)
        largura += std::max(titulos.horizontalAdvance(QString::fromLatin1(titulo)),
                            valores.horizontalAdvance(QString::fromLatin1(valor))) +
                   folga;
    // Room for the vertical scroll bar is counted even when none is showing, so the ear tag stays
    // whole once the rows outgrow the height.
    const int barra = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    const QMargins m = pnlSequenciaGerada->layout()->contentsMargins();
    return largura + barra + 2 * g->frameWidth() + m.left() + m.right();
}

// Sets each column to the widest of its title and the first linhas rows. With soCresce the present
// width is a lower limit: at 90 pixels, a widest text of 70 leaves 90, while without it the column
// goes back to 70.
void TF_PontoControleRastreabilidade1::ajustaColunasQuadro(int linhas, bool soCresce) {
    // Measured here rather than by the view, which measures only the rows it shows at that moment.
    // Within a day columns only grow, so a confirm measures the board's top rows alone.
    QHeaderView* h = gridSequenciaGerada->horizontalHeader();
    const QFontMetrics valores = gridSequenciaGerada->fontMetrics();
    const int folga = 2 * gridSequenciaGerada->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 10;
    const QAbstractItemModel* m = gridSequenciaGerada->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const int margemTitulo = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 8;
        int largura =
            h->fontMetrics().horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + margemTitulo;
        if (soCresce)
            largura = std::max(largura, h->sectionSize(c));
        // The limit guards against asking for more rows than the model has; an empty board is
        // sized by its titles.
        for (int l = 0; l < std::min(linhas, m->rowCount()); ++l)
            largura = std::max(largura, valores.horizontalAdvance(m->index(l, c).data().toString()) + folga);
        h->resizeSection(c, largura);
    }
}

// Fits the window to the screen's free area. Missing width is first taken from the board down to
// its minimum, then from the main column; missing height is simply cut. The result is a fixed
// size, so this has to run again when the board is shown or hidden.
void TF_PontoControleRastreabilidade1::ajustaAoEcra() {
    QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const bool comQuadro = !pnlSequenciaGerada->isHidden();
    int largura = larguraSemQuadro_ + (comQuadro ? larguraQuadroProjeto : 0);
    int altura = alturaProjeto_;
    int quadro = larguraQuadroProjeto;
    double fator = 1.0;
    if (tela) {
        const QRect area = tela->availableGeometry();
        // The window manager's frame once the window has one; nothing is known before.
        const QRect moldura = frameGeometry();
        const QRect cliente = geometry();
        const int extraL = isVisible() ? moldura.width() - cliente.width() : 0;
        const int extraA = isVisible() ? moldura.height() - cliente.height() : 0;
        altura = std::min(altura, area.height() - extraA);
        int falta = largura - (area.width() - extraL);
        if (falta > 0 && comQuadro) {
            // With 150 pixels missing and a board minimum of 250, the board gives 330 - 250 = 80.
            // The 70 left over make the column factor 860 / 930, about 0.92. The inner max keeps
            // the share at zero when the minimum exceeds 330.
            const int cede = std::min(falta, std::max(0, larguraQuadroProjeto - larguraMinimaQuadro()));
            quadro -= cede;
            falta -= cede;
        }
        if (falta > 0)
            fator = std::max(fatorMinimoColuna, double(larguraColuna - falta) / larguraColuna);
    }
    escalaColuna(fator);
    if (comQuadro)
        pnlSequenciaGerada->setFixedWidth(quadro);
    // Only the column's 930 pixels scale; the rest of larguraSemQuadro_ is carried over unchanged.
    // qRound matches the rounding in escalaColuna, so window and column agree to the pixel.
    largura = larguraSemQuadro_ - larguraColuna + qRound(larguraColuna * fator) + (comQuadro ? quadro : 0);
    const QSize extra = frameGeometry().size() - geometry().size();
    // The last test catches a window with the right size that is not fixed yet.
    if (width() != largura || height() != altura || minimumSize() != maximumSize())
        setFixedSize(largura, altura);

    // A window that grew after it was centred may stick out: back inside the screen.
    if (tela && isVisible()) {
        const QRect area = tela->availableGeometry();
        // Built from the new size plus the frame's extra, because the window system may not have
        // updated frameGeometry right after the resize.
        const QRect moldura(frameGeometry().topLeft(), QSize(largura, altura) + extra);
        // Centres the window again, but never left of or above the free area: when it is larger
        // than the screen, its top left corner stays reachable.
        if (!area.contains(moldura))
            move(std::max(area.left(), area.center().x() - moldura.width() / 2),
                 std::max(area.top(), area.center().y() - moldura.height() / 2));
    }
}

// Moves the single focus frame to the focused field. It hides when nothing has the focus, when
// another window has it, or when the focus is on the window itself or one of its direct children.
void TF_PontoControleRastreabilidade1::seguirFoco(QWidget* foco) {
    if (!molduraFoco_)
        return;
    if (!foco || foco == this || foco->window() != this || !foco->parentWidget() ||
        foco->parentWidget() == this) {
        molduraFoco_->hide();
        return;
    }
    const int e = MolduraFoco::espessura;
    // The frame becomes a sibling of the field, so both use the same coordinates and hiding the
    // parent panel hides the frame too. Qt hides a widget when its parent changes, which is why
    // show is called at the end.
    if (molduraFoco_->parentWidget() != foco->parentWidget())
        molduraFoco_->setParent(foco->parentWidget());
    // The frame lies outside the field by its own thickness: a field at 8, 20 of 424 by 40 gets a
    // frame at 4, 16 of 432 by 48.
    molduraFoco_->setGeometry(foco->geometry().adjusted(-e, -e, e, e));
    // Raised above its new siblings, which could otherwise cover the line.
    molduraFoco_->raise();
    molduraFoco_->show();
}

// Gives what the operator sees on the message line: the message, or the wait when there is none,
// by the same rule paintEvent uses.
QString TF_PontoControleRastreabilidade1::textoLinhaMensagem() const {
    const QString t = lblMensagem->text();
    return t.isEmpty() ? static_cast<const LinhaMensagem*>(lblMensagem)->espera() : t;
}

void TF_PontoControleRastreabilidade1::mostraEspera(const QString& texto) {
    if (confirmando_)
        return; // the confirm writes its own progress
    static_cast<LinhaMensagem*>(lblMensagem)->definirEspera(texto);
}

} // namespace korim
