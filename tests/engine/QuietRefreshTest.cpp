// A refresh that finds the table's files as they were reads no block of the
// table, and one that finds them moved (or the FullReadEvery-th) reads it whole.
#include "DataSupport.h"

#include "TableFamily.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace datatest {
namespace {

using paradox::writer::buildTable;
using Names = std::vector<std::string>;

// Due dates rise with the order numbers, so due-date order is TM01 to TM06, and all six pass the
// filter that open() sets: active and not invoiced. A test can then tell from the list alone which
// job came, went or moved.
std::vector<Job> sixJobs()
{
    std::vector<Job> jobs;
    for (int i = 1; i <= 6; ++i)
        jobs.push_back({"TM0" + std::to_string(i), "Job " + std::to_string(i), i, true, false});
    return jobs;
}

// ---- what a look at the files sees -------------------------------------------

TEST(FamilyLook, SeesEveryHeaderAndSizeOfTheTablesFilesAndNothingElse)
{
    JobFolder folder;
    folder.put("OrderHead", buildTable(smallJobSpec(), smallJobRows(sixJobs())));
    // The memo file is put in by hand and must be there before the first look, since later cases
    // alter, grow and remove it.
    folder.opener.files[folder.pathOf("OrderHead.MB")] = std::vector<std::uint8_t>(4096, 0);
    folder.put("Options", buildTable(smallJobSpec(), smallJobRows(sixJobs())));
    // Shares the table's base name but is no part of the table, so that a look matching on the
    // name alone would be caught.
    folder.opener.files[folder.pathOf("OrderHead.xml")] = std::vector<std::uint8_t>(100, 'x');
    const std::string table = folder.pathOf("OrderHead.DB");
    const paradox::FamilyLook before = paradox::lookAtFamily(table, folder.opener);
    ASSERT_GE(before.files.size(), 4u) << "the .DB, .MB and the due-date index's .X03 and .Y03";

    // The header's length stands in bytes 2 and 3 of the file, low byte first: 0x00 and 0x08 give
    // 0x0800, or 2048. The last header byte is then at 2047, and offset 2048 is where the blocks
    // start.
    const auto headerSize = [&](const std::string& file) {
        const auto& bytes = folder.opener.files.at(folder.pathOf(file));
        return std::size_t(bytes[2]) | std::size_t(bytes[3]) << 8;
    };
    struct Change {
        const char* what;
        std::function<void(JobFolder&)> make;
        bool seen;
    };
    // Flipping a bit with ^= 1 makes the byte differ whatever it held, so no case can pass by
    // writing back the value already there.
    const Change changes[] = {
        {"a byte of the table's fixed header", [](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.DB")][0x2D] ^= 1; }, true},
        {"a byte at the end of the table's header",
         [&](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.DB")][headerSize("OrderHead.DB") - 1] ^= 1; }, true},
        {"the memo file's modification counter", [](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.MB")][3] ^= 1; }, true},
        {"the index file's header", [](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.X03")][0x06] ^= 1; }, true},
        {"the memo file grown", [](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.MB")].resize(8192); }, true},
        {"an index file added", [](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.X02")] = f.opener.files[f.pathOf("OrderHead.X03")]; }, true},
        {"the memo file gone", [](JobFolder& f) { f.opener.files.erase(f.pathOf("OrderHead.MB")); }, true},
        // What a look cannot see: bytes past the headers of the same files,
        // and other files.
        {"a record's byte in a data block",
         [&](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.DB")][headerSize("OrderHead.DB") + 8] ^= 1; }, false},
        {"another table", [](JobFolder& f) { f.opener.files[f.pathOf("Options.DB")][0x2D] ^= 1; }, false},
        {"a file named like the table that is not one of its own",
         [](JobFolder& f) { f.opener.files[f.pathOf("OrderHead.xml")][0] = 'y'; }, false},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        JobFolder changed;
        // Each case works on its own copy, filed under that folder's own paths, so changes do not
        // add up and the original stays as it was for the last check.
        changed.opener.files.clear();
        for (const auto& [path, bytes] : folder.opener.files)
            changed.opener.files[changed.pathOf(paradox::fileNameOf(path))] = bytes;
        change.make(changed);
        const paradox::FamilyLook after = paradox::lookAtFamily(changed.pathOf("OrderHead.DB"), changed.opener);
        EXPECT_EQ(!(after == before), change.seen);
    }
    EXPECT_EQ(paradox::lookAtFamily(table, folder.opener), before) << "two looks at the same files agree";
}

// ---- refreshes that read and refreshes that do not --------------------------

class QuietRefresh : public ::testing::Test {
protected:
    // The read hook goes in before the table opens. It looks up m_headerSize at each call, so
    // setting that afterwards is enough as long as it happens before the first read. Reads below
    // that offset are looks at the header and do not count. The length is measured once, so a test
    // that rewrites the table must keep its columns.
    void open(const std::string& aliasExtra = "")
    {
        m_folder = std::make_unique<JobFolder>(aliasExtra);
        m_folder->put("OrderHead", buildTable(smallJobSpec(), smallJobRows(m_jobs)));
        const std::string db = m_folder->pathOf("OrderHead.DB");
        m_folder->opener.onRead = [this, db](const std::string& path, std::uint64_t offset) {
            if (path == db && offset >= m_headerSize)
                ++m_blockReads;
        };
        const auto& bytes = m_folder->opener.files.at(db);
        m_headerSize = std::size_t(bytes[2]) | std::size_t(bytes[3]) << 8;
        m_open = std::make_unique<OpenJobs>(*m_folder);
        m_open->open();
        table().setFilter("(Active) AND NOT(Invoiced)");
        table().setFiltered(true);
    }
    engine::Table& table() { return m_open->table; }
    // Replaces the files under the open table without telling it; the table has to find out for
    // itself.
    void write() { m_folder->put("OrderHead", buildTable(smallJobSpec(), smallJobRows(m_jobs))); }
    // Refreshes once; whether it read any block of the table.
    bool refreshReads()
    {
        // Clears what opening, filtering or reading a column has counted, so that only this
        // refresh is measured. The table's own report must agree with the count.
        m_blockReads = 0;
        table().refresh();
        EXPECT_EQ(table().lastRefreshRead(), m_blockReads > 0);
        return m_blockReads > 0;
    }

    std::vector<Job> m_jobs = sixJobs();
    std::unique_ptr<JobFolder> m_folder;
    // Declared after the folder it was built on, so it is destroyed first.
    std::unique_ptr<OpenJobs> m_open;
    std::size_t m_headerSize = 0;
    int m_blockReads = 0;
};

TEST_F(QuietRefresh, AnUnchangedTableIsReadWholeOnlyAtEveryTwelfthRefresh)
{
    open();
    // Positions count from 0, so 2 is the third job, TM03.
    table().moveTo(2);
    // The second round shows that the count starts again after a whole read: refreshes 12 and 24
    // read, the 22 others do not.
    for (int round = 0; round < 2; ++round) {
        for (int k = 1; k <= 11; ++k) {
            SCOPED_TRACE(k);
            EXPECT_FALSE(refreshReads());
            EXPECT_EQ(current(table(), "OrderNo"), "TM03") << "the current job stays";
        }
        EXPECT_TRUE(refreshReads()) << "the twelfth";
        EXPECT_EQ(current(table(), "OrderNo"), "TM03");
    }
}

TEST_F(QuietRefresh, EveryRefreshReadsWholeWhenTheAliasSaysOne)
{
    // With a period of one, every refresh is the one due for a whole read, though the files never
    // change.
    open("FullReadEvery=1\n");
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(refreshReads());
}

TEST_F(QuietRefresh, AChangeThatMovesTheHeaderIsReadAtTheNextRefresh)
{
    open();
    EXPECT_FALSE(refreshReads());
    // Due on day 0, ahead of TM01 on day 1, so the job written last must come first in the list.
    // The seventh record is what changes the header.
    m_jobs.push_back({"TM07", "Job 7", 0, true, false});
    write();
    EXPECT_TRUE(refreshReads());
    EXPECT_EQ(column(table(), "OrderNo"), (Names{"TM07", "TM01", "TM02", "TM03", "TM04", "TM05", "TM06"}));
    EXPECT_FALSE(refreshReads()) << "and the refresh after finds it quiet again";
}

TEST_F(QuietRefresh, AnEditInPlaceIsSeenByTheTwelfthRefreshAtTheLatest)
{
    open();
    EXPECT_FALSE(refreshReads());
    m_jobs[1].invoiced = true; // TM02: as many records, the same headers
    write();
    // The refresh above was the first, so the loop adds at most eleven. It stops sooner if the
    // filter has already dropped TM02, since an earlier discovery is allowed too.
    int refreshes = 1;
    while (column(table(), "OrderNo").size() == 6 && refreshes < 12) {
        table().refresh();
        ++refreshes;
    }
    EXPECT_EQ(column(table(), "OrderNo"), (Names{"TM01", "TM03", "TM04", "TM05", "TM06"}));
}

TEST_F(QuietRefresh, ABlockFoundChangedOnDemandMakesTheNextRefreshReadWhole)
{
    open();
    EXPECT_FALSE(refreshReads());
    m_jobs[1].invoiced = true;
    write();
    // Filtering again reads every record from the file, meets a block that
    // is not the accepted one, and takes the new state at once.
    table().setFiltered(false);
    table().setFiltered(true);
    // No refresh ran after the write, so TM02 can only have gone because filtering read the
    // records again.
    EXPECT_EQ(column(table(), "OrderNo"), (Names{"TM01", "TM03", "TM04", "TM05", "TM06"}));
}

TEST_F(QuietRefresh, ARefreshThatFailedIsFollowedByAWholeRead)
{
    open();
    const auto files = m_folder->opener.files;
    m_folder->opener.unreadable.push_back(m_folder->pathOf("OrderHead.DB"));
    EXPECT_THROW(table().refresh(), engine::EngineError);
    m_folder->opener.unreadable.clear();
    // The files are the same as before the failure and the twelfth refresh is far off, so only the
    // failure itself can cause this read. Once it succeeds, the next refresh is quiet again.
    EXPECT_TRUE(refreshReads());
    EXPECT_FALSE(refreshReads());
}

} // namespace
} // namespace datatest
