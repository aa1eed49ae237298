// Times the Paradox reader on the job table: the first full read, a scan of
// every value, and refreshes with nothing and with one record changed; beside
// them the cost of reading the same file from the page cache, and pxlib
// reading the same file's records. Then the programs: `jobdb dump` against
// pxlib printing the same table, the peak memory of `jobdb jobs`, and one
// tick of the job data module (what it opens and reads). It prints figures
// and never judges them: the exit status is non-zero only when something
// could not be measured (a table that will not open, a change that a
// refresh does not see).
//
//   reader_bench [ROWS...]     default: 10000 100000
//   reader_bench --write-database DIR ROWS ALIASFILE
//                              only writes a job database of ROWS jobs
#include "ChildProcess.h"
#include "DataTick.h"
#include "DemoDatabase.h"
#include "Digest.h"
#include "FieldType.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ProgramBench.h"
#include "TableWriter.h"
#include "ValueText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef JOBBOARD_HAVE_PXLIB
extern "C" { // paradox.h declares C functions without saying so
#include <paradox.h>
}
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Milliseconds over a number of runs. Until repeat() has filled it in, `runs` is 0 and the times
// are NaN; the printing functions test valid() and show a dash instead.
struct Figure {
    double median = std::nan("");
    double best = std::nan("");
    int runs = 0;
    bool valid() const { return runs > 0; }
};

// Calls `once` (returning the milliseconds of what it timed) `runs` times, or
// fewer when the runs so far took longer than `budgetMs`; at least once.
Figure repeat(int runs, double budgetMs, const std::function<double()>& once)
{
    std::vector<double> ms;
    double total = 0;
    // The budget is checked before a run, not during it, so the run that goes over it still
    // counts. With a budget of 5,000 ms and runs of 3,000 ms, the second starts at a total of
    // 3,000 and the third is not started at 6,000.
    while (static_cast<int>(ms.size()) < runs && (ms.empty() || total < budgetMs)) {
        ms.push_back(once());
        total += ms.back();
    }
    std::sort(ms.begin(), ms.end());
    // The upper middle value for an even count: ms[2] of four. Callers pass at least 1 for `runs`,
    // so there is a first element to take.
    return {ms[ms.size() / 2], ms.front(), static_cast<int>(ms.size())};
}

// A figure from /proc/self/status, in KiB; -1 when it cannot be read.
long statusKiB(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    // The key has to open the line and be followed by its colon, so a longer name with the same
    // beginning does not match. strtol then skips the blanks before the number and stops at the
    // unit behind it.
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return -1;
}

// Sets the peak resident size back to the current one (Linux 4.0 and later).
bool resetPeakMemory()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    // The write may only reach the kernel here, so without the flush a refusal would not show in
    // the stream state tested next.
    out.flush();
    return static_cast<bool>(out);
}

// Reads an open file from `at` to its end with pread, in pieces of
// `buffer`'s size, and hands each piece read to `onPiece`.
template <typename OnPiece>
void readPieces(int fd, std::span<std::uint8_t> buffer, off_t at, OnPiece&& onPiece)
{
    // pread takes its position from `at` and leaves the descriptor's own offset alone, so one
    // descriptor can be read several times over. A piece may be shorter than the buffer, which is
    // why `at` moves by what was really read.
    for (;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n <= 0)
            break;
        onPiece(buffer.first(static_cast<std::size_t>(n)));
        at += n;
    }
}

int openForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    return fd;
}

// Reads the whole file with pread in 1 MiB pieces, as a lower bound for any
// reader that looks at every byte.
double pageCacheRead(const std::string& path)
{
    // Allocated on the first call and before the clock starts, so the allocation is in no figure.
    // Opening and closing the file are part of the time.
    static std::vector<std::uint8_t> buffer(1u << 20);
    const auto t0 = Clock::now();
    const int fd = openForReading(path);
    readPieces(fd, buffer, 0, [](std::span<const std::uint8_t>) {});
    ::close(fd);
    return msSince(t0);
}

