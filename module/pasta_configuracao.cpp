#include "module/pasta_configuracao.h"

#include <QDir>
#include <QFileInfo>

namespace korim {

QString pastaConfiguracao(const QString& xdgConfigHome, const QString& home) {
    const QString base =
        QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/korim"));
}

QString pastaConfiguracao() {
    return pastaConfiguracao(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

void criarPastaPrivada(const QString& pasta) {
    const QFileInfo info(QDir::cleanPath(pasta));
    if (info.exists())
        return;
    QDir().mkpath(info.absolutePath());
    // Created with its permissions at once: no moment where others could look in.
    QDir(info.absolutePath())
        .mkdir(info.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace korim
