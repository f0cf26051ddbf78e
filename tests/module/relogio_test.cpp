/*
 * Checks relogiosCompativeis with a fixed local time and a server time shifted by seconds,
 * independent of the machine's clock.
 */
#include "module/exports/relogio.h"

#include <gtest/gtest.h>

using korim::relogiosCompativeis;

TEST(Relogio, ToleranciaDeTresHoras) {
    const QDateTime local(QDate(2026, 12, 15), QTime(12, 0));
    struct Caso {
        qint64 servidorMenosLocalSeg;
        bool abre;
    };
    // The limit itself is allowed: 10800 seconds passes in both directions, 10801 does not.
    const Caso casos[] = {
        {0, true},
        {2 * 3600 + 59 * 60, true},
        {3 * 3600, true},
        {-3 * 3600, true},
        {3 * 3600 + 1, false},
        {-(3 * 3600 + 60), false},
        {-(2 * 3600 + 59 * 60), true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(relogiosCompativeis(local.addSecs(c.servidorMenosLocalSeg), local), c.abre)
            << c.servidorMenosLocalSeg;
}
