/*
 * Keeps the graphics printer port in a small text file and nothing in memory, so each read or
 * write goes to disk. Both directions use the same path and the same ANSI conversion. Failures are
 * logged with path and cause, then thrown as Erro with the cause alone.
 */
#include "labels/porta_graficos.h"

#include "labels/codificacao_texto.h"
#include "module/erro.h"
#include "peripherals/pasta_trabalho.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korim {

namespace {
const QString prefixo = QStringLiteral("[PORTA] ");
}

QString arquivoPortaGraficos() {
    return PastaTrabalho() + QStringLiteral("graficos/PORT.INI");
}

std::optional<QString> lerPortaGraficos() {
    QFile arquivo(arquivoPortaGraficos());
    if (!arquivo.exists())
        return std::nullopt;
    if (!arquivo.open(QIODevice::ReadOnly)) {
        qWarning("Porta de gráficos: leitura de %s: %s", qUtf8Printable(arquivo.fileName()),
                 qUtf8Printable(arquivo.errorString()));
        throw Erro(arquivo.errorString());
    }
    const QString texto = deAnsi(arquivo.readAll());
    const QString primeiraLinha = texto.section(u'\n', 0, 0).section(u'\r', 0, 0);
    // Index 7 is the space after "[PORTA]", which trimmed() drops: "[PORTA] LPT1" gives "LPT1".
    // The prefix is not checked, and a shorter line gives an empty string, not nullopt.
    return primeiraLinha.mid(7).trimmed();
}

void gravarPortaGraficos(const QString& porta) {
    QFile arquivo(arquivoPortaGraficos());
    auto falha = [&arquivo] {
        qWarning("Porta de gráficos: gravação de %s: %s", qUtf8Printable(arquivo.fileName()),
                 qUtf8Printable(arquivo.errorString()));
        return Erro(arquivo.errorString());
    };
    QDir().mkpath(QFileInfo(arquivo.fileName()).absolutePath());
    if (arquivo.exists() && !arquivo.remove())
        throw falha();
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw falha();
    const QByteArray bytes = paraAnsi(prefixo + porta);
    if (arquivo.write(bytes) != bytes.size())
        throw falha();
    arquivo.close();
    // write() may only fill a buffer that close() flushes, so the error is tested after closing.
    if (arquivo.error() != QFileDevice::NoError)
        throw falha();
}

} // namespace korim
