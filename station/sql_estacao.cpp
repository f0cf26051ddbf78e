/*
 * Forwards the station's SQL pieces to the given Dialeto, and converts loose values into typed
 * bind values. The numeric helpers test for null before converting, so a missing value skips the
 * conversion and is bound as a null of the declared type.
 */
#include "station/sql_estacao.h"

#include "module/dialeto.h"
#include "module/nulavel.h"

namespace korim {

namespace sqlEstacao {

QString terminaCom(const Dialeto& d, const QString& coluna, const QString& parametro) {
    return d.terminaCom(coluna, parametro);
}

QString mesesCompletosAteHoje(const Dialeto& d, const QString& coluna) {
    return d.mesesAteHoje(coluna);
}

QString numeroComZeros(const Dialeto& d, const QString& expressao, int largura) {
    return d.numeroComZeros(expressao, largura);
}

QString blocoComando(const Dialeto& d, const QString& comando) {
    return d.blocoComando(comando);
}

} // namespace sqlEstacao

QVariant parametroFlutuante(const QVariant& v) {
    if (ehNulo(v))
        return QVariant(QMetaType::fromType<double>());
    return QVariant(comoDouble(v));
}

QVariant parametroInteiro(const QVariant& v) {
    if (ehNulo(v))
        return QVariant(QMetaType::fromType<qlonglong>());
    return QVariant(static_cast<qlonglong>(comoInteiro(v)));
}

QVariant parametroTexto(const QVariant& v) {
    const QString t = comoTexto(v);
    // The test is on the converted text, so an empty string is also bound as a null string.
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(t);
}

} // namespace korim
