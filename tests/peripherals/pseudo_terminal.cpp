/*
 * Runs socat as a child process that holds two linked pseudo-terminals, and writes bytes into one
 * end as a reader device would. The constructor goes step by step (process, both links, write end)
 * and returns early when one fails, so pronto() has to be checked before escrever(). The two wait
 * functions keep Qt events flowing meanwhile.
 */
#include "tests/peripherals/pseudo_terminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <signal.h>

namespace korim::teste {

bool esperarAte(const std::function<bool()>& condicao, int ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        // Tried once more after the deadline, so a condition that came true during the last sleep
        // still counts.
        if (relogio.elapsed() > ms)
            return condicao();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void deixarCorrer(int ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

ParPseudoTerminal::ParPseudoTerminal() {
    socat_.setProgram(QStringLiteral("socat"));
    socat_.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                         QStringLiteral("pty,raw,echo=0,link=") + leitor(),
                         QStringLiteral("pty,raw,echo=0,link=") + dispositivo()});
    socat_.setStandardOutputFile(QProcess::nullDevice());
    socat_.setStandardErrorFile(QProcess::nullDevice());
    socat_.start();
    if (!socat_.waitForStarted(5000))
        return;
    const bool criados =
        esperarAte([this] { return QFileInfo::exists(leitor()) && QFileInfo::exists(dispositivo()); }, 5000);
    if (!criados)
        return;
    escrita_.setFileName(dispositivo());
    pronto_ = escrita_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ParPseudoTerminal::~ParPseudoTerminal() {
    encerrar();
}

void ParPseudoTerminal::escrever(const QByteArray& bytes) {
    escrita_.write(bytes);
}

// Gives socat 3 seconds to end on SIGTERM before SIGKILL; the state check lets the destructor call
// this again after an explicit call.
void ParPseudoTerminal::encerrar() {
    escrita_.close();
    if (socat_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(socat_.processId()), SIGTERM);
        if (!socat_.waitForFinished(3000)) {
            ::kill(static_cast<pid_t>(socat_.processId()), SIGKILL);
            socat_.waitForFinished(3000);
        }
    }
    pronto_ = false;
}

} // namespace korim::teste
