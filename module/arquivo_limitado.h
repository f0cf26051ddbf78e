#pragma once

#include <QByteArray>
#include <QString>

namespace korim {

// The whole content of a regular file of at most `limite` bytes. A device, a FIFO or a folder is
// refused before it is opened (reading one could never end), and so is a file past the limit;
// `descricao` names the file in the message ("arquivo de configuração", "roteiro").
// Raises korim::Erro.
QByteArray lerArquivoLimitado(const QString& caminho, qint64 limite, const QString& descricao);

} // namespace korim
