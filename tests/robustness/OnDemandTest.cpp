// A table keeps digests of its blocks, not their bytes: values are read from
// the file when asked for. These are the ways that could go wrong: a block
// rewritten between a refresh and the read of one of its values, a block read
// ahead that no longer matches, a cached block outliving the state it came
// from, and records handed to a refresh's sink from a read that is not the
// one the refresh takes.

#include "TableSupport.h"

namespace robustness {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One job a block (4 KiB), so that a job's place names its block (row r is
// block r + 1), and more blocks than the cache holds (1 MiB): the open keeps
// the first 256 of them, and the rest are read when asked for.
constexpr int kRows = 400;
constexpr std::size_t kName = 1;

TableFiles oneABlock(const std::vector<Row>& rows)
{
    return paradox::writer::buildTable(jobSpec(1), rows);
}

std::vector<Row> edited(std::initializer_list<int> jobs)
{
    auto rows = jobRows(kRows);
    for (const int j : jobs)
        rows[static_cast<std::size_t>(j - 1)] = jobRow(j, " edited");
    return rows;
}

// The file as the order program leaves it after editing `jobs` in place.
Bytes editedInPlace(const TableFiles& before, std::initializer_list<int> jobs)
{
    return sameHeader(oneABlock(edited(jobs)).at(".DB"), before.at(".DB"));
}

std::string nameOf(const paradox::ParadoxTable& table, std::size_t row)
{
    return std::get<std::string>(table.value(row, kName));
}

TEST(OnDemand, ABlockRewrittenSinceTheRefreshIsNeverShown)
{
    LiveFolder live;
    const auto before = oneABlock(jobRows(kRows));
    live.put(before);
    const auto table = live.open();
    live.db() = editedInPlace(before, {350});

    const auto error = errorFrom([&] { (void)table->value(349, kName); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), paradox::ErrorKind::Inconsistent);
    EXPECT_EQ(std::string(error->what()), kTable + ": block 350 changed since the table was last read");

    const auto result = table->refresh();
    EXPECT_EQ(result.changedBlocks, (std::vector<std::uint16_t>{350}));
    EXPECT_EQ(nameOf(*table, 349), "Job 350 edited");
}

// A reader going through the blocks in file order gets the blocks after the
// one it asks for in the same read; one of those that changed must not be
// kept as if it were the accepted state.
TEST(OnDemand, ABlockReadAheadThatChangedIsNotKept)
{
    LiveFolder live;
    const auto before = oneABlock(jobRows(kRows));
    live.put(before);
    const auto table = live.open();
    live.db() = editedInPlace(before, {351});

    EXPECT_EQ(nameOf(*table, 348), "Job 349");
    EXPECT_EQ(nameOf(*table, 349), "Job 350"); // in file order: the blocks after it come too
    live.resetCounts();
    EXPECT_EQ(nameOf(*table, 351), "Job 352"); // read ahead with block 350, still the same
    EXPECT_EQ(live.folder.opens, 0);
    const auto error = errorFrom([&] { (void)table->value(350, kName); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(contains(error->what(), "block 351 changed since the table was last read"));
}

// A block cached stays the accepted state until a refresh, whatever the
// file holds meanwhile; the refresh that sees it change puts in its new bytes,
// so the row reads without touching the file again.
TEST(OnDemand, ACachedBlockFollowsTheRefreshesNotTheFile)
{
    LiveFolder live;
    const auto before = oneABlock(jobRows(kRows));
    live.put(before);
    const auto table = live.open();
    EXPECT_EQ(nameOf(*table, 49), "Job 50");

    live.db() = editedInPlace(before, {50});
    live.resetCounts();
    EXPECT_EQ(nameOf(*table, 49), "Job 50");
    EXPECT_EQ(live.folder.opens, 0);

    table->refresh();
    live.resetCounts();
    EXPECT_EQ(nameOf(*table, 49), "Job 50 edited");
    EXPECT_EQ(live.folder.opens, 0);
}

// A table of a few blocks that grows past them: the refresh that sees it
// grow fills the cache with its new blocks, and every block, cached while the
// table was small or after it grew, reads back as it is.
TEST(OnDemand, ACacheMadeForAFewBlocksTakesMoreWhenTheTableGrows)
{
    LiveFolder live;
    live.put(oneABlock(jobRows(3)));
    const auto table = live.open();
    EXPECT_EQ(nameOf(*table, 0), "Job 1");

    live.db() = oneABlock(jobRows(kRows)).at(".DB");
    table->refresh();
    live.resetCounts();
    for (std::size_t row = 0; row < 200; ++row)
        ASSERT_EQ(nameOf(*table, row), "Job " + std::to_string(row + 1)) << "row " << row;
    EXPECT_EQ(live.folder.opens, 0); // all of them from the cache
    for (std::size_t row = 0; row < kRows; ++row)
        ASSERT_EQ(nameOf(*table, row), "Job " + std::to_string(row + 1)) << "row " << row;
}

// Collects the names of the records a refresh, scan or open hands over. An
// open shows its table through layout(); a refresh or scan is given it here.
class Names final : public paradox::RecordSink {
public:
    Names() = default;
    explicit Names(const paradox::ParadoxTable& table) : m_table(&table) {}
    void layout(const paradox::ParadoxTable& table) override
    {
        ++shown;
        m_table = &table;
        fields = table.fields().size();
    }
    void begin(std::size_t count) override
    {
        ++begun;
        names.assign(count, "");
    }
    void record(std::size_t row, std::span<const std::uint8_t> bytes) override
    {
        names.at(row) = std::get<std::string>(m_table->valueIn(bytes, kName));
    }
    int shown = 0;
    std::size_t fields = 0;
    int begun = 0;
    std::vector<std::string> names;

private:
    const paradox::ParadoxTable* m_table = nullptr;
};

std::vector<std::string> namesOf(const std::vector<Row>& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(std::get<std::string>(row[kName]));
    return out;
}

// The writer edits job 1 and then job 80 while the refresh reads: the pass
// that saw only one edit is read over, and the sink ends up with the records
// of the state the refresh takes, both edits.
TEST(OnDemand, ARefreshGivesItsSinkTheStateItTakes)
{
    LiveFolder live;
    const auto before = oneABlock(jobRows(kRows));
    live.put(before);
    const auto table = live.open();
    const Bytes halfway = editedInPlace(before, {1});
    const Bytes after = editedInPlace(before, {1, 80});
    live.db() = halfway;
    const std::uint64_t chainStart = blockStart(live.db(), 1);
    int fromTheStart = 0;
    live.folder.onRead = [&](const std::string& path, std::uint64_t offset) {
        if (path == kTable && offset == chainStart && ++fromTheStart == 2)
            live.db() = after; // between the first pass and its confirming read
    };

    Names sink(*table);
    const auto result = table->refresh(&sink);
    live.folder.onRead = nullptr;

    EXPECT_EQ(result.changedBlocks, (std::vector<std::uint16_t>{1, 80}));
    EXPECT_EQ(sink.begun, 2); // the confirming read that failed, then the one taken
    EXPECT_EQ(sink.names, namesOf(edited({1, 80})));
    EXPECT_EQ(sink.names[79], nameOf(*table, 79));
}

// An open's sink is shown the layout and the records of the read that
// confirms what the open takes: a writer editing job 1 and then job 80 while
// the first attempt reads sends the sink round again, layout and all.
TEST(OnDemand, AnOpenGivesItsSinkTheStateItTakes)
{
    LiveFolder live;
    const auto before = oneABlock(jobRows(kRows));
    live.put(before);
    const Bytes after = editedInPlace(before, {1, 80});
    live.db() = editedInPlace(before, {1});
    const std::uint64_t chainStart = blockStart(live.db(), 1);
    int fromTheStart = 0;
    live.folder.onRead = [&](const std::string& path, std::uint64_t offset) {
        if (path == kTable && offset == chainStart && ++fromTheStart == 2)
            live.db() = after; // between the first pass and its confirming read
    };
    Names sink;
    const auto table = paradox::ParadoxTable::open(kTable, live.options(), &sink);
    EXPECT_EQ(sink.shown, 2);
    EXPECT_EQ(sink.fields, table->fields().size());
    EXPECT_EQ(sink.names, namesOf(edited({1, 80})));
    EXPECT_EQ(nameOf(*table, 79), "Job 80 edited");
}

TEST(OnDemand, AScanChecksEveryBlockAgainstTheAcceptedState)
{
    LiveFolder live;
    const auto before = oneABlock(jobRows(kRows));
    live.put(before);
    const auto table = live.open();
    Names sink(*table);
    table->scan(sink);
    EXPECT_EQ(sink.names, namesOf(jobRows(kRows)));

    live.db() = editedInPlace(before, {kRows});
    const auto error = errorFrom([&] { table->scan(sink); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(contains(error->what(), "block 400 changed since the table was last read"));
    table->refresh();
    table->scan(sink);
    EXPECT_EQ(sink.names, namesOf(edited({kRows})));
}

} // namespace
} // namespace robustness
