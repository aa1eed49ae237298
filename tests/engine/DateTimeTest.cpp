#include "DateTime.h"

#include <gtest/gtest.h>

#include <string>

using engine::DateTime;

namespace {

// Day counts worked out apart from the code (1899-12-30 is day 0).
TEST(DateTime, CountsDaysFrom30December1899)
{
    const struct {
        int y;
        unsigned m, d;
        double days;
    } table[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1900, 1, 1, 2},      {1800, 1, 1, -36522},
        {2000, 1, 1, 36526}, {2000, 2, 29, 36585}, {2024, 1, 15, 45306}, {2099, 12, 31, 73050},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.y) + "-" + std::to_string(row.m) + "-" + std::to_string(row.d));
        EXPECT_EQ(DateTime::fromCivil(row.y, row.m, row.d).days(), row.days);
        EXPECT_EQ(DateTime::fromCivil(row.y, row.m, row.d, 12).days(), row.days + 0.5);
        EXPECT_EQ(DateTime::fromCivil(row.y, row.m, row.d, 18).startOfDay().days(), row.days);
        // Back to the calendar, at midnight and just before the next one.
        const engine::CivilDate civil{row.y, row.m, row.d};
        EXPECT_EQ(DateTime::fromDays(row.days).date(), civil);
        EXPECT_EQ(DateTime::fromCivil(row.y, row.m, row.d, 23, 59, 59, 999).date(), civil);
    }
    // A table's day number: 0001-01-01 is day 1.
    EXPECT_EQ(DateTime::fromDayNumber(693594).days(), 0);
    EXPECT_EQ(DateTime::fromDayNumber(693594 + 45306), DateTime::fromCivil(2024, 1, 15));
}

TEST(DateTime, ParsesOnlyAMomentThatExistsInItsOneForm)
{
    const auto given = DateTime::parse("2024-01-15 10:30:15.250");
    ASSERT_TRUE(given);
    EXPECT_EQ(*given, DateTime::fromCivil(2024, 1, 15, 10, 30, 15, 250));
    EXPECT_EQ(DateTime::parse("2024-02-29 23:59:59.999"), DateTime::fromCivil(2024, 2, 29, 23, 59, 59, 999));
    for (const char* text : {"2024-04-31 00:00:00.000", "2023-02-29 00:00:00.000", "2024-13-01 00:00:00.000",
                             "2024-01-15 24:00:00.000", "2024-01-15 10:60:00.000", "2024-01-15 10:00:00",
                             "2024-01-15 10:00:00.000 ", "2024-01-15T10:00:00.000", ""}) {
        EXPECT_FALSE(DateTime::parse(text)) << '"' << text << '"';
    }
}

// Moments in one millisecond are equal however their day counts were
// worked out (a time built from a calendar date, or midnight plus
// milliseconds, can differ in the last bits); a millisecond apart they are not.
TEST(DateTime, ComparesToTheMillisecond)
{
    const struct {
        int y;
        unsigned m, d;
    } days[] = {{1999, 12, 31}, {2024, 1, 15}, {2026, 12, 16}, {2099, 6, 30}};
    for (const auto& day : days) {
        SCOPED_TRACE(std::to_string(day.y) + "-" + std::to_string(day.m) + "-" + std::to_string(day.d));
        const DateTime midnight = DateTime::fromCivil(day.y, day.m, day.d);
        for (const int ms : {1, 61001, 3599999, 43200000, 86399999}) {
            SCOPED_TRACE(ms);
            const DateTime fromCalendar =
                DateTime::fromCivil(day.y, day.m, day.d, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
            const DateTime fromMidnight = midnight.plusMilliseconds(ms);
            EXPECT_EQ(DateTime::compareToTheMillisecond(fromCalendar, fromMidnight), 0);
            EXPECT_EQ(DateTime::compareToTheMillisecond(fromCalendar, fromMidnight.plusMilliseconds(1)), -1);
            EXPECT_EQ(DateTime::compareToTheMillisecond(fromCalendar, fromMidnight.plusMilliseconds(-1)), 1);
        }
    }
}

} // namespace

TEST(DateTime, WritesTheFormItParses)
{
    for (const char* text : {"2024-01-15 10:30:15.250", "1899-12-30 00:00:00.000", "1899-12-29 18:00:00.000",
                             "2024-02-29 23:59:59.999", "0001-01-01 00:00:00.001"}) {
        const auto moment = DateTime::parse(text);
        ASSERT_TRUE(moment) << text;
        EXPECT_EQ(moment->text(), text);
    }
    // Less than half a millisecond before midnight is midnight, on the next day.
    EXPECT_EQ(DateTime::fromCivil(2025, 1, 1).plusMilliseconds(-0.4).text(), "2025-01-01 00:00:00.000");
    EXPECT_EQ(DateTime::fromCivil(2025, 1, 1).plusMilliseconds(-0.6).text(), "2024-12-31 23:59:59.999");
}
