#include "module/senha_terminal.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace korim {

namespace {
#ifdef Q_OS_UNIX
// Echo off for as long as it lives: a password never stays on the screen, nor does a terminal
// stay silent after the read.
class SemEco {
public:
    SemEco() : ativo_(tcgetattr(STDIN_FILENO, &antes_) == 0) {
        if (!ativo_)
            return;
        termios sem = antes_;
        sem.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem);
    }
    ~SemEco() {
        if (ativo_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes_);
    }
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;

private:
    termios antes_{};
    bool ativo_ = false;
};
#endif

// A byte at a time, never further than the line's end: a script that feeds several commands from
// one stream leaves each the lines that follow, which a buffered read would swallow.
int proximoByte() {
#ifdef Q_OS_UNIX
    unsigned char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR)
            continue;
        return EOF;
    }
#else
    return std::fgetc(stdin);
#endif
}

QString linhaDaEntrada() {
    QByteArray linha;
    for (int c = proximoByte(); c != EOF && c != '\n'; c = proximoByte())
        linha.append(char(c));
    if (linha.endsWith('\r'))
        linha.chop(1);
    return QString::fromUtf8(linha);
}
} // namespace

bool entradaEhTerminal() {
#ifdef Q_OS_UNIX
    return isatty(STDIN_FILENO) == 1;
#else
    return false;
#endif
}

QString lerSenhaTerminal(const QString& pergunta) {
#ifdef Q_OS_UNIX
    if (entradaEhTerminal()) {
        std::fputs(qUtf8Printable(pergunta), stderr);
        std::fflush(stderr);
        QString linha;
        {
            const SemEco semEco;
            linha = linhaDaEntrada();
        }
        // The Enter typed was not echoed either.
        std::fputs("\n", stderr);
        return linha;
    }
#else
    Q_UNUSED(pergunta);
#endif
    return linhaDaEntrada();
}

} // namespace korim
