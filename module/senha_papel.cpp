/*
 * Obtains the role's password from the environment or, failing that, from the first line of a file
 * whose permissions are checked before it is opened. Each call reads its source again, and a
 * missing or empty password ends in the same error.
 */
#include "module/senha_papel.h"

#include "module/erro.h"
#include "module/pasta_configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korim {

namespace {
Erro semSenha(const QString& caminho) {
    return Erro(
        QStringLiteral("Senha do papel KORIM_USER não definida: grave-a na primeira linha do arquivo %1 "
                       "(legível apenas pelo dono) ou na variável de ambiente KORIM_ROLE_PASSWORD.")
            .arg(caminho));
}
} // namespace

QString arquivoSenhaPapel() {
    const QString escolhido = qEnvironmentVariable("KORIM_ROLE_PASSWORD_FILE");
    if (!escolhido.isEmpty())
        return escolhido;
    return pastaConfiguracao() + QStringLiteral("/role-password");
}

QString lerSenhaPapel() {
    // An empty variable counts as unset. A filled one wins without the file being looked at, and
    // its text is used untrimmed.
    const QByteArray env = qgetenv("KORIM_ROLE_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);

    const QString caminho = arquivoSenhaPapel();
    QFile arquivo(caminho);
    if (!arquivo.exists())
        throw semSenha(caminho);
#ifndef Q_OS_WIN
    // Mode 0600 passes; 0640 and 0644 are refused.
    const auto outros = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (arquivo.permissions() & outros)
        throw Erro(
            QStringLiteral("O arquivo da senha do papel %1 deve ser legível apenas pelo dono.").arg(caminho));
#endif
    if (!arquivo.open(QIODevice::ReadOnly)) {
        qWarning("Senha do papel: %s: %s", qUtf8Printable(caminho), qUtf8Printable(arquivo.errorString()));
        throw Erro(QStringLiteral("Não foi possível ler o arquivo da senha do papel %1.").arg(caminho));
    }
    // Only text before the first newline counts, so a blank first line is an error even when
    // others follow. Trimming drops a "\r" and also any spaces at the password's ends.
    const QString senha = QString::fromUtf8(arquivo.readAll()).section(u'\n', 0, 0).trimmed();
    if (senha.isEmpty())
        throw semSenha(caminho);
    return senha;
}

} // namespace korim
