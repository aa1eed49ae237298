// Column fitting on its own: the client width shared among the columns in
// whole digits, the last column taking the rest; and the column list's
// entries read and written back.

#include "ColumnFitter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

const std::vector<int> kDesignedChars = {12, 24, 10, 8, 5, 23, 4, 4};

std::vector<int> designedWeights(int digit)
{
    std::vector<int> weights;
    for (int c : kDesignedChars)
        weights.push_back(c * digit + 4);
    return weights;
}

struct FitCase {
    const char* name;
    int digit;
    int clientWidth;
    std::vector<int> widths; // empty: only the invariants are checked
    std::vector<int> chars;
};

const FitCase kFitCases[] = {
    // The board's grid at its designed size with a 14-pixel digit: Name and
    // Section grow by whole digits, Incy takes the rest.
    {"design, digit 14", 14, 1396, {172, 368, 144, 116, 74, 368, 60, 85}, {12, 26, 10, 8, 5, 26, 4, 5}},
    {"design, digit 15", 15, 1396, {184, 364, 154, 124, 79, 349, 64, 69}, {12, 24, 10, 8, 5, 23, 4, 4}},
    // Narrow: G. No's share (29 px) would snap to one digit; the floor of two
    // digits (32 px) applies.
    {"narrow 450, digit 14", 14, 450, {46, 116, 46, 32, 32, 116, 32, 21}, {3, 8, 3, 2, 2, 8, 2, 1}},
    {"narrow 500, digit 15", 15, 500, {}, {}},
    {"maximised 1920, digit 15", 15, 1938, {}, {}},
    {"maximised 1920, digit 14", 14, 1938, {}, {}},
    {"maximised 3840, digit 15", 15, 3836, {}, {}},
    {"odd width, digit 8", 8, 1237, {}, {}},
};

} // namespace

TEST(ColumnFit, FitsTheDesignedColumns)
{
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        const board::FittedColumns fitted = board::fitColumns(designedWeights(c.digit), c.clientWidth, c.digit);
        ASSERT_EQ(fitted.widths.size(), 8u);
        ASSERT_EQ(fitted.chars.size(), 8u);
        if (!c.widths.empty()) {
            EXPECT_EQ(fitted.widths, c.widths);
            EXPECT_EQ(fitted.chars, c.chars);
        }
        // The columns and the line after each cover the client width but its
        // last pixel.
        EXPECT_EQ(std::accumulate(fitted.widths.begin(), fitted.widths.end(), 0) + 8, c.clientWidth - 1);
        for (std::size_t i = 0; i < fitted.widths.size(); ++i) {
            const int w = fitted.widths[i];
            EXPECT_EQ(fitted.chars[i], (w - 4) / c.digit) << "column " << i;
            if (i + 1 < fitted.widths.size()) {
                // Whole digits plus the cell's margins, never under two digits.
                EXPECT_EQ((w - 4) % c.digit, 0) << "column " << i;
                EXPECT_GE(w, 2 * c.digit + 4) << "column " << i;
            }
        }
        // Weighing the widths found gives them back: a second layout at the
        // same size moves nothing.
        const board::FittedColumns again = board::fitColumns(fitted.widths, c.clientWidth, c.digit);
        EXPECT_EQ(again.widths, fitted.widths);
        EXPECT_EQ(again.chars, fitted.chars);
    }
}

TEST(ColumnFit, AnEmptyListGivesNoColumns)
{
    const board::FittedColumns fitted = board::fitColumns({}, 1396, 14);
    EXPECT_TRUE(fitted.widths.empty());
    EXPECT_TRUE(fitted.chars.empty());
}

TEST(ColumnFit, EntriesAreReadAndWrittenBack)
{
    struct Case {
        std::string entry;
        std::string field;
        int chars;
        std::string title;
        bool readOnly;
        std::string written;
    };
    const Case cases[] = {
        {"DueDate\t12\tDue\tF", "DueDate", 12, "Due", false, "DueDate\t12\tDue\tF"},
        {"Name\t24\tName\tT", "Name", 24, "Name", true, "Name\t24\tName\tT"},
        // A width that is not a whole number counts as none.
        {"Name\tx4\tName\tF", "Name", 0, "Name", false, "Name\t0\tName\tF"},
        {"Name\t-3\tName\tF", "Name", 0, "Name", false, "Name\t0\tName\tF"},
        {"Name\t 7 \tName\tF", "Name", 7, "Name", false, "Name\t7\tName\tF"},
        // Missing parts are empty; only "T" means read-only.
        {"Incy", "Incy", 0, "", false, "Incy\t0\t\tF"},
        {"Incy\t4\tIncy\tt", "Incy", 4, "Incy", false, "Incy\t4\tIncy\tF"},
        // A title keeps its own characters, multibyte ones too.
        {"Sect\t5\tSektion \xC3\xA4\tF", "Sect", 5, "Sektion \xC3\xA4", false, "Sect\t5\tSektion \xC3\xA4\tF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto parsed = board::parseSelected({c.entry});
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed[0].field, c.field);
        EXPECT_EQ(parsed[0].chars, c.chars);
        EXPECT_EQ(parsed[0].title, c.title);
        EXPECT_EQ(parsed[0].readOnly, c.readOnly);
        EXPECT_EQ(board::formatSelected(parsed[0]), c.written);
    }
}
