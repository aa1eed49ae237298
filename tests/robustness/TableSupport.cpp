/*
 * Builds the jobs table the robustness tests share, puts its files into a folder object that the
 * reader opens through its options, and works out the rows a read should give. The spec and the
 * rows go through the table writer, LiveFolder holds the resulting bytes, and a table opened from
 * it is read back value by value. For a file changed under an open table, one helper records the
 * refusals met and another predicts them from the two images, so that a test can compare both
 * lists.
 */
#include "TableSupport.h"

#include "ByteOrder.h"
#include "FieldType.h"
#include "MemoFile.h"

#include <algorithm>
#include <iomanip>

namespace paradox {

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of the types they print.
void PrintTo(const Blank&, std::ostream* os) { *os << "<blank>"; }
void PrintTo(const Date& d, std::ostream* os) { *os << "day " << d.day; }
void PrintTo(const TimeOfDay& t, std::ostream* os) { *os << t.ms << " ms after midnight"; }
void PrintTo(const Timestamp& t, std::ostream* os) { *os << "timestamp " << std::setprecision(17) << t.ms << " ms"; }
void PrintTo(const Decimal& d, std::ostream* os) { *os << "decimal " << d.text; }

void PrintTo(const ByteString& b, std::ostream* os)
{
    *os << b.bytes.size() << " bytes:";
    // The cast prints a byte as a number rather than a character, and the width is set anew for
    // each byte because it lasts for one output only.
    for (std::size_t i = 0; i < std::min<std::size_t>(b.bytes.size(), 24); ++i)
        *os << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(b.bytes[i]) << std::dec;
    if (b.bytes.size() > 24)
        *os << " ...";
}

void PrintTo(const ErrorKind& kind, std::ostream* os)
{
    *os << errorKindName(kind);
}

} // namespace paradox

