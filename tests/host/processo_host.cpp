/*
 * Runs the korim-host binary as a child process for tests and hands back its exit code, standard
 * output and standard error. Standard error is split in two: info and debug log lines go to one
 * list, and the remaining non-blank lines to the other. The runtime folder of the child and the
 * settings files share one temporary folder. Failures to start or finish are recorded as test
 * failures, and a result is still returned.
 */
#include "tests/host/processo_host.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace korim::teste {

namespace {
// The log's own line on stderr: time, level, the host's name, then the message (and its fields).
const QRegularExpression linhaLog(QStringLiteral("^\\S+ (INFO|DEBUG) korim-host: "));

// Created on first use and removed with its content when the process ends, so paths handed out
// earlier stay valid between tests.
QTemporaryDir& pasta() {
    static QTemporaryDir d;
    return d;
}
} // namespace

QProcessEnvironment ambienteHost() {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString xdg = pasta().filePath(QStringLiteral("xdg"));
    QDir().mkpath(xdg);
    // The runtime folder is for its owner alone, as the base directory rules require.
    QFile::setPermissions(xdg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), xdg);
    // The log on stderr, also where a journal runs. Only info and debug are set apart: a warning
    // stays among the lines a test looks at.
    e.insert(QStringLiteral("KORIM_LOG"), QStringLiteral("stderr"));
    if (!e.contains(QStringLiteral("KORIM_ROLE_PASSWORD")))
        e.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QString::fromUtf8(qgetenv("KORIM_ROLE_PASSWORD")));
    return e;
}

ExecucaoHost executarHost(const QStringList& argumentos, const QProcessEnvironment& ambiente, int limiteMs) {
    return executarHostPor({}, argumentos, ambiente, limiteMs);
}

ExecucaoHost executarHostPor(const QStringList& prefixo, const QStringList& argumentos,
                             const QProcessEnvironment& ambiente, int limiteMs) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    // With a prefix, its first entry becomes the program and the host moves into the arguments:
    // {"setpriv", "--x"} runs setpriv with --x, the host's path and then argumentos.
    if (prefixo.isEmpty())
        p.start(QStringLiteral(KORIM_HOST_BIN), argumentos);
    else
        p.start(prefixo.constFirst(),
                prefixo.mid(1) + QStringList{QStringLiteral(KORIM_HOST_BIN)} + argumentos);
    ExecucaoHost r;
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "korim-host did not start: " << p.errorString().toStdString();
        return r;
    }
    if (!p.waitForFinished(limiteMs)) {
        ADD_FAILURE() << "korim-host did not finish in time";
        p.kill();
        p.waitForFinished(5000);
    }
    // A crash or the kill above gives -1, which keeps it apart from the codes the host returns
    // itself.
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const QString& l : QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n')) {
        // Cuts off everything up to the message: "2026-12-15T10:05:14.123 INFO korim-host: x" is
        // stored as "x".
        if (const QRegularExpressionMatch m = linhaLog.match(l); m.hasMatch())
            r.linhasLog << l.mid(m.capturedLength());
        else if (!l.trimmed().isEmpty())
            r.linhasErro << l;
    }
    return r;
}

QString arquivoConfiguracao(const QString& texto) {
    const QString caminho =
        pasta().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".settings"));
    QFile f(caminho);
    // Closed to others before the password is in it.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot write settings file");
    // The file is closed, and its buffer written out, when f goes out of scope, so the caller can
    // pass the path on at once.
    f.write(texto.toUtf8());
    return caminho;
}

} // namespace korim::teste
