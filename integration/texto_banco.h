#pragma once

#include <QString>

namespace korim {

// A text the database takes as it is: PostgreSQL refuses NUL in text (and a refused parameter
// aborts the whole transaction it was sent in), so each NUL becomes U+FFFD. Used for texts that
// come from outside (the service's answers) on their way into the log.
inline QString textoSeguroParaBanco(QString texto) {
    if (texto.contains(QChar(0)))
        texto.replace(QChar(0), QChar::ReplacementCharacter);
    return texto;
}

} // namespace korim