namespace robustness {

using paradox::FieldType;

TableSpec jobSpec(int perBlock)
{
    TableSpec spec;
    spec.tableName = "JOBS.DB";
    // jobRow fills its values in this order, and tests address columns by position: Name is 1,
    // Notes is 6.
    spec.columns = {
        {"Id", FieldType::AutoInc, 0},   {"Name", FieldType::Alpha, 24}, {"Qty", FieldType::Short, 0},
        {"Due", FieldType::Date, 0},     {"Price", FieldType::Money, 0}, {"Done", FieldType::Logical, 0},
        {"Notes", FieldType::Memo, 20},
    };
    spec.recordsPerBlock = perBlock;
    return spec;
}

// The values depend on the arguments alone, so a test can rebuild the rows it expects. Job 4 gets
// quantity 12, price 5.0, done set and 22 characters of notes; `edit` alters the name only.
Row jobRow(int i, const std::string& edit)
{
    // Every fourth job has notes too long for the record's leader, so the
    // table has a memo file.
    const std::string notes = i % 4 == 0 ? "Longer notes for job " + std::to_string(i) : "Note " + std::to_string(i);
    return {integer(i),
            std::string("Job ") + std::to_string(i) + edit,
            integer(i * 3),
            paradox::Date{738900 + i},
            i * 1.25,
            i % 2 == 0,
            notes};
}

std::vector<Row> jobRows(int count)
{
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(jobRow(i));
    return rows;
}

void LiveFolder::put(const TableFiles& files)
{
    // Files are replaced by extension; one left by an earlier put stays if the new set lacks it.
    for (const auto& [ext, bytes] : files)
        folder.files[kFolder + "/JOBS" + ext] = bytes;
}

// The options point to this object's folder and their sleep captures `this`, so the LiveFolder
// must outlive them. Pauses are recorded, not waited for.
paradox::ReadOptions LiveFolder::options(int attempts, std::chrono::milliseconds pause)
{
    paradox::ReadOptions o;
    o.opener = &folder;
    o.attempts = attempts;
    o.pause = pause;
    o.sleep = [this](std::chrono::milliseconds d) { sleeps.push_back(d); };
    return o;
}

std::unique_ptr<paradox::ParadoxTable> LiveFolder::open(int attempts, std::chrono::milliseconds pause)
{
    return paradox::ParadoxTable::open(kTable, options(attempts, pause));
}

void LiveFolder::resetCounts()
{
    folder.opens = 0;
    folder.reads = 0;
    sleeps.clear();
}

std::vector<Row> allRows(const paradox::ParadoxTable& table)
{
    std::vector<Row> rows;
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
        Row row;
        for (std::size_t f = 0; f < table.fields().size(); ++f)
            row.push_back(table.value(r, f));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes its text from the reader's own exception, so the expected value matches what
// allRowsOrRefused stores.
paradox::Value refused(std::uint16_t block)
{
    return std::string("refused: ") + paradox::StaleBlockError(kTable, block).what();
}

// Each field adds one value, read or refused, so columns keep their places. Other kinds of error
// still end the read.
std::vector<Row> allRowsOrRefused(const paradox::ParadoxTable& table)
{
    std::vector<Row> rows;
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
        Row row;
        for (std::size_t f = 0; f < table.fields().size(); ++f) {
            std::string refusal;
            try {
                row.push_back(table.value(r, f));
                continue;
            } catch (const paradox::StaleBlockError& e) {
                refusal = std::string("refused: ") + e.what();
            }
            row.emplace_back(std::move(refusal));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// `rows` holds the values expected before the change. Where a record's block differs between the
// two images, the values kept in the memo file become refusals and the rest stay. `accepted` must
// be the image the table now stands for, as the block numbers come from the table.
std::vector<Row> rowsOrRefused(std::vector<Row> rows, const paradox::ParadoxTable& table,
                               const std::vector<std::uint8_t>& accepted, const std::vector<std::uint8_t>& now)
{
    const auto blockOfFile = [&](const std::vector<std::uint8_t>& db, std::uint16_t block) {
        // Both images are cut at the accepted layout's offsets. Clamping makes a block beyond a
        // shortened file come out short or empty, hence different.
        const std::size_t from = std::min(db.size(), blockStart(accepted, block));
        const std::size_t to = std::min(db.size(), from + blockSize(accepted));
        return std::vector<std::uint8_t>(db.begin() + static_cast<std::ptrdiff_t>(from),
                                         db.begin() + static_cast<std::ptrdiff_t>(to));
    };
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
        const std::uint16_t block = table.blockOf(r);
        if (blockOfFile(accepted, block) == blockOfFile(now, block))
            continue;
        for (std::size_t f = 0; f < table.fields().size(); ++f) {
            if (!paradox::isBlobType(table.fields()[f].type))
                continue;
            // The last 10 bytes of a blob field are its pointer; with a length or offset of zero
            // the expected value is left alone.
            const auto pointer = paradox::parseBlobPointer(table.fieldBytes(r, f).last(10), kTable);
            if (pointer.length != 0 && pointer.offset != 0)
                rows.at(r).at(f) = refused(block);
        }
    }
    return rows;
}

std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    static const std::string image = "test image";
    return paradox::ControlBytes(bytes, image, "the image").u16(at);
}

std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    static const std::string image = "test image";
    return paradox::ControlBytes(bytes, image, "the image").u32(at);
}

std::uint16_t headerSize(const std::vector<std::uint8_t>& db)
{
    return u16At(db, 0x02);
}

std::uint32_t blockSize(const std::vector<std::uint8_t>& db)
{
    return db.at(0x05) * 1024u;
}

// Blocks count from 1: with a 2048-byte header and 4 KiB blocks, block 3 starts at 2048 + 2 * 4096
// = 10240.
std::size_t blockStart(const std::vector<std::uint8_t>& db, std::uint16_t block)
{
    return headerSize(db) + std::size_t(block - 1) * blockSize(db);
}

std::uint16_t recordSize(const std::vector<std::uint8_t>& db)
{
    return u16At(db, 0x00);
}

// Gives the new blocks under the old header, as after an edit in place that leaves the header
// untouched. `after` must be at least as long as that header.
std::vector<std::uint8_t> sameHeader(const std::vector<std::uint8_t>& after, const std::vector<std::uint8_t>& before)
{
    std::vector<std::uint8_t> out = after;
    const std::size_t n = headerSize(before);
    std::copy(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(n), out.begin());
    return out;
}

} // namespace robustness
