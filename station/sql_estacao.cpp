#include "station/sql_estacao.h"

#include "module/dialeto.h"
#include "module/nulavel.h"

namespace korim {

namespace sqlEstacao {

namespace {

// A read's own '%', '_' and backslash match only themselves, never as wildcards.
QString semCuringas(const QString& expressao) {
    return QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '\\', '\\\\'), '%', '\\%'), '_', '\\_')")
        .arg(expressao);
}

} // namespace

QString terminaCom(const Dialeto& d, const QString& coluna, const QString& parametro) {
    if (d.ehOracle())
        return coluna + QStringLiteral(" LIKE '%' || ") + semCuringas(parametro) +
               QStringLiteral(" ESCAPE '\\'");
    // Reversed, so that the index on the reversed number serves the suffix; escaped after reversing.
    return QStringLiteral("REVERSE(") + coluna + QStringLiteral(") LIKE ") +
           semCuringas(QStringLiteral("REVERSE(") + parametro + u')') + QStringLiteral(" || '%' ESCAPE '\\'");
}

QString mesesCompletosAteHoje(const Dialeto& d, const QString& coluna) {
    if (d.ehOracle())
        return QStringLiteral("TRUNC(MONTHS_BETWEEN(SYSDATE, ") + coluna + QStringLiteral("))");
    const QString idade =
        QStringLiteral("AGE(") + d.dataHoraServidor() + QStringLiteral(", ") + coluna + u')';
    return QStringLiteral("(EXTRACT(YEAR FROM ") + idade + QStringLiteral(") * 12 + EXTRACT(MONTH FROM ") +
           idade + QStringLiteral("))");
}

QString numeroComZeros(const Dialeto& d, const QString& expressao, int largura) {
    // LPAD cuts a longer text to the width: a wider number keeps all of its digits.
    const QString texto = d.ehOracle() ? QStringLiteral("TO_CHAR(%1)").arg(expressao)
                                       : QStringLiteral("CAST(%1 AS VARCHAR)").arg(expressao);
    return QStringLiteral("LPAD(%1,GREATEST(%2,LENGTH(%1)),'0')").arg(texto).arg(largura);
}

QString blocoComando(const Dialeto& d, const QString& comando) {
    if (d.ehOracle())
        return QStringLiteral("BEGIN\n") + comando + QStringLiteral(";\nEND;");
    return comando;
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
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(t);
}

} // namespace korim
