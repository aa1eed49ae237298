/*
 * Checks look-ups by option name on the module's options table: what counts as a match, which of
 * several equal names is found, and when rewritten files are noticed. The fixture puts the order
 * table in the folder first, then each test's call to open adds its own options table and builds
 * the module on both. A successful locate moves the current row, and the field accessors read from
 * that row. A value check therefore depends on the last look-up that succeeded, and the order of
 * look-ups matters.
 */
#include "DataSupport.h"

#include "DemoDatabase.h"
#include "JobsDM.h"

#include <gtest/gtest.h>

namespace datatest {
namespace {

using paradox::FieldType;
using paradox::writer::buildTable;

// Its 37 characters fit the 60 that wideOptionsSpec declares. It lives as long as the program, so
// the pointer from c_str in the cases stays valid.
const std::string kMotto = "Carved with care in Tarrow since 1921"; // longer than the declared 20

// No value gives a Blank, which is not the same as an empty string: the field then reads as null.
Row option(const char* name, std::optional<std::string> value)
{
    return {std::string(name), value ? paradox::Value(*value) : paradox::Value(paradox::Blank{})};
}

// Options.DB keyed on OptionName, its values up to 60 characters wide.
TableSpec wideOptionsSpec()
{
    TableSpec spec = demo::optionsTableSpec();
    // Column 1 holds the value, matching the order in which option builds a row.
    spec.columns[1].size = 60;
    return spec;
}

class OptionLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.put("OrderHead", buildTable(demo::orderTableSpec(), demo::demoJobs(kToday)));
    }
    // Writes the options files before the module is built, since the module opens what the folder
    // holds at that moment. The module is the caller's and ends with the test body, before the
    // fixture's folder does.
    std::unique_ptr<jobdata::TJobsDM> open(const TableSpec& spec, const std::vector<Row>& rows)
    {
        m_folder.put("Options", buildTable(spec, rows));
        return std::make_unique<jobdata::TJobsDM>(m_folder.settings());
    }

    JobFolder m_folder;
};

// One look-up and the state it leaves. After a miss, value is that of the row found earlier.
struct Lookup {
    const char* key;
    bool found;
    const char* value; // OptionValue then current
};

