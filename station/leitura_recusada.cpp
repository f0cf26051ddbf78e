/*
 * Screens the text of a read by the Unicode category of its characters and then by its length; a
 * read failing both tests gets the control character message.
 */
#include "station/leitura_recusada.h"

namespace korim {

namespace {

bool ehInvisivel(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    // Characters beyond the basic plane are stored as two surrogates, so emoji are refused as
    // well.
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString motivoLeituraRecusada(const QString& leitura) {
    const QString texto = leitura.trimmed();
    for (const QChar c : texto)
        if (ehInvisivel(c))
            return QStringLiteral("Leitura inválida: caracteres de controle!");
    // After trimming, 64 characters pass and 65 do not.
    if (texto.size() > kTamanhoMaximoLeitura)
        return QStringLiteral("Leitura inválida: mais de %1 caracteres!").arg(kTamanhoMaximoLeitura);
    return QString();
}

} // namespace korim
