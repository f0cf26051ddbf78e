/*
 * Builds the text of a fixed time zone and uses it to move a test database's local time ahead of
 * or behind this process.
 */
#include "tests/host/apoio_biblioteca.h"

#include <QDateTime>

namespace korim::teste {

QString fusoFixo(int segundosLesteUtc) {
    // POSIX zones count hours west of UTC: "<+0259>-02:59" is 2 h 59 min east.
    const int minutos = std::abs(segundosLesteUtc) / 60;
    const QString hhmm =
        QStringLiteral("%1%2").arg(minutos / 60, 2, 10, QChar(u'0')).arg(minutos % 60, 2, 10, QChar(u'0'));
    const QString hh_mm =
        QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QChar(u'0')).arg(minutos % 60, 2, 10, QChar(u'0'));
    // The name shows the real sign and the offset the reversed one: -10800 gives "<-0300>+03:00".
    return segundosLesteUtc >= 0 ? QStringLiteral("<+%1>-%2").arg(hhmm, hh_mm)
                                 : QStringLiteral("<-%1>+%2").arg(hhmm, hh_mm);
}

void deslocaRelogioServidor(const BancoTeste& banco, int segundos) {
    // Starts from this process's own offset, so only the difference remains: at -10800 with
    // segundos 3600 the zone is -7200, one hour ahead.
    const int local = QDateTime::currentDateTime().offsetFromUtc();
    banco.admin(QStringLiteral("ALTER DATABASE %1 SET timezone TO '%2'")
                    .arg(banco.nome(), fusoFixo(local + segundos)));
}

} // namespace korim::teste
