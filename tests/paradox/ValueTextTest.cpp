#include "ValueText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

using namespace paradox;

TEST(ValueText, DayNumbersAreProlepticGregorianFromDayOne)
{
    const struct {
        std::int32_t day;
        const char* text;
    } cases[] = {
        {1, "0001-01-01"},       {36160, "0100-01-01"},   {719163, "1970-01-01"},
        {728783, "1996-05-04"},  {738900, "2024-01-15"},  {730179, "2000-02-29"},
        {730180, "2000-03-01"},  {3652059, "9999-12-31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDate(c.day), c.text) << c.day;
        const CivilDate d = civilFromDay(c.day);
        EXPECT_EQ(dayFromCivil(d.year, d.month, d.day), c.day);
    }
}

TEST(ValueText, TimesAndTimestampsToTheMillisecond)
{
    EXPECT_EQ(formatTime(0), "00:00:00.000");
    EXPECT_EQ(formatTime(37800000), "10:30:00.000");
    EXPECT_EQ(formatTime(86399999), "23:59:59.999");
    EXPECT_EQ(formatTimestamp(63716202001000.0), "2020-02-01T01:00:01.000");
    EXPECT_EQ(formatTimestamp(63716202001000.0 + 7), "2020-02-01T01:00:01.007");
    // Stored as they are: not wrapped at a day, signed, years padded as
    // printf's %04lld pads them.
    EXPECT_EQ(formatTime(-5025), "-00:00:05.025");
    EXPECT_EQ(formatTime(90061001), "25:01:01.001");
    EXPECT_EQ(formatTime(2147483647), "596:31:23.647");
    EXPECT_EQ(formatDate(0), "0000-12-31");
    EXPECT_EQ(formatDate(-366), "-001-12-31");
    EXPECT_EQ(formatDate(3652060), "10000-01-01");
    EXPECT_EQ(formatTimestamp(-1.0), "0000-12-30T23:59:59.999");
    EXPECT_EQ(formatTimestamp(1e18), "1e+18");
}

TEST(ValueText, NumbersAreTheShortestTextThatReadsBack)
{
    EXPECT_EQ(formatDouble(0.1), "0.1");
    EXPECT_EQ(formatDouble(134.85000000000002), "134.85000000000002");
    EXPECT_EQ(formatDouble(-2.5), "-2.5");
    EXPECT_EQ(formatDouble(100), "100");
    EXPECT_EQ(formatDouble(1e20), "1e+20");
}

// Money is written by a short path of its own: it must give exactly what the
// general shortest form gives, for every amount in cents up to the edge of
// that path and past it, and for values just off a whole cent.
TEST(ValueText, MoneyTextIsTheGeneralShortestForm)
{
    const auto general = [](double v) {
        char buf[64];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    };
    for (long long k = -10'000'100; k <= 10'000'100; k += (k > -200 && k < 200) || std::llabs(k) > 9'999'000 ? 1 : 11) {
        const double v = static_cast<double>(k) / 100.0;
        ASSERT_EQ(formatDouble(v), general(v)) << k;
        const double off = std::nextafter(v, 1e9);
        ASSERT_EQ(formatDouble(off), general(off)) << k;
    }
    for (const double v : {0.005, 0.015, 99999.995, 1e5, 12345.675, 1.0 / 3.0, -0.0, 0.07 * 3.0})
        EXPECT_EQ(formatDouble(v), general(v)) << v;
}

TEST(ValueText, EveryKindHasOneTextForm)
{
    EXPECT_EQ(valueText(Blank{}), "");
    EXPECT_EQ(valueText(true), "True");
    EXPECT_EQ(valueText(false), "False");
    EXPECT_EQ(valueText(std::int32_t{-7}), "-7");
    EXPECT_EQ(valueText(ByteString{{0x00, 0xAB, 0x10}}), "00ab10");
    EXPECT_EQ(valueText(Decimal{"-1.23"}), "-1.23");
}
