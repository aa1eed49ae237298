#include "DataSupport.h"

#include <gtest/gtest.h>

namespace datatest {
namespace {

using paradox::writer::buildTable;
using Names = std::vector<std::string>;

// Four jobs share a due date; their names sort one way with letter case
// counting, another without it, and a third way by order number.
const std::vector<Job> kJobs = {
    {"TM001", "Carter", 3}, {"TM002", "adams", 3}, {"TM003", "Baker", 3}, {"TM004", "Abbott", 3},
    {"TM005", "Zeal", std::nullopt}, {"TM006", "Ellis", -2}, {"TM007", "Dunn", 1}, {"TM008", "Fox", std::nullopt},
};
// Blank due dates first; equal dates by order number (the primary key).
const Names kByDue = {"TM005", "TM008", "TM006", "TM007", "TM001", "TM002", "TM003", "TM004"};
// Equal dates (blank ones too) by name, upper case before lower.
const Names kByDueName = {"TM008", "TM005", "TM006", "TM007", "TM004", "TM003", "TM001", "TM002"};
// Equal dates by name, letter case ignored.
const Names kByDueNameNoCase = {"TM008", "TM005", "TM006", "TM007", "TM004", "TM002", "TM003", "TM001"};

IndexSpec single(const std::string& field) { return {{field}, "", false, false}; }
IndexSpec named(const std::string& name, std::vector<std::string> fields, bool noCase = false, bool descending = false)
{
    return {std::move(fields), name, noCase, descending};
}

struct Choice {
    const char* what;
    std::vector<IndexSpec> indexes;
    std::string chosenFile; // the index file the table orders by
    Names order;
    std::string indexFieldNames = "DueDate";
};

TEST(IndexChoice, ExactKeyFirstThenALongerOneNeverADescendingOne)
{
    const Choice cases[] = {
        {"a single-field index", {single("DueDate")}, "OrderHead.X03", kByDue},
        {"the exact key over a longer one listed before it",
         {named("ByDueName", {"DueDate", "Name"}), named("ByDue", {"DueDate"})}, "OrderHead.XG1", kByDue},
        {"the exact key over a longer one, single-field file",
         {named("ByDueName", {"DueDate", "Name"}), single("DueDate")}, "OrderHead.X03", kByDue},
        {"a longer key when there is no exact one", {named("ByDueName", {"DueDate", "Name"})}, "OrderHead.XG0",
         kByDueName},
        {"a key that only contains the field does not count",
         {named("ByNameDue", {"Name", "DueDate"}), named("ByDueName", {"DueDate", "Name"})}, "OrderHead.XG1",
         kByDueName},
        {"a descending exact key is passed over",
         {named("DueDown", {"DueDate"}, false, true), named("ByDueName", {"DueDate", "Name"})}, "OrderHead.XG1",
         kByDueName},
        {"a case-insensitive longer key counts", {named("DueNameCI", {"DueDate", "Name"}, true)}, "OrderHead.XG0",
         kByDueNameNoCase},
        {"the wanted names in another case", {single("DueDate")}, "OrderHead.X03", kByDue, "duedate"},
        {"two wanted fields, exactly", {single("DueDate"), named("ByDueName", {"DueDate", "Name"})},
         "OrderHead.XG0", kByDueName, "DueDate;Name"},
        {"no wanted fields: primary key order", {single("DueDate")}, "",
         {"TM001", "TM002", "TM003", "TM004", "TM005", "TM006", "TM007", "TM008"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobFolder folder;
        folder.put("OrderHead", buildTable(smallJobSpec(c.indexes), smallJobRows(kJobs)));
        OpenJobs jobs(folder, c.indexFieldNames);
        try {
            jobs.open();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        if (c.chosenFile.empty()) {
            EXPECT_EQ(jobs.table.index(), nullptr);
        } else {
            ASSERT_NE(jobs.table.index(), nullptr);
            EXPECT_EQ(jobs.table.index()->file, c.chosenFile);
        }
        EXPECT_EQ(column(jobs.table, "OrderNo"), c.order);
        EXPECT_EQ(jobs.table.recNo(), 0);
    }
}

struct NoChoice {
    const char* what;
    std::vector<IndexSpec> indexes;
    std::string indexFieldNames;
    const char* message;
};

TEST(IndexChoice, WithoutAUsableIndexTheTableDoesNotOpen)
{
    const NoChoice cases[] = {
        {"no index at all", {}, "DueDate", "JobsTable: No index for fields 'DueDate'"},
        {"an index on another field", {single("Name")}, "DueDate", "JobsTable: No index for fields 'DueDate'"},
        {"only a descending one", {named("DueDown", {"DueDate"}, false, true)}, "DueDate",
         "JobsTable: No index for fields 'DueDate'"},
        {"only one with the field second", {named("ByNameDue", {"Name", "DueDate"})}, "DueDate",
         "JobsTable: No index for fields 'DueDate'"},
        {"shorter than wanted", {single("DueDate")}, "DueDate;Name", "JobsTable: No index for fields 'DueDate;Name'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobFolder folder;
        folder.put("OrderHead", buildTable(smallJobSpec(c.indexes), smallJobRows(kJobs)));
        OpenJobs jobs(folder, c.indexFieldNames);
        EXPECT_EQ(engineError([&] { jobs.open(); }), c.message);
        EXPECT_FALSE(jobs.table.active());
        EXPECT_TRUE(jobs.table.fields().empty());
    }
}

// The index file only shows that an index on DueDate exists; rows are put in
// order from the table itself, so index entries that are out of date neither
// hide, repeat nor misplace a job.
TEST(IndexChoice, OutOfDateIndexEntriesDoNotDecideTheOrder)
{
    // The index as it was when only three jobs existed, due on other days.
    std::vector<Job> earlier(kJobs.begin(), kJobs.begin() + 3);
    earlier[0].due = 40;
    earlier[1].due = -9;
    std::vector<Job> sameCountOtherDates = kJobs;
    for (auto& j : sameCountOtherDates)
        j.due = j.due ? std::optional<std::int32_t>(100 - *j.due) : std::optional<std::int32_t>(7);

    struct Case {
        const char* what;
        std::vector<Job> indexedJobs;
        bool stale; // what the catalogue can tell from the counts
    };
    const Case cases[] = {
        {"built from fewer rows", earlier, true},
        {"built from the same number of rows with other dates", sameCountOtherDates, false},
    };
    for (const auto& [what, indexedJobs, stale] : cases) {
        SCOPED_TRACE(what);
        JobFolder folder;
        auto files = buildTable(smallJobSpec(), smallJobRows(kJobs));
        const auto old = buildTable(smallJobSpec(), smallJobRows(indexedJobs));
        files[".X03"] = old.at(".X03");
        files[".Y03"] = old.at(".Y03");
        folder.put("OrderHead", files);
        OpenJobs jobs(folder);
        jobs.open();
        ASSERT_NE(jobs.table.index(), nullptr);
        EXPECT_EQ(jobs.table.index()->file, "OrderHead.X03");
        EXPECT_EQ(jobs.table.index()->stale, stale);
        EXPECT_EQ(column(jobs.table, "OrderNo"), kByDue);
        EXPECT_EQ(jobs.table.recordCount(), 8);
    }
}

} // namespace
} // namespace datatest
