/*
 * Checks that two routes to a field's text agree: appendFieldText, working from the raw record,
 * and valueText, working from the decoded value. A table with a column of each listed type is
 * written to memory, opened again, and compared field by field. The test holds no expected texts
 * of its own, so it proves agreement and not the wording.
 */
#include "FieldText.h"
#include "ParadoxTable.h"
#include "TableWriter.h"
#include "ValueText.h"

#include "MemoryOpener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace paradox;
using namespace paradox::writer;

namespace {

// Every stored type, with the values whose text takes a path of its own:
// blanks, signs, the ends of the ranges, times past a day or before it,
// dates before year 1 and after 9999, text beyond ASCII, memos in the
// record's leader and in the memo file.
TEST(FieldText, EveryTypeGivesTheTextItsValueGives)
{
    TableSpec spec;
    // For Bcd the number after the type is the count of decimal places, not a width. The Memo's 11
    // bytes are a 10-byte pointer and one byte of text, so "z" fits in the record while "a memo"
    // needs the memo file.
    spec.tableName = "Kinds.DB";
    spec.columns = {{"A", FieldType::Alpha, 20},   {"S", FieldType::Short, 2},    {"L", FieldType::Long, 4},
                    {"I", FieldType::AutoInc, 4},  {"N", FieldType::Number, 8},   {"M", FieldType::Money, 8},
                    {"D", FieldType::Date, 4},     {"T", FieldType::Time, 4},     {"TS", FieldType::Timestamp, 8},
                    {"B", FieldType::Logical, 1},  {"C", FieldType::Bcd, 2},      {"Y", FieldType::Bytes, 3},
                    {"Memo", FieldType::Memo, 11}};
    const double inf = std::numeric_limits<double>::infinity();
    // Some of the edge values: 86399999 is the last millisecond of a day, 90061001 is
    // 25:01:01.001, and 3652060 is the first day of year 10000. The integers stop at -32767 and
    // -2147483647 because one lower would be stored as all zeros, a blank.
    const std::vector<Row> rows = {
        {std::string("Dunn"), std::int32_t{-32767}, std::int32_t{2147483647}, std::int32_t{1}, 0.1, 134.85000000000002,
         Date{738900}, TimeOfDay{0}, Timestamp{63716202001007.0}, true, Decimal{"-1.23"}, ByteString{{0xAB, 0, 1}},
         std::string("a memo")},
        {std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), std::int32_t{0}, std::int32_t{-2147483647},
         std::int32_t{7}, -2.5, 1e20, Date{1}, TimeOfDay{86399999}, Timestamp{-1.0}, false, Decimal{"0"},
         Blank{}, std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC, a memo in the memo file")},
        {Blank{}, Blank{}, Blank{}, std::int32_t{9}, inf, -inf, Date{0}, TimeOfDay{-5025}, Timestamp{9.5e17},
         Blank{}, Blank{}, Blank{}, Blank{}},
        {std::string("x"), std::int32_t{5}, std::int32_t{-1}, std::int32_t{10}, std::nan(""), 100.0, Date{-366},
         TimeOfDay{2147483647}, Timestamp{-86400000.0 * 400}, true, Blank{}, Blank{}, std::string("z")},
        {std::string("y"), Blank{}, Blank{}, std::int32_t{11}, Blank{}, Blank{}, Date{3652060},
         TimeOfDay{90061001}, Blank{}, Blank{}, Blank{}, Blank{}, Blank{}},
    };
    testsupport::MemoryOpener folder;
    for (const auto& [ext, bytes] : buildTable(spec, rows))
        folder.files["/data/Kinds" + ext] = bytes;
    ReadOptions options;
    options.opener = &folder;
    const auto table = ParadoxTable::open("/data/Kinds.DB", options);
    ASSERT_EQ(table->recordCount(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t f = 0; f < spec.columns.size(); ++f) {
            // The prefix shows that the text is appended and what was already in the string is
            // kept.
            std::string text = "before|";
            appendFieldText(text, *table, table->record(r), f);
            EXPECT_EQ(text, "before|" + valueText(table->value(r, f))) << "row " << r << ", " << spec.columns[f].name;
        }
}

} // namespace
