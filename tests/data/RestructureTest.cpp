// A table restructured while it is open: the order program writes new files
// in place of the old. The table is opened again on the new layout when that
// binds (same jobs, the current job kept); otherwise the refresh fails with
// the open's own message and the last good rows stay.

#include "DataSupport.h"

#include "DemoDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace datatest {
namespace {

using paradox::FieldType;
using paradox::writer::buildTable;
using Names = std::vector<std::string>;

constexpr const char* kBoardFilter = "(Active) AND NOT(Invoiced)";

std::vector<Job> someJobs()
{
    return {{"TM01", "Ashworth", 9}, {"TM02", "Bell", 2},  {"TM03", "Carr", 5, true, true},
            {"TM04", "Dunn", 7},     {"TM05", "Eyre", 1},  {"TM06", "Fox", 4, false}};
}

// The same jobs in a table with one more alpha field, placed first (and so
// part of the primary key with OrderNo).
TableFiles withLeadingField()
{
    TableSpec spec = smallJobSpec();
    spec.columns.insert(spec.columns.begin(), ColumnSpec{"Branch", FieldType::Alpha, 20});
    spec.keyFields = 2;
    std::vector<Row> rows = smallJobRows(someJobs());
    for (auto& r : rows)
        r.insert(r.begin(), std::string("Tarrow"));
    return buildTable(spec, rows);
}

TableFiles withoutDueDateIndex()
{
    return buildTable(smallJobSpec({{{"Name"}, "", false, false}}), smallJobRows(someJobs()));
}

TableFiles withNameRetyped()
{
    std::vector<Row> rows = smallJobRows(someJobs());
    for (auto& r : rows)
        r[1] = 7.0;
    return buildTable(withColumnType(smallJobSpec(), "Name", FieldType::Number, 0), rows);
}

TableFiles withoutName()
{
    TableSpec spec = smallJobSpec();
    spec.columns.erase(spec.columns.begin() + 1);
    std::vector<Row> rows = smallJobRows(someJobs());
    for (auto& r : rows)
        r.erase(r.begin() + 1);
    return buildTable(spec, rows);
}

class Restructure : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(someJobs())));
        m_open.open();
        m_open.table.setFilter(kBoardFilter);
        m_open.table.setFiltered(true);
        m_open.table.setWindowSize(3);
        ASSERT_EQ(column(m_open.table, "OrderNo"), m_listed);
        m_open.table.moveTo(2); // TM04, due in 7 days
        ASSERT_EQ(current(m_open.table, "OrderNo"), "TM04");
    }

    JobFolder m_folder{kReadWholeEveryRefresh};
    OpenJobs m_open{m_folder};
    const Names m_listed{"TM05", "TM02", "TM04", "TM01"};
    const Names m_names{"Eyre", "Bell", "Dunn", "Ashworth"};
};

TEST_F(Restructure, ALayoutThatBindsShowsTheSameJobs)
{
    engine::Table& table = m_open.table;
    const int place = table.placeInWindow();
    m_folder.put("OrderHead", withLeadingField());
    table.refresh();
    EXPECT_EQ(column(table, "OrderNo"), m_listed);
    EXPECT_EQ(column(table, "Name"), m_names);
    EXPECT_EQ(current(table, "OrderNo"), "TM04");
    EXPECT_EQ(table.placeInWindow(), place);
    EXPECT_EQ(table.index()->fields, Names{"DueDate"});

    // And back to the first layout.
    m_folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(someJobs())));
    table.refresh();
    EXPECT_EQ(column(table, "Name"), m_names);
    EXPECT_EQ(current(table, "OrderNo"), "TM04");
}

TEST_F(Restructure, ALayoutThatDoesNotBindFailsWithTheOpensMessageAndKeepsTheRows)
{
    struct Case {
        const char* what;
        std::function<TableFiles()> files;
        std::string message;
    };
    const Case cases[] = {
        {"no index for DueDate", withoutDueDateIndex, "JobsTable: No index for fields 'DueDate'"},
        {"a field retyped", withNameRetyped, "JobsTable: Type mismatch for field 'Name', expecting: String actual: Float"},
        {"a field gone", withoutName, "JobsTable: Field 'Name' not found"},
    };
    engine::Table& table = m_open.table;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.put("OrderHead", c.files());
        for (int tick = 0; tick < 2; ++tick) {
            EXPECT_EQ(engineError([&] { table.refresh(); }), c.message);
            EXPECT_EQ(column(table, "OrderNo"), m_listed);
            EXPECT_EQ(column(table, "Name"), m_names);
            EXPECT_EQ(current(table, "OrderNo"), "TM04");
        }
        // The good table back: the refresh succeeds on it.
        m_folder.put("OrderHead", withLeadingField());
        table.refresh();
        EXPECT_EQ(column(table, "Name"), m_names);
        EXPECT_EQ(current(table, "OrderNo"), "TM04");
    }
}