// The least an open that accepts only what a second read confirmed can cost:
// the file read twice in 256 KiB pieces (as the reader reads a chain in
// order) and every block of each read digested, with nothing decoded,
// checked or kept.
// `digests` takes the digests, so that none can be left out by the compiler.
double confirmedReadFloor(const std::string& path, std::uint32_t headerSize, std::uint32_t blockSize,
                          std::uint64_t& digests)
{
    // Pieces that start at the first block and hold whole blocks.
    std::vector<std::uint8_t> buffer((256u << 10) / blockSize * blockSize);
    const auto t0 = Clock::now();
    const int fd = openForReading(path);
    // Both passes are folded into the same value by xor, so the second cancels the first when they
    // read the same bytes in the same pieces. The result is therefore no checksum of the file; it
    // only keeps the digests in use.
    for (int pass = 0; pass < 2; ++pass)
        readPieces(fd, buffer, headerSize, [&](std::span<const std::uint8_t> piece) {
            // A full piece is a whole number of blocks: with 3 KiB blocks, 262,144 / 3,072 gives
            // 85 blocks, or 261,120 bytes. The min covers a last block that the end of the piece
            // cuts short.
            for (std::size_t b = 0; b < piece.size(); b += blockSize)
                digests ^= paradox::blockDigest(piece.subspan(b, std::min<std::size_t>(blockSize, piece.size() - b)));
        });
    ::close(fd);
    return msSince(t0);
}

void writeByte(const std::string& path, std::uint64_t offset, std::uint8_t byte)
{
    // Neither O_CREAT nor O_TRUNC: the file must exist already, and its other bytes stay as they
    // are.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, &byte, 1, static_cast<off_t>(offset)) != 1)
        throw std::runtime_error("cannot patch " + path);
    ::close(fd);
}

// What a scan decoded, so that no decode can be left out by the compiler and
// the two readers can be seen to agree on the number of values.
struct Tally {
    std::size_t values = 0; // non-blank values
    // Lengths of texts and values of numbers added together, so it has no unit; what the report
    // compares is the number of values.
    double sum = 0;

    void text(std::size_t bytes) { ++values, sum += static_cast<double>(bytes); }
    void number(double v) { ++values, sum += v; }
    void add(const paradox::Value& value)
    {
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // A blank adds nothing, not even to the count.
                if constexpr (std::is_same_v<T, paradox::Blank>) {
                } else if constexpr (std::is_same_v<T, std::string>) {
                    text(v.size());
                } else if constexpr (std::is_same_v<T, paradox::Decimal>) {
                    text(v.text.size());
                } else if constexpr (std::is_same_v<T, paradox::ByteString>) {
                    text(v.bytes.size());
                } else if constexpr (std::is_same_v<T, paradox::Date>) {
                    number(v.day);
                } else if constexpr (std::is_same_v<T, paradox::TimeOfDay>) {
                    number(v.ms);
                } else if constexpr (std::is_same_v<T, paradox::Timestamp>) {
                    number(v.ms);
                } else {
                    // What is left must convert to double. A new alternative in Value that does
                    // not convert stops the build here, and one that does is counted as a number
                    // without notice.
                    number(static_cast<double>(v));
                }
            },
            value);
    }
};

// Every value of every record; blob fields only when `memos` (their bodies
// come from the .MB file).
Tally scan(const paradox::ParadoxTable& table, bool memos)
{
    // With `memos` false, value() is not called for blob fields at all, so their bodies stay out
    // of the time and the work is comparable to PxReader's scan, which leaves them out too.
    Tally tally;
    const auto& fields = table.fields();
    for (std::size_t row = 0; row < table.recordCount(); ++row)
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (memos || !paradox::isBlobType(fields[f].type))
                tally.add(table.value(row, f));
    return tally;
}

#ifdef JOBBOARD_HAVE_PXLIB
// pxlib on the same .DB, through a FILE* of our own opened read-only. The .MB
// file is never attached: pxlib 0.6.8 crashes reading blob files, so blob
// fields are left out of its scan.
class PxReader {
public:
    explicit PxReader(const std::string& path)
    {
        m_fp = std::fopen(path.c_str(), "rb");
        if (!m_fp)
            throw std::runtime_error("pxlib: cannot open " + path);
        m_doc = PX_new();
        if (!m_doc || PX_open_fp(m_doc, m_fp) < 0) {
            // The destructor does not run for an object whose constructor throws, so what has been
            // acquired so far is released by hand before the throw.
            if (m_doc)
                PX_delete(m_doc);
            std::fclose(m_fp);
            throw std::runtime_error("pxlib cannot open " + path);
        }
    }
    ~PxReader()
    {
        PX_close(m_doc);
        PX_delete(m_doc);
        // The FILE* was opened by this class, so it is closed here, and last, because the document
        // reads through it.
        std::fclose(m_fp);
    }
    // The class owns both pointers; a copy would release them a second time.
    PxReader(const PxReader&) = delete;
    PxReader& operator=(const PxReader&) = delete;

