/*
 * Builds the day's CSV in memory as one byte array. csvDoDia turns each registration into nine
 * texts, in the column order of its header line; linha passes every field through campoCsv before
 * joining them, and the conversion to UTF-8 comes last, over the whole text.
 */
#include "painel/dia_csv.h"

#include <QStringList>

namespace korim::painel {

namespace {
const QChar kSeparador = u';';

template <typename T> QString texto(const std::optional<T>& v) {
    // An absent value still takes its column, as an empty quoted field, so the columns after it
    // don't shift.
    if (!v)
        return {};
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else
        return QString::number(*v);
}

QString linha(const QStringList& campos) {
    QStringList c;
    c.reserve(campos.size());
    for (const QString& campo : campos)
        c << campoCsv(campo);
    return c.join(kSeparador) + QStringLiteral("\r\n");
}
} // namespace

QString campoCsv(const QString& valor) {
    QString v = valor;
    // Only the first character decides: =1+1 comes out as "'=1+1" and -5 as "'-5", while 1-5 gets
    // no apostrophe.
    if (!v.isEmpty() && (v.front() == u'=' || v.front() == u'+' || v.front() == u'-' || v.front() == u'@' ||
                         v.front() == u'\t' || v.front() == u'\r'))
        v.prepend(u'\'');
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

QByteArray csvDoDia(const QList<RegistroDia>& registros) {
    QString saida =
        linha({QStringLiteral("Lote"), QStringLiteral("Ordem do lote"), QString::fromUtf16(u"Sequência"),
               QStringLiteral("Brinco"), QString::fromUtf16(u"Crachá"), QString::fromUtf16(u"Classificação"),
               QStringLiteral("Motivos"), QString::fromUtf16(u"Estação"), QStringLiteral("Data e hora")});
    for (const RegistroDia& r : registros)
        saida += linha({texto(r.lote), texto(r.loteSequencia), texto(r.sequencia), texto(r.brinco),
                        texto(r.cracha), texto(r.classificacao), r.motivos, texto(r.estacao),
                        r.hora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    return QByteArrayLiteral("\xEF\xBB\xBF") + saida.toUtf8();
}

} // namespace korim::painel
