#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korim::teste {

// One run of korim-host as a separate process, under the offscreen platform.
struct ExecucaoHost {
    int codigo = -1;
    QString saida;
    QStringList linhasErro; // stderr, one entry a line, blank lines and log lines left out
    QStringList linhasLog;  // the info and debug lines of the log, from their message on
};

// Environment of the runs: offscreen, a private runtime folder, the role password of the tests, the
// log on stderr (KORIM_LOG=stderr), where its lines are told from the host's own messages.
QProcessEnvironment ambienteHost();
ExecucaoHost executarHost(const QStringList& argumentos, const QProcessEnvironment& ambiente = ambienteHost(),
                          int limiteMs = 120000);
// The same, the host started through `prefixo` (a command that runs another, e.g. setpriv to run it
// as another user).
ExecucaoHost executarHostPor(const QStringList& prefixo, const QStringList& argumentos,
                             const QProcessEnvironment& ambiente = ambienteHost(), int limiteMs = 120000);

// Writes a settings file (owner-only) and gives its path; the folder lives as long as the process.
QString arquivoConfiguracao(const QString& texto);

} // namespace korim::teste
