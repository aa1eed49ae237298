/*
 * Checks how discoverIndexes finds a table's indexes among the files beside it and describes each
 * one. The helpers build a small Jobs table, place its files in a MemoryOpener and open it, since
 * the search needs the table's header. Each test then changes the set of files: complete, oddly
 * named, partly absent, outdated or unreadable. Problems are expected as data in the entry
 * concerned, not as exceptions.
 */
#include "IndexCatalog.h"
#include "MemoryOpener.h"
#include "ParadoxTable.h"
#include "TableWriter.h"

#include <gtest/gtest.h>

using namespace paradox;
using namespace paradox::writer;

namespace {

// The order of the columns matters to the tests: a single-field index takes its file number from
// the field's position, so DueDate, the third, is in .X03 and Section in .X04. Without a key there
// is no primary index to list.
TableSpec jobsSpec(bool keyed)
{
    TableSpec spec;
    spec.tableName = "Jobs.DB";
    spec.columns = {{"OrderNo", FieldType::Alpha, 8}, {"Name", FieldType::Alpha, 20},
                    {"DueDate", FieldType::Date, 4}, {"Section", FieldType::Alpha, 10}};
    spec.keyFields = keyed ? 1 : 0;
    return spec;
}

std::vector<Row> someRows()
{
    return {{std::string("A1"), std::string("Smith"), Date{739000}, std::string("B")},
            {std::string("A2"), std::string("jones"), Date{738990}, Blank{}},
            {std::string("A3"), Blank{}, Blank{}, std::string("C")}};
}

// Stores every file of the table; tests that need one absent or renamed fill the folder by hand
// instead.
void put(testsupport::MemoryOpener& folder, const TableFiles& files, const std::string& stem = "/data/Jobs")
{
    for (const auto& [ext, bytes] : files)
        folder.files[stem + ext] = bytes;
}

std::vector<IndexInfo> indexesOf(const testsupport::MemoryOpener& folder)
{
    ReadOptions options;
    options.opener = &folder;
    const auto table = ParadoxTable::open("/data/Jobs.DB", options);
    return discoverIndexes("/data/Jobs.DB", table->header(), folder);
}

TEST(IndexCatalog, ListsPrimaryThenSingleFieldThenNamedIndexesWithTheirFlags)
{
    TableSpec spec = jobsSpec(true);
    // After the fields and the name come the case-insensitive and the descending flag. An index
    // without a name is listed under its field's name. The named ones are numbered in the order
    // given here, so ByDueName is .XG0 and Latest .XG2, even with unnamed ones between them.
    spec.indexes = {{{"DueDate", "Name"}, "ByDueName", false, false},
                    {{"Name"}, "NameNoCase", true, false},
                    {{"DueDate"}, "", false, false},
                    {{"Section"}, "", false, false},
                    {{"DueDate"}, "Latest", false, true}};
    testsupport::MemoryOpener folder;
    put(folder, buildTable(spec, someRows()));

    const auto ix = indexesOf(folder);
    // The primary index and the five above; it is an ASSERT because the lines below index up to
    // ix[5].
    ASSERT_EQ(ix.size(), 6u);
    EXPECT_TRUE(ix[0].primary);
    EXPECT_EQ(ix[0].fields, std::vector<std::string>{"OrderNo"});
    // .X03 (DueDate) before .X04 (Section), then .XG0, .XG1, .XG2 in number order.
    EXPECT_EQ(ix[1].name, "DueDate");
    EXPECT_EQ(ix[1].file, "Jobs.X03");
    EXPECT_EQ(ix[2].name, "Section");
    EXPECT_EQ(ix[3].name, "ByDueName");
    EXPECT_EQ(ix[3].fields, (std::vector<std::string>{"DueDate", "Name"}));
    EXPECT_EQ(ix[4].name, "NameNoCase");
    EXPECT_TRUE(ix[4].caseInsensitive);
    EXPECT_FALSE(ix[4].descending);
    EXPECT_EQ(ix[5].name, "Latest");
    EXPECT_TRUE(ix[5].descending);
    for (const auto& i : ix) {
        EXPECT_TRUE(i.problem.empty()) << i.name << ": " << i.problem;
        EXPECT_FALSE(i.stale) << i.name;
    }
}

TEST(IndexCatalog, MatchesNamesWithoutCaseAndPassesOverLookalikes)
{
    // Only one entry may remain: the table has no key, Jobs.xml merely begins like an index
    // extension, and Other.X03 belongs to another stem. The lower-case .x03 must still be paired
    // with the upper-case .y03, or its problem text would not be empty.
    TableSpec spec = jobsSpec(false);
    spec.indexes = {{{"DueDate"}, "", false, false}};
    testsupport::MemoryOpener folder;
    TableFiles files = buildTable(spec, someRows());
    folder.files["/data/Jobs.DB"] = files[".DB"];
    folder.files["/data/jobs.x03"] = files[".X03"];
    folder.files["/data/JOBS.y03"] = files[".Y03"];
    folder.files["/data/Jobs.xml"] = {'<', '?', 'x'};
    folder.files["/data/Other.X03"] = files[".X03"];

    const auto ix = indexesOf(folder);
    ASSERT_EQ(ix.size(), 1u);
    EXPECT_EQ(ix[0].file, "jobs.x03");
    EXPECT_EQ(ix[0].fields, std::vector<std::string>{"DueDate"});
    EXPECT_TRUE(ix[0].problem.empty()) << ix[0].problem;
}

TEST(IndexCatalog, ReportsAMissingTreeAndStaleEntries)
{
    TableSpec spec = jobsSpec(true);
    spec.indexes = {{{"DueDate"}, "", false, false}};
    testsupport::MemoryOpener folder;
    TableFiles files = buildTable(spec, someRows());
    // The index was written when the table had one record fewer.
    std::vector<Row> fewer = someRows();
    fewer.pop_back();
    const TableFiles older = buildTable(spec, fewer);
    // Neither the .PX nor the .Y03 file is put in the folder. The primary index is listed all the
    // same, because the table's header declares a key, so the DueDate index is at position 1.
    folder.files["/data/Jobs.DB"] = files[".DB"];
    folder.files["/data/Jobs.X03"] = older.at(".X03");

    const auto ix = indexesOf(folder);
    ASSERT_EQ(ix.size(), 2u);
    EXPECT_EQ(ix[1].fields, std::vector<std::string>{"DueDate"});
    // One entry can carry both findings: the outdated data file does not keep the absent tree from
    // being reported.
    EXPECT_TRUE(ix[1].stale);
    EXPECT_NE(ix[1].problem.find("missing"), std::string::npos) << ix[1].problem;
}

TEST(IndexCatalog, AnUnreadableIndexIsReportedNotThrown)
{
    TableSpec spec = jobsSpec(true);
    testsupport::MemoryOpener folder;
    put(folder, buildTable(spec, someRows()));
    // Three bytes are too few for a header, so the fields cannot be read and stay empty; the sound
    // primary index before it must still be listed.
    folder.files["/data/Jobs.X02"] = {1, 2, 3};
    folder.files["/data/Jobs.Y02"] = {1, 2, 3};
    const auto ix = indexesOf(folder);
    ASSERT_EQ(ix.size(), 2u);
    EXPECT_FALSE(ix[1].problem.empty());
    EXPECT_TRUE(ix[1].fields.empty());
}

} // namespace