    // Fetches every record, and decodes its fields when `decode`.
    Tally scan(bool decode)
    {
        const int count = PX_get_num_records(m_doc);
        const int numFields = PX_get_num_fields(m_doc);
        const pxfield_t* fields = PX_get_fields(m_doc);
        // One buffer of the table's record size serves all the records; each fetch overwrites the
        // one before.
        std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(m_doc)));
        Tally tally;
        for (int r = 0; r < count; ++r) {
            if (!PX_get_record(m_doc, r, record.data()))
                throw std::runtime_error("pxlib cannot read record " + std::to_string(r));
            // The first byte is tallied so that the fetched record is used for something. In this
            // mode the tally holds one value per record, not one per field.
            if (!decode) {
                tally.number(record[0]);
                continue;
            }
            char* p = record.data();
            for (int i = 0; i < numFields; ++i) {
                const pxfield_t& f = fields[i];
                decodeField(f, p, tally);
                // The fields lie one behind the other in the record, so `p` has to move by the
                // field's length even when decodeField() took nothing from it. Skipping that for
                // blobs would shift all the fields after them.
                p += f.px_flen;
            }
        }
        return tally;
    }

private:
    void decodeField(const pxfield_t& f, char* p, Tally& tally)
    {
        // The alpha, bytes and BCD getters hand back a text through this pointer. Each case breaks
        // to the end of the switch instead of returning, so that the text is freed there, with the
        // document's own free function.
        char* text = nullptr;
        // A getter's result of 0 or less adds nothing to the tally, so such a field is treated
        // like a blank in the reader's scan.
        switch (f.px_ftype) {
        case pxfAlpha:
            if (PX_get_data_alpha(m_doc, p, f.px_flen, &text) > 0 && text)
                tally.text(std::strlen(text));
            break;
        case pxfBytes:
            if (PX_get_data_bytes(m_doc, p, f.px_flen, &text) > 0 && text)
                tally.text(static_cast<std::size_t>(f.px_flen));
            break;
        case pxfBCD:
            // This getter is given px_fdc where the others get px_flen, and it wants unsigned
            // bytes.
            if (PX_get_data_bcd(m_doc, reinterpret_cast<unsigned char*>(p), f.px_fdc, &text) > 0 && text)
                tally.text(std::strlen(text));
            break;
        // Dates and times go through the same getter as the integers and are tallied as the raw
        // number, without being turned into a calendar date or a clock time.
        case pxfDate: case pxfLong: case pxfAutoInc: case pxfTime: {
            long v = 0;
            if (PX_get_data_long(m_doc, p, f.px_flen, &v) > 0)
                tally.number(static_cast<double>(v));
            break;
        }
        case pxfShort: {
            short v = 0;
            if (PX_get_data_short(m_doc, p, f.px_flen, &v) > 0)
                tally.number(v);
            break;
        }
        case pxfCurrency: case pxfNumber: case pxfTimestamp: {
            double v = 0;
            if (PX_get_data_double(m_doc, p, f.px_flen, &v) > 0)
                tally.number(v);
            break;
        }
        case pxfLogical: {
            char v = 0;
            if (PX_get_data_byte(m_doc, p, f.px_flen, &v) > 0)
                tally.number(v);
            break;
        }
        default: // blobs: no .MB attached
            break;
        }
        if (text)
            m_doc->free(m_doc, text);
    }

    FILE* m_fp = nullptr;
    pxdoc_t* m_doc = nullptr;
};
#endif

// All that one table size yields, filled in by measure() and then only read by the report. A
// figure that was not measured keeps its invalid state and prints as a dash, so the pxlib fields
// can be here in a build without pxlib.
struct Result {
    std::size_t rows = 0;
    std::uint64_t dbBytes = 0, mbBytes = 0;
    Figure pageCache, readFloor, open, scan, scanMemos, refreshSame, refreshOne;
    std::uint64_t floorDigests = 0;
    long peakKiB = -1;
    // False when the peak could not be reset before the open; the report then marks peakKiB with
    // two asterisks.
    bool peakIsFresh = false;
    Tally ours, oursMemos;
    std::size_t changedBlocksSeen = 0;
    // This and nothingSeen start as true and are and-ed with every timed refresh, so a single
    // wrong run makes them false for good.
    bool changeSeen = true;
    bool nothingSeen = true;
    Figure pxOpen, pxFetch, pxScan;
    Tally px;
    std::string pxError;
    bench::ProgramCosts programs;
};