TEST_F(Restructure, IndexFilesChangingAloneOpenTheTableAgain)
{
    // The same table, its due-date index now descending only: no index fits.
    engine::Table& table = m_open.table;
    m_folder.put("OrderHead", buildTable(smallJobSpec({{{"DueDate"}, "", false, true}}), smallJobRows(someJobs())));
    EXPECT_EQ(engineError([&] { table.refresh(); }), "JobsTable: No index for fields 'DueDate'");
    EXPECT_EQ(column(table, "OrderNo"), m_listed);
    // An index on DueDate and Name serves as well.
    m_folder.put("OrderHead", buildTable(smallJobSpec({{{"DueDate", "Name"}, "ByDue", false, false}}),
                                         smallJobRows(someJobs())));
    table.refresh();
    EXPECT_EQ(table.index()->fields, (Names{"DueDate", "Name"}));
    EXPECT_EQ(column(table, "OrderNo"), m_listed);
}

TEST_F(Restructure, ALayoutThatChangesDuringTheReadIsNeverReadThroughTheOldOne)
{
    // The new files come between the refresh's look at the header and the
    // store's read: the look reads the header in two pieces (its fixed part,
    // then all of it), and the files change just before the next read.
    struct Case {
        const char* what;
        std::function<TableFiles()> files;
        std::string message; // empty: it binds
    };
    const Case cases[] = {
        {"a layout that binds", withLeadingField, ""},
        {"a layout that does not", withNameRetyped,
         "JobsTable: Type mismatch for field 'Name', expecting: String actual: Float"},
    };
    engine::Table& table = m_open.table;
    const std::string path = m_folder.pathOf("OrderHead.DB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(someJobs())));
        table.refresh();
        table.moveTo(2);
        int headerReads = 0;
        m_folder.opener.onRead = [&](const std::string& p, std::uint64_t offset) {
            if (p == path && offset == 0 && ++headerReads == 3)
                m_folder.put("OrderHead", c.files());
        };
        if (c.message.empty()) {
            table.refresh();
            EXPECT_EQ(column(table, "Name"), m_names);
            EXPECT_EQ(current(table, "OrderNo"), "TM04");
        } else {
            EXPECT_EQ(engineError([&] { table.refresh(); }), c.message);
            // The rows it held were read through the old layout: none is kept.
            EXPECT_EQ(table.recordCount(), 0);
            EXPECT_EQ(current(table, "Name"), "");
            // It stays so, failing, until a layout binds.
            m_folder.opener.onRead = nullptr;
            EXPECT_EQ(engineError([&] { table.refresh(); }), c.message);
            m_folder.put("OrderHead", withLeadingField());
            table.refresh();
            EXPECT_EQ(column(table, "Name"), m_names);
        }
        m_folder.opener.onRead = nullptr;
    }
}

TEST_F(Restructure, AnUnchangedRefreshReadsTheTableOnceAndListsTheFolderOnce)
{
    const std::string path = m_folder.pathOf("OrderHead.DB");
    engine::Table& table = m_open.table;
    for (int tick = 0; tick < 2; ++tick) {
        int tableOpens = 0;
        m_folder.opener.onOpen = [&](const std::string& p) { tableOpens += p == path ? 1 : 0; };
        m_folder.opener.listings = 0;
        table.refresh();
        EXPECT_EQ(tableOpens, 1);
        EXPECT_EQ(m_folder.opener.listings, 1);
        EXPECT_EQ(column(table, "OrderNo"), m_listed);
        EXPECT_EQ(current(table, "OrderNo"), "TM04");
    }
    m_folder.opener.onOpen = nullptr;
}

