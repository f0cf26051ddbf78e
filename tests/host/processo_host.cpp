#include "tests/host/processo_host.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace korim::teste {

namespace {
constexpr char marcaLog[] = "[log] ";

QTemporaryDir& pasta()
{
    static QTemporaryDir d;
    return d;
}
} // namespace

QProcessEnvironment ambienteHost()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString xdg = pasta().filePath(QStringLiteral("xdg"));
    QDir().mkpath(xdg);
    QFile::setPermissions(xdg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), xdg);
    // Only info and debug are marked: a warning stays among the lines a test looks at.
    const QString marca = QString::fromUtf8(marcaLog);
    e.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{if-debug}%1%{endif}%{if-info}%1%{endif}%{message}").arg(marca));
    if (!e.contains(QStringLiteral("KORIM_ROLE_PASSWORD")))
        e.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QString::fromUtf8(qgetenv("KORIM_ROLE_PASSWORD")));
    return e;
}

ExecucaoHost executarHost(const QStringList& argumentos, const QProcessEnvironment& ambiente, int limiteMs)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(KORIM_HOST_BIN), argumentos);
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
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString marca = QString::fromUtf8(marcaLog);
    for (const QString& l : QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n')) {
        if (l.startsWith(marca))
            r.linhasLog << l.mid(marca.size());
        else if (!l.trimmed().isEmpty())
            r.linhasErro << l;
    }
    return r;
}

QString arquivoConfiguracao(const QString& texto)
{
    const QString caminho =
        pasta().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".settings"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write settings file");
    f.write(texto.toUtf8());
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return caminho;
}

} // namespace korim::teste
