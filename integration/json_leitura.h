#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Reading the service's answers and our own texts back, on Qt's JSON classes. Failures raise
// korim::Erro with the reader's text.
namespace korim::json {

// The text as a JSON object; raises when it is not one.
QJsonObject lerObjeto(const QString& texto);
// The text as a JSON array; raises when it is not one.
QJsonArray lerArray(const QString& texto);
// The object, or nothing when the text is not a JSON object.
std::optional<QJsonObject> tentarLerObjeto(const QString& texto);

// A value's text form: a string's characters, a number's digits (whole numbers without decimals),
// true/false, empty for null, objects and arrays as compact JSON.
QString textoDe(const QJsonValue& v);
// The member's text form; raises when the member is missing.
QString textoDoMembro(const QJsonObject& objeto, const QString& chave);

} // namespace korim::json
