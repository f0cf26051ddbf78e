#include "labels/porta_graficos.h"

#include "labels/codificacao_texto.h"
#include "module/erro.h"

#include <QDir>
#include <QFile>

namespace korim {

namespace {
const QString prefixo = QStringLiteral("[PORTA] ");
}

QString arquivoPortaGraficos() {
    return QDir::current().filePath(QStringLiteral("PORT.INI"));
}

std::optional<QString> lerPortaGraficos() {
    QFile arquivo(arquivoPortaGraficos());
    if (!arquivo.exists())
        return std::nullopt;
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(arquivo.errorString());
    const QString texto = deAnsi(arquivo.readAll());
    const QString primeiraLinha = texto.section(u'\n', 0, 0).section(u'\r', 0, 0);
    return primeiraLinha.mid(7).trimmed();
}

void gravarPortaGraficos(const QString& porta) {
    QFile arquivo(arquivoPortaGraficos());
    if (arquivo.exists() && !arquivo.remove())
        throw Erro(arquivo.errorString());
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Erro(arquivo.errorString());
    const QByteArray bytes = paraAnsi(prefixo + porta);
    if (arquivo.write(bytes) != bytes.size())
        throw Erro(arquivo.errorString());
    arquivo.close();
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(arquivo.errorString());
}

} // namespace korim
