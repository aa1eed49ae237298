/*
 * Checks the conversion of a colour's text to a 32-bit value, from an identifier or an integer,
 * and back from a value to its identifier. Accepted texts are compared by value, refused ones by
 * the error's message, and the named values are sent through both directions and counted.
 */
#include "ColourText.h"

#include <gtest/gtest.h>

using board::colourFromText;
using board::EConvertError;

namespace {

struct Good {
    const char* text;
    std::int32_t value;
};

TEST(ColourText, ConvertsIdentifiersAndIntegers)
{
    // Identifiers ignore case. Integers may have leading spaces, then a sign, then a hex prefix,
    // so `-$FF` is -255; `012` is decimal, and eight hex digits fill all 32 bits, so `$FFFFFFFF`
    // is -1.
    const Good cases[] = {
        {"clRed", 0x000000FF}, {"clred", 0x000000FF}, {"CLRED", 0x000000FF}, {"cLrEd", 0x000000FF},
        {"clBlue", 0x00FF0000}, {"clMoneyGreen", 0x00C0DCC0}, {"clMedGray", 0x00A4A0A0},
        {"clBtnFace", static_cast<std::int32_t>(0xFF00000F)}, {"clWindowText", static_cast<std::int32_t>(0xFF000008)},
        {"clMenuBar", static_cast<std::int32_t>(0xFF00001E)}, {"cl3DDkShadow", static_cast<std::int32_t>(0xFF000015)},
        {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
        {"255", 0xFF}, {" 255", 0xFF}, {"   255", 0xFF}, {"$FF", 0xFF}, {"0xff", 0xFF}, {"0XFF", 0xFF},
        {"x0000FF", 0xFF}, {"XFF", 0xFF}, {"+$FF", 0xFF}, {"$FF0000", 0x00FF0000}, {"012", 12},
        {"-1", -1}, {"$FFFFFFFF", -1}, {"-$FF", -255}, {"2147483647", 2147483647},
        {"-2147483648", static_cast<std::int32_t>(0x80000000)}, {"$80000000", static_cast<std::int32_t>(0x80000000)},
        {"0", 0}, {"$0", 0}, {"$000000000FF", 0xFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ColourText, RefusesAnythingElseWithTheConversionMessage)
{
    // Near misses of the accepted forms: a leading space is allowed before a number but not before
    // an identifier, a trailing one before neither's end, a sign must precede the prefix, and
    // 2147483648 is one past the largest decimal.
    const char* cases[] = {
        "clRed ", " clRed", "Pink", "", " ", "255 ", "2147483648", "-2147483649", "$", "0x", "x", "+", "-",
        "+-1", "$FFFFFFFFF", "$1G", "12a", "1.5", "1e3", "\t255", "cl Red", "０", "$-1",
    };
    for (const char* text : cases) {
        try {
            colourFromText(text);
            ADD_FAILURE() << '"' << text << "\" converted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(ColourText, IdentifierTableHasFiftyTwoNamesThatRoundTrip)
{
    // Every value with a name gives that name back, and the name converts to it.
    int named = 0;
    const std::int32_t probes[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                   0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
                                   0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x1FFFFFFF, 0x20000000};
    for (auto v : probes) {
        const std::string name = board::colourIdentifier(v);
        ASSERT_FALSE(name.empty()) << std::hex << v;
        EXPECT_EQ(colourFromText(name), v);
        ++named;
    }
    // Roles 0 to 30 sit in the low byte under 0xFF; 25 has no name, which leaves 30 names to add
    // to the 22 probes for 52.
    for (int role = 0; role <= 30; ++role) {
        const auto v = static_cast<std::int32_t>(0xFF000000u + static_cast<unsigned>(role));
        const std::string name = board::colourIdentifier(v);
        EXPECT_EQ(name.empty(), role == 25) << role;
        if (!name.empty()) {
            EXPECT_EQ(colourFromText(name), v);
            ++named;
        }
    }
    EXPECT_EQ(named, 52);
}

} // namespace
