#include "module/arquivo_limitado.h"

#include "module/erro.h"

#include <QFile>
#include <QFileInfo>

namespace korim {

QByteArray lerArquivoLimitado(const QString& caminho, qint64 limite, const QString& descricao) {
    const QFileInfo info(caminho);
    if (!info.exists())
        throw Erro(QStringLiteral("%1 não encontrado: %2").arg(descricao, caminho));
    // Checked before opening: opening a FIFO waits for a writer, and a device never ends.
    if (!info.isFile())
        throw Erro(QStringLiteral("%1 não é um arquivo comum: %2").arg(descricao, caminho));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("%1 ilegível: %2: %3").arg(descricao, caminho, f.errorString()));
    // The name may have been swapped for something else between the check and the open.
    if (f.isSequential())
        throw Erro(QStringLiteral("%1 não é um arquivo comum: %2").arg(descricao, caminho));
    const QByteArray conteudo = f.read(limite + 1);
    if (conteudo.size() > limite)
        throw Erro(
            QStringLiteral("%1 grande demais: %2 (limite de %3 bytes)").arg(descricao, caminho).arg(limite));
    if (f.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("%1 ilegível: %2: %3").arg(descricao, caminho, f.errorString()));
    return conteudo;
}

} // namespace korim