TEST_F(OptionLookup, ANameIsFoundOnlyWhenItMatchesExactly)
{
    std::vector<Row> rows = demo::demoOptions();
    rows.push_back(option("Blank", std::nullopt));
    rows.push_back(option("Motto", kMotto));
    auto dm = open(wideOptionsSpec(), rows);
    engine::Table& options = dm->OptionsTable;

    // Run in this order on one module. 'Band 5' moves to clRed, and the five misses after it must
    // all still show clRed; 'Nowhere' likewise stays on the row of 'Company'.
    const Lookup cases[] = {
        {"Band 1", true, "$000080FF"},
        {"Band 5", true, "clRed"},
        {"band 1", false, "clRed"},   // letter case counts
        {"BAND 2", false, "clRed"},
        {"Band ", false, "clRed"},    // no prefix matching
        {"Band", false, "clRed"},
        {"Band 1 ", false, "clRed"},  // nor a longer key
        {"Company", true, "Tarrow Memorials"},
        {"Nowhere", false, "Tarrow Memorials"}, // a failed look-up moves nothing
        {"Motto", true, kMotto.c_str()},        // read whole, past the declared size
        {"Blank", true, ""},
        {"VAT Rate", true, "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(options.locate("OptionName", c.key), c.found);
        EXPECT_EQ(dm->OptionsTableOptionValue().asString(), c.value);
    }
    // The loop ended on 'VAT Rate', so the row is looked up again. An empty asString alone cannot
    // tell a null from an empty text; isNull can.
    ASSERT_TRUE(options.locate("OptionName", "Blank"));
    EXPECT_TRUE(dm->OptionsTableOptionValue().isNull());
    EXPECT_EQ(dm->OptionsTableOptionName().asString(), "Blank");
}

// A table layout and the row that must win in it when three rows share the name looked up.
struct Duplicates {
    const char* what;
    bool keyedOnId;
    std::vector<paradox::writer::IndexSpec> indexes;
    const char* value; // of the first "Band 1"
};

TEST_F(OptionLookup, AmongRowsOfOneNameTheFirstInTheLookUpOrderIsFound)
{
    // Band 1 three times; by value the order would be aaa, mmm, zzz.
    const std::vector<std::pair<const char*, const char*>> stored = {
        {"Band 2", "clOlive"}, {"Band 1", "mmm"}, {"Company", "Tarrow"}, {"Band 1", "aaa"}, {"Band 1", "zzz"}};
    using IS = paradox::writer::IndexSpec;
    // In table order, and by Id, 'mmm' is the first 'Band 1'. Only an index that goes on to
    // OptionValue puts 'aaa' ahead of it.
    const Duplicates cases[] = {
        {"an unkeyed table: table order", false, {}, "mmm"},
        {"keyed on another field: its order", true, {}, "mmm"},
        {"an index on OptionName and OptionValue", true, {IS{{"OptionName", "OptionValue"}, "ByName", false, false}},
         "aaa"},
        {"an index on OptionName alone: equal names in key order", true, {IS{{"OptionName"}, "", false, false}}, "mmm"},
        {"a case-insensitive index is not used for an exact look-up", true,
         {IS{{"OptionName", "OptionValue"}, "ByNameCI", true, false}}, "mmm"},
        {"an index that does not begin with OptionName", true, {IS{{"OptionValue"}, "", false, false}}, "mmm"},
        {"an unkeyed table with an index on OptionName and OptionValue", false,
         {IS{{"OptionName", "OptionValue"}, "ByName", false, false}}, "aaa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableSpec spec;
        spec.tableName = "Options.DB";
        std::vector<Row> rows;
        // Ids run from 1 in stored order, so the three 'Band 1' rows get 2, 4 and 5, and key order
        // equals stored order.
        if (c.keyedOnId) {
            spec.columns = {{"Id", FieldType::Long, 4}, {"OptionName", FieldType::Alpha, 20},
                            {"OptionValue", FieldType::Alpha, 20}};
            spec.keyFields = 1;
            std::int32_t id = 0;
            for (const auto& [name, value] : stored)
                rows.push_back({++id, std::string(name), std::string(value)});
        } else {
            spec.columns = {{"OptionName", FieldType::Alpha, 20}, {"OptionValue", FieldType::Alpha, 20}};
            for (const auto& [name, value] : stored)
                rows.push_back({std::string(name), std::string(value)});
        }
        spec.indexes = c.indexes;
        // An exception is reported as a failure of its own case, and the remaining cases still
        // run.
        try {
            auto dm = open(spec, rows);
            // Moves off 'Band 1' first. In an index on name and value that row comes first, so a
            // look-up that moved nothing could otherwise pass.
            EXPECT_TRUE(dm->OptionsTable.locate("OptionName", "Band 2"));
            EXPECT_TRUE(dm->OptionsTable.locate("OptionName", "Band 1"));
            EXPECT_EQ(dm->OptionsTableOptionValue().asString(), c.value);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(OptionLookup, AnEmptyTableFindsNothingAndStaysEmpty)
{
    auto dm = open(demo::optionsTableSpec(), {});
    engine::Table& options = dm->OptionsTable;
    EXPECT_FALSE(options.locate("OptionName", "Band 1"));
    // An empty key is a miss too, not a match for anything.
    EXPECT_FALSE(options.locate("OptionName", ""));
    EXPECT_TRUE(options.isEmpty());
    // With no rows there is no current one: the number is -1, and the table is at its beginning
    // and its end at once.
    EXPECT_EQ(options.recNo(), -1);
    EXPECT_TRUE(options.bof());
    EXPECT_TRUE(options.eof());
    EXPECT_EQ(dm->OptionsTableOptionValue().asString(), "");
    EXPECT_TRUE(dm->OptionsTableOptionValue().isNull());
}

TEST_F(OptionLookup, ALookUpSeesWhatWasWrittenSinceOnceTheTableIsRefreshed)
{
    auto dm = open(demo::optionsTableSpec(), demo::demoOptions());
    ASSERT_TRUE(dm->OptionsTable.locate("OptionName", "Band 3"));
    EXPECT_EQ(dm->OptionsTableOptionValue().asString(), "clGreen");

    std::vector<Row> rows = demo::demoOptions();
    // Relies on row 2 of the demo options being 'Band 3'; if it were another, the table would hold
    // that name twice.
    rows[2] = option("Band 3", "clTeal");
    rows.push_back(option("Band 6", "clPurple"));
    m_folder.put("Options", buildTable(demo::optionsTableSpec(), rows));
    // Look-ups work on the rows last read, and read nothing themselves.
    const int opens = m_folder.opener.opens;
    ASSERT_TRUE(dm->OptionsTable.locate("OptionName", "Band 3"));
    EXPECT_EQ(dm->OptionsTableOptionValue().asString(), "clGreen");
    EXPECT_FALSE(dm->OptionsTable.locate("OptionName", "Band 6"));
    EXPECT_EQ(m_folder.opener.opens, opens);

    // From here on the changed value and the added row are both visible, through the same module.
    dm->OptionsTable.refresh();
    ASSERT_TRUE(dm->OptionsTable.locate("OptionName", "Band 3"));
    EXPECT_EQ(dm->OptionsTableOptionValue().asString(), "clTeal");
    ASSERT_TRUE(dm->OptionsTable.locate("OptionName", "Band 6"));
    EXPECT_EQ(dm->OptionsTableOptionValue().asString(), "clPurple");
}

} // namespace
} // namespace datatest
