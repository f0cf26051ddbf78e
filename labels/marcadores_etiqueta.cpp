/*
 * Turns column values into label text and puts them into a ZPL template. Both marker forms go
 * through textoValorEtiqueta, so a value reads the same in each before the hexadecimal form is
 * decoded.
 */
#include "labels/marcadores_etiqueta.h"

#include "labels/codificacao_texto.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"

#include <QDateTime>
#include <QLocale>

namespace korim {

QString textoValorEtiqueta(const QVariant& valor) {
    if (ehNulo(valor))
        return QString();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale local = QLocale::system();
        local.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, with the
        // regional decimal sign.
        return local.toString(valor.toDouble(), 'g', 15);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        const QString dia = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        // 5 March 2024 at 14:07 gives "05/03/2024 14:07:00"; at midnight only "05/03/2024".
        return dt.time() == QTime(0, 0) ? dia : dia + dt.time().toString(QStringLiteral(" hh:mm:ss"));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return deAnsi(valor.toByteArray());
    default:
        return valor.toString();
    }
}

// The order of columns can matter: if column A holds "<<B>>" and B comes later, B's value replaces
// that text too.
QString preencherModelo(const QString& modelo, const QList<ColunaEtiqueta>& colunas) {
    QString texto = modelo;
    for (const ColunaEtiqueta& coluna : colunas) {
        const QString simples = QStringLiteral("<<") + coluna.nome + QStringLiteral(">>");
        if (texto.contains(simples, Qt::CaseSensitive))
            texto.replace(simples, textoValorEtiqueta(coluna.valor), Qt::CaseInsensitive);
        const QString unicode = QStringLiteral("<<UNICODE ") + coluna.nome + QStringLiteral(">>");
        // A value of "41004200" prints as "AB".
        if (texto.contains(unicode, Qt::CaseSensitive))
            texto.replace(unicode, HexParaTexto(paraAnsi(textoValorEtiqueta(coluna.valor))),
                          Qt::CaseInsensitive);
    }
    return texto;
}

} // namespace korim
