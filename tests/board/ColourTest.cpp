// What a colour value paints as: a colour of its own, a system colour by
// role, and window text for the "no colour" values and unknown roles.

#include "Colour.h"

#include <gtest/gtest.h>

TEST(Colour, ValuesPaintAsTheirColourOrTheirRole)
{
    const board::Rgb windowText{0, 0, 0};
    struct Case {
        const char* name;
        std::int32_t value;
        board::Rgb expected;
    };
    const Case cases[] = {
        {"red is the lowest byte", 0x000000FF, {255, 0, 0}},
        {"clBlue", board::clBlueValue, {0, 0, 255}},
        {"clSilver", board::clSilverValue, {192, 192, 192}},
        {"mixed", 0x00336699, {0x99, 0x66, 0x33}},
        {"the highest byte is ignored", 0x12336699, {0x99, 0x66, 0x33}},
        {"clHighlight", static_cast<std::int32_t>(0xFF00000D), {0x00, 0x78, 0xD7}},
        {"clBtnFace", static_cast<std::int32_t>(0xFF00000F), {0xF0, 0xF0, 0xF0}},
        {"an unknown role", static_cast<std::int32_t>(0xFF000040), windowText},
        {"role 25 has no colour", static_cast<std::int32_t>(0xFF000019), windowText},
        {"clNone", 0x1FFFFFFF, windowText},
        {"clDefault", 0x20000000, windowText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board::colourOf(c.value), c.expected) << c.name;
    EXPECT_EQ(board::systemColour(board::WindowRole).argb(), 0xFFFFFFFFu);
    EXPECT_EQ(board::systemColour(-1), windowText);
}

// A platform's own colours answer every role, the fallbacks included; without
// one the table answers again.
TEST(Colour, PlatformSourceAnswersEveryRole)
{
    board::setSystemColourSource([](int role) { return board::Rgb{static_cast<std::uint8_t>(role), 1, 2}; });
    EXPECT_EQ(board::systemColour(board::HighlightRole), (board::Rgb{13, 1, 2}));
    EXPECT_EQ(board::colourOf(static_cast<std::int32_t>(0xFF00000F)), (board::Rgb{15, 1, 2}));
    EXPECT_EQ(board::colourOf(static_cast<std::int32_t>(0xFF000019)), (board::Rgb{8, 1, 2})) << "role 25: window text";
    EXPECT_EQ(board::colourOf(0x1FFFFFFF), (board::Rgb{8, 1, 2})) << "clNone: window text";
    EXPECT_EQ(board::colourOf(0x00336699), (board::Rgb{0x99, 0x66, 0x33})) << "own colours are not roles";
    board::setSystemColourSource(nullptr);
    EXPECT_EQ(board::systemColour(board::HighlightRole), (board::Rgb{0x00, 0x78, 0xD7}));
}
