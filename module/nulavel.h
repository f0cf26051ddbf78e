#pragma once

#include <QVariant>

// Nullable values as the database delivered them. One rule everywhere: null is unequal to every
// value (so "= 1" fails and "<> 1" succeeds for it); numbers compare as numbers, whatever their type.
namespace korim {

bool ehNulo(const QVariant& v);
bool ehNumero(const QVariant& v);

// Equality under the rule above; a text equal to a number's text does not make them equal.
bool igual(const QVariant& a, const QVariant& b);
inline bool diferente(const QVariant& a, const QVariant& b) {
    return !igual(a, b);
}

// Number held by v, or the default for null or non-numeric text.
double comoDouble(const QVariant& v, double padrao = 0.0);
qint64 comoInteiro(const QVariant& v, qint64 padrao = 0);
QString comoTexto(const QVariant& v);

// An operator's field: an empty or blank text is not informed, the same as null.
bool naoInformado(const QVariant& v);
// The trimmed text of an operator's field, or null when it is empty or blank.
QVariant textoInformado(const QString& texto);

// A null of no particular type, for readability at call sites.
inline QVariant nulo() {
    return QVariant();
}

} // namespace korim
