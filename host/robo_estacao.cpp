#include "host/robo_estacao.h"

#include "module/erro.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace korim::host {

namespace {

// What was left for later deletion goes now, not only when the loop that left it runs again.
void apagarAdiados() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void enviarTecla(QWidget* w, QEvent::Type tipo, int tecla, Qt::KeyboardModifiers modificadores,
                 const QString& texto) {
    QKeyEvent evento(tipo, tecla, modificadores, texto);
    // Through the application: a key press not from the window system gets its shortcut override
    // there, so the window's shortcuts see it before the widget does.
    QCoreApplication::sendEvent(w, &evento);
}

// The text a keyboard gives with a key and no Shift: the ASCII character (letters in lower case),
// Latin-1 as it is (but Å, Æ and Ø in lower case, as Qt's test keyboard gives them, which the
// scenarios were written against), the control characters of Return, Tab, Backspace and Escape,
// none for the rest.
QString textoDaTecla(int tecla) {
    switch (tecla) {
    case Qt::Key_Aring:
    case Qt::Key_AE:
    case Qt::Key_Ooblique:
        return QString(QChar(tecla).toLower());
    case Qt::Key_Backspace:
        return QStringLiteral("\x08");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backtab:
        return QStringLiteral("\x0b");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        break;
    }
    if (tecla >= Qt::Key_Space && tecla <= Qt::Key_AsciiTilde)
        return QString(QChar(tecla).toLower());
    if (tecla >= Qt::Key_nobreakspace && tecla <= Qt::Key_ydiaeresis)
        return QString(QChar(tecla));
    return {};
}

// A key pressed and let go at w with its modifiers: the modifier keys go down before it and up after
// it, in a keyboard's order. Stops when the widget is gone (a key may close its window).
void clicar(QWidget* w, int tecla, Qt::KeyboardModifiers m, const QString& texto) {
    const QPointer<QWidget> alvo(w);
    const auto enviar = [&](QEvent::Type tipo, int t, Qt::KeyboardModifiers mt, const QString& tx) {
        if (alvo)
            enviarTecla(alvo, tipo, t, mt, tx);
    };
    if (m & Qt::ShiftModifier)
        enviar(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, {});
    if (m & Qt::ControlModifier)
        enviar(QEvent::KeyPress, Qt::Key_Control, m & Qt::ShiftModifier, {});
    if (m & Qt::AltModifier)
        enviar(QEvent::KeyPress, Qt::Key_Alt, m & (Qt::ShiftModifier | Qt::ControlModifier), {});
    if (m & Qt::MetaModifier)
        enviar(QEvent::KeyPress, Qt::Key_Meta,
               m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), {});
    enviar(QEvent::KeyPress, tecla, m, texto);
    enviar(QEvent::KeyRelease, tecla, m, texto);
    if (m & Qt::MetaModifier)
        enviar(QEvent::KeyRelease, Qt::Key_Meta, m, {});
    if (m & Qt::AltModifier)
        enviar(QEvent::KeyRelease, Qt::Key_Alt,
               m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), {});
    if (m & Qt::ControlModifier)
        enviar(QEvent::KeyRelease, Qt::Key_Control, m & (Qt::ShiftModifier | Qt::ControlModifier), {});
    if (m & Qt::ShiftModifier)
        enviar(QEvent::KeyRelease, Qt::Key_Shift, m & Qt::ShiftModifier, {});
}

} // namespace

void esperar(int ms) {
    const QDeadlineTimer prazo(ms, Qt::PreciseTimer);
    int resta = ms;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, resta);
        apagarAdiados();
        resta = int(prazo.remainingTime());
        if (resta <= 0)
            break;
        QThread::msleep(qMin(10, resta));
        resta = int(prazo.remainingTime());
    } while (resta > 0);
}

bool esperarAte(const std::function<bool()>& condicao, int ms) {
    // Already so: no events, which could undo it.
    if (condicao())
        return true;
    const QDeadlineTimer prazo(ms, Qt::PreciseTimer);
    int resta = ms;
    do {
        // One pass at a time, so that the condition is looked at again however many events keep
        // coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        apagarAdiados();
        if (condicao())
            return true;
        resta = int(prazo.remainingTime());
        if (resta > 0)
            QThread::msleep(qMin(10, resta));
        resta = int(prazo.remainingTime());
    } while (resta > 0);
    return condicao();
}

bool RoboEstacao::ehJanelaEstacao(const QWidget* w) {
    return w && (w->objectName() == QStringLiteral("F_PontoControleRastreabilidade1") ||
                 QLatin1StringView(w->metaObject()->className())
                     .endsWith(QLatin1StringView("TF_PontoControleRastreabilidade1")));
}

