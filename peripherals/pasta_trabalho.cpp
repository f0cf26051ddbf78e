#include "peripherals/pasta_trabalho.h"

#include <QDir>

namespace korim {

namespace {
// The longest temporary folder name the workstation is expected to report.
constexpr qsizetype kMaximoTemporaria = 260;

QString comBarra(const QString& pasta) {
    return pasta.endsWith(u'/') || pasta.endsWith(u'\\') ? pasta : pasta + u'/';
}

QString pastaReserva() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:/TEMP/KORIM/");
#else
    return QDir::rootPath() + QStringLiteral("tmp/KORIM/");
#endif
}
} // namespace

QString PastaTrabalho() {
    QString pasta = pastaReserva();
    const QString escolhida = qEnvironmentVariable("KORIM_WORK_DIR").trimmed();
    if (!escolhida.isEmpty()) {
        pasta = comBarra(QDir::fromNativeSeparators(escolhida));
    } else {
        const QString temporaria = QDir::tempPath();
        if (!temporaria.isEmpty() && temporaria.size() <= kMaximoTemporaria)
            pasta = comBarra(temporaria) + QStringLiteral("VENDRAKO/");
    }
    // A folder that cannot be created shows up when the settings file is written.
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace korim
