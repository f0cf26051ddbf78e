#include "peripherals/pasta_trabalho.h"

#include "module/pasta_configuracao.h"

#include <QDir>

namespace korim {

namespace {
QString comBarra(const QString& pasta) {
    return pasta.endsWith(u'/') || pasta.endsWith(u'\\') ? pasta : pasta + u'/';
}
} // namespace

QString PastaTrabalho() {
    const QString escolhida = qEnvironmentVariable("KORIM_WORK_DIR").trimmed();
    if (!escolhida.isEmpty()) {
        const QString pasta = comBarra(QDir::fromNativeSeparators(escolhida));
        // A folder that cannot be created shows up when the settings file is written.
        QDir().mkpath(pasta);
        return pasta;
    }
    const QString pasta = pastaConfiguracao();
    criarPastaPrivada(pasta);
    return comBarra(pasta);
}

} // namespace korim
