#pragma once

#include <QString>
#include <QVariant>

namespace korim {

class Dialeto;

// Statement pieces of the station where Oracle and PostgreSQL differ.
namespace sqlEstacao {

// "<coluna> ends with <parametro>", the parameter's characters taken literally. On PostgreSQL the
// text is read backwards, so the expression index on reverse(<coluna>) serves it.
QString terminaCom(const Dialeto& d, const QString& coluna, const QString& parametro);
// Whole months between <coluna> and the server clock.
QString mesesCompletosAteHoje(const Dialeto& d, const QString& coluna);
// A number left-padded with zeros to at least <largura> characters, never cut.
QString numeroComZeros(const Dialeto& d, const QString& expressao, int largura);
// A single data statement run as an anonymous block on Oracle and on its own on PostgreSQL.
QString blocoComando(const Dialeto& d, const QString& comando);

} // namespace sqlEstacao

// Bind values in the declared parameter types; a null stays a typed null. Texts follow Oracle,
// where an empty text is null.
QVariant parametroFlutuante(const QVariant& v);
QVariant parametroInteiro(const QVariant& v);
QVariant parametroTexto(const QVariant& v);

} // namespace korim
