/*
 * Gives database values one set of rules for null, comparison and conversion. Everything rests on
 * ehNulo, which treats an invalid variant like a null one, and on ehNumero, which decides whether
 * a value is read as a number or through its text. The conversions do not throw: null or
 * unreadable input yields the caller's default, or an empty text.
 */
#include "module/nulavel.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace korim {

bool ehNulo(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool ehNumero(const QVariant& v) {
    if (ehNulo(v))
        return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    // Numeric text and bool are not numbers here.
    default:
        return false;
    }
}

// Null equals nothing, not even another null. A number never equals a text, so 5 and "5" differ,
// while an int 5 and a double 5.0 are equal.
bool igual(const QVariant& a, const QVariant& b) {
    if (ehNulo(a) || ehNulo(b))
        return false;
    if (ehNumero(a) && ehNumero(b))
        return a.toDouble() == b.toDouble();
    if (ehNumero(a) != ehNumero(b))
        return false;
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

double comoDouble(const QVariant& v, double padrao) {
    if (ehNulo(v))
        return padrao;
    if (ehNumero(v))
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : padrao;
}

qint64 comoInteiro(const QVariant& v, qint64 padrao) {
    if (ehNulo(v))
        return padrao;
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3. The text "2.5" is no integer and
    // gives padrao.
    if (ehNumero(v))
        return static_cast<qint64>(std::llround(v.toDouble()));
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : padrao;
}

QString comoTexto(const QVariant& v) {
    return ehNulo(v) ? QString() : v.toString();
}

bool naoInformado(const QVariant& v) {
    return ehNulo(v) || comoTexto(v).trimmed().isEmpty();
}

// Blank text becomes a null variant, the state naoInformado recognises; other text is stored
// trimmed.
QVariant textoInformado(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace korim