// The one place that ties a size to its file name; writeTables(), measure() and main() all go
// through it. Equal sizes on the command line therefore share one table.
std::string stemFor(std::size_t rows) { return "Jobs" + std::to_string(rows); }

// Writes the tables from a child process, so that the rows it builds leave
// no trace in this process's peak memory.
void writeTables(const fs::path& folder, const std::vector<std::size_t>& sizes)
{
    bench::runForked(
        [&] {
            // The same fixed day and generator arguments as the job database gets, so a table here
            // and the OrderHead of the same size are built from the same jobs.
            const std::int32_t today = static_cast<std::int32_t>(paradox::dayFromCivil(2024, 5, 1));
            for (std::size_t n : sizes) {
                const auto files = paradox::writer::buildTable(demo::orderTableSpec(), demo::generatedJobs(n, today, 20240501));
                paradox::writer::writeTable(folder.string(), stemFor(n), files);
            }
        },
        "write the tables");
}

// Where the middle record's first text field lies in the file.
std::uint64_t patchOffset(const paradox::ParadoxTable& table, std::size_t row, std::size_t field)
{
    // Blocks count from 1, as the `block - 1` below relies on. Walking back to the first row of
    // the same block gives the record's place within it, whatever number of records the blocks
    // before it hold.
    const std::uint16_t block = table.blockOf(row);
    std::size_t first = row;
    while (first > 0 && table.blockOf(first - 1) == block)
        --first;
    const auto& h = table.header();
    // Header, whole blocks before this one, 6 bytes ahead of the block's first record, records
    // before this one, then the field. With a 2,048-byte header, 4,096-byte blocks, 100-byte
    // records, block 3, the record five after the first and a field at 10: 2,048 + 8,192 + 6 + 500
    // + 10 = 10,756. The products are taken in 64 bits so that a large file does not overflow
    // them.
    return h.headerSize + std::uint64_t(block - 1) * h.blockSize + 6 + std::uint64_t(row - first) * h.recordSize
        + table.fields()[field].offset;
}

