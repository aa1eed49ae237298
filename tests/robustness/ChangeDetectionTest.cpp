// refresh() tells what changed since the last read: nothing, some blocks, or
// the layout, down to a table replaced by one with other fields.

#include "TableSupport.h"

#include <algorithm>
#include <functional>

namespace robustness {
namespace {

using paradox::Value;

std::vector<const std::uint8_t*> recordAddresses(const paradox::ParadoxTable& table)
{
    std::vector<const std::uint8_t*> out;
    for (std::size_t r = 0; r < table.recordCount(); ++r)
        out.push_back(table.record(r).data());
    return out;
}

TEST(ChangeDetection, NothingChangedKeepsTheImageInPlace)
{
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(3), jobRows(10)));
    const auto table = live.open();
    const auto before = recordAddresses(*table);
    live.resetCounts();

    for (int round = 0; round < 3; ++round) {
        const auto result = table->refresh();
        EXPECT_FALSE(result.changed);
        EXPECT_FALSE(result.layoutChanged);
        EXPECT_TRUE(result.changedBlocks.empty());
    }
    EXPECT_EQ(live.folder.opens, 3);
    EXPECT_TRUE(live.sleeps.empty());
    EXPECT_EQ(recordAddresses(*table), before);
    EXPECT_EQ(allRows(*table), jobRows(10));
}

// Nothing guarantees that an in-place edit moves a header byte, so the blocks
// themselves must be compared.
TEST(ChangeDetection, InPlaceEditWithTheSameHeaderIsSeenInItsBlockOnly)
{
    LiveFolder live;
    const auto original = paradox::writer::buildTable(jobSpec(3), jobRows(9));
    live.put(original);
    const auto table = live.open();
    const auto before = recordAddresses(*table);

    auto rows = jobRows(9);
    rows[4] = jobRow(5, "x"); // row 5 is the second record of block 2
    const auto edited = paradox::writer::buildTable(jobSpec(3), rows);
    live.db() = sameHeader(edited.at(".DB"), original.at(".DB"));
    ASSERT_NE(live.db(), original.at(".DB"));

    const auto result = table->refresh();
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.layoutChanged);
    EXPECT_EQ(result.changedBlocks, std::vector<std::uint16_t>{2});
    EXPECT_EQ(allRows(*table), rows);
    // Rows of the untouched blocks did not move.
    const auto after = recordAddresses(*table);
    for (std::size_t r : {0u, 1u, 2u, 6u, 7u, 8u})
        EXPECT_EQ(after[r], before[r]) << "row " << r;

    const auto again = table->refresh();
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(again.changedBlocks.empty());
}

// What lies after a block's last record is read by nothing, and a writer may
// leave anything there: a change there is no change of the table. A change
// in a record of the same block is.
TEST(ChangeDetection, AWriteIntoABlocksFreeSpaceIsNoChange)
{
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(3), jobRows(7)));
    const auto table = live.open();
    const std::size_t rs = recordSize(live.db());
    ASSERT_LT(6 + 3 * rs + 8, blockSize(live.db()));
    // Past the third record of block 1 and past the only record of block 3.
    live.db()[blockStart(live.db(), 1) + 6 + 3 * rs + 5] ^= 0xFF;
    live.db()[blockStart(live.db(), 3) + 6 + 1 * rs] ^= 0xFF;

    const auto result = table->refresh();
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(result.changedBlocks.empty());
    EXPECT_EQ(allRows(*table), jobRows(7));

    live.db()[blockStart(live.db(), 3) + 6 + rs - 1] ^= 0xFF; // the last byte of its record
    const auto again = table->refresh();
    EXPECT_TRUE(again.changed);
    EXPECT_FALSE(again.layoutChanged);
    EXPECT_EQ(again.changedBlocks, std::vector<std::uint16_t>{3});
}

TEST(ChangeDetection, AppendedRecordIsSeen)
{
    struct Case {
        const char* what;
        int before;
        int after;
    };
    const Case cases[] = {
        {"into the last block", 7, 8},
        {"into a new block at the end of the file", 9, 10},
        {"several blocks at once", 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFolder live;
        live.put(paradox::writer::buildTable(jobSpec(3), jobRows(c.before)));
        const auto table = live.open();
        live.put(paradox::writer::buildTable(jobSpec(3), jobRows(c.after)));

        const auto result = table->refresh();
        EXPECT_TRUE(result.changed);
        EXPECT_TRUE(result.layoutChanged);
        EXPECT_FALSE(result.changedBlocks.empty());
        EXPECT_EQ(table->header().numRecords, static_cast<std::uint32_t>(c.after));
        EXPECT_EQ(allRows(*table), jobRows(c.after));
    }
}

TEST(ChangeDetection, DeletedRecordsShrinkTheTable)
{
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(3), jobRows(12)));
    const auto table = live.open();
    live.put(paradox::writer::buildTable(jobSpec(3), jobRows(4)));

    const auto result = table->refresh();
    EXPECT_TRUE(result.layoutChanged);
    EXPECT_EQ(allRows(*table), jobRows(4));
}

