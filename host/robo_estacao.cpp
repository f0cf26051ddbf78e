#include "host/robo_estacao.h"

#include "module/erro.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

namespace korim::host {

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
    if (!QTest::qWaitForWindowActive(janela_, 1000))
        QApplication::setActiveWindow(janela_); // no window manager to hand the focus over
}

QWidget* RoboEstacao::alvo() const {
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == janela_)
        return foco;
    return janela_;
}

void RoboEstacao::teclar(QKeyCombination tecla) {
    ativar();
    QTest::keyClick(alvo(), tecla.key(), tecla.keyboardModifiers());
}

void RoboEstacao::teclarCaractere(QChar c) {
    QWidget* w = alvo();
    if (c == u'\r' || c == u'\n') {
        QTest::keyClick(w, Qt::Key_Return);
    } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
        QTest::keyClick(w, char(c.unicode()));
    } else {
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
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
