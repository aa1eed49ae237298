// How records are found: along the block chain, whatever the blocks' order
// in the file, never past a block's last record, and not at all in an empty
// table.

#include "TableSupport.h"

#include "ByteOrder.h"

#include <algorithm>

namespace robustness {
namespace {

using paradox::FieldType;
using paradox::Value;

// The block chain as the .DB's own block headers link it.
std::vector<std::uint16_t> chainOf(const std::vector<std::uint8_t>& db)
{
    std::vector<std::uint16_t> chain;
    for (std::uint16_t b = u16At(db, 0x0E); b != 0 && chain.size() < 1000;
         b = u16At(db, blockStart(db, b)))
        chain.push_back(b);
    return chain;
}

TEST(Layout, ScatteredChainIsReadInChainOrder)
{
    // 40 jobs, 3 to a block: 14 blocks, every other one stored at the end
    // of the file as block splits leave them.
    TableSpec spec = jobSpec(3);
    spec.scatterBlocks = true;
    const auto rows = jobRows(40);
    LiveFolder live;
    live.put(paradox::writer::buildTable(spec, rows));
    const auto table = live.open();

    ASSERT_EQ(table->recordCount(), rows.size());
    EXPECT_EQ(allRows(*table), rows);
    // Each record's block follows the chain as the file's block headers
    // link it, and that chain is not the blocks' order in the file.
    const auto chain = chainOf(live.db());
    ASSERT_EQ(chain.size(), 14u);
    EXPECT_FALSE(std::is_sorted(chain.begin(), chain.end()));
    for (std::size_t r = 0; r < table->recordCount(); ++r)
        EXPECT_EQ(table->blockOf(r), chain[r / 3]) << "row " << r;
}

TEST(Layout, KeyedTableFollowsItsScatteredChainInKeyOrder)
{
    TableSpec spec = jobSpec(2);
    spec.keyFields = 1;
    spec.scatterBlocks = true;
    std::vector<Row> rows;
    for (int i : {9, 3, 7, 1, 5, 8, 2, 6, 4, 10, 11})
        rows.push_back(jobRow(i));
    LiveFolder live;
    live.put(paradox::writer::buildTable(spec, rows));
    const auto table = live.open();
    EXPECT_EQ(allRows(*table), jobRows(11));
    const auto chain = chainOf(live.db());
    EXPECT_FALSE(std::is_sorted(chain.begin(), chain.end()));
}

// Bytes after a block's last record are left-overs of deleted records: the
// reader must stop at the count in the block header.
TEST(Layout, LeftOversAfterTheLastRecordAreIgnored)
{
    const auto rows = jobRows(7);
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(3), rows));
    auto& db = live.db();
    const std::size_t rs = recordSize(db);
    for (std::uint16_t b = 1; b <= 3; ++b) {
        const std::size_t start = blockStart(db, b);
        const auto count = static_cast<std::size_t>(static_cast<std::int16_t>(u16At(db, start + 4))) / rs + 1;
        // Stale copies of a real record fill the slack up to the block's end.
        for (std::size_t at = start + 6 + count * rs; at + rs <= start + blockSize(db); at += rs)
            std::copy_n(db.begin() + static_cast<std::ptrdiff_t>(start + 6), rs, db.begin() + static_cast<std::ptrdiff_t>(at));
    }
    const auto table = live.open();
    EXPECT_EQ(allRows(*table), rows);
}

TEST(Layout, EmptyTable)
{
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(), {}));
    const auto table = live.open();
    EXPECT_EQ(table->recordCount(), 0u);
    ASSERT_EQ(table->fields().size(), jobSpec().columns.size());
    EXPECT_EQ(table->fields()[1].name, "Name");
    EXPECT_EQ(table->header().firstBlock, 0u);
    const auto result = table->refresh();
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(table->recordCount(), 0u);
}

// A block emptied by deletes stays in the chain with lastOffset =
// -recordSize until the writer unlinks it.
TEST(Layout, EmptyBlockInTheChainIsPassedOver)
{
    const auto rows = jobRows(6);
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(2), rows));
    auto& db = live.db();
    const auto rs = recordSize(db);
    paradox::putLe16(db, blockStart(db, 2) + 4, static_cast<std::uint16_t>(-rs));
    paradox::putLe32(db, 0x06, 4);
    const auto table = live.open();
    const std::vector<Row> expected = {rows[0], rows[1], rows[4], rows[5]};
    EXPECT_EQ(allRows(*table), expected);
}

// The last block may be cut short on disk as long as its records fit.
TEST(Layout, ShortLastBlockHoldingItsRecords)
{
    const auto rows = jobRows(5);
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(3), rows));
    auto& db = live.db();
    const std::size_t end = blockStart(db, 2) + 6 + 2 * recordSize(db);
    db.resize(end);
    const auto table = live.open();
    EXPECT_EQ(allRows(*table), rows);
}

} // namespace
} // namespace robustness
