// Tabs in a cell's text widen to the next multiple of eight characters,
// counted as characters, not as the bytes of their UTF-8.

#include "CellText.h"

#include <gtest/gtest.h>

TEST(CellText, TabsWidenToTheNextMultipleOfEightCharacters)
{
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"", ""},
        {"no tab", "no tab"},
        {"\t", "        "},
        {"a\tb", "a       b"},
        {"1234567\t8", "1234567 8"},
        {"12345678\t9", "12345678        9"},
        {"\t\t", "                "},
        // Two-byte and three-byte characters count once each.
        {"\xC3\xA4\xC3\xB6\tx", "\xC3\xA4\xC3\xB6      x"},
        {"\xE2\x82\xAC\t\xE2\x82\xAC", "\xE2\x82\xAC       \xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board::expandTabs(c.text), c.expanded) << '"' << c.text << '"';
}
