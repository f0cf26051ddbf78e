#include "labels/nomes_coluna.h"

#include "module/dialeto.h"

namespace korim {

QString nomeColunaComoOracle(const Dialeto& dialeto, const QString& nomeNoServidor) {
    if (dialeto.ehOracle() || nomeNoServidor != nomeNoServidor.toLower())
        return nomeNoServidor;
    return nomeNoServidor.toUpper();
}

QString nomeColunaNoServidor(const Dialeto& dialeto, const QString& nomeComoOracle) {
    if (dialeto.ehOracle() || nomeComoOracle != nomeComoOracle.toUpper())
        return nomeComoOracle;
    return nomeComoOracle.toLower();
}

} // namespace korim
