#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korim::host {

struct OpcoesHost {
    QString arquivoConfiguracao;
    QString biblioteca;        // empty: next to the host, then the loader's search path
    bool modal = true;
    std::optional<double> empresa; // SetEmpresa after DBSyncXE
    QString roteiro;           // scripted shift: scenario file
    int fecharAposMs = -1;     // modeless/headless demo: close after this many ms
};

// Raises korim::Erro with a one-line message on bad arguments.
OpcoesHost interpretarArgumentos(const QStringList& argumentos);
QString textoAjuda();

// Reads the settings file and checks its form: "NAME=value" lines, blank lines and lines starting
// with "#" or ";" ignored, SERVER NAME present. Raises korim::Erro with a one-line message; a file
// that is not a regular one or is past the limit is refused unread.
inline constexpr qint64 kLimiteArquivoConfiguracao = 64 * 1024;
QString lerArquivoConfiguracao(const QString& caminho);

} // namespace korim::host
