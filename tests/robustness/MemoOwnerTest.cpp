// A memo value's pointer (slot, length, modification number) does not tell
// whose value a slot holds. A writer moves record A's notes to a new slot,
// points A at it, frees the old slot and gives it to record B's first notes,
// of the same length and, as every new value, modification number 1. A
// reader that took A's record before and reads the notes after must not show
// B's notes as A's: the record's block is read again after the value, and a
// changed block refuses the value, or has the read done again.

#include "TableSupport.h"

#include "FieldText.h"

#include <memory>

namespace robustness {
namespace {

using namespace std::chrono_literals;
using paradox::ErrorKind;
using Bytes = std::vector<std::uint8_t>;
using Pauses = std::vector<std::chrono::milliseconds>;

constexpr std::chrono::milliseconds kPause = 29ms;
constexpr std::size_t kNotes = 6;
constexpr std::size_t kB = 0; // job 1
constexpr std::size_t kA = 1; // job 2

// Too long for the record's leader; B's first notes as long as A's.
const std::string kNotesOfA = "Notes of job A, as first written";
const std::string kNotesOfB = "Notes of job B, as first written";
const std::string kNotesOfAMoved = "Notes of job A, rewritten at greater length";

// Both jobs in one block. Before the move B has no notes and A's lie in the
// first slot of the memo file; after it the writer, which fills slots in
// record order, has given that slot to B and the next one to A.
TableFiles beforeMove(const std::string& renameB = "")
{
    std::vector<Row> rows = {jobRow(1, renameB), jobRow(2)};
    rows[kB][kNotes] = paradox::Blank{};
    rows[kA][kNotes] = kNotesOfA;
    return paradox::writer::buildTable(jobSpec(), rows);
}

TableFiles afterMove(const std::string& renameB = "")
{
    std::vector<Row> rows = {jobRow(1, renameB), jobRow(2)};
    rows[kB][kNotes] = kNotesOfB;
    rows[kA][kNotes] = kNotesOfAMoved;
    return paradox::writer::buildTable(jobSpec(), rows);
}

// A's notes grown too long to share a block: the writer frees A's slot, and
// the block that held it becomes the first of A's own, where A's old pointer
// leads nowhere.
const std::string kNotesOfAGrown = "Notes of job A, grown: " + std::string(2100, '.');

TableFiles afterGrowth()
{
    std::vector<Row> rows = {jobRow(1), jobRow(2)};
    rows[kB][kNotes] = paradox::Blank{};
    rows[kA][kNotes] = kNotesOfAGrown;
    return paradox::writer::buildTable(jobSpec(), rows);
}

// The writer leaves `after` as the reader reads a memo value for the first
// time, between its read of the record and its read of the value.
std::shared_ptr<bool> moveAtFirstMemoRead(LiveFolder& live, TableFiles after = afterMove())
{
    auto moved = std::make_shared<bool>(false);
    live.folder.onRead = [&live, moved, after](const std::string& path, std::uint64_t) {
        if (path == kMemo && !*moved) {
            *moved = true;
            live.put(after);
        }
    };
    return moved;
}

// The notes of every record handed over, as `jobdb dump` reads them.
class NotesText final : public paradox::RecordSink {
public:
    explicit NotesText(const paradox::ParadoxTable* table = nullptr) : m_table(table) {}
    void layout(const paradox::ParadoxTable& table) override { m_table = &table; }
    void begin(std::size_t count) override { notes.assign(count, {}); }
    void record(std::size_t row, std::span<const std::uint8_t> bytes) override
    {
        paradox::appendFieldText(notes.at(row), *m_table, bytes, kNotes);
    }
    std::vector<std::string> notes;

private:
    const paradox::ParadoxTable* m_table;
};

const std::vector<std::string> kNotesAfterMove = {kNotesOfB, kNotesOfAMoved};

TEST(MemoOwner, TheMoveGivesBTheVeryPointerAHad)
{
    LiveFolder live;
    live.put(beforeMove());
    const auto table = live.open();
    const auto a = table->fieldBytes(kA, kNotes).last(10);
    const Bytes pointerOfA(a.begin(), a.end());
    live.put(afterMove());
    ASSERT_TRUE(table->refresh().changed);
    const auto b = table->fieldBytes(kB, kNotes).last(10);
    EXPECT_EQ(Bytes(b.begin(), b.end()), pointerOfA);
    EXPECT_EQ(live.mb().size(), beforeMove().at(".MB").size());
}

// A value read on demand, from a record of the accepted state, fails as any
// read of a block that changed since; the next refresh brings the new state.
TEST(MemoOwner, ValueOnDemandFromASlotGivenToAnotherRecordIsRefused)
{
    using Read = std::function<std::string(const paradox::ParadoxTable&)>;
    const struct {
        const char* what;
        Read read;
    } cases[] = {
        {"value()", [](const paradox::ParadoxTable& t) { return std::get<std::string>(t.value(kA, kNotes)); }},
        {"blobIn() of record()",
         [](const paradox::ParadoxTable& t) {
             std::vector<std::uint8_t> scratch;
             const auto bytes = t.blobIn(t.record(kA), kNotes, scratch);
             return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
         }},
        {"appendFieldText() of record()",
         [](const paradox::ParadoxTable& t) {
             std::string out;
             paradox::appendFieldText(out, t, t.record(kA), kNotes);
             return out;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFolder live;
        live.put(beforeMove());
        const auto table = live.open(3, kPause);
        const auto moved = moveAtFirstMemoRead(live);

        const auto error = testsupport::thrown<paradox::StaleBlockError>([&] { (void)c.read(*table); });
        EXPECT_TRUE(*moved);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Inconsistent);
        EXPECT_EQ(std::string(error->what()), paradox::StaleBlockError(kTable, table->blockOf(kA)).what());

        live.folder.onRead = nullptr;
        EXPECT_TRUE(table->refresh().changed);
        EXPECT_EQ(c.read(*table), kNotesOfAMoved);
        EXPECT_EQ(table->value(kB, kNotes), paradox::Value{kNotesOfB});
    }
}

// An open's or a refresh's sink reads the notes from the read that confirms
// the state: that read is done again, and the sink is given the state the
// writer left, B's notes as B's. A pointer that leads nowhere by then fails
// the value as damaged, and the changed block makes that a read caught
// mid-write too (after the value's own attempts).
TEST(MemoOwner, ConfirmingReadThatMetTheMoveIsReadAgain)
{
    const struct {
        const char* what;
        TableFiles after;
        std::vector<std::string> notes;
        Pauses sleeps;
    } ends[] = {
        {"A's old slot given to B's first notes", afterMove(), kNotesAfterMove, Pauses{kPause}},
        {"A's old slot's block made A's own", afterGrowth(), {"", kNotesOfAGrown}, Pauses(3, kPause)},
    };
    for (const auto& end : ends) {
        for (const bool refresh : {false, true}) {
            SCOPED_TRACE(std::string(end.what) + (refresh ? ", a refresh" : ", an open"));
            LiveFolder live;
            live.put(beforeMove());
            std::unique_ptr<paradox::ParadoxTable> table;
            if (refresh) {
                table = live.open(3, kPause);
                live.put(beforeMove(" renamed")); // a change, for the refresh to confirm
            }
            const auto moved = moveAtFirstMemoRead(live, end.after);
            NotesText sink(table.get());
            if (refresh)
                EXPECT_TRUE(table->refresh(&sink).changed);
            else
                table = paradox::ParadoxTable::open(kTable, live.options(3, kPause), &sink);

            EXPECT_TRUE(*moved);
            EXPECT_EQ(sink.notes, end.notes);
            EXPECT_EQ(live.sleeps, end.sleeps);
            EXPECT_EQ(table->value(kA, kNotes), paradox::Value{end.notes[kA]});
        }
    }
}

// A scan hands over the accepted state, which the file no longer holds: it
// fails as a changed block does, and the caller refreshes and scans again.
TEST(MemoOwner, ScanThatMetTheMoveFailsAsTheBlockChanged)
{
    LiveFolder live;
    live.put(beforeMove());
    const auto table = live.open(3, kPause);
    const auto moved = moveAtFirstMemoRead(live);
    NotesText sink(table.get());

    const auto error = testsupport::thrown<paradox::StaleBlockError>([&] { table->scan(sink); });
    EXPECT_TRUE(*moved);
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()), paradox::StaleBlockError(kTable, table->blockOf(kA)).what());

