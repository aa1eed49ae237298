/*
 * Checks how a box's text is split into lines for a given pixel width. Each table row goes through
 * boxLines with fixed metrics, so widths can be counted by hand. The text's own breaks come first,
 * then each piece is wrapped at spaces.
 */
#include "BoxText.h"

#include "FixedMetrics.h"
#include "Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct WrapCase {
    const char* name;
    const char* text;
    int maxWidth; // every character is 10 pixels wide
    Lines lines;
};

class BoxTextWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(BoxTextWrap, BreaksOnlyLinesWiderThanTheLimit)
{
    const testsupport::FixedMetrics metrics;
    const board::FontSpec font{"MS Sans Serif", 20, false};
    EXPECT_EQ(board::boxLines(GetParam().text, GetParam().maxWidth, metrics, font), GetParam().lines);
}

// A line exactly at the limit stays whole: "Width: 1384" is 11 characters, 110 pixels. "abcde f"
// needs 70 against 60 and breaks. Names become test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxTextWrap,
    testing::Values(
        WrapCase{"FitsWhole", "Width: 1384", 110, {"Width: 1384"}},
        WrapCase{"OwnBreaksKept", "Width: 1384\nHeight: 1012", 500, {"Width: 1384", "Height: 1012"}},
        WrapCase{"WindowsBreaks", "one\r\ntwo\rthree", 500, {"one", "two", "three"}},
        WrapCase{"EmptyLinesKept", "a\n\nb\n", 500, {"a", "", "b", ""}},
        WrapCase{"BrokenAtSpaces", "aa bb cc dd", 50, {"aa bb", "cc dd"}},
        WrapCase{"SpacesAtBreakGo", "aaaa    bbbb  ", 50, {"aaaa", "bbbb"}},
        WrapCase{"LongWordKeptWhole", "a verylongword b", 50, {"a", "verylongword", "b"}},
        WrapCase{"LeadingSpacesKept", "  ab cd ef", 50, {"  ab", "cd ef"}},
        WrapCase{"EachLineOnItsOwn", "aa bb cc\nx", 50, {"aa bb", "cc", "x"}},
        WrapCase{"OneCharacterOver", "abcde f", 60, {"abcde", "f"}}),
    [](const testing::TestParamInfo<WrapCase>& c) { return std::string(c.param.name); });

} // namespace
