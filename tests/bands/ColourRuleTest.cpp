/*
 * Pins down how the colour rule turns the days left until a due date into a band, a strike-out and
 * a colour. Dates are built as fractional day counts, passed through `rule`, and checked at
 * midnight, during the day and a millisecond past a limit. The band texts are handed in with the
 * call, so the tests share no state. The last test covers the warning for missing bands.
 */
#include "BandColours.h"
#include "Field.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace board;

namespace {

constexpr double kMs = 1.0 / 86400000.0;

// The whole part counts days from the engine's day zero and the fraction is the time of day: 12:00
// is 43,200,000 ms, which times `kMs` gives 0.5.
double dateTime(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    const auto day = paradox::dayFromCivil(y, m, d) - engine::kDateTimeZeroDay;
    return static_cast<double>(day) + (((h * 60.0 + mi) * 60.0 + s) * 1000.0 + ms) * kMs;
}

// The rule on plain day counts, worked out here apart from the engine's own
// date-time arithmetic.
RuleOutcome rule(double due, double now, const BandColourTexts& bands)
{
    return colourRule(engine::DateTime::fromDays(due), engine::DateTime::fromDays(now), bands);
}

// Five different colours, so that the colour returned shows which band's text was converted.
BandColourTexts distinctBands()
{
    BandColourTexts b;
    b[1] = "clRed";
    b[2] = "clGreen";
    b[3] = "clBlue";
    b[4] = "clYellow";
    b[5] = "clFuchsia";
    return b;
}

TEST(ColourRule, CalendarDaysGiveTheirBandsAtAnyTimeAfterMidnight)
{
    const BandColourTexts bands = distinctBands();
    // Indexed by band, with red in the low byte; entry 0 only fills the place, since the colour of
    // band 0 rows is not compared.
    const std::int32_t colours[] = {0, 0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFF00FF};
    // d = whole days from today to the due date -> band
    const struct {
        int d;
        int band;
    } table[] = {{-400, 5}, {-1, 5}, {0, 5}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2},
                 {14, 2}, {15, 3}, {21, 3}, {22, 4}, {60, 4}};
    const int times[][3] = {{0, 0, 1}, {0, 30, 0}, {9, 15, 0}, {14, 0, 0}, {23, 59, 59}};
    for (const auto& t : times) {
        const double now = dateTime(2026, 12, 15, t[0], t[1], t[2]);
        for (const auto& row : table) {
            // Due dates fall at midnight, so the time left is `d` less the time of day: at 09:15,
            // d=3 leaves about 2.61 days and stays in band 0, while d=4 leaves 3.61 and reaches
            // band 1.
            const double due = dateTime(2026, 12, 15) + row.d;
            const RuleOutcome r = rule(due, now, bands);
            EXPECT_EQ(r.band, row.band) << "d=" << row.d << " at " << t[0] << ":" << t[1] << ":" << t[2];
            EXPECT_EQ(r.strikeOut, row.band == 5) << "d=" << row.d;
            if (row.band > 0) {
                EXPECT_EQ(r.colour, colours[row.band]) << "d=" << row.d;
            }
        }
    }
}

// With no time of day to take off, the time left is exactly `d`: 3, 7 and 14 already reach the
// next band, while 21 stays in band 3 because band 4 needs more than 21.
TEST(ColourRule, AtMidnightExactlyTheFirstThreeBoundariesMoveDownADay)
{
    const BandColourTexts bands = distinctBands();
    const double now = dateTime(2026, 12, 15);
    const struct {
        int d;
        int band;
    } table[] = {{-1, 5}, {0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {13, 2}, {14, 3}, {21, 3}, {22, 4}};
    for (const auto& row : table) {
        const RuleOutcome r = rule(now + row.d, now, bands);
        EXPECT_EQ(r.band, row.band) << "d=" << row.d;
        EXPECT_EQ(r.strikeOut, row.band == 5) << "d=" << row.d;
    }
}

TEST(ColourRule, ExactBoundariesAreStrictOnlyForBandFourAndOverdue)
{
    const BandColourTexts bands = distinctBands();
    const double now = dateTime(2026, 12, 15, 10, 0, 0);
    EXPECT_EQ(rule(now + 3.0, now, bands).band, 1);
    EXPECT_EQ(rule(now + 7.0, now, bands).band, 2);
    EXPECT_EQ(rule(now + 14.0, now, bands).band, 3);
    EXPECT_EQ(rule(now + 21.0, now, bands).band, 3);
    EXPECT_EQ(rule(now + 21.0 + kMs, now, bands).band, 4);
    EXPECT_EQ(rule(now, now, bands).band, 0);          // due this very moment: not yet overdue
    EXPECT_EQ(rule(now - kMs, now, bands).band, 5);
    // A blank due date reads as date-time 0: long overdue.
    const RuleOutcome blank = rule(0.0, now, bands);
    EXPECT_EQ(blank.band, 5);
    EXPECT_TRUE(blank.strikeOut);
}

TEST(ColourRule, APassingTestConvertsItsTextAfreshSoABadLowerBandFailsHigherRows)
{
    const double now = dateTime(2026, 12, 15, 12);
    BandColourTexts badOne = distinctBands();
    badOne[1] = "Pink";
    // These rows are at least 3 days ahead, so band 1's text is converted even where a later band
    // wins, as at 22 days.
    for (int d : {3, 4, 8, 15, 22})
        EXPECT_THROW(rule(now + d, now, badOne), EConvertError) << d;
    for (int d : {-5, 0, 1, 2}) // overdue converts only band 5; within 3 days converts nothing
        EXPECT_NO_THROW(rule(std::floor(now) + d, now, badOne)) << d;

    BandColourTexts badFour = distinctBands();
    badFour[4] = "";
    // `now` is noon, so the farthest row, 21 days from midnight, is only 20.5 days ahead and band
    // 4's text is not converted.
    for (int d : {-2, 1, 4, 8, 15, 21})
        EXPECT_NO_THROW(rule(std::floor(now) + d, now, badFour)) << d;
    try {
        rule(now + 22, now, badFour);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

TEST(ColourRule, UnconfiguredBandsHoldNoneAndConvert)
{
    BandColourTexts bands;
    bands.resetAll("clNone");
    const double now = dateTime(2026, 12, 15, 12);
    EXPECT_EQ(rule(now + 30, now, bands).colour, clNone);
    EXPECT_EQ(rule(now - 30, now, bands).colour, clNone);
}

TEST(ColourWarning, ComposesThreeLinesWithSingleLineFeeds)
{
    // The match is exact, including the space before the first line feed in the text for one
    // colour.
    EXPECT_EQ(*colourWarningText(0), "No Colours have been configured yet\nPlease use the Custom Color utility\n in the program to correct this error");
    EXPECT_EQ(*colourWarningText(1), "One Colour has been configured \nPlease use the Custom Color utility\n in the program to correct this error");
    EXPECT_EQ(*colourWarningText(2), "Only two colours have been configured\nPlease use the Custom Color utility\n in the program to correct this error");
    EXPECT_EQ(*colourWarningText(3), "Only three colours have been configured\nPlease use the Custom Color utility\n in the program to correct this error");
    EXPECT_EQ(*colourWarningText(4), "Only four colours have been configured\nPlease use the Custom Color utility\n in the program to correct this error");
    EXPECT_FALSE(colourWarningText(5));
}

} // namespace
