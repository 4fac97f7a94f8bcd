// The local clock: parsing "YYYY-MM-DD HH:MM" with validation, and fixing the time for tests.
#include "engine/io/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using mf::Clock;
using mf::LocalTime;

TEST(ClockTest, ParsesValidTimes) {
    struct Case {
        const char* text;
        LocalTime t;
    } cases[] = {
        {"2024-03-05 09:07", {2024, 3, 5, 9, 7}},    {"1999-12-31 23:59", {1999, 12, 31, 23, 59}},
        {"2024-02-29 00:00", {2024, 2, 29, 0, 0}},   // leap year
        {"2000-02-29 12:30", {2000, 2, 29, 12, 30}}, // divisible by 400
        {"2023-04-30 01:01", {2023, 4, 30, 1, 1}},   {"2023-01-31 10:00", {2023, 1, 31, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = Clock::parse(c.text);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->year, c.t.year);
        EXPECT_EQ(t->month, c.t.month);
        EXPECT_EQ(t->day, c.t.day);
        EXPECT_EQ(t->hour, c.t.hour);
        EXPECT_EQ(t->minute, c.t.minute);
    }
}

TEST(ClockTest, RefusesMalformedAndOutOfRangeTimes) {
    const char* bad[] = {
        "",
        "2024-03-05",        // no time
        "2024-03-05 9:07",   // one-digit hour
        "2024-3-05 09:07",   // one-digit month
        "2024-03-05T09:07",  // wrong separator
        "2024/03/05 09:07",  //
        "2024-03-05 09:07 ", // trailing space
        " 2024-03-05 09:07", // leading space
        "2024-03-05 09:07:00",
        "20a4-03-05 09:07", // not a digit
        "2024-+3-05 09:07", //
        "2024-00-10 10:00", // month 0
        "2024-13-10 10:00", // month 13
        "2024-01-00 10:00", // day 0
        "2024-01-32 10:00", //
        "2023-02-29 10:00", // not a leap year
        "1900-02-29 10:00", // divisible by 100, not by 400
        "2024-04-31 10:00", // April has 30 days
        "2024-11-31 10:00", //
        "2024-05-05 24:00", // hour 24
        "2024-05-05 23:60", // minute 60
        "0000-05-05 10:00", // year 0
    };
    for (const char* text : bad)
        EXPECT_FALSE(Clock::parse(text).has_value()) << '"' << text << '"';
}

TEST(ClockTest, FixedTimeHoldsUntilUnfixed) {
    Clock::fix({2031, 7, 14, 22, 5});
    auto t = Clock::now();
    EXPECT_EQ(t.year, 2031);
    EXPECT_EQ(t.day, 14);
    EXPECT_EQ(t.minute, 5);
    Clock::unfix();

    // Unfixed, it is the local calendar date of the machine (checked on both sides of the call
    // so that a midnight in between cannot fail the test).
    auto today = [] {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return tm.tm_mday;
    };
    int before = today();
    int day = Clock::now().day;
    int after = today();
    EXPECT_TRUE(day == before || day == after) << day;
}

} // namespace
