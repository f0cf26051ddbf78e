/*
 * Builds the notice dialog in code and shows it modally. MostraAviso hands the request to the
 * Dialogos gateway; mostrarAvisoReal creates the dialog, fills it and runs it until it closes. A
 * click goes through responder, which stores the answer and ends the dialog. The sound starts in
 * showEvent, so DisparaSomErro must be set before exec.
 */
#include "framework/aviso.h"

#include "framework/dialogos.h"
#include "framework/tocador_som.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korim {

TF_Aviso::TF_Aviso(const QString& arquivoSomErro, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Aviso"));
    setWindowTitle(QString());
    setFixedSize(605, 222);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlAviso = new QFrame(this);
    pnlAviso->setObjectName(QStringLiteral("pnlAviso"));
    pnlAviso->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlAviso->setLineWidth(4);
    // Without this the panel would not paint the Window colour set in its palette below.
    pnlAviso->setAutoFillBackground(true);
    QPalette pal = pnlAviso->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    // The label inherits this palette from the panel, and that is what makes its text dark red.
    pal.setColor(QPalette::WindowText, QColor(191, 0, 0));
    pnlAviso->setPalette(pal);
    QFont fonte(QStringLiteral("Microsoft Sans Serif"));
    fonte.setBold(true);
    pnlAviso->setFont(fonte);
    layout->addWidget(pnlAviso);

    auto* layoutPainel = new QVBoxLayout(pnlAviso);
    lblAviso = new QLabel(QStringLiteral("Aviso"), pnlAviso);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setAlignment(Qt::AlignCenter);
    lblAviso->setWordWrap(true);
    // Keeps Qt from reading a text with angle brackets as rich text; it is shown as written.
    lblAviso->setTextFormat(Qt::PlainText);
    layoutPainel->addWidget(lblAviso, 1);

    // The stretches at both ends centre the buttons. A hidden button takes no room, so OK alone
    // stays in the middle.
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), pnlAviso);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnSim = new QPushButton(QStringLiteral("&Sim"), pnlAviso);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnNao = new QPushButton(QStringLiteral("&Não"), pnlAviso);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    for (QPushButton* b : {btnOk, btnSim, btnNao})
        botoes->addWidget(b);
    botoes->addStretch();
    layoutPainel->addLayout(botoes);
    connect(btnOk, &QPushButton::clicked, this, [this] { responder(mrOk); });
    connect(btnSim, &QPushButton::clicked, this, [this] { responder(mrYes); });
    connect(btnNao, &QPushButton::clicked, this, [this] { responder(mrNo); });

    PlayerErro = new TocadorSom(this);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));
    PlayerErro->FileName = arquivoSomErro;
}

TF_Aviso::~TF_Aviso() = default;

// The code also becomes the result of exec. Closing with Esc does not pass here, so `resposta`
// then keeps its initial 0.
void TF_Aviso::responder(quint32 codigo) {
    resposta = codigo;
    done(int(codigo));
}

void TF_Aviso::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Centres on the area free of panels and taskbars. With 1920 x 1040 available at the origin,
    // the centre is (959, 519); less (302, 111) the dialog goes to (657, 408).
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (DisparaSomErro)
        DisparaSom(*PlayerErro);
    // Handles the pending events before showEvent returns, so other handlers can run inside this
    // call.
    QCoreApplication::processEvents();
}

QString comQuebrasDeLinha(QString texto) {
    // Texts written for the old terminals break their lines with a carriage return alone.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must follow the replacement of the pair: done first, it would turn a return plus line feed
    // into two breaks.
    texto.replace(u'\r', u'\n');
    return texto;
}

void MostraAviso(Dialogos& dialogos, QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro) {
    dialogos.aviso(pai, texto.trimmed(), tamanhoFonte, somErro);
}

void mostrarAvisoReal(QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro,
                      const QString& arquivoSomErro) {
    TF_Aviso aviso(arquivoSomErro, pai);
    // Starts from the label's own font so that the family and the bold set on the panel remain and
    // just the size changes.
    QFont fonte = aviso.lblAviso->font();
    fonte.setPointSize(tamanhoFonte);
    aviso.lblAviso->setFont(fonte);
    aviso.lblAviso->setText(comQuebrasDeLinha(texto.trimmed()));
    aviso.DisparaSomErro = somErro;
    aviso.btnSim->hide();
    aviso.btnNao->hide();
    aviso.btnOk->show();
    aviso.btnOk->setDefault(true);
    aviso.exec();
}

} // namespace korim