QWidget* RoboEstacao::procurarNovaJanela() {
    QWidget* nova = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!ehJanelaEstacao(w) || !w->isVisible())
            continue;
        bool conhecida = false;
        for (const QPointer<QWidget>& a : adotadas_)
            conhecida = conhecida || a == w;
        if (!conhecida)
            nova = w;
    }
    return nova;
}

void RoboEstacao::adotar(QWidget* janela) {
    janela_ = janela;
    adotadas_ << QPointer<QWidget>(janela);
    ativar();
}

void RoboEstacao::ativar() {
    if (!aberta())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != janela_)
        return;
    if (janela_->isActiveWindow())
        return;
    janela_->raise();
    janela_->activateWindow();
    const QPointer<QWidget> janela(janela_);
    const bool ativa = janela->windowHandle() && esperarAte(
                                                     [&] {
                                                         QWindow* w =
                                                             janela ? janela->windowHandle() : nullptr;
                                                         return w && w->isActive();
                                                     },
                                                     1000);
    if (!ativa && janela)
        QApplication::setActiveWindow(janela); // no window manager to hand the focus over
}

QWidget* RoboEstacao::alvo() const {
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == janela_)
        return foco;
    return janela_;
}

void RoboEstacao::teclar(QKeyCombination tecla) {
    ativar();
    if (QWidget* w = alvo())
        clicar(w, tecla.key(), tecla.keyboardModifiers(), textoDaTecla(tecla.key()));
}

// A character typed without modifiers: its key (letters by their upper-case key) and itself as text.
void RoboEstacao::teclarCaractere(QChar c) {
    QWidget* w = alvo();
    if (!w)
        return;
    if (c == u'\r' || c == u'\n')
        clicar(w, Qt::Key_Return, Qt::NoModifier, textoDaTecla(Qt::Key_Return));
    else
        clicar(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

void RoboEstacao::digitar(const QString& texto) {
    ativar();
    for (const QChar c : texto) {
        if (!aberta())
            break;
        teclarCaractere(c);
    }
}

void RoboEstacao::lerTeclado(const QString& codigo) {
    digitar(QStringLiteral("X") + codigo + QStringLiteral("\r"));
}

void RoboEstacao::fechar() {
    if (janela_)
        janela_->close();
}

void RoboEstacao::capturar(const QString& arquivo) const {
    QCoreApplication::processEvents();
    QPixmap imagem;
    if (QScreen* tela = QGuiApplication::primaryScreen())
        imagem = tela->grabWindow(0);
    if (imagem.isNull() && janela_)
        imagem = janela_->grab();
    if (imagem.isNull())
        throw Erro(QStringLiteral("nada a capturar: sem tela e sem janela"));
    if (!imagem.save(arquivo, "PNG"))
        throw Erro(QStringLiteral("não foi possível gravar a captura em %1").arg(arquivo));
}

QString RoboEstacao::textoCampo(const QString& nome) const {
    if (!janela_)
        throw Erro(QStringLiteral("a janela da estação não está aberta"));
    QWidget* w = janela_->findChild<QWidget*>(nome);
    if (!w)
        throw Erro(QStringLiteral("a janela não tem o campo %1").arg(nome));
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return w->property("text").toString();
}

QString RoboEstacao::mensagem() const {
    auto* l = janela_ ? janela_->findChild<QLabel*>(QStringLiteral("lblMensagem")) : nullptr;
    return l ? l->text() : QString();
}

QString RoboEstacao::mensagemTecnica() const {
    auto* l = janela_ ? janela_->findChild<QLabel*>(QStringLiteral("lblMensagemTecnica")) : nullptr;
    return l ? l->text() : QString();
}

QDate RoboEstacao::dataAbate() const {
    auto* d = janela_ ? janela_->findChild<QDateEdit*>(QStringLiteral("edtDataAbate")) : nullptr;
    return d ? d->date() : QDate();
}

void DispositivoLeitor::abrir(const QString& caminho, const QString& inicio, const QString& fim) {
    if (arquivo_.isOpen())
        arquivo_.close();
    arquivo_.setFileName(caminho);
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Erro(QStringLiteral("não foi possível abrir o dispositivo do leitor %1: %2")
                       .arg(caminho, arquivo_.errorString()));
    inicio_ = inicio.toLatin1();
    fim_ = fim.toLatin1();
}

void DispositivoLeitor::enviar(const QString& texto) {
    if (!arquivo_.isOpen())
        throw Erro(QStringLiteral("ler-serial sem dispositivo: use antes serial DISPOSITIVO"));
    const QByteArray pacote = inicio_ + texto.toLatin1() + fim_;
    if (arquivo_.write(pacote) != pacote.size())
        throw Erro(
            QStringLiteral("falha ao escrever no dispositivo do leitor: %1").arg(arquivo_.errorString()));
}

} // namespace korim::host