// A restructure writes a new file family under the same name.
TEST(ChangeDetection, TableReplacedByOneWithOtherFields)
{
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(), jobRows(5)));
    const auto table = live.open();

    TableSpec spec;
    spec.tableName = "JOBS.DB";
    spec.blockKiB = 2;
    spec.codePage = 850;
    spec.columns = {{"Customer", paradox::FieldType::Alpha, 30},
                    {"Amount", paradox::FieldType::Number, 0},
                    {"Stamp", paradox::FieldType::Timestamp, 0}};
    const std::vector<Row> rows = {{text("Ærø Marine"), 12.5, paradox::Timestamp{6.3e13}},
                                   {text("Brook & Co"), -3.0, paradox::Timestamp{6.4e13}}};
    live.folder.files.erase(kMemo);
    live.put(paradox::writer::buildTable(spec, rows));

    const auto result = table->refresh();
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.layoutChanged);
    ASSERT_EQ(table->fields().size(), 3u);
    EXPECT_EQ(table->fields()[0].name, "Customer");
    EXPECT_EQ(table->fields()[2].type, paradox::FieldType::Timestamp);
    EXPECT_EQ(table->header().blockSize, 2048u);
    EXPECT_EQ(table->codePage().number(), 850);
    EXPECT_EQ(table->fieldIndex("Name"), -1);
    EXPECT_EQ(allRows(*table), rows);
}

// The order program restructures a table by writing a new file family in
// place of the old. A refresh across it says so, and from then on every
// record is read with the new header's offsets: the table reads exactly as
// one opened afresh on the new files.
TEST(ChangeDetection, RestructureIsReportedAndReadWithTheNewLayout)
{
    struct Case {
        const char* what;
        std::function<void(TableSpec&, std::vector<Row>&)> change;
        bool structureChanged;
    };
    const Case cases[] = {
        {"rows edited, same fields", [](TableSpec&, std::vector<Row>& rows) { rows[4] = jobRow(5, " edited"); },
         false},
        {"an alpha field added first",
         [](TableSpec& spec, std::vector<Row>& rows) {
             spec.columns.insert(spec.columns.begin(), {"Site", paradox::FieldType::Alpha, 12});
             for (std::size_t i = 0; i < rows.size(); ++i)
                 rows[i].insert(rows[i].begin(), text(("Plot " + std::to_string(i)).c_str()));
         },
         true},
        {"a field made wider", [](TableSpec& spec, std::vector<Row>&) { spec.columns[1].size = 40; }, true},
        {"blocks of another size", [](TableSpec& spec, std::vector<Row>&) { spec.blockKiB = 2; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFolder live;
        live.put(paradox::writer::buildTable(jobSpec(3), jobRows(9)));
        const auto table = live.open();

        TableSpec spec = jobSpec(3);
        auto rows = jobRows(9);
        c.change(spec, rows);
        const auto replaced = paradox::writer::buildTable(spec, rows);
        live.put(replaced);
        const auto result = table->refresh();

        LiveFolder fresh;
        fresh.put(replaced);
        const auto expected = fresh.open();
        EXPECT_TRUE(result.changed);
        EXPECT_EQ(result.structureChanged, c.structureChanged);
        EXPECT_EQ(result.layoutChanged || !c.structureChanged, true);
        ASSERT_EQ(table->fields().size(), expected->fields().size());
        for (std::size_t f = 0; f < expected->fields().size(); ++f) {
            EXPECT_EQ(table->fields()[f].name, expected->fields()[f].name);
            EXPECT_EQ(table->fields()[f].offset, expected->fields()[f].offset) << "field " << f;
        }
        ASSERT_EQ(table->recordCount(), expected->recordCount());
        for (std::size_t r = 0; r < expected->recordCount(); ++r) {
            EXPECT_EQ(table->record(r).size(), expected->record(r).size()) << "row " << r;
            EXPECT_TRUE(std::equal(table->record(r).begin(), table->record(r).end(), expected->record(r).begin()))
                << "row " << r;
            EXPECT_EQ(table->blockOf(r), expected->blockOf(r)) << "row " << r;
        }
        EXPECT_EQ(allRows(*table), rows);
        // The next tick finds nothing new.
        const auto again = table->refresh();
        EXPECT_FALSE(again.changed);
        EXPECT_FALSE(again.structureChanged);
    }
}

} // namespace
} // namespace robustness
