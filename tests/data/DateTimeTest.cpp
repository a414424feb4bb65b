/*
 * Checks the date helpers against known calendar values: two-digit year expansion, day counts from
 * 1899-12-30, rejection of impossible fields, the six-byte date form and formatting. Each
 * expectation is a fixed value, so a change in any helper's arithmetic shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "data/DateTime.h"

namespace vx {
namespace {

// Two-digit years below 80 belong to the 2000s and 80 to 99 to the 1900s, so 79 and 80 are the two
// sides of the split.
TEST(DateTime, YearOfSplitsTheCenturyAt80) {
    EXPECT_EQ(YearOf(79), 2079);
    EXPECT_EQ(YearOf(80), 1980);
    EXPECT_EQ(YearOf(0), 2000);
    EXPECT_EQ(YearOf(99), 1999);
}

// Each date must encode to its day count and decode back to the same fields. Day 0 is 1899-12-30,
// so 1900-01-01 is day 2, and 1900-03-01 is 2 + 31 + 28 = 61 only because 1900 counts as a common
// year.
TEST(DateTime, DayCountMatchesTheCalendar) {
    struct Case {
        int y, m, d;
        double days;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1},   {1899, 1, 1, -363},
        {1900, 3, 1, 61},  {2000, 1, 1, 36526}, {2026, 12, 12, 46368},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
        const CivilDateTime back = DecodeDateTime(c.days);
        EXPECT_EQ(back.Year, c.y);
        EXPECT_EQ(back.Month, c.m);
        EXPECT_EQ(back.Day, c.d);
    }
}

// April 31 and an all-zero date (month 0) must both be refused in byte form, just as out-of-range
// fields are refused by the encoders.
TEST(DateTime, InvalidFieldsGiveNothing) {
    EXPECT_FALSE(EncodeDate(2023, 2, 29));
    EXPECT_TRUE(EncodeDate(2024, 2, 29));
    EXPECT_FALSE(EncodeDate(2100, 2, 29));
    EXPECT_FALSE(EncodeDate(2024, 13, 1));
    EXPECT_FALSE(EncodeDate(2024, 0, 1));
    EXPECT_FALSE(EncodeTime(24, 0, 0));
    EXPECT_FALSE(EncodeTime(0, 60, 0));
    EXPECT_FALSE(DateTimeFromBytes({26, 4, 31, 0, 0, 0}));
    EXPECT_FALSE(DateTimeFromBytes({0, 0, 0, 0, 0, 0}));
}

TEST(DateTime, BytesRoundTripToTheSecond) {
    const DateBytes d{26, 5, 14, 23, 59, 58};
    const auto t = DateTimeFromBytes(d);
    ASSERT_TRUE(t);
    EXPECT_EQ(BytesFromDateTime(*t), d);
    // Adding two seconds as a fraction of a day to 23:59:58 must roll over to midnight of the next
    // day in the byte form.
    EXPECT_EQ(BytesFromDateTime(*t + 2.0 / kSecondsPerDay), (DateBytes{26, 5, 15, 0, 0, 0}));
    EXPECT_EQ(FormatDateTime(*t, "yyyy.mm.dd-hh:nn:ss.zzz"), "2026.05.14-23:59:58.000");
}

TEST(DateTime, DaysInMonthFollowsTheLeapYearRule) {
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
}

}  // namespace
}  // namespace vx
