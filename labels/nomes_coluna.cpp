#include "labels/nomes_coluna.h"

#include "module/dialeto.h"

namespace korim {

// A name as the server folds unquoted names is one the layout wrote unquoted, in upper case.
QString nomeColunaComoOracle(const Dialeto& dialeto, const QString& nomeNoServidor) {
    if (nomeNoServidor != dialeto.nomeNoCatalogo(nomeNoServidor))
        return nomeNoServidor;
    return nomeNoServidor.toUpper();
}

QString nomeColunaNoServidor(const Dialeto& dialeto, const QString& nomeComoOracle) {
    if (nomeComoOracle != nomeComoOracle.toUpper())
        return nomeComoOracle;
    return dialeto.nomeNoCatalogo(nomeComoOracle);
}

} // namespace korim
