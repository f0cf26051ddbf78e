/*
 * Compares two clocks as instants in UTC milliseconds, so differing time zones do not count as a
 * difference.
 */
#include "module/exports/relogio.h"

namespace korim {

bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local) {
    constexpr qint64 tresHorasMs = 3LL * 60 * 60 * 1000;
    const qint64 diferenca = servidor.toMSecsSinceEpoch() - local.toMSecsSinceEpoch();
    return diferenca <= tresHorasMs && diferenca >= -tresHorasMs;
}

} // namespace korim