// The steps depend on their order. The peak is read before other work can raise it, the scans run
// before the file is patched, and the patched byte is put back before pxlib and the programs read
// the same file.
Result measure(const fs::path& folder, std::size_t rows)
{
    Result r;
    r.rows = rows;
    const std::string db = (folder / (stemFor(rows) + ".DB")).string();
    const std::string mb = (folder / (stemFor(rows) + ".MB")).string();
    r.dbBytes = fs::file_size(db);
    // A table without a .MB file counts as 0 bytes, and its warm-up is then skipped.
    r.mbBytes = fs::exists(mb) ? fs::file_size(mb) : 0;
    // Large tables get fewer runs in the slower measurements; 10,000 rows is small by this test,
    // 100,000 is big.
    const bool big = rows > 20000;

    // Warm the page cache, then time reading it.
    pageCacheRead(db);
    if (r.mbBytes)
        pageCacheRead(mb);
    r.pageCache = repeat(15, 2000, [&] { return pageCacheRead(db); });

    // Reset directly before the open and read directly after it, so that the peak covers this open
    // and not the buffers and second tables of the timings below.
    r.peakIsFresh = resetPeakMemory();
    // This table stays open for the scans and refreshes; the timed opens further down each make
    // one of their own.
    auto table = paradox::ParadoxTable::open(db);
    r.peakKiB = statusKiB("VmHWM");
    r.readFloor = repeat(big ? 7 : 11, 5000, [&] {
        return confirmedReadFloor(db, table->header().headerSize, table->header().blockSize, r.floorDigests);
    });

    r.open = repeat(big ? 7 : 11, 5000, [&] {
        const auto t0 = Clock::now();
        auto t = paradox::ParadoxTable::open(db);
        // Taken before the reset, so that freeing the table is not part of the open's time.
        const double ms = msSince(t0);
        t.reset();
        return ms;
    });
    r.scan = repeat(big ? 5 : 9, 8000, [&] {
        const auto t0 = Clock::now();
        // Each run overwrites the tally of the one before; the last is kept for the comparison
        // with pxlib's count.
        r.ours = scan(*table, false);
        return msSince(t0);
    });
    r.scanMemos = repeat(big ? 3 : 7, 8000, [&] {
        const auto t0 = Clock::now();
        r.oursMemos = scan(*table, true);
        return msSince(t0);
    });

    // One refresh outside the clock, so that each timed one follows directly on another refresh.
    table->refresh();
    r.refreshSame = repeat(21, 5000, [&] {
        const auto t0 = Clock::now();
        const auto result = table->refresh();
        const double ms = msSince(t0);
        // Checked after the time was taken, and for each run: a single report of a change to the
        // untouched file is enough to fail it.
        r.nothingSeen = r.nothingSeen && !result.changed;
        return ms;
    });

    // One record changed in place: the first byte of its name flips between
    // two letters, the header stays as it is.
    const std::size_t row = table->recordCount() / 2;
    const int nameField = table->fieldIndex("Name");
    if (nameField < 0)
        throw std::runtime_error("the job table has no Name field");
    const std::uint64_t at = patchOffset(*table, row, static_cast<std::size_t>(nameField));
    // Kept so that the file can be put back as it was after the last flip.
    const std::uint8_t original = table->fieldBytes(row, static_cast<std::size_t>(nameField))[0];
    int flips = 0;
    r.refreshOne = repeat(21, 5000, [&] {
        // Run 1 writes Q, run 2 R, run 3 Q again, so no run repeats the byte of the one before; a
        // repeated byte would leave the refresh nothing to find. The write comes before the clock
        // starts.
        writeByte(db, at, ++flips % 2 ? 'Q' : 'R');
        const auto t0 = Clock::now();
        const auto result = table->refresh();
        const double ms = msSince(t0);
        r.changedBlocksSeen = result.changedBlocks.size();
        // It is not enough that a change was noticed: exactly one block must be named, and it must
        // be the one that holds the patched row.
        r.changeSeen = r.changeSeen && result.changed && result.changedBlocks.size() == 1
            && result.changedBlocks[0] == table->blockOf(row);
        return ms;
    });
    // From here on the file has its first contents again, which the pxlib runs and `jobdb dump`
    // below read.
    writeByte(db, at, original);
    table->refresh();
    table.reset();

#ifdef JOBBOARD_HAVE_PXLIB
    // A failure of pxlib is kept as text and ends only this part. Figures taken before it stay,
    // the others remain invalid, and the programs are still measured.
    try {
        r.pxOpen = repeat(11, 2000, [&] {
            const auto t0 = Clock::now();
            PxReader px(db);
            // The return value is worked out before `px` is destroyed, so closing the document is
            // not in the time.
            return msSince(t0);
        });
        // One reader serves both the fetch and the scan figures, which therefore contain no
        // opening.
        PxReader px(db);
        r.pxFetch = repeat(5, 5000, [&] {
            const auto t0 = Clock::now();
            (void)px.scan(false);
            return msSince(t0);
        });
        r.pxScan = repeat(5, 5000, [&] {
            const auto t0 = Clock::now();
            r.px = px.scan(true);
            return msSince(t0);
        });
    } catch (const std::exception& e) {
        r.pxError = e.what();
    }
#endif
    // Runs after the table above was released and uses the same .DB for the dump; the job database
    // it writes goes under the same temporary folder and is removed with it.
    r.programs = bench::measurePrograms(db, folder.string(), rows);
    return r;
}

std::string ms(const Figure& f)
{
    // The median with the shortest run in brackets, such as "12.34 (11.90)".
    if (!f.valid())
        return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f (%.2f)", f.median, f.best);
    return buf;
}

std::string mib(std::uint64_t bytes)
{
    char buf[32];
    // Binary megabytes: 1,572,864 bytes print as "1.5 MiB".
    std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

std::string ratio(const Figure& a, const Figure& b)
{
    // Also guards the division: a median of 0 in the denominator gives a dash. Medians are
    // compared, not the shortest runs.
    if (!a.valid() || !b.valid() || b.median <= 0)
        return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2fx", a.median / b.median);
    return buf;
}

std::string withCommas(std::size_t n)
{
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three,
        // except at the very front. For 10000 that is at i = 2, with three left, giving "10,000";
        // 100000 would start with a comma without the test of `i`.
        if (i && (digits.size() - i) % 3 == 0)
            s += ',';
        s += digits[i];
    }
    return s;
}

void printRow(const std::string& label, const std::vector<Result>& results,
              const std::function<std::string(const Result&)>& cell)
{
    // A label column and then one column per table size, in the order of `results`. The cell is a
    // function so that a row is described once and evaluated for each size.
    std::printf("  %-44s", label.c_str());
    for (const auto& r : results)
        std::printf(" %22s", cell(r).c_str());
    std::printf("\n");
}

