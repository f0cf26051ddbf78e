#pragma once

#include "module/erro.h"

#include <QString>

namespace korim {

// A settings file that holds a database password, open to others (the "other" read or write bits):
// what it is and the command that closes it.
class ErroArquivoAberto : public Erro {
public:
    ErroArquivoAberto(const QString& causa, const QString& comando);
    const QString& causa() const noexcept { return causa_; }
    const QString& comando() const noexcept { return comando_; }

private:
    QString causa_;
    QString comando_;
};

// Refuses a settings file that others may read or write: it holds the database password. The command
// in the error is `chmod 0600 FILE` for a file of the user's own, `sudo chmod o-rwx FILE` otherwise
// (the workstation's file stays readable by its group). A missing file or one that is not regular is
// left for the reader to refuse. Raises ErroArquivoAberto.
void recusarAbertoAOutros(const QString& caminho, const QString& descricao);

// What to do about a file or device this user may not open (EACCES; `escrita`: for reading and
// writing): join its group (by the user's own name), or start a new session when the group was given
// after this one began; `grupoPadrao` is the group to give the file when its own group may not use it
// ("korim" for settings, "dialout" for a serial device). Empty when it is not a matter of permission.
QString correcaoSemAcesso(const QString& caminho, const QString& grupoPadrao, bool escrita = false);

// `texto` as one shell word (quoted only when it needs it).
QString palavraShell(const QString& texto);

} // namespace korim
