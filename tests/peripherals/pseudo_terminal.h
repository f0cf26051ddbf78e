#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace korim::teste {

// Two linked pseudo-terminals (socat): the reader opens `leitor()`, the test writes what a reader
// device would send into `dispositivo()`. socat is started here and killed by its process id.
class ParPseudoTerminal {
public:
    ParPseudoTerminal();
    ~ParPseudoTerminal();
    ParPseudoTerminal(const ParPseudoTerminal&) = delete;
    ParPseudoTerminal& operator=(const ParPseudoTerminal&) = delete;

    bool pronto() const { return pronto_; }
    QString leitor() const { return pasta_.filePath(QStringLiteral("leitor")); }
    QString dispositivo() const { return pasta_.filePath(QStringLiteral("dispositivo")); }
    // Writes as one write() into the device side.
    void escrever(const QByteArray& bytes);
    // Ends socat: both terminals go away.
    void encerrar();

private:
    QTemporaryDir pasta_;
    QProcess socat_;
    QFile escrita_;
    bool pronto_ = false;
};

// Lets events run until the condition holds or the time is up; the condition's last value.
bool esperarAte(const std::function<bool()>& condicao, int ms = 3000);
// Lets events run for the given time.
void deixarCorrer(int ms);

} // namespace korim::teste
