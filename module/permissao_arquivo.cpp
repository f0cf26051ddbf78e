/*
 * Turns file permission trouble into an error or advice that carries a command to type. One path
 * looks at the mode bits of a password file and throws when others can reach it; the other starts
 * from a denied access and narrows the cause step by step: folder, group rights, membership,
 * running session. Names and paths placed in commands pass through palavraShell first.
 */
#include "module/permissao_arquivo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korim {

namespace {
QString nomeUsuario(const passwd* pw) {
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

// Asks what this process holds now, not what the account database says; the effective group is
// tested apart because getgroups may leave it out.
bool naSessao(gid_t grupo) {
    if (::getegid() == grupo)
        return true;
    // With size 0, getgroups only returns the count, which sizes the vector for the second call.
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    QVector<gid_t> grupos(n);
    const int lidos = ::getgroups(n, grupos.data());
    for (int i = 0; i < lidos; ++i)
        if (grupos.at(i) == grupo)
            return true;
    return false;
}

// Reads the account database, so a membership granted after login already counts here. The primary
// group is compared by number, since gr_mem usually does not list its users.
bool membro(const passwd* pw, const group* gr, gid_t grupo) {
    if (!pw)
        return false;
    if (pw->pw_gid == grupo)
        return true;
    if (!gr)
        return false;
    for (char* const* m = gr->gr_mem; m && *m; ++m)
        if (std::strcmp(*m, pw->pw_name) == 0)
            return true;
    return false;
}
} // namespace

ErroArquivoAberto::ErroArquivoAberto(const QString& causa, const QString& comando)
    : Erro(QStringLiteral("%1; corrija com: %2").arg(causa, comando)), causa_(causa), comando_(comando) {}

QString palavraShell(const QString& texto) {
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (simples.match(texto).hasMatch())
        return texto;
    QString t = texto;
    // A quote closes the word, adds an escaped quote and reopens it: a'b becomes 'a'\''b'. Empty
    // text fails the pattern above and comes out as ''.
    return u'\'' + t.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

void recusarAbertoAOutros(const QString& caminho, const QString& descricao) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // Mode 0640 passes here and 0644 goes on to the error.
    if ((st.st_mode & (S_IROTH | S_IWOTH)) == 0)
        return;
    const QString arquivo = palavraShell(QFileInfo(caminho).absoluteFilePath());
    // A file of the user's own has no group to keep; the workstation's file is read by group korim.
    const bool doUsuario = st.st_uid == ::geteuid() && ::geteuid() != 0;
    throw ErroArquivoAberto(
        QStringLiteral("%1 acessível a outros usuários: %2 (guarda a senha do banco de dados)")
            .arg(descricao, caminho),
        doUsuario ? QStringLiteral("chmod 0600 ") + arquivo : QStringLiteral("sudo chmod o-rwx ") + arquivo);
}

QString correcaoSemAcesso(const QString& caminho, const QString& grupoPadrao, bool escrita) {
    const QByteArray nativo = QFile::encodeName(caminho);
    // errno means something only after access has failed, so the order of this test matters; a
    // missing file gives ENOENT and an empty answer.
    if (::access(nativo.constData(), escrita ? R_OK | W_OK : R_OK) == 0 || errno != EACCES)
        return QString();
    const QString arquivo = palavraShell(QFileInfo(caminho).absoluteFilePath());
    const passwd* pw = ::getpwuid(::geteuid());
    const QString usuario = palavraShell(nomeUsuario(pw));
    struct stat st {};
    // stat needs no right on the file itself, only passage through its folders, so a failure here
    // points to the folder.
    if (::stat(nativo.constData(), &st) != 0) {
        const QString pasta = palavraShell(QFileInfo(caminho).absolutePath());
        return QStringLiteral("o usuário %1 não entra na pasta %2: confira as permissões dela (ls -ld %2)")
            .arg(usuario, pasta);
    }
    const mode_t bitsGrupo = escrita ? (S_IRGRP | S_IWGRP) : S_IRGRP;
    const QString novoLogin = QStringLiteral("saia da sessão e entre de novo");
    // Each requested bit must be there: 0640 is enough to read, but for writing it goes on to the
    // chgrp advice. Group 0 is left out so that the user is never told to join it.
    if ((st.st_mode & bitsGrupo) == bitsGrupo && st.st_gid != 0) {
        const group* gr = ::getgrgid(st.st_gid);
        const QString grupo =
            palavraShell(gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(st.st_gid));
        if (!membro(pw, gr, st.st_gid))
            return QStringLiteral("sudo adduser %1 %2; depois %3 (o grupo vale a partir do próximo login)")
                .arg(usuario, grupo, novoLogin);
        // The account is in the group but the process is not: groups are fixed at login, so a new
        // session is enough.
        if (!naSessao(st.st_gid))
            return QStringLiteral("%1 (ou newgrp %2): %3 já está no grupo %2, mas esta sessão começou antes")
                .arg(novoLogin, grupo, usuario);
        return QStringLiteral("confira as permissões e as listas de acesso de %1 (ls -l %1; getfacl %1)")
            .arg(arquivo);
    }
    // Its group may not use it: the file goes to the usual group, and the user joins it.
    const QString grupo = palavraShell(grupoPadrao);
    return QStringLiteral("sudo chgrp %1 %2 && sudo chmod g+%3 %2 && sudo adduser %4 %1; depois %5")
        .arg(grupo, arquivo, escrita ? QStringLiteral("rw") : QStringLiteral("r"), usuario, novoLogin);
}

} // namespace korim
