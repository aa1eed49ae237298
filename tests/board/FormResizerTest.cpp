// The form resizer: scaling to the nearest pixel with halves to even,
// exact bounds back at the recorded size, and a layout recorded only once.

#include "FormResizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The board's designed size, its button and its grid.
constexpr board::Size kDesign{1384, 1012};
constexpr board::Rect kButton{1184, 760, 75, 25};
constexpr board::Rect kGrid{0, 0, 1400, 995};

board::FormResizer recordedResizer()
{
    board::FormResizer resizer;
    resizer.record(kDesign, {kButton, kGrid});
    return resizer;
}

} // namespace

TEST(FormResizer, RoundsHalvesToEven)
{
    struct Case {
        const char* name;
        int value;
        double ratio;
        int expected;
    };
    const Case cases[] = {
        {"112.5 down to even", 75, 1.5, 112},   {"37.5 up to even", 25, 1.5, 38},
        {"2.5 down to even", 5, 0.5, 2},        {"3.5 up to even", 7, 0.5, 4},
        {"0.5 to zero", 1, 0.5, 0},             {"12.5 down to even", 10, 1.25, 12},
        {"17.5 up to even", 14, 1.25, 18},      {"below half", 1400, 1920.0 / 1384.0, 1942}, // 1942.19
        {"above half", 995, 1080.0 / 1012.0, 1062}, // 1061.86
        {"unchanged", 1184, 1.0, 1184},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board::FormResizer::scaled(c.value, c.ratio), c.expected) << c.name;
}

TEST(FormResizer, ScalesEachBoundByItsRatio)
{
    struct Case {
        const char* name;
        board::Size size;
        board::Rect button;
        board::Rect grid;
    };
    const Case cases[] = {
        // x1.5 both ways: the button's 112.5 wide goes to 112, its 37.5 high to 38.
        {"x1.5", {2076, 1518}, {1776, 1140, 112, 38}, {0, 0, 2100, 1492}},
        // x0.5: 37.5 wide to 38, 12.5 high to 12; the grid's 497.5 high to 498.
        {"x0.5", {692, 506}, {592, 380, 38, 12}, {0, 0, 700, 498}},
        // Width and height by their own ratios.
        {"1920x1080", {1920, 1080}, {1643, 811, 104, 27}, {0, 0, 1942, 1062}},
    };
    const board::FormResizer resizer = recordedResizer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bounds = resizer.rescale(c.size);
        ASSERT_TRUE(bounds);
        EXPECT_EQ(*bounds, (std::vector<board::Rect>{c.button, c.grid}));
    }
}

TEST(FormResizer, GivesTheExactBoundsBackAfterOddSizes)
{
    const board::FormResizer resizer = recordedResizer();
    // Each rescale starts from the recorded bounds, so rounding never builds up.
    for (const board::Size s : {board::Size{1001, 777}, board::Size{2999, 1501}, board::Size{1385, 1013},
                                board::Size{1383, 1011}, board::Size{3841, 2161}})
        ASSERT_TRUE(resizer.rescale(s));
    // 1383 x 1013 is not the design: 1184 * 1383 / 1384 = 1183.1, 760 * 1013 / 1012 = 760.8.
    EXPECT_EQ(resizer.rescale({1383, 1013})->front(), (board::Rect{1183, 761, 75, 25}));
    EXPECT_EQ(*resizer.rescale(kDesign), (std::vector<board::Rect>{kButton, kGrid}));
}

TEST(FormResizer, RecordsOnlyOnce)
{
    board::FormResizer resizer = recordedResizer();
    EXPECT_TRUE(resizer.recorded());
    // A later record, at another size and with other bounds and controls, is ignored.
    resizer.record({2076, 1518}, {{5, 5, 51, 51}, kGrid, {10, 10, 20, 20}});
    EXPECT_EQ(*resizer.rescale({692, 506}), (std::vector<board::Rect>{{592, 380, 38, 12}, {0, 0, 700, 498}}));
    EXPECT_EQ(*resizer.rescale(kDesign), (std::vector<board::Rect>{kButton, kGrid}));
}

TEST(FormResizer, DoesNothingBeforeRecording)
{
    const board::FormResizer resizer;
    EXPECT_FALSE(resizer.recorded());
    EXPECT_FALSE(resizer.rescale({2076, 1518}));
}