    EXPECT_TRUE(table->refresh().changed);
    table->scan(sink);
    EXPECT_EQ(sink.notes, kNotesAfterMove);
}

// A writer that moves notes back and forth at every open of the memo file,
// renaming B each time: every attempt finds its block changed after reading
// a value, and the open fails as changing, never with a value of the other.
TEST(MemoOwner, ConfirmingReadThatKeepsMeetingMovesIsChanging)
{
    LiveFolder live;
    live.put(beforeMove());
    int version = 0;
    live.folder.onOpen = [&](const std::string& path) {
        if (path != kMemo)
            return;
        ++version;
        const std::string rename = " v" + std::to_string(version);
        live.put(version % 2 ? afterMove(rename) : beforeMove(rename));
    };
    NotesText sink;
    const auto error = errorFrom([&] { paradox::ParadoxTable::open(kTable, live.options(3, kPause), &sink); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Inconsistent) << error->what();
    EXPECT_EQ(error->file(), kTable);
    EXPECT_TRUE(contains(error->what(), "kept changing")) << error->what();
    EXPECT_TRUE(contains(error->what(), "block 1 changed while its memo values were read")) << error->what();
    EXPECT_GE(version, 3);
}

// Files nobody writes: the values are those written, and a block is read
// once more only when a value of its records came from the memo file.
TEST(MemoOwner, OnlyABlockWithAValueFromTheMemoFileIsReadAgain)
{
    auto inLeaders = jobRows(12);
    for (auto& row : inLeaders)
        row[kNotes] = std::string("Short");
    const struct {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::uint16_t> readAgain; // blocks with a value from the memo file
    } cases[] = {
        {"jobs 4, 8 and 12 with notes in the memo file", jobRows(12), {2, 3, 4}},
        {"every note in its record's leader", inLeaders, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFolder live;
        live.put(paradox::writer::buildTable(jobSpec(3), c.rows)); // blocks of three jobs
        std::vector<std::string> want;
        for (const auto& row : c.rows)
            want.push_back(std::get<std::string>(row[kNotes]));
        std::vector<std::uint64_t> reads; // of the .DB, by offset
        live.folder.onRead = [&](const std::string& path, std::uint64_t offset) {
            if (path == kTable)
                reads.push_back(offset);
        };
        const auto at = [&](std::uint16_t block) { return std::uint64_t(blockStart(live.db(), block)); };
        std::vector<std::uint64_t> again;
        for (const std::uint16_t block : c.readAgain)
            again.push_back(at(block));

        (void)live.open();
        const auto openReads = reads;
        reads.clear();
        NotesText opened;
        const auto table = paradox::ParadoxTable::open(kTable, live.options(), &opened);
        EXPECT_EQ(opened.notes, want);
        auto openAndAgain = openReads;
        openAndAgain.insert(openAndAgain.end(), again.begin(), again.end());
        EXPECT_EQ(reads, openAndAgain);

        // The table fits the cache: a value on demand reads its block only
        // to check a value from the memo file.
        reads.clear();
        EXPECT_EQ(table->value(0, kNotes), c.rows[0][kNotes]);
        EXPECT_EQ(table->value(3, kNotes), c.rows[3][kNotes]);
        EXPECT_EQ(reads, c.readAgain.empty() ? std::vector<std::uint64_t>{} : std::vector<std::uint64_t>{at(2)});

        reads.clear();
        NotesText scanned(table.get());
        table->scan(scanned);
        EXPECT_EQ(scanned.notes, want);
        auto scanAndAgain = std::vector<std::uint64_t>{at(1)}; // the data area, in one run
        scanAndAgain.insert(scanAndAgain.end(), again.begin(), again.end());
        EXPECT_EQ(reads, scanAndAgain);
        EXPECT_TRUE(live.sleeps.empty());
    }
}

} // namespace
} // namespace robustness
