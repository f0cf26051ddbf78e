#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korim::host {

// What the command line asks: the station, the workstation check, or only the usage or the version.
enum class Pedido { abrir, verificar, ajuda, versao };

struct OpcoesHost {
    Pedido pedido = Pedido::abrir;
    QString arquivoConfiguracao; // empty: the first of locaisConfiguracao() that exists
    QString biblioteca;          // empty: next to the host, then the loader's search path
    bool modal = true;
    std::optional<double> empresa; // SetEmpresa after DBSyncXE
    QString roteiro;               // scripted shift: scenario file
    int fecharAposMs = -1;         // modeless/headless demo: close after this many ms
};

// Raises korim::Erro with a one-line message on bad arguments; numbers are checked here, before
// anything is loaded. `argumentos` starts with the program's name.
OpcoesHost interpretarArgumentos(const QStringList& argumentos);
QString textoAjuda();
QString textoVersao(); // "korim-host X.Y.Z"

// Where the settings file is looked for without --settings, in order: the user's configuration
// folder ($XDG_CONFIG_HOME, ~/.config when unset or relative), then the workstation's.
QStringList locaisConfiguracao(const QString& xdgConfigHome, const QString& home);
// The first of `locais` that exists (a folder or a device in its place is taken, to be refused
// when read, rather than passed over). Raises korim::Erro naming them all when none does.
QString localizarArquivoConfiguracao(const QStringList& locais);

// Reads the settings file and checks its form: "NAME=value" lines, blank lines and lines starting
// with "#" or ";" ignored, SERVER NAME present. Raises korim::Erro with a one-line message; a file
// that is not a regular one or is past the limit is refused unread, and so is one that others may
// read or write (korim::ErroArquivoAberto, with the command that closes it).
inline constexpr qint64 kLimiteArquivoConfiguracao = 64 * 1024;
QString lerArquivoConfiguracao(const QString& caminho);
// The same without the rule on who may read it (the check reports that apart and goes on).
QString textoArquivoConfiguracao(const QString& caminho);

} // namespace korim::host
