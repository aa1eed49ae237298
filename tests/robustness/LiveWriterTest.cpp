// Reading while another program writes. The folder's hooks play the writer:
// they change the bytes between two opens or between two reads of one pass.
// Whatever the writer does, the reader either ends with rows that were really
// written, or throws a ParadoxError saying what was wrong, after a bounded
// number of reads, keeping the rows of its last good read.

#include "TableSupport.h"

#include "ByteOrder.h"

#include <functional>

namespace robustness {
namespace {

using namespace std::chrono_literals;
using paradox::ErrorKind;
using Bytes = std::vector<std::uint8_t>;
using Pauses = std::vector<std::chrono::milliseconds>;

constexpr std::chrono::milliseconds kPause = 37ms;

// Three blocks of three jobs; the second version has two jobs more.
const TableSpec& spec()
{
    static const TableSpec s = jobSpec(3);
    return s;
}
TableFiles firstVersion() { return paradox::writer::buildTable(spec(), jobRows(9)); }
TableFiles secondVersion() { return paradox::writer::buildTable(spec(), jobRows(11)); }

// Opens and reads of the .DB, counted per open so that a writer can act at
// "the n-th read of a pass": reads 1 and 2 take the header, 3 the data
// area; a pass that found a change then reads the header (4) and the data
// area (5) again, one that found none the header once more (4).
struct Passes {
    int opens = 0;
    int reads = 0;
};

void playWriter(LiveFolder& live, Passes& passes, std::function<void(const Passes&)> writer)
{
    live.folder.onOpen = [&passes, writer](const std::string& path) {
        if (path != kTable)
            return;
        ++passes.opens;
        passes.reads = 0;
        writer(passes);
    };
    live.folder.onRead = [&passes, writer](const std::string& path, std::uint64_t) {
        if (path != kTable)
            return;
        ++passes.reads;
        writer(passes);
    };
}

// ---------------------------------------------------------------------------
// A block changing under the reader.

TEST(LiveWriter, TornBlockIsReadAgainUntilTheWriterIsDone)
{
    LiveFolder live;
    const auto v1 = firstVersion();
    live.put(v1);
    const auto table = live.open(4, kPause);

    // The writer replaces row 5 (in block 2) by another record. While the
    // reader takes the data area only the first 20 bytes of it are new: a
    // record that was never written as such.
    auto rows = jobRows(9);
    rows[4] = jobRow(55, " rewritten");
    const Bytes done = sameHeader(paradox::writer::buildTable(spec(), rows).at(".DB"), v1.at(".DB"));
    Bytes torn = v1.at(".DB");
    const auto record5 = static_cast<std::ptrdiff_t>(blockStart(torn, 2) + 6 + recordSize(torn));
    std::copy_n(done.begin() + record5, 20, torn.begin() + record5);

    Passes passes;
    playWriter(live, passes, [&](const Passes& p) {
        if (p.opens == 1 && p.reads == 3)
            live.db() = torn; // the pass over the data area
        if (p.opens == 1 && p.reads == 4)
            live.db() = done; // the check read of block 2
    });
    live.resetCounts();
    const auto result = table->refresh();

    EXPECT_EQ(passes.opens, 2);
    EXPECT_EQ(live.sleeps, Pauses{kPause});
    EXPECT_EQ(result.changedBlocks, std::vector<std::uint16_t>{2});
    EXPECT_EQ(allRows(*table), rows);
}

// A writer that is never done: every pass sees block 2 change between its
// two reads of it. The number of passes is the configured one.
TEST(LiveWriter, BlockThatNeverSettlesIsInconsistentAfterTheConfiguredAttempts)
{
    const auto v1 = firstVersion();
    Bytes a = v1.at(".DB"), b = v1.at(".DB");
    const std::size_t record5 = blockStart(a, 2) + 6 + recordSize(a);
    a[record5 + 4] = 'A';
    b[record5 + 4] = 'B';

    for (const int attempts : {1, 2, 5}) {
        SCOPED_TRACE(std::to_string(attempts) + " attempts");
        LiveFolder live;
        live.put(v1);
        const auto table = live.open(attempts, kPause);
        Passes passes;
        playWriter(live, passes, [&](const Passes& p) {
            if (p.reads == 3)
                live.db() = a;
            if (p.reads == 4)
                live.db() = b;
        });
        live.resetCounts();

        const auto error = errorFrom([&] { table->refresh(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Inconsistent);
        EXPECT_TRUE(contains(error->what(), kTable)) << error->what();
        EXPECT_TRUE(contains(error->what(), "kept changing")) << error->what();
        EXPECT_EQ(passes.opens, attempts);
        EXPECT_EQ(live.sleeps, Pauses(static_cast<std::size_t>(attempts - 1), kPause));
        // Per pass at most: the header twice, the data area, then the
        // header and the data area once more.
        EXPECT_LE(live.folder.reads, attempts * 7);

        live.folder.onOpen = nullptr;
        live.folder.onRead = nullptr;
        // Job 4's notes lie in the memo file, and block 2 is not what the
        // table holds any more.
        auto lastGood = jobRows(9);
        lastGood[3][6] = refused(2);
        EXPECT_EQ(allRowsOrRefused(*table), lastGood);
    }
}

TEST(LiveWriter, OpenDuringEndlessWritesFailsAsInconsistent)
{
    const auto v1 = firstVersion();
    LiveFolder live;
    live.put(v1);
    Bytes a = v1.at(".DB"), b = v1.at(".DB");
    a[blockStart(a, 3) + 10] ^= 0x55;
    Passes passes;
    playWriter(live, passes, [&](const Passes& p) {
        if (p.reads == 3)
            live.db() = a;
        if (p.reads == 5) // at open the header is read again, then every block
            live.db() = b;
    });
    const auto error = errorFrom([&] { live.open(3, kPause); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Inconsistent);
    EXPECT_EQ(error->file(), kTable);
    EXPECT_EQ(passes.opens, 3);
    EXPECT_EQ(live.sleeps, Pauses(2, kPause));
}

// The header moves between the header read and the check read at the end.
TEST(LiveWriter, HeaderChangingDuringThePassIsReadAgain)
{
    LiveFolder live;
    live.put(firstVersion());
    const auto table = live.open(4, kPause);
    const auto v2 = secondVersion();
    Passes passes;
    playWriter(live, passes, [&](const Passes& p) {
        if (p.opens == 1 && p.reads == 3)
            live.put(v2); // header already read as the first version's
    });
    live.resetCounts();
    const auto result = table->refresh();
    EXPECT_EQ(passes.opens, 2);
    EXPECT_TRUE(result.layoutChanged);
    EXPECT_EQ(allRows(*table), jobRows(11));
}

// ---------------------------------------------------------------------------
// Damage a writer leaves while it is busy. Each kind is tried four ways: it
// stays (at open and at refresh), the writer finishes before the attempts run
// out, or the reader sees it in the middle of every pass only.

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply; // on the first version's .DB
    ErrorKind stays;                   // reported when the bytes never change
    const char* says;                  // part of the message then
};

void setLe16(Bytes& db, std::size_t at, int v) { paradox::putLe16(db, at, static_cast<std::uint16_t>(v)); }

const Damage kDamages[] = {
    {"HeaderCountsMoreRecords", [](Bytes& db) { paradox::putLe32(db, 0x06, 10); }, ErrorKind::Corrupt,
     "counts 10 records but the blocks hold 9"},
    {"HeaderCountsFewerRecords", [](Bytes& db) { paradox::putLe32(db, 0x06, 8); }, ErrorKind::Corrupt,
     "counts 8 records but the blocks hold 9"},
    {"HeaderCountsMoreBlocks", [](Bytes& db) { setLe16(db, 0x0A, 4); }, ErrorKind::Corrupt,
     "does not end where the header says"},
    {"HeaderNamesAnotherLastBlock", [](Bytes& db) { setLe16(db, 0x10, 2); }, ErrorKind::Corrupt,
     "does not end where the header says"},
    {"ChainLoopsBack", [](Bytes& db) { setLe16(db, blockStart(db, 3), 1); }, ErrorKind::Corrupt,
     "the block chain loops"},
    {"ChainLoopsOnItself", [](Bytes& db) { setLe16(db, blockStart(db, 3), 3); }, ErrorKind::Corrupt,
     "the block chain loops"},
    {"ChainPointsPastTheTable", [](Bytes& db) { setLe16(db, blockStart(db, 2), 0x7FFF); }, ErrorKind::Corrupt,
     "outside the table (block 32767)"},
    {"BackLinkBroken", [](Bytes& db) { setLe16(db, blockStart(db, 3) + 2, 1); }, ErrorKind::Corrupt,
     "block 3 is not linked back to block 2"},
    {"LastOffsetPastTheBlock", [](Bytes& db) { setLe16(db, blockStart(db, 1) + 4, 64 * recordSize(db)); },
     ErrorKind::Corrupt, "block 1 has an impossible record count"},
    {"LastOffsetBetweenRecords", [](Bytes& db) { setLe16(db, blockStart(db, 2) + 4, recordSize(db) + 1); },
     ErrorKind::Corrupt, "block 2 has an impossible record count"},
    {"LastOffsetNegative", [](Bytes& db) { setLe16(db, blockStart(db, 1) + 4, -2); }, ErrorKind::Corrupt,
     "block 1 has an impossible record count"},
    {"FileEndsInsideARecord", [](Bytes& db) { db.resize(blockStart(db, 3) + 6 + recordSize(db) + 7); },
     ErrorKind::Truncated, "block 3"},
    {"FileEndsBeforeABlockInTheChain", [](Bytes& db) { db.resize(blockStart(db, 3)); }, ErrorKind::Truncated,
     "block 3"},
    {"HeaderCutShort", [](Bytes& db) { db.resize(1000); }, ErrorKind::Truncated, "header"},
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, StayingDamageFailsTheOpenAfterEveryAttempt)
{
    const Damage& d = GetParam();
    LiveFolder live;
    live.put(firstVersion());
    d.apply(live.db());
    const auto error = errorFrom([&] { live.open(3, kPause); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), d.stays) << error->what();
    EXPECT_EQ(error->file(), kTable);
    EXPECT_TRUE(contains(error->what(), d.says)) << error->what();
    // Damage that stays is read again all the same: it may be a writer
    // slower than the pauses. Nothing is read past the attempts.
    EXPECT_EQ(live.folder.opens, 3);
    EXPECT_EQ(live.sleeps, Pauses(2, kPause));
}

TEST_P(Damaged, StayingDamageFailsTheRefreshAndKeepsTheLastGoodRows)
{
    const Damage& d = GetParam();
    LiveFolder live;
    live.put(firstVersion());
    const auto table = live.open(3, kPause);
    const auto before = table->record(0).data();
    d.apply(live.db());

    const auto error = errorFrom([&] { table->refresh(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), d.stays) << error->what();
    EXPECT_TRUE(contains(error->what(), d.says)) << error->what();
    EXPECT_EQ(table->recordCount(), 9u);
    EXPECT_EQ(table->record(0).data(), before);
    EXPECT_EQ(allRowsOrRefused(*table), rowsOrRefused(jobRows(9), *table, firstVersion().at(".DB"), live.db()));

    // Once the writer is done the next refresh reads its work.
    live.put(secondVersion());
    EXPECT_TRUE(table->refresh().changed);
    EXPECT_EQ(allRows(*table), jobRows(11));
}

TEST_P(Damaged, WriterFinishingWithinTheAttemptsIsWaitedFor)
{
    const Damage& d = GetParam();
    LiveFolder live;
    live.put(firstVersion());
    const auto table = live.open(3, kPause);
    Bytes damaged = live.db();
    d.apply(damaged);
    const auto v2 = secondVersion();
    Passes passes;
    playWriter(live, passes, [&](const Passes& p) {
        if (p.opens == 1 && p.reads == 0)
            live.db() = damaged;
        if (p.opens == 2 && p.reads == 0)
            live.put(v2);
    });
    live.resetCounts();
    const auto result = table->refresh();
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(passes.opens, 2);
    EXPECT_EQ(live.sleeps, Pauses{kPause});
    EXPECT_EQ(allRows(*table), jobRows(11));
}

// The damage is there while the header and the data area are read and gone
// by the check reads, on every pass: the table kept changing.
TEST_P(Damaged, DamageSeenOnlyMidPassIsInconsistent)
{
    const Damage& d = GetParam();
    LiveFolder live;
    const Bytes good = firstVersion().at(".DB");
    live.put(firstVersion());
    const auto table = live.open(3, kPause);
    Bytes damaged = good;
    d.apply(damaged);
    Passes passes;
    playWriter(live, passes, [&](const Passes& p) {
        if (p.reads == 1)
            live.db() = damaged;
        if (p.reads == 0 || p.reads == 4)
            live.db() = good;
    });
    live.resetCounts();

    const auto error = errorFrom([&] { table->refresh(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Inconsistent) << error->what();
    EXPECT_EQ(passes.opens, 3);
    EXPECT_EQ(live.sleeps, Pauses(2, kPause));
    live.folder.onOpen = nullptr;
    live.folder.onRead = nullptr;
    EXPECT_EQ(allRowsOrRefused(*table), rowsOrRefused(jobRows(9), *table, good, live.db()));
}

INSTANTIATE_TEST_SUITE_P(Robustness, Damaged, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

// A writer appending a record between every two passes: each pass finds the
// header one record ahead of the blocks, and never the same header twice.
TEST(LiveWriter, WriterBusyBetweenEveryPassIsInconsistentNotCorrupt)
{
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(), jobRows(9)));
    const auto table = live.open(3, kPause);
    Passes passes;
    playWriter(live, passes, [&](const Passes& p) {
        if (p.reads != 0)
            return;
        const int written = 9 + p.opens;
        live.put(paradox::writer::buildTable(jobSpec(), jobRows(written - 1)));
        paradox::putLe32(live.db(), 0x06, static_cast<std::uint32_t>(written));
    });
    const auto error = errorFrom([&] { table->refresh(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Inconsistent) << error->what();
    EXPECT_EQ(passes.opens, 3);
}

// ---------------------------------------------------------------------------
// Memo values point into the .MB, which the writer changes on its own.

struct MemoDamage {
    const char* name;
    // Changes the memo pointer in the record (10 bytes) or the .MB.
    std::function<void(std::span<std::uint8_t> pointer, Bytes& mb)> apply;
    const char* says;
};

const MemoDamage kMemoDamages[] = {
    {"PointerPastTheEnd",
     [](std::span<std::uint8_t> ptr, Bytes& mb) {
         paradox::putLe32(ptr, 0, static_cast<std::uint32_t>(mb.size()) | (ptr[0] & 0xFFu));
     },
     "outside the memo file"},
    {"PointerOffTheBlockGrid",
     [](std::span<std::uint8_t> ptr, Bytes&) { paradox::putLe32(ptr, 0, 0x1100u | ptr[0]); },
     "outside the memo file"},
    {"PointerAtTheHeaderBlock", [](std::span<std::uint8_t> ptr, Bytes&) { paradox::putLe32(ptr, 0, ptr[0]); },
     "outside the memo file"},
    {"SlotFreed",
     [](std::span<std::uint8_t> ptr, Bytes& mb) {
         const std::size_t slot = 4096 + 12 + 5u * ptr[0];
         std::fill_n(mb.begin() + static_cast<std::ptrdiff_t>(slot), 5, std::uint8_t{0});
     },
     "free slot"},
    {"SlotReusedForAnotherValue",
     [](std::span<std::uint8_t> ptr, Bytes& mb) { paradox::putLe16(mb, 4096 + 12 + 5u * ptr[0] + 2, 2); },
     "does not match"},
    {"BlockFreed", [](std::span<std::uint8_t>, Bytes& mb) { mb[4096] = 4; }, "type 4"},
    {"SlotNumberTooLarge", [](std::span<std::uint8_t> ptr, Bytes&) { ptr[0] = 0x40; }, "slot 64"},
    {"LengthBeyondAnyBlob", [](std::span<std::uint8_t> ptr, Bytes&) { paradox::putLe32(ptr, 4, 0x7FFFFFFFu); },
     "claims"},
};

void PrintTo(const MemoDamage& c, std::ostream* os) { *os << c.name; }

class MemoDamaged : public testing::TestWithParam<MemoDamage> {};

// Job 4's notes are in the first shared block of the .MB.
constexpr std::size_t kMemoRow = 3;
constexpr std::size_t kNotes = 6;

TEST_P(MemoDamaged, StayingDamageIsCorruptNamingBothFiles)
{
    const MemoDamage& d = GetParam();
    LiveFolder live;
    live.put(firstVersion());
    {
        // Job 4 is the first record of block 2; its pointer ends the field.
        const auto probe = live.open();
        const auto& notes = probe->fields()[kNotes];
        ASSERT_EQ(probe->blockOf(kMemoRow), 2u);
        const std::size_t at = blockStart(live.db(), 2) + 6 + notes.offset + notes.width - 10u;
        d.apply(std::span(live.db()).subspan(at, 10), live.mb());
    }
    const auto table = live.open(3, kPause);
    EXPECT_EQ(table->value(0, kNotes), text("Note 1")); // in the leader: no .MB read
    live.resetCounts();

    const auto error = errorFrom([&] { table->value(kMemoRow, kNotes); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Corrupt);
    EXPECT_EQ(error->file(), kTable);
    EXPECT_TRUE(contains(error->what(), kMemoInMessages)) << error->what();
    EXPECT_TRUE(contains(error->what(), d.says)) << error->what();
    EXPECT_EQ(live.folder.opens, 3);
    EXPECT_EQ(live.sleeps, Pauses(2, kPause));
    // The rest of the record still reads.
    EXPECT_EQ(table->value(kMemoRow, 1), text("Job 4"));
}

INSTANTIATE_TEST_SUITE_P(Robustness, MemoDamaged, testing::ValuesIn(kMemoDamages),
                         [](const testing::TestParamInfo<MemoDamage>& p) { return std::string(p.param.name); });

// The record already points at a new value the writer has not yet put into
// the .MB; by the second look it has.
TEST(LiveWriter, MemoWrittenAfterItsRecordIsWaitedFor)
{
    LiveFolder live;
    live.put(firstVersion());
    const Bytes complete = live.mb();
    live.mb().resize(4096); // header block only
    const auto table = live.open(4, kPause);
    int memoOpens = 0;
    live.folder.onOpen = [&](const std::string& path) {
        if (path == kMemo && ++memoOpens == 2)
            live.mb() = complete;
    };
    live.resetCounts();
    EXPECT_EQ(table->value(kMemoRow, kNotes), text("Longer notes for job 4"));
    EXPECT_EQ(memoOpens, 2);
    EXPECT_EQ(live.sleeps, Pauses{kPause});
}

TEST(LiveWriter, MissingMemoFileIsNotRetried)
{
    LiveFolder live;
    live.put(firstVersion());
    live.folder.files.erase(kMemo);
    const auto table = live.open(4, kPause);
    live.resetCounts();
    const auto error = errorFrom([&] { table->value(kMemoRow, kNotes); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Missing);
    EXPECT_EQ(error->file(), kMemoInMessages);
    EXPECT_EQ(live.folder.opens, 1);
    EXPECT_TRUE(live.sleeps.empty());
}

// ---------------------------------------------------------------------------
// Any single control byte a writer might leave half-written: the reader ends
// with a table or a ParadoxError, never a crash or another exception.

TEST(LiveWriter, EveryControlByteDamagedEndsInATableOrAParadoxError)
{
    const Bytes good = firstVersion().at(".DB");
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < 0x78; ++at)
        offsets.push_back(at);
    for (std::uint16_t b = 1; b <= 3; ++b)
        for (std::size_t k = 0; k < 6; ++k)
            offsets.push_back(blockStart(good, b) + k);

    int failures = 0;
    for (const std::size_t at : offsets) {
        for (const int value : {0x00, 0x01, 0x7F, 0x80, 0xFF, (good[at] + 1) & 0xFF}) {
            LiveFolder live;
            live.put(firstVersion());
            live.db()[at] = static_cast<std::uint8_t>(value);
            try {
                const auto table = live.open(1);
                for (std::size_t r = 0; r < table->recordCount(); ++r)
                    for (std::size_t f = 0; f < table->fields().size(); ++f) {
                        try {
                            (void)table->value(r, f);
                        } catch (const paradox::ParadoxError&) {
                        }
                    }
                EXPECT_LE(table->recordCount() * recordSize(live.db()), live.db().size())
                    << "byte " << at << " = " << value;
            } catch (const paradox::ParadoxError&) {
                ++failures;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "byte " << at << " = " << value << ": " << e.what();
            }
        }
    }
    // Most of these bytes matter: if nearly nothing failed the damage did
    // not reach the reader.
    EXPECT_GT(failures, 100);
}

} // namespace
} // namespace robustness
