#include "integration/fmx_utils.h"

#include "module/erro.h"

namespace korim {

QString TFMXUtils::ReplaceHexToString(const QString& texto) {
    QString r = texto;
    qsizetype pos = r.indexOf(QStringLiteral("\\u"));
    while (pos >= 0) {
        const QString codigo = r.mid(pos + 2, 4);
        bool ok = codigo.size() == 4;
        for (const QChar c : codigo)
            ok = ok && ((c >= u'0' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'F'));
        if (!ok)
            throw Erro(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(codigo));
        const QString escape = r.mid(pos, 6);
        r.replace(escape, QString(QChar(static_cast<char16_t>(codigo.toUInt(nullptr, 16)))));
        pos = r.indexOf(QStringLiteral("\\u"));
    }
    return r;
}

} // namespace korim
