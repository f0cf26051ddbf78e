#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korim {

// The module's short date format: every date turned into text or read from text without an
// explicit format uses it.
inline QString formatoDataCurta() {
    return QStringLiteral("dd/MM/yyyy");
}
inline QString textoData(const QDate& d) {
    return d.toString(formatoDataCurta());
}
// An invalid QDate when the text is not a real date (31/02 included).
inline QDate lerData(const QString& texto) {
    return QDate::fromString(texto.trimmed(), formatoDataCurta());
}

} // namespace korim
