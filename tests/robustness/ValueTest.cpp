// Values written by our writer come back unchanged from the reader, for every
// field type, and a blank field never reads as zero or false.

#include "TableSupport.h"

#include "ByteOrder.h"

#include <cmath>
#include <limits>

namespace robustness {
namespace {

using paradox::Blank;
using paradox::ByteString;
using paradox::Date;
using paradox::Decimal;
using paradox::ErrorKind;
using paradox::FieldType;
using paradox::TimeOfDay;
using paradox::Timestamp;
using paradox::Value;

ByteString pattern(std::size_t n, std::uint8_t seed)
{
    ByteString b;
    for (std::size_t i = 0; i < n; ++i)
        b.bytes.push_back(static_cast<std::uint8_t>(seed + i * 7));
    return b;
}

TableSpec everyTypeSpec()
{
    TableSpec spec;
    spec.tableName = "JOBS.DB";
    spec.columns = {
        {"Alpha", FieldType::Alpha, 12},  {"Date", FieldType::Date, 0},
        {"Short", FieldType::Short, 0},   {"Long", FieldType::Long, 0},
        {"Auto", FieldType::AutoInc, 0},  {"Number", FieldType::Number, 0},
        {"Money", FieldType::Money, 0},   {"Flag", FieldType::Logical, 0},
        {"Time", FieldType::Time, 0},     {"Stamp", FieldType::Timestamp, 0},
        {"Bcd", FieldType::Bcd, 2},       {"Bytes", FieldType::Bytes, 6},
        {"Memo", FieldType::Memo, 15},    {"Blob", FieldType::Blob, 10},
        {"Picture", FieldType::Graphic, 10}, {"Ole", FieldType::Ole, 10},
        {"Rich", FieldType::FmtMemo, 10},
    };
    return spec;
}

TEST(Values, EveryFieldTypeRoundTrips)
{
    const double big = 1.0e300;
    const std::vector<Row> rows = {
        {text("Order 1"), Date{738900}, integer(1), integer(100000), integer(1), 8.5, 1234.56, true,
         TimeOfDay{37800000}, Timestamp{63716202001000.0}, Decimal{"1.23"}, ByteString{{1, 2, 3, 4, 5, 6}},
         text("in leader"), pattern(300, 1), pattern(100, 2), pattern(40, 3), pattern(50, 4)},
        {text("x"), Date{1}, integer(-1), integer(-5), integer(2), -200.0, -1234.56, false,
         TimeOfDay{0}, Timestamp{-1.5}, Decimal{"-1.23"}, ByteString{{0xFF, 0, 0x80, 0, 0x7F, 1}},
         text("a memo that is longer than its leader"), pattern(1, 9), pattern(3000, 5), pattern(1, 6),
         pattern(2500, 7)},
        // Extremes; "Alpha" fills its whole width and so has no terminator.
        {text("123456789012"), Date{3652059}, integer(32767), integer(2147483647), integer(2147483647), big,
         -0.0, true, TimeOfDay{86399999}, Timestamp{3.15537897599999e14},
         Decimal{"123456789012345678901234567890.12"}, ByteString{{0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
         text("m"), pattern(4096, 8), pattern(1, 9), pattern(8, 10), pattern(16, 11)},
        {text("y"), Date{36160}, integer(-32767), integer(-2147483647), integer(3),
         std::numeric_limits<double>::denorm_min(), -0.01, false, TimeOfDay{1}, Timestamp{0.0},
         Decimal{"-999999999999999999999999999999.99"}, ByteString{{0, 0, 0, 0, 0, 1}},
         text(""), Blank{}, Blank{}, Blank{}, Blank{}},
    };
    LiveFolder live;
    live.put(paradox::writer::buildTable(everyTypeSpec(), rows));
    const auto table = live.open();

    ASSERT_EQ(table->recordCount(), rows.size());
    auto expected = rows;
    expected[3][12] = Blank{}; // an empty memo is a blank one
    EXPECT_EQ(allRows(*table), expected);
    // -0.0 == 0.0, so the sign of a negative zero is checked on its own.
    const Value negativeZero = table->value(2, 6);
    ASSERT_TRUE(std::holds_alternative<double>(negativeZero));
    EXPECT_TRUE(std::signbit(std::get<double>(negativeZero)));
    EXPECT_EQ(table->header().lastAutoInc, 2147483647u);
}

TEST(Values, BlankIsDistinctFromZeroAndFalse)
{
    // Row 1 holds each type's zero (or false, or midnight); row 2 is blank.
    const Row zeros = {Date{0}, integer(0), integer(0), integer(0), 0.0, 0.0, false,
                       TimeOfDay{0}, Timestamp{0.0}, Decimal{"0"}, text("0")};
    TableSpec spec;
    spec.tableName = "JOBS.DB";
    spec.columns = {{"Date", FieldType::Date, 0},    {"Short", FieldType::Short, 0},
                    {"Long", FieldType::Long, 0},    {"Auto", FieldType::AutoInc, 0},
                    {"Number", FieldType::Number, 0}, {"Money", FieldType::Money, 0},
                    {"Flag", FieldType::Logical, 0}, {"Time", FieldType::Time, 0},
                    {"Stamp", FieldType::Timestamp, 0}, {"Bcd", FieldType::Bcd, 2},
                    {"Alpha", FieldType::Alpha, 4}};
    const Row blanks(spec.columns.size(), Blank{});
    LiveFolder live;
    live.put(paradox::writer::buildTable(spec, {zeros, blanks}));
    const auto table = live.open();
    ASSERT_EQ(table->recordCount(), 2u);
    for (std::size_t f = 0; f < spec.columns.size(); ++f) {
        SCOPED_TRACE(spec.columns[f].name);
        EXPECT_EQ(table->value(0, f), zeros[f]);
        EXPECT_FALSE(table->isBlank(0, f));
        EXPECT_EQ(table->value(1, f), Value{Blank{}});
        EXPECT_TRUE(table->isBlank(1, f));
    }
}

TEST(Values, EmptyTextAndBlobsAreBlank)
{
    TableSpec spec;
    spec.tableName = "JOBS.DB";
    spec.columns = {{"Alpha", FieldType::Alpha, 4}, {"Memo", FieldType::Memo, 11},
                    {"Blob", FieldType::Blob, 10}, {"Picture", FieldType::Graphic, 10}};
    LiveFolder live;
    live.put(paradox::writer::buildTable(spec, {{text(""), text(""), ByteString{}, Blank{}}}));
    const auto table = live.open();
    for (std::size_t f = 0; f < spec.columns.size(); ++f) {
        SCOPED_TRACE(spec.columns[f].name);
        EXPECT_EQ(table->value(0, f), Value{Blank{}});
        EXPECT_TRUE(table->isBlank(0, f));
    }
}

// Where a memo lives depends on its length: in the record's leader, in a
// shared 4 KiB block of the .MB, or in blocks of its own past 2 KiB.
TEST(Values, MemoInLeaderSharedBlockAndOwnBlock)
{
    TableSpec spec;
    spec.tableName = "JOBS.DB";
    spec.columns = {{"Id", FieldType::Long, 0}, {"Notes", FieldType::Memo, 20}};
    std::string own;
    for (int i = 0; own.size() < 6000; ++i)
        own += "line " + std::to_string(i) + " of a long job description\r\n";
    const std::vector<std::string> memos = {
        "eleven byte",                                   // one byte over the leader
        "0123456789",                                    // exactly the leader
        std::string(300, 'a') + "é",                     // shared, non-ASCII
        std::string(2048, 'b'),                          // largest shared value
        own,                                             // own block, two 4 KiB units
        std::string(2049, 'c'),                          // smallest own-block value
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < memos.size(); ++i)
        rows.push_back({integer(static_cast<std::int32_t>(i + 1)), memos[i]});
    LiveFolder live;
    live.put(paradox::writer::buildTable(spec, rows));
    const auto table = live.open();
    ASSERT_EQ(table->recordCount(), memos.size());

    enum Place { Leader, Shared, Own };
    const Place places[] = {Shared, Leader, Shared, Shared, Own, Own};
    const auto& mb = live.mb();
    for (std::size_t r = 0; r < memos.size(); ++r) {
        SCOPED_TRACE("memo " + std::to_string(r + 1));
        EXPECT_EQ(table->value(r, 1), Value{memos[r]});
        // The pointer in the record shows the value went where it should.
        const auto field = table->fieldBytes(r, 1);
        const std::uint32_t raw = u32At(field, 10);
        const std::uint32_t offset = raw & 0xFFFFFF00u;
        switch (places[r]) {
        case Leader:
            EXPECT_EQ(raw, 0u);
            break;
        case Shared:
            ASSERT_LT(offset, mb.size());
            EXPECT_EQ(mb[offset], 3);
            EXPECT_LE(raw & 0xFFu, 0x3Fu);
            break;
        case Own:
            ASSERT_LT(offset, mb.size());
            EXPECT_EQ(mb[offset], 2);
            EXPECT_EQ(raw & 0xFFu, 0xFFu);
            break;
        }
    }
}

// A graphic is kept in the .MB behind an 8-byte prefix the reader removes,
// also when the field's leader would have room for the picture.
TEST(Values, GraphicAndOleLoseTheirPrefix)
{
    struct Case {
        FieldType type;
        std::uint8_t size;
        std::size_t length;
    };
    const Case cases[] = {
        {FieldType::Graphic, 10, 100}, {FieldType::Graphic, 10, 3000}, {FieldType::Graphic, 30, 5},
        {FieldType::Graphic, 30, 15},  {FieldType::Ole, 10, 64},       {FieldType::Ole, 40, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", " + std::to_string(c.length) + " bytes");
        TableSpec spec;
        spec.tableName = "JOBS.DB";
        spec.columns = {{"Picture", c.type, c.size}};
        ByteString picture = pattern(c.length, 0x42);
        picture.bytes[0] = 'B';
        LiveFolder live;
        live.put(paradox::writer::buildTable(spec, {{picture}}));
        const auto table = live.open();
        EXPECT_EQ(table->value(0, 0), Value{picture});
    }
}

struct CodePageCase {
    std::uint16_t codePage;
    const char* text;               // UTF-8
    std::vector<std::uint8_t> bytes; // the same text in the code page
};

class CodePages : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePages, AlphaAndMemoRoundTripThroughTheTablesCodePage)
{
    const CodePageCase& c = GetParam();
    TableSpec spec;
    spec.tableName = "JOBS.DB";
    spec.codePage = c.codePage;
    spec.columns = {{"Name", FieldType::Alpha, 40}, {"Notes", FieldType::Memo, 11}};
    const std::string text(c.text);
    LiveFolder live;
    live.put(paradox::writer::buildTable(spec, {{text, text}}));
    const auto table = live.open();
    EXPECT_EQ(table->codePage().number(), c.codePage);
    // Stored as the code page's bytes, not as UTF-8.
    const auto stored = table->fieldBytes(0, 0).first(c.bytes.size());
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.end()), c.bytes);
    EXPECT_EQ(table->value(0, 0), Value{text});
    EXPECT_EQ(table->value(0, 1), Value{text});
}

// The bytes are what Python's codecs give for the same text.
INSTANTIATE_TEST_SUITE_P(
    Robustness, CodePages,
    testing::Values(
        CodePageCase{1252, "Müller Straße café €",
                     {0x4d, 0xfc, 0x6c, 0x6c, 0x65, 0x72, 0x20, 0x53, 0x74, 0x72, 0x61, 0xdf, 0x65, 0x20, 0x63,
                      0x61, 0x66, 0xe9, 0x20, 0x80}},
        CodePageCase{850, "Größe Ærø façade",
                     {0x47, 0x72, 0x94, 0xe1, 0x65, 0x20, 0x92, 0x72, 0x9b, 0x20, 0x66, 0x61, 0x87, 0x61, 0x64, 0x65}},
        CodePageCase{437, "Señor Größe ½ çà",
                     {0x53, 0x65, 0xa4, 0x6f, 0x72, 0x20, 0x47, 0x72, 0x94, 0xe1, 0x65, 0x20, 0xab, 0x20, 0x87, 0x85}},
        CodePageCase{852, "Łódź Příliš żółć",
                     {0x9d, 0xa2, 0x64, 0xab, 0x20, 0x50, 0xfd, 0xa1, 0x6c, 0x69, 0xe7, 0x20, 0xbe, 0xa2, 0x88, 0x86}},
        CodePageCase{1250, "Žluťoučký kůň Łódź",
                     {0x8e, 0x6c, 0x75, 0x9d, 0x6f, 0x75, 0xe8, 0x6b, 0xfd, 0x20, 0x6b, 0xf9, 0xf2, 0x20, 0xa3, 0xf3,
                      0x64, 0x9f}}),
    [](const testing::TestParamInfo<CodePageCase>& p) { return "cp" + std::to_string(p.param.codePage); });

TEST(Values, UnknownCodePageReadsAsciiAndNamesTheNumberOtherwise)
{
    TableSpec spec;
    spec.tableName = "JOBS.DB";
    spec.codePage = 932;
    spec.columns = {{"Name", FieldType::Alpha, 10}, {"Qty", FieldType::Short, 0}};
    LiveFolder live;
    live.put(paradox::writer::buildTable(spec, {{text("ABC"), integer(4)}, {text("DEF"), integer(5)}}));
    // Our writer refuses what it cannot encode; a foreign writer did not, so
    // the byte is put there by hand.
    const std::size_t second = blockStart(live.db(), 1) + 6 + recordSize(live.db());
    live.db()[second + 1] = 0x82;

    const auto table = live.open();
    EXPECT_EQ(table->value(0, 0), text("ABC"));
    EXPECT_EQ(table->value(1, 1), integer(5));
    const auto error = errorFrom([&] { table->value(1, 0); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::UnknownCodePage);
    EXPECT_NE(std::string(error->what()).find("932"), std::string::npos) << error->what();
    EXPECT_EQ(error->file(), kTable);
}

// A value the format cannot hold must be refused, never stored as
// something else (-32768 in a short field would read back as blank).
TEST(Values, WriterRefusesWhatCannotRoundTrip)
{
    struct Case {
        const char* what;
        // The column as plain parts: a std::string member in an array of
        // aggregates sets off a false "may be used uninitialized" in GCC 12
        // at -O3.
        const char* name;
        FieldType type;
        std::uint8_t size;
        std::uint16_t codePage;
        Value value;
    };
    const Case cases[] = {
        {"short above range", "S", FieldType::Short, 0, 1252, integer(32768)},
        {"short below range", "S", FieldType::Short, 0, 1252, integer(-32768)},
        {"long of all zero bits", "I", FieldType::Long, 0, 1252, integer(std::numeric_limits<std::int32_t>::min())},
        {"autoinc of all zero bits", "A", FieldType::AutoInc, 0, 1252,
         integer(std::numeric_limits<std::int32_t>::min())},
        {"text too long", "A", FieldType::Alpha, 3, 1252, text("abcd")},
        {"date of all zero bits", "D", FieldType::Date, 0, 1252, Date{std::numeric_limits<std::int32_t>::min()}},
        {"time of all zero bits", "T", FieldType::Time, 0, 1252,
         TimeOfDay{std::numeric_limits<std::int32_t>::min()}},
        {"letter the code page lacks", "A", FieldType::Alpha, 8, 437, text("€")},
        {"letter of an unknown code page", "A", FieldType::Alpha, 8, 932, text("é")},
        {"too many decimal places", "B", FieldType::Bcd, 2, 1252, Decimal{"1.234"}},
        {"more than 32 digits", "B", FieldType::Bcd, 2, 1252, Decimal{"99999999999999999999999999999999.99"}},
        {"bytes too long", "Y", FieldType::Bytes, 2, 1252, ByteString{{1, 2, 3}}},
        {"wrong kind of value", "D", FieldType::Date, 0, 1252, integer(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableSpec spec;
        spec.tableName = "JOBS.DB";
        spec.codePage = c.codePage;
        spec.columns = {ColumnSpec{c.name, c.type, c.size}};
        EXPECT_THROW(paradox::writer::buildTable(spec, {{c.value}}), std::invalid_argument);
    }
}

} // namespace
} // namespace robustness
