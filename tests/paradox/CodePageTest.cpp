/*
 * Checks how CodePage turns table bytes into UTF-8 and back. A page is picked by number or through
 * forTable, and the tests compare whole strings, so ASCII bytes beside the converted ones are
 * checked too. What a page cannot convert must end in a ParadoxError when reading and in an empty
 * result when writing, never in a substitute character.
 */
#include "CodePage.h"
#include "ParadoxError.h"

#include <gtest/gtest.h>

#include <vector>

using namespace paradox;

namespace {

// The table name given here has to turn up in the error text that the unknown-page test searches.
std::string convert(const CodePage& cp, std::vector<std::uint8_t> bytes)
{
    return cp.toUtf8(bytes, "T.DB");
}

} // namespace

TEST(CodePage, ConvertsTheUpperHalfOfEachSupportedPage)
{
    const struct {
        std::uint16_t page;
        std::uint8_t byte;
        const char* utf8;
    } cases[] = {
        {437, 0x82, "é"}, {437, 0x9C, "£"}, {850, 0x82, "é"}, {850, 0xD5, "ı"},
        {852, 0x8A, "Ő"}, {1250, 0x8A, "Š"}, {1250, 0xB3, "ł"}, {1252, 0x80, "€"},
        {1252, 0xE9, "é"}, {1252, 0xA3, "£"}, {1251, 0xC0, "А"}, {866, 0x80, "А"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(CodePage::byNumber(c.page), {'a', c.byte}), std::string("a") + c.utf8)
            << c.page << " byte " << int(c.byte);
}

TEST(CodePage, LevelThreeTablesReadAs437AndRoman8IsToldBySortOrder)
{
    EXPECT_EQ(CodePage::forTable(0, false, "").number(), 437);
    const CodePage roman8 = CodePage::forTable(0, true, "BLROM800");
    EXPECT_EQ(convert(roman8, {0xEB, 0xF8, 0xBE, 0xF4}), "Š½ƒ¶");
    EXPECT_EQ(roman8.label(), "Roman-8");
}

TEST(CodePage, UnknownPageReadsAsciiButRefusesToGuessTheRest)
{
    const CodePage cp = CodePage::byNumber(936);
    EXPECT_FALSE(cp.isKnown());
    EXPECT_EQ(convert(cp, {'M', 'a', 'r', 'i'}), "Mari");
    try {
        convert(cp, {'x', 0xC4, 0xE3});
        FAIL() << "no error";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::UnknownCodePage);
        EXPECT_NE(std::string(e.what()).find("936"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("T.DB"), std::string::npos) << e.what();
    }
}

TEST(CodePage, WritingConvertsBackOrSaysItCannot)
{
    const CodePage cp = CodePage::byNumber(1252);
    // The expected literal is split because a hex escape takes in every hex digit after it: \xE9
    // directly followed by "bec" would swallow all three letters.
    EXPECT_EQ(cp.fromUtf8("Québec €5"), std::string("Qu\xE9" "bec \x80" "5"));
    EXPECT_FALSE(cp.fromUtf8("Łódź"));         // Ł is not in 1252
    EXPECT_FALSE(cp.fromUtf8("\xC3"));          // cut-off UTF-8
    EXPECT_EQ(CodePage::byNumber(1250).fromUtf8("Łódź"), std::string("\xA3\xF3" "d\x9F"));
}
