#include "module/senha_papel.h"

#include "module/erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace korim {

QString lerSenhaPapel()
{
    const QByteArray env = qgetenv("KORIM_ROLE_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);

    QString caminho = QString::fromLocal8Bit(qgetenv("KORIM_ROLE_PASSWORD_FILE"));
    if (caminho.isEmpty())
        caminho = QDir::homePath() + QStringLiteral("/.config/korim/role-password");
    QFile arquivo(caminho);
    if (!arquivo.exists())
        return QString();
#ifndef Q_OS_WIN
    const auto outros = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (arquivo.permissions() & outros)
        throw Erro(QStringLiteral("O arquivo da senha do papel %1 deve ser legível apenas pelo dono.").arg(caminho));
#endif
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo da senha do papel %1.").arg(caminho));
    return QString::fromUtf8(arquivo.readAll()).section(u'\n', 0, 0).trimmed();
}

} // namespace korim
