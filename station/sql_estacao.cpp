#include "station/sql_estacao.h"

#include "module/dialeto.h"
#include "module/nulavel.h"

namespace korim {

namespace sqlEstacao {

QString terminaCom(const Dialeto& d, const QString& coluna, const QString& parametro)
{
    if (d.ehOracle())
        return coluna + QStringLiteral(" LIKE '%' || ") + parametro;
    return QStringLiteral("REVERSE(") + coluna + QStringLiteral(") LIKE REVERSE(") + parametro + QStringLiteral(") || '%'");
}

QString mesesCompletosAteHoje(const Dialeto& d, const QString& coluna)
{
    if (d.ehOracle())
        return QStringLiteral("TRUNC(MONTHS_BETWEEN(SYSDATE, ") + coluna + QStringLiteral("))");
    const QString idade = QStringLiteral("AGE(") + d.dataHoraServidor() + QStringLiteral(", ") + coluna + u')';
    return QStringLiteral("(EXTRACT(YEAR FROM ") + idade + QStringLiteral(") * 12 + EXTRACT(MONTH FROM ") + idade
        + QStringLiteral("))");
}

QString numeroComZeros(const Dialeto& d, const QString& expressao, int largura)
{
    if (d.ehOracle())
        return QStringLiteral("LPAD(%1,%2,0)").arg(expressao).arg(largura);
    return QStringLiteral("LPAD(CAST(%1 AS VARCHAR),%2,'0')").arg(expressao).arg(largura);
}

QString blocoComando(const Dialeto& d, const QString& comando)
{
    if (d.ehOracle())
        return QStringLiteral("BEGIN\n") + comando + QStringLiteral(";\nEND;");
    return comando;
}

} // namespace sqlEstacao

QVariant parametroFlutuante(const QVariant& v)
{
    if (ehNulo(v))
        return QVariant(QMetaType::fromType<double>());
    return QVariant(comoDouble(v));
}

QVariant parametroInteiro(const QVariant& v)
{
    if (ehNulo(v))
        return QVariant(QMetaType::fromType<qlonglong>());
    return QVariant(static_cast<qlonglong>(comoInteiro(v)));
}

QVariant parametroTexto(const QVariant& v)
{
    const QString t = comoTexto(v);
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(t);
}

} // namespace korim
