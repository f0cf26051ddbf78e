#pragma once

#include "station/parametros.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace korim {

// The conversions of the parameters' columns, as the database delivers them, into their typed
// fields. Each keeps the rule the values were compared by before: null equals nothing.

// A flag or a number code: only a whole number counts. A text, even "1", or a fraction is unset,
// as it equalled no whole number before.
std::optional<qint64> numeroExato(const QVariant& v);
// A key or a quantity: a number, or a text holding a whole number; anything else is unset.
std::optional<qint64> numeroLido(const QVariant& v);
std::optional<QString> textoLido(const QVariant& v);
inline bool flagUm(const QVariant& v) {
    return numeroExato(v) == 1;
}

// Codes are texts compared exactly (case and blanks count); an unknown code or a number is "outro".
PontoLeituraCracha pontoLeituraCrachaDe(const QVariant& v);
MetodoIdentificacao metodoIdentificacaoDe(const QVariant& v);
ModoDesclassificacao modoDesclassificacaoDe(const QVariant& v);
TipoLeitor tipoLeitorDe(const QVariant& v);
TipoSequenciaAbate tipoSequenciaAbateDe(const QVariant& v);
// Any number but 0, numeric text included, and null (which equals no number, 0 included).
bool buscaSequenciaDe(const QVariant& v);

// Copies the station's parameter row; the lookup gives a column's value by its name.
void copiaLinhaParametros(TParametros& p, const std::function<QVariant(const QString&)>& coluna);

// The value to bind: a null optional binds SQL NULL.
inline QVariant comoVariante(const std::optional<qint64>& v) {
    return v ? QVariant(*v) : QVariant();
}
// The sequence type as the numbering rules take it.
inline QVariant codigoSequencia(TipoSequenciaAbate t) {
    return t == TipoSequenciaAbate::porEmpresa ? QVariant(QStringLiteral("E")) : QVariant();
}
// The company as bound by the company-dependent statements: a number, 0 when unset.
inline double empresaParametro(const std::optional<qint64>& v) {
    return double(v.value_or(0));
}

} // namespace korim
