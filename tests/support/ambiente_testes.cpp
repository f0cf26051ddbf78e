/*
 * Prepares the process environment for a test program; it has to be constructed before the Qt
 * application object, which may read these variables while starting.
 */
#include "tests/support/ambiente_testes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace korim::testes {

struct AmbienteTestes::Dados {
    QTemporaryDir configuracao{QDir::tempPath() + QStringLiteral("/korim-config-XXXXXX")};
};

AmbienteTestes::AmbienteTestes() : dados_(new Dados) {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/korim-xdg-%1").arg(getuid());
        QDir().mkpath(dir);
        // A runtime folder must be accessible to its owner alone, and the user id in its name
        // keeps users sharing the temporary folder apart.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    qputenv("XDG_CONFIG_HOME", dados_->configuracao.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("KORIM_ROLE_PASSWORD"))
        qputenv("KORIM_ROLE_PASSWORD", "korim-demo");
}

AmbienteTestes::~AmbienteTestes() {
    delete dados_;
}

} // namespace korim::testes
