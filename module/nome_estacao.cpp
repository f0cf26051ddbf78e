/*
 * Chooses between the remote client's name and the computer's own. Both public forms read the same
 * sources and differ only in the flag that selects the stricter rules.
 */
#include "module/nome_estacao.h"

#include <QSysInfo>

namespace korim {

namespace {
constexpr int kBuffer = 16; // characters, terminator included

// A name of 16 characters or more becomes empty instead of being cut, which makes the computer
// name win.
QString cabeNoBuffer(const QString& valor) {
    return valor.size() < kBuffer ? valor : QString();
}
} // namespace

QString nomeComputador() {
    return QSysInfo::machineHostName().left(kBuffer - 1);
}

QString escolheNomeEstacao(const QString& clientName, const QString& computador, bool validado) {
    const QString lido = validado ? clientName : cabeNoBuffer(clientName);
    const QString aparado = lido.trimmed();
    // Names under four characters count as no name: "PC1" gives the computer name.
    bool usaComputador = aparado.isEmpty() || aparado == QStringLiteral("Console") ||
                         aparado == QStringLiteral("MS Sans Serif") || aparado.size() < 4;
    if (validado && (lido.contains(u'?') || lido.contains(QChar(0x00FF))))
        usaComputador = true;
    return (usaComputador ? computador : lido).toUpper();
}

QString NomeEstacao() {
    return escolheNomeEstacao(qEnvironmentVariable("ClientName"), nomeComputador(), false);
}

QString NomeEstacaoValidado() {
    return escolheNomeEstacao(qEnvironmentVariable("ClientName"), nomeComputador(), true);
}

} // namespace korim