std::string number(double v, const char* format)
{
    // Negative means not measured, as in the -1 defaults of the program and tick costs. `format`
    // must take exactly one double; counts of type int are converted on the way in.
    if (v < 0)
        return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

void printPrograms(const std::vector<Result>& results)
{
    std::printf("\nPrograms, whole processes (wall ms, median of 5 run in turn), and one tick of the job data module:\n\n");
    printRow("jobdb dump > /dev/null", results, [](const Result& r) { return number(r.programs.dumpMs, "%.1f"); });
    printRow("pxlib_print > /dev/null (one printf a value)", results,
             [](const Result& r) { return number(r.programs.pxPrintMs, "%.1f"); });
    printRow("pxlib_print / jobdb dump (median of pairs)", results,
             [](const Result& r) { return number(r.programs.pxOverDump, "%.2fx"); });
    printRow("jobdb jobs, peak memory (ru_maxrss)", results, [](const Result& r) {
        // The sign is tested before the cast, since -1 as an unsigned number would print as a huge
        // size. The same holds for the byte counts of the ticks below. The factor turns KiB into
        // the bytes mib() expects.
        return r.programs.jobsPeakKiB < 0 ? std::string("-")
                                          : mib(static_cast<std::uint64_t>(r.programs.jobsPeakKiB) * 1024);
    });
    printRow("jobdb jobs, wall ms", results, [](const Result& r) { return number(r.programs.jobsMs, "%.1f"); });
    printRow("tick: Options.DB reads (opens)", results,
             [](const Result& r) { return number(r.programs.tick.optionsOpens, "%.0f"); });
    printRow("tick: OrderHead.DB opens / other opens", results, [](const Result& r) {
        return number(r.programs.tick.orderOpens, "%.0f") + " / " + number(r.programs.tick.otherOpens, "%.0f");
    });
    printRow("tick: folder listings", results, [](const Result& r) { return number(r.programs.tick.listings, "%.0f"); });
    printRow("tick: bytes read (rchar), unchanged", results, [](const Result& r) {
        return r.programs.tick.rchar < 0 ? std::string("-") : withCommas(static_cast<std::size_t>(r.programs.tick.rchar));
    });
    printRow("tick: bytes from storage (read_bytes)", results, [](const Result& r) {
        return r.programs.tick.readBytes < 0 ? std::string("-")
                                             : withCommas(static_cast<std::size_t>(r.programs.tick.readBytes));
    });
    printRow("tick: bytes read (rchar), the 12th (read whole)", results, [](const Result& r) {
        return r.programs.wholeTick.rchar < 0 ? std::string("-")
                                              : withCommas(static_cast<std::size_t>(r.programs.wholeTick.rchar));
    });
    // How much of a table an unchanged tick reads: 0.01 is a hundredth of it. The divisor is the
    // size of this benchmark's own .DB, which is built from the same specification and jobs as the
    // OrderHead the tick works on.
    printRow("tick: rchar / .DB size", results, [](const Result& r) {
        return r.programs.tick.rchar < 0 || r.dbBytes == 0
            ? std::string("-")
            : number(static_cast<double>(r.programs.tick.rchar) / static_cast<double>(r.dbBytes), "%.2f");
    });
    printRow("tick: wall ms", results, [](const Result& r) { return number(r.programs.tick.ms, "%.2f"); });
    for (const auto& r : results)
        if (!r.programs.problem.empty())
            std::printf("  at %s rows: %s\n", withCommas(r.rows).c_str(), r.programs.problem.c_str());
}

int writeDatabaseOnly(int argc, char** argv)
{
    // A wrong number of arguments becomes -1 and so shares the usage message with a negative
    // count. Zero rows are accepted here, unlike in the benchmark itself.
    const long n = argc == 5 ? std::strtol(argv[3], nullptr, 10) : -1;
    if (n < 0) {
        std::fprintf(stderr, "usage: reader_bench --write-database DIR ROWS ALIASFILE\n");
        return 2;
    }
    try {
        bench::writeJobDatabase(argv[2], static_cast<std::size_t>(n), argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reader_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Tested before the sizes are parsed, because strtol would turn this option into 0 and the
    // loop would refuse it.
    if (argc > 1 && std::strcmp(argv[1], "--write-database") == 0)
        return writeDatabaseOnly(argc, argv);
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        const long n = std::strtol(argv[i], nullptr, 10);
        // strtol gives 0 for an argument that does not start with a number, so words are refused
        // together with zero and negative sizes.
        if (n <= 0) {
            std::fprintf(stderr, "usage: reader_bench [ROWS...]\n");
            return 2;
        }
        sizes.push_back(static_cast<std::size_t>(n));
    }
    if (sizes.empty())
        sizes = {10000, 100000};

    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
    // X's.
    char pattern[] = "/tmp/jobboard-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("reader_bench: mkdtemp");
        return 1;
    }
    const fs::path folder(pattern);
    // Becomes 1 for an exception or a refresh that misreported; missed targets and a failing pxlib
    // leave it at 0.
    int status = 0;
    try {
        std::printf("Writing job tables of %zu size(s) into %s ...\n", sizes.size(), folder.c_str());
        const auto t0 = Clock::now();
        // All sizes are written before the first is measured, so no writing of these tables falls
        // between measurements.
        writeTables(folder, sizes);
        std::printf("  written in %.1f s\n\n", msSince(t0) / 1000.0);

        std::vector<Result> results;
        for (std::size_t n : sizes) {
            std::printf("Measuring %s rows ...\n", withCommas(n).c_str());
            std::fflush(stdout);
            // The report's rows are printed only after the last size, so an exception from one
            // size means no table for the others either.
            results.push_back(measure(folder, n));
        }

        // The layout is shown once, from the first size, since all the tables are built from the
        // same specification.
        const auto sample = paradox::ParadoxTable::open((folder / (stemFor(sizes.front()) + ".DB")).string());
        const auto& h = sample->header();
        std::printf("\nJob table: %zu columns, %u-byte records, %u KiB blocks (%u records a block)\n",
                    h.fields.size(), h.recordSize, h.blockSize / 1024, h.recordsPerBlock());
        std::printf("Milliseconds: median of the runs (best in brackets); files in the page cache.\n\n");

        printRow("rows", results, [](const Result& r) { return withCommas(r.rows); });
        printRow(".DB size / .MB size", results, [](const Result& r) { return mib(r.dbBytes) + " / " + mib(r.mbBytes); });
        printRow("page-cache read of the .DB (pread, 1 MiB)", results, [](const Result& r) { return ms(r.pageCache); });
        printRow("two reads + block digests, nothing else", results, [](const Result& r) { return ms(r.readFloor); });
        printRow("open (first full read)", results, [](const Result& r) { return ms(r.open); });
        printRow("full scan, no memo bodies", results, [](const Result& r) { return ms(r.scan); });
        printRow("full scan, with memo bodies", results, [](const Result& r) { return ms(r.scanMemos); });
        printRow("refresh, nothing changed", results, [](const Result& r) { return ms(r.refreshSame); });
        printRow("refresh, one record changed", results, [](const Result& r) { return ms(r.refreshOne); });
        printRow("peak memory after open (VmHWM)", results, [](const Result& r) {
            return r.peakKiB < 0 ? std::string("-")
                                 : mib(static_cast<std::uint64_t>(r.peakKiB) * 1024) + (r.peakIsFresh ? "" : " **");
        });
#ifdef JOBBOARD_HAVE_PXLIB
        printRow("pxlib open (PX_open_fp)", results, [](const Result& r) { return ms(r.pxOpen); });
        printRow("pxlib fetch every record (PX_get_record)", results, [](const Result& r) { return ms(r.pxFetch); });
        printRow("pxlib fetch + decode, no memos", results, [](const Result& r) { return ms(r.pxScan); });
        printRow("values decoded, no memos: reader / pxlib *", results, [](const Result& r) {
            return withCommas(r.ours.values) + " / " + withCommas(r.px.values);
        });
        std::printf("\n");
        printRow("pxlib fetch + decode / our full scan", results, [](const Result& r) { return ratio(r.pxScan, r.scan); });
        printRow("pxlib fetch + decode / our open + scan", results, [](const Result& r) {
            // Only the median needs the sum, as ratio() does not look at the shortest run. An open
            // of 40 ms and a scan of 60 ms against pxlib's 600 ms give "6.00x"; above 1 means that
            // pxlib took longer.
            Figure both = r.open;
            both.median += r.scan.median;
            return ratio(r.pxScan, both);
        });
        printRow("pxlib fetch only / our full scan", results, [](const Result& r) { return ratio(r.pxFetch, r.scan); });
#endif
        // In these rows the plain read of the cached file is the unit, so a refresh below 1 took
        // less time than reading the file once.
        printRow("two reads + block digests / page-cache read", results, [](const Result& r) { return ratio(r.readFloor, r.pageCache); });
        printRow("our open / page-cache read", results, [](const Result& r) { return ratio(r.open, r.pageCache); });
        printRow("refresh, nothing changed / page-cache read", results, [](const Result& r) { return ratio(r.refreshSame, r.pageCache); });
        printRow("refresh, one changed / page-cache read", results, [](const Result& r) { return ratio(r.refreshOne, r.pageCache); });
        bool anyPeakStale = false;
        for (const auto& r : results) {
            anyPeakStale = anyPeakStale || !r.peakIsFresh;
            if (!r.pxError.empty())
                std::printf("  pxlib at %s rows: %s\n", withCommas(r.rows).c_str(), r.pxError.c_str());
            if (!r.nothingSeen || !r.changeSeen) {
                std::printf("  !! at %s rows a refresh misreported: nothing changed -> %s, one record changed -> %s\n",
                            withCommas(r.rows).c_str(), r.nothingSeen ? "ok" : "changed",
                            r.changeSeen ? "ok" : "not seen as one block");
                // The report goes on, so the figures can still be read, but the exit status tells
                // a script that they are not to be relied on.
                status = 1;
            }
        }
#ifdef JOBBOARD_HAVE_PXLIB
        std::printf("  * pxlib returns a blank date (all bytes zero) as a value, so it counts more\n");
#endif
        if (anyPeakStale)
            std::printf("  ** the peak could not be reset; it includes what came before\n");
        printPrograms(results);

        std::printf("\nTargets (reported, not enforced):\n");
        for (const auto& r : results) {
#ifdef JOBBOARD_HAVE_PXLIB
            // pxlib may have failed for this size, so its figure is tested first. The reader's own
            // figures need no test: measure() either took them all or threw.
            if (r.pxScan.valid())
                std::printf("  %7s rows: full scan %.1fx faster than pxlib (target at least 5x)\n",
                            withCommas(r.rows).c_str(), r.pxScan.median / r.scan.median);
#endif
            if (r.programs.pxOverDump > 0)
                std::printf("  %7s rows: jobdb dump %.1fx faster than pxlib printing (target at least 5x)\n",
                            withCommas(r.rows).c_str(), r.programs.pxOverDump);
            if (r.programs.jobsPeakKiB > 0)
                std::printf("  %7s rows: jobdb jobs peak %.1f MiB (target at most 30 MB at 100,000)\n",
                            withCommas(r.rows).c_str(), static_cast<double>(r.programs.jobsPeakKiB) / 1024.0);
            std::printf("  %7s rows: our open / page-cache read %.1fx (target at most 3x; two reads and their "
                        "digests alone %.1fx); refresh, nothing changed / page-cache read %.2fx (target at most "
                        "1.5x); Options.DB reads a tick %d (target 1)\n",
                        withCommas(r.rows).c_str(), r.open.median / r.pageCache.median,
                        r.readFloor.median / r.pageCache.median, r.refreshSame.median / r.pageCache.median,
                        r.programs.tick.optionsOpens);
            // The strings made by withCommas() live until the printf call has finished, so their
            // c_str() pointers are valid for as long as it needs them.
            std::printf("  %7s rows: an unchanged tick reads %s bytes (target at most 65,536); the 12th, read "
                        "whole, %s\n",
                        withCommas(r.rows).c_str(),
                        r.programs.tick.rchar < 0 ? "-" : withCommas(static_cast<std::size_t>(r.programs.tick.rchar)).c_str(),
                        r.programs.wholeTick.rchar < 0 ? "-"
                                                       : withCommas(static_cast<std::size_t>(r.programs.wholeTick.rchar)).c_str());
            // The targets in milliseconds are set for large tables, so smaller sizes print only
            // the ratios above.
            if (r.rows >= 100000)
                std::printf("  %7s rows: refresh, nothing changed %.2f ms (target under 15 ms); one record changed "
                            "%.2f ms (target under 20 ms); page-cache read %.2f ms\n",
                            withCommas(r.rows).c_str(), r.refreshSame.median, r.refreshOne.median, r.pageCache.median);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reader_bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    // Reached after a failure as well as after a full report. With the error_code form a folder
    // that cannot be removed changes neither the status nor the output.
    fs::remove_all(folder, ec);
    return status;
}
