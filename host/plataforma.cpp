/*
 * Sets environment variables that Qt reads as it starts, so main calls this before it creates the
 * QApplication.
 */
#include "host/plataforma.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

namespace korim::host {

void prepararPlataforma() {
#ifndef Q_OS_WIN
    // All three must be empty: a platform already chosen by the user is kept, and either an X11 or
    // a Wayland display is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::fprintf(stderr, "korim-host: sem display; a janela da estação roda fora da tela (offscreen)\n");
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/korim-xdg-%1").arg(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
#endif
}

} // namespace korim::host
