// The board built on a display of another resolution than its design's 96
// pixels per inch.
#include "ResolutionScaling.h"

#include <gtest/gtest.h>

namespace {

using board::BoardGeometry;

TEST(ResolutionScaling, At96PixelsPerInchTheDesignStandsWhateverTheFontMeasures)
{
    int asked = 0;
    const BoardGeometry g = BoardGeometry::forResolution(96, [&](int) {
        ++asked;
        return 14; // a face taller than the design's own
    });
    EXPECT_EQ(g, BoardGeometry{});
    EXPECT_EQ(g.client, (board::Size{1384, 1012}));
    EXPECT_EQ(asked, 0);
}

// 150 %: the window's font 11 × 144 / 96 = 16.5, so 17 pixels, where a "0" is
// 20 high: every edge × 20 / 13, the data font from 12 points to 18, so 36
// pixels; the title font stays 24.
TEST(ResolutionScaling, At144PixelsPerInchEdgesAndTheDataFontScaleByTheZerosHeight)
{
    int measured = 0;
    const BoardGeometry g = BoardGeometry::forResolution(144, [&](int height) {
        measured = height;
        return 20;
    });
    EXPECT_EQ(measured, 17);
    EXPECT_EQ(g.windowFontHeight, 17);
    EXPECT_EQ(g.client, (board::Size{2129, 1557}));
    EXPECT_EQ(g.button1, (board::Rect{1822, 1169, 115, 39})); // right 1259 → 1937, bottom 785 → 1208
    EXPECT_EQ(g.jobsGrid, (board::Rect{0, 0, 2154, 1531}));
    EXPECT_EQ(g.dataFontHeight, 36);
    EXPECT_EQ(g.titleFontHeight, 24);
}

// Where the "0" still measures 13 the geometry stays; only the window's font
// follows the resolution.
TEST(ResolutionScaling, AZeroOfTheDesignsHeightLeavesTheGeometry)
{
    const BoardGeometry g = BoardGeometry::forResolution(100, [](int) { return 13; });
    BoardGeometry expected;
    expected.windowFontHeight = 11; // 11.46
    EXPECT_EQ(g, expected);
    const BoardGeometry large = BoardGeometry::forResolution(120, [](int) { return 13; });
    expected.windowFontHeight = 14; // 13.75
    EXPECT_EQ(large, expected);
}

TEST(ResolutionScaling, MulDivRoundsHalvesAwayFromZero)
{
    const struct {
        int a, b, c, expected;
    } cases[] = {
        {11, 144, 96, 17}, {3, 1, 2, 2}, {-3, 1, 2, -2}, {5, 1, 4, 1}, {7, 1, 4, 2}, {1400, 20, 13, 2154}, {1, 1, 0, 0},
        {2000000000, 3, 4, 1500000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(board::mulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

} // namespace
