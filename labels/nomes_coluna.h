#pragma once

#include <QString>

namespace korim {

class Dialeto;

// Label layouts name columns the way Oracle reports them: unquoted names in upper case. PostgreSQL
// folds unquoted names to lower case instead, so there an all-lower-case name reads as upper case,
// and a name without lower-case letters is looked up in lower case. Mixed case stays as it is.
QString nomeColunaComoOracle(const Dialeto& dialeto, const QString& nomeNoServidor);
QString nomeColunaNoServidor(const Dialeto& dialeto, const QString& nomeComoOracle);

} // namespace korim