TEST_F(Restructure, ANewLayoutEditedWhileItsRowsAreReadIsFollowedAndKeepsTheJob)
{
    // The order program restructures the table, then marks TM02 invoiced
    // between the open of the new layout and the read of its rows: that read
    // meets a changed block, and the table follows the edit before reading
    // again. Meanwhile the rows it holds are the old layout's, and nothing
    // of them may be read through the new one.
    const auto withoutKey = [](const std::vector<Job>& jobs) {
        TableSpec spec = smallJobSpec();
        spec.keyFields = 0;
        return buildTable(spec, smallJobRows(jobs));
    };
    const auto withWiderKey = [](const std::vector<Job>& jobs) {
        TableSpec spec = smallJobSpec();
        spec.columns.insert(spec.columns.begin(), ColumnSpec{"Branch", FieldType::Alpha, 20});
        spec.keyFields = 2;
        std::vector<Row> rows = smallJobRows(jobs);
        for (auto& r : rows)
            r.insert(r.begin(), std::string("Tarrow"));
        return buildTable(spec, rows);
    };
    struct Case {
        const char* what;
        std::function<TableFiles(const std::vector<Job>&)> files;
    };
    const Case cases[] = {
        {"a layout without a primary key", withoutKey},
        {"a wider primary key", withWiderKey},
    };
    engine::Table& table = m_open.table;
    const std::string path = m_folder.pathOf("OrderHead.DB");
    std::vector<Job> edited = someJobs();
    edited[1].invoiced = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(someJobs())));
        table.refresh();
        table.moveTo(2);
        ASSERT_EQ(current(table, "OrderNo"), "TM04");
        const int reopens = table.reopens();
        // The new layout is opened, then its index files are looked at; the
        // table's next open is the read of its rows.
        bool indexLookedAt = false;
        bool edit = true;
        m_folder.opener.onOpen = [&](const std::string& p) {
            if (p != path)
                indexLookedAt = true;
            else if (indexLookedAt && std::exchange(edit, false))
                m_folder.put("OrderHead", c.files(edited));
        };
        m_folder.put("OrderHead", c.files(someJobs()));
        EXPECT_NO_THROW(table.refresh());
        m_folder.opener.onOpen = nullptr;
        EXPECT_FALSE(edit) << "the edit came after the read it was meant for";
        EXPECT_EQ(column(table, "OrderNo"), (Names{"TM05", "TM04", "TM01"}));
        EXPECT_EQ(column(table, "Name"), (Names{"Eyre", "Dunn", "Ashworth"}));
        EXPECT_EQ(current(table, "OrderNo"), "TM04");
        EXPECT_EQ(table.reopens(), reopens + 1);
    }
}

TEST(RestructureOptions, LookUpsGoOnAcrossALayoutThatBindsAndTheRefreshFailsOnOneThatDoesNot)
{
    JobFolder folder;
    folder.putDemo();
    jobdata::TJobsDM dm(folder.settings());
    engine::Table& options = dm.OptionsTable;
    ASSERT_TRUE(options.locate("OptionName", "Band 2"));
    const std::string band2 = dm.OptionsTableOptionValue().asString();

    // One more alpha field, first.
    TableSpec spec = demo::optionsTableSpec();
    spec.columns.insert(spec.columns.begin(), ColumnSpec{"Section", FieldType::Alpha, 10});
    spec.keyFields = 2;
    std::vector<Row> rows = demo::demoOptions();
    for (auto& r : rows)
        r.insert(r.begin(), std::string("Board"));
    folder.put("Options", buildTable(spec, rows));
    options.refresh();
    ASSERT_TRUE(options.locate("OptionName", "Band 2"));
    EXPECT_EQ(dm.OptionsTableOptionValue().asString(), band2);

    // OptionValue retyped: the refresh fails with the open's message.
    std::vector<Row> numbers = demo::demoOptions();
    for (auto& r : numbers)
        r[1] = 1.0;
    folder.put("Options", buildTable(withColumnType(demo::optionsTableSpec(), "OptionValue", FieldType::Number, 0), numbers));
    EXPECT_EQ(engineError([&] { options.refresh(); }),
              "OptionsTable: Type mismatch for field 'OptionValue', expecting: String actual: Float");
    EXPECT_EQ(dm.OptionsTableOptionValue().asString(), band2);
}

} // namespace
} // namespace datatest
