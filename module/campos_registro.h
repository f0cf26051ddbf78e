#pragma once

#include <QCoreApplication>
#include <QString>

namespace korim {

// What the log adds to every message while it is known: the library sets these dynamic properties
// on the application object, the host's message handler reads them (neither links the other).
inline constexpr char kCampoEstacao[] = "korimEstacao";
inline constexpr char kCampoLote[] = "korimLote";
inline constexpr char kCampoSequencia[] = "korimSequencia";

// An empty value takes the field out of the following messages.
inline void anotarCampoRegistro(const char* campo, const QString& valor) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(campo, valor);
}

} // namespace korim
