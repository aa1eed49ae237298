/*
 * Builds the demo tables in memory, opens them through the ordinary reader and checks that their
 * rows offer the cases a display has to show: each colour band, blanks, long memos, inactive and
 * invoiced jobs. One test looks for a usable due-date index, another reads the time stamp straight
 * from the built files' bytes. Rows are generated relative to kToday, and the bands are counted
 * from the same day, so the results do not depend on the clock.
 */
#include "DemoDatabase.h"
#include "IndexCatalog.h"
#include "MemoryOpener.h"
#include "ParadoxTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace paradox;

namespace {

constexpr std::int32_t kToday = 739600; // 2025-12-01

// The folder is declared before the tables, which are opened with a pointer to it; members are
// destroyed in reverse order, so it outlives them.
struct DemoFolder {
    testsupport::MemoryOpener folder;
    std::unique_ptr<ParadoxTable> jobs, options;

    DemoFolder()
    {
        // buildTable gives the bytes of each file by extension, so ".DB" is stored as
        // "/demo/OrderHead.DB", the path opened below.
        for (const auto& [ext, bytes] : writer::buildTable(demo::orderTableSpec(), demo::demoJobs(kToday)))
            folder.files["/demo/OrderHead" + ext] = bytes;
        for (const auto& [ext, bytes] : writer::buildTable(demo::optionsTableSpec(), demo::demoOptions()))
            folder.files["/demo/Options" + ext] = bytes;
        ReadOptions o;
        o.opener = &folder;
        jobs = ParadoxTable::open("/demo/OrderHead.DB", o);
        options = ParadoxTable::open("/demo/Options.DB", o);
    }
};

// The colour band a due date falls in, by whole days from today.
int band(std::int32_t daysAhead)
{
    // The limits are inclusive and tested in rising order: 3 days ahead gives band 0, 4 gives 1,
    // 22 gives 4. Today and every earlier day give 5.
    if (daysAhead <= 0) return 5;
    if (daysAhead <= 3) return 0;
    if (daysAhead <= 7) return 1;
    if (daysAhead <= 14) return 2;
    if (daysAhead <= 21) return 3;
    return 4;
}

TEST(DemoDatabase, ShowsEveryBandAmongActiveUninvoicedJobs)
{
    DemoFolder d;
    const auto& t = *d.jobs;
    ASSERT_EQ(t.fields().size(), 81u);
    const int due = t.fieldIndex("DueDate"), active = t.fieldIndex("Active"), invoiced = t.fieldIndex("Invoiced");
    const int tc = t.fieldIndex("TcReceived"), incy = t.fieldIndex("Incy"), inscription = t.fieldIndex("Inscription");
    std::set<int> bands;
    int inactive = 0, invoicedCount = 0, blankDue = 0, blankLamps = 0, longMemos = 0;
    for (std::size_t r = 0; r < t.recordCount(); ++r) {
        const Value a = t.value(r, static_cast<std::size_t>(active));
        const Value i = t.value(r, static_cast<std::size_t>(invoiced));
        if (a == Value(false)) ++inactive;
        if (i == Value(true)) ++invoicedCount;
        // A row with both lamp fields blank counts once.
        if (t.isBlank(r, static_cast<std::size_t>(tc)) || t.isBlank(r, static_cast<std::size_t>(incy))) ++blankLamps;
        const Value memo = t.value(r, static_cast<std::size_t>(inscription));
        if (const auto* text = std::get_if<std::string>(&memo))
            if (text->size() > 2048) ++longMemos;
        const Value v = t.value(r, static_cast<std::size_t>(due));
        // A blank holds no Date, so std::get below would throw; the row is left only after the
        // other counters have seen it.
        if (isBlank(v)) {
            ++blankDue;
            continue;
        }
        // A blank flag equals neither true nor false, so such a row adds no band.
        if (a == Value(true) && i == Value(false))
            bands.insert(band(std::get<Date>(v).day - kToday));
    }
    EXPECT_EQ(bands, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_GT(inactive, 0);
    EXPECT_GT(invoicedCount, 0);
    EXPECT_GT(blankDue, 0);
    EXPECT_GT(blankLamps, 0);
    EXPECT_GT(longMemos, 0);
}

TEST(DemoDatabase, HasADueDateIndexAndFiveBandRows)
{
    DemoFolder d;
    const auto indexes = discoverIndexes("/demo/OrderHead.DB", d.jobs->header(), d.folder);
    bool dueIndex = false;
    // A name match is not enough: the index must cover DueDate alone, be readable and up to date,
    // and run in ascending order.
    for (const auto& ix : indexes)
        if (ix.fields == std::vector<std::string>{"DueDate"} && ix.problem.empty() && !ix.stale && !ix.descending)
            dueIndex = true;
    EXPECT_TRUE(dueIndex);

    std::set<std::string> names;
    for (std::size_t r = 0; r < d.options->recordCount(); ++r)
        names.insert(std::get<std::string>(d.options->value(r, 0)));
    for (const char* band : {"Band 1", "Band 2", "Band 3", "Band 4", "Band 5"})
        EXPECT_EQ(names.count(band), 1u) << band;
}

// The headers' time stamp (0x60 of a table's and a secondary index's data
// file) is the one the caller gives, never the moment of writing: the same
// rows written twice are the same bytes, whenever that happens.
TEST(DemoDatabase, HeadersCarryTheTimeStampTheCallerGives)
{
    // Two different stamps show that the value is passed through and is not a constant of the
    // writer.
    for (const std::uint32_t stamp : {writer::kFixedUpdateTime, 0x12345678u}) {
        SCOPED_TRACE(stamp);
        int stamped = 0;
        for (const auto& [stem, files] : demo::buildDemoDatabase(kToday, stamp))
            for (const auto& [ext, bytes] : files) {
                // rfind with position 0 tests for a prefix, so ".X05" is kept while ".PX" is
                // passed over.
                if (ext != ".DB" && ext.rfind(".X", 0) != 0)
                    continue; // the memo file and the trees have no such field
                ASSERT_GE(bytes.size(), 0x64u) << stem << ext;
                // The stamp is little-endian: 0x12345678 is stored as 78 56 34 12. The top byte is
                // widened to unsigned first, since shifting a promoted int by 24 could reach its
                // sign bit.
                const std::uint32_t stored = bytes[0x60] | bytes[0x61] << 8 | bytes[0x62] << 16
                                             | static_cast<std::uint32_t>(bytes[0x63]) << 24;
                EXPECT_EQ(stored, stamp) << stem << ext;
                ++stamped;
            }
        // Without this count the test would pass even if the loop had skipped every file.
        EXPECT_EQ(stamped, 3) << "OrderHead.DB, OrderHead.X05, Options.DB";
    }
}

} // namespace
