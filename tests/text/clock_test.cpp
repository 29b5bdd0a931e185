/*
 * Pins the clock in an inner scope and checks that leaving the scope brings back the system date.
 */
#include "text/clock.h"

#include <gtest/gtest.h>

using lumhold::text::Clock;
using lumhold::text::PinnedClock;

TEST(Clock, PinnedDateIsTodayUntilReleased) {
    {
        PinnedClock pin(QDate(2026, 12, 26));
        EXPECT_EQ(Clock::today(), QDate(2026, 12, 26));
        EXPECT_EQ(Clock::now().date(), QDate(2026, 12, 26));
    }
    EXPECT_EQ(Clock::today(), QDate::currentDate());
}
