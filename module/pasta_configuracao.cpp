/*
 * Finds the user's korim folder, creates folders private to their owner and picks the first
 * existing path from a list.
 */
#include "module/pasta_configuracao.h"

#include "module/erro.h"

#include <QDir>
#include <QFileInfo>

namespace korim {

QString pastaConfiguracao(const QString& xdgConfigHome, const QString& home) {
    // A relative "cfg" falls back to the home folder; "/x/" gives "/x//korim", which cleanPath
    // reduces to "/x/korim".
    const QString base =
        QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/korim"));
}

QString pastaConfiguracao() {
    return pastaConfiguracao(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

void criarPastaPrivada(const QString& pasta) {
    // Cleaned first because a trailing "/" would leave fileName() empty and mkdir without a name.
    const QFileInfo info(QDir::cleanPath(pasta));
    if (info.exists())
        return;
    // mkdir makes only the last level, so its parents must exist before it runs.
    QDir().mkpath(info.absolutePath());
    // Created with its permissions at once: no moment where others could look in.
    QDir(info.absolutePath())
        .mkdir(info.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString localizarArquivo(const QStringList& locais, const QString& descricao) {
    for (const QString& l : locais)
        if (QFileInfo::exists(l))
            return l;
    throw Erro(QStringLiteral("%1 não encontrado: nenhum em %2; informe --settings ARQUIVO")
                   .arg(descricao, locais.join(QStringLiteral(", "))));
}

} // namespace korim
