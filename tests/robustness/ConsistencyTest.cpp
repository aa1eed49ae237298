// Every result is the files' content at one instant. A writer that changes
// two blocks while the reader passes between them, or a memo value between
// the reads of its two parts, never yields a mixture; and a table that keeps
// changing is reported as changing, one that stays wrong as damaged.

#include "TableSupport.h"

#include "ByteOrder.h"

#include <algorithm>
#include <set>

namespace robustness {
namespace {

using namespace std::chrono_literals;
using paradox::ErrorKind;
using Bytes = std::vector<std::uint8_t>;
using Pauses = std::vector<std::chrono::milliseconds>;

constexpr std::chrono::milliseconds kPause = 31ms;

// ---------------------------------------------------------------------------
// A refresh across two edits.

// One record to a 1 KiB block: 300 blocks, more than one read of the data
// area takes (256 KiB), so the reader passes block 1 before block 257.
TableSpec oneRecordABlock()
{
    TableSpec spec = jobSpec(1);
    spec.blockKiB = 1;
    return spec;
}

constexpr int kLongRows = 300;

std::vector<Row> longRowsEdited(std::initializer_list<int> rows)
{
    auto out = jobRows(kLongRows);
    for (const int r : rows)
        out[static_cast<std::size_t>(r - 1)] = jobRow(r, " edited");
    return out;
}

// The writer edits block 1, then block 280, while the reader is between the
// two: its first read of the data area had block 1 before the edit, its
// second gets block 280 after it. That picture (280 edited, 1 not) never was
// on disk.
TEST(Consistency, RefreshNeverShowsTheSecondOfTwoEditsWithoutTheFirst)
{
    LiveFolder live;
    const auto before = paradox::writer::buildTable(oneRecordABlock(), jobRows(kLongRows));
    live.put(before);
    const auto table = live.open(4, kPause);
    const auto edited = longRowsEdited({1, 280});
    const Bytes after = sameHeader(paradox::writer::buildTable(oneRecordABlock(), edited).at(".DB"), before.at(".DB"));
    const std::size_t secondRead = blockStart(after, 257);

    bool writerDone = false;
    live.folder.onRead = [&](const std::string& path, std::uint64_t offset) {
        if (path == kTable && offset == secondRead && !writerDone) {
            live.db() = after; // both edits land between the two reads
            writerDone = true;
        }
    };
    live.resetCounts();
    const auto result = table->refresh();

    ASSERT_TRUE(writerDone);
    EXPECT_EQ(result.changedBlocks, (std::vector<std::uint16_t>{1, 280}));
    EXPECT_EQ(allRows(*table), edited);
    EXPECT_EQ(live.sleeps, Pauses{kPause}); // the mixed pass was read again
}

// Offsets of the reads of the data area during one refresh.
std::vector<std::uint64_t> dataReads(LiveFolder& live, paradox::ParadoxTable& table, const Bytes& db)
{
    std::vector<std::uint64_t> offsets;
    const std::uint64_t dataStart = headerSize(db);
    live.folder.onRead = [&](const std::string& path, std::uint64_t offset) {
        if (path == kTable && offset >= dataStart)
            offsets.push_back(offset);
    };
    table.refresh();
    live.folder.onRead = nullptr;
    return offsets;
}

// A tick that finds nothing new reads each block once; one that finds a
// change reads the whole chain a second time, not just the changed block.
TEST(Consistency, OnlyARefreshThatFindsAChangeReadsTheChainTwice)
{
    LiveFolder live;
    const auto before = paradox::writer::buildTable(oneRecordABlock(), jobRows(kLongRows));
    live.put(before);
    const auto table = live.open();

    live.resetCounts();
    const auto steady = dataReads(live, *table, live.db());
    EXPECT_EQ(live.folder.opens, 1);
    EXPECT_FALSE(steady.empty());
    EXPECT_EQ(std::set<std::uint64_t>(steady.begin(), steady.end()).size(), steady.size())
        << "a block was read twice on a refresh that found nothing new";

    live.db() = sameHeader(paradox::writer::buildTable(oneRecordABlock(), longRowsEdited({280})).at(".DB"), before.at(".DB"));
    const auto changed = dataReads(live, *table, live.db());
    EXPECT_EQ(std::count(changed.begin(), changed.end(), blockStart(live.db(), 1)), 2)
        << "the chain was not read again from its start";
    EXPECT_EQ(allRows(*table), longRowsEdited({280}));
    EXPECT_TRUE(live.sleeps.empty());
}

// ---------------------------------------------------------------------------
// Damaged or changing: decided by the bytes the attempts read.

// The header counts one record more than the blocks hold, in every attempt.
// A writer busy on a block meanwhile makes each attempt read other bytes.
TEST(Consistency, FailingAttemptsAreDamagedOnlyWhenTheyReadTheSameBytes)
{
    struct Case {
        const char* what;
        bool rewriteBlock2EachAttempt;
        ErrorKind kind;
        const char* says;
    };
    const Case cases[] = {
        {"the same bytes every attempt", false, ErrorKind::Corrupt, "table is damaged"},
        {"block 2 rewritten between attempts", true, ErrorKind::Inconsistent, "kept changing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFolder live;
        live.put(paradox::writer::buildTable(jobSpec(3), jobRows(9)));
        const auto table = live.open(3, kPause);
        paradox::putLe32(live.db(), 0x06, 10);
        const std::size_t nameOfJob5 = blockStart(live.db(), 2) + 6 + recordSize(live.db()) + 4;
        int opens = 0;
        live.folder.onOpen = [&](const std::string& path) {
            if (path == kTable && c.rewriteBlock2EachAttempt)
                live.db()[nameOfJob5 + 4] = static_cast<std::uint8_t>('A' + opens++);
        };
        live.resetCounts();

        const auto error = errorFrom([&] { table->refresh(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind) << error->what();
        EXPECT_TRUE(contains(error->what(), c.says)) << error->what();
        EXPECT_TRUE(contains(error->what(), "counts 10 records")) << error->what();
        EXPECT_EQ(live.folder.opens, 3);
        live.folder.onOpen = nullptr;
        // Job 4's notes lie in the memo file; block 2 holds them only while
        // the writer leaves it alone.
        auto lastGood = jobRows(9);
        if (c.rewriteBlock2EachAttempt)
            lastGood[3][6] = refused(2);
        EXPECT_EQ(allRowsOrRefused(*table), lastGood);
    }
}

// ---------------------------------------------------------------------------
// Memo values: read whole, twice.

// Job 1's notes are longer than a 4 KiB unit, so they span two units of a
// block of their own. `fill` makes versions of the same length.
std::string longNotes(char fill)
{
    std::string s;
    for (int i = 0; s.size() < 5000; ++i)
        s += std::string("Inscription line ") + std::to_string(i) + " " + std::string(20, fill) + "\n";
    s.resize(5000);
    return s;
}

TableFiles memoVersion(char fill)
{
    auto rows = jobRows(3);
    rows[0][6] = longNotes(fill);
    return paradox::writer::buildTable(jobSpec(), rows);
}

struct MemoRig {
    LiveFolder live;
    std::unique_ptr<paradox::ParadoxTable> table;
    Bytes a, b; // two versions of the .MB; the records are the same

    MemoRig()
    {
        const auto va = memoVersion('a');
        const auto vb = memoVersion('b');
        EXPECT_EQ(va.at(".DB"), vb.at(".DB")) << "both versions must leave the records as they are";
        a = va.at(".MB");
        b = vb.at(".MB");
        live.put(va);
        table = live.open(3, kPause);
        live.resetCounts();
    }
};

// The writer replaces the value between the reads of its first unit and of
// the rest: the value read is one that was written, never the first unit of
// one and the rest of the other.
TEST(Consistency, MemoReplacedBetweenItsTwoUnitsIsNeverSpliced)
{
    MemoRig rig;
    int memoReads = 0;
    rig.live.folder.onRead = [&](const std::string& path, std::uint64_t) {
        if (path == kMemo && ++memoReads == 2)
            rig.live.mb() = rig.b;
    };
    EXPECT_EQ(rig.table->value(0, 6), paradox::Value{longNotes('b')});
    EXPECT_EQ(rig.live.sleeps, Pauses{kPause});
}

// The value's reads are its first unit, the rest, then the whole extent once
// more. A change that lands before the check, in the first unit only or in
// the rest only, is seen by the check and the value read again.
TEST(Consistency, MemoChangedBeforeItsCheckIsReadAgain)
{
    struct Case {
        const char* what;
        std::size_t from; // the first byte of the value the change touches
    };
    const Case cases[] = {{"in the first unit only", 100}, {"in the rest only", 4500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoRig rig;
        std::string notes = longNotes('a');
        std::fill(notes.begin() + static_cast<std::ptrdiff_t>(c.from),
                  notes.begin() + static_cast<std::ptrdiff_t>(c.from + 20), '#');
        auto rows = jobRows(3);
        rows[0][6] = notes;
        const Bytes changed = paradox::writer::buildTable(jobSpec(), rows).at(".MB");
        ASSERT_EQ(changed.size(), rig.a.size());
        int memoReads = 0;
        rig.live.folder.onRead = [&](const std::string& path, std::uint64_t) {
            if (path == kMemo && ++memoReads == 3)
                rig.live.mb() = changed;
        };
        EXPECT_EQ(rig.table->value(0, 6), paradox::Value{notes});
        EXPECT_EQ(rig.live.sleeps, Pauses{kPause});
    }
}

// The notes of every record a scan hands over, read from its bytes.
class NotesSink final : public paradox::RecordSink {
public:
    explicit NotesSink(const paradox::ParadoxTable& table) : m_table(table) {}
    void begin(std::size_t count) override { notes.assign(count, {}); }
    void record(std::size_t row, std::span<const std::uint8_t> bytes) override
    {
        notes.at(row) = m_table.valueIn(bytes, 6);
    }
    std::vector<paradox::Value> notes;

private:
    const paradox::ParadoxTable& m_table;
};

// A scan opens the memo file once for all the values its sink reads, and a
// value that changes under it is still read whole, from the file opened
// afresh; once the scan is over nothing of it is held.
TEST(Consistency, AScanReadsItsMemoValuesThroughOneOpenOfTheMemoFile)
{
    LiveFolder live;
    const auto rows = jobRows(12); // jobs 4, 8 and 12 have notes in the memo file
    live.put(paradox::writer::buildTable(jobSpec(), rows));
    const auto table = live.open(3, kPause);
    live.resetCounts();
    NotesSink sink(*table);
    table->scan(sink);
    std::vector<paradox::Value> want;
    for (const auto& row : rows)
        want.push_back(row[6]);
    EXPECT_EQ(sink.notes, want);
    EXPECT_EQ(live.folder.opens, 2); // the table, and its memo file once

    MemoRig rig;
    int memoReads = 0;
    rig.live.folder.onRead = [&](const std::string& path, std::uint64_t) {
        if (path == kMemo && ++memoReads == 2)
            rig.live.mb() = rig.b;
    };
    NotesSink caught(*rig.table);
    rig.table->scan(caught);
    EXPECT_EQ(caught.notes.at(0), paradox::Value{longNotes('b')});
    EXPECT_EQ(rig.live.sleeps, Pauses{kPause});

    rig.live.folder.onRead = nullptr;
    rig.live.mb() = rig.a;
    EXPECT_EQ(rig.table->value(0, 6), paradox::Value{longNotes('a')});
}

// Small values share a unit of the memo file. In a scan, a value's check
// reads its unit again, and the next value in that unit starts from those
// bytes: one read a value, not two. A value changed after the check of the
// one before is caught by its own check and read again.
TEST(Consistency, AScanReadsEachSharedMemoValueOnceMoreThanTheUnitBefore)
{
    LiveFolder live;
    auto rows = jobRows(12); // jobs 4, 8 and 12 have short notes in one unit
    live.put(paradox::writer::buildTable(jobSpec(), rows));
    rows[7][6] = std::string("Longer notes for job #"); // job 8, as long as before
    const auto edited = paradox::writer::buildTable(jobSpec(), rows);
    ASSERT_EQ(edited.at(".DB"), live.db());
    const auto table = live.open(3, kPause);

    int memoReads = 0;
    live.folder.onRead = [&](const std::string& path, std::uint64_t) {
        if (path == kMemo)
            ++memoReads;
    };
    NotesSink sink(*table);
    table->scan(sink);
    EXPECT_EQ(memoReads, 4); // job 4's unit, then each value's check
    EXPECT_TRUE(live.sleeps.empty());

    // Job 8's notes change just after job 4's check.
    memoReads = 0;
    live.folder.onRead = [&](const std::string& path, std::uint64_t) {
        if (path == kMemo && ++memoReads == 3)
            live.mb() = edited.at(".MB");
    };
    table->scan(sink);
    EXPECT_EQ(sink.notes.at(3), paradox::Value{std::string("Longer notes for job 4")});
    EXPECT_EQ(sink.notes.at(7), paradox::Value{std::string("Longer notes for job #")});
    EXPECT_EQ(sink.notes.at(11), paradox::Value{std::string("Longer notes for job 12")});
    EXPECT_EQ(live.sleeps, Pauses{kPause});
}

TEST(Consistency, MemoThatKeepsChangingIsChangingNotDamaged)
{
    struct Case {
        const char* what;
        bool atEveryRead;          // else at every open
        bool wrongForThePointer;   // each version leads to a block of the wrong type
        ErrorKind kind;
        const char* says;
    };
    const Case cases[] = {
        {"two values in turn at every read", true, false, ErrorKind::Inconsistent, "kept changing"},
        {"another wrong block at every attempt", false, true, ErrorKind::Inconsistent, "kept changing"},
        {"the same wrong block every attempt", false, false, ErrorKind::Corrupt, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoRig rig;
        const std::size_t block = 4096; // the long value's block, right after the header block
        ASSERT_EQ(rig.a[block], 2);
        if (!c.atEveryRead) {
            rig.a[block] = 4; // a freed block
            rig.b[block] = 4;
            rig.live.mb() = rig.a;
        }
        int turns = 0;
        auto flip = [&] { rig.live.mb() = (turns++ % 2 == 0) ? rig.b : rig.a; };
        rig.live.folder.onRead = [&](const std::string& path, std::uint64_t) {
            if (path == kMemo && c.atEveryRead)
                flip();
        };
        rig.live.folder.onOpen = [&](const std::string& path) {
            if (path == kMemo && c.wrongForThePointer)
                flip();
        };
        const auto error = errorFrom([&] { rig.table->value(0, 6); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind) << error->what();
        EXPECT_EQ(error->file(), kTable);
        EXPECT_TRUE(contains(error->what(), kMemoInMessages)) << error->what();
        EXPECT_TRUE(contains(error->what(), c.says)) << error->what();
        EXPECT_EQ(rig.live.folder.opens, 3);
    }
}

} // namespace
} // namespace robustness
