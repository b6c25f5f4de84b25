/*
 * Checks that a moment given to the shared clock is what its readers get, and that a reset or an
 * invalid moment brings the system time back.
 */
#include "core/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, AFixedMomentIsTodayUntilReset)
{
    const QDateTime fijado(QDate(2003, 2, 28), QTime(23, 59, 30));
    Clock::set(fijado);
    EXPECT_EQ(Clock::now(), fijado);
    EXPECT_EQ(Clock::today(), QDate(2003, 2, 28));

    Clock::reset();
    // Two system readings bracket the clock's own.
    const QDateTime antes = QDateTime::currentDateTime();
    const QDateTime ahora = Clock::now();
    EXPECT_GE(ahora, antes);
    EXPECT_LE(ahora, QDateTime::currentDateTime());
}

TEST(Clock, AnInvalidMomentGivesTheSystemClockBack)
{
    Clock::set(QDateTime(QDate(1999, 12, 31), QTime(12, 0)));
    Clock::set(QDateTime());
    EXPECT_NE(Clock::today(), QDate(1999, 12, 31));
}

} // namespace
