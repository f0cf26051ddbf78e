/*
 * Parses JSON text with Qt and turns single values back into plain text. lerObjeto and lerArray go
 * through ler, which raises on a syntax error, and then check the top-level kind; tentarLerObjeto
 * parses on its own so that a failure yields an empty optional instead of an exception.
 */
#include "integration/json_leitura.h"

#include "module/erro.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace korim::json {

namespace {
QJsonDocument ler(const QString& texto) {
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    // The offset counts bytes of the UTF-8 form, so an accented letter before the error counts as
    // more than one.
    if (erro.error != QJsonParseError::NoError)
        throw Erro(QStringLiteral("JSON inválido (posição %1): %2").arg(erro.offset).arg(erro.errorString()));
    return doc;
}
} // namespace

QJsonObject lerObjeto(const QString& texto) {
    const QJsonDocument doc = ler(texto);
    if (!doc.isObject())
        throw Erro(QStringLiteral("JSON inválido: era esperado um objeto"));
    return doc.object();
}

QJsonArray lerArray(const QString& texto) {
    const QJsonDocument doc = ler(texto);
    if (!doc.isArray())
        throw Erro(QStringLiteral("JSON inválido: era esperada uma lista"));
    return doc.array();
}

std::optional<QJsonObject> tentarLerObjeto(const QString& texto) {
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString textoDe(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Below 9.0e15 a double holds every whole number exactly, so the cast loses nothing: 12.0
        // gives "12". Fractions and larger values get up to 15 significant digits, so 1e16 gives
        // "1e+16".
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QString textoDoMembro(const QJsonObject& objeto, const QString& chave) {
    const auto it = objeto.constFind(chave);
    // A member that is present but null passes this test and gives an empty text; only an absent
    // key raises.
    if (it == objeto.constEnd())
        throw Erro(QStringLiteral("Valor '%1' não encontrado no JSON").arg(chave));
    return textoDe(*it);
}

} // namespace korim::json
