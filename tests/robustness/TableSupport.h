#pragma once

// Helpers shared by the robustness tests: tables built with our writer and
// laid into an in-memory folder, reading every value back, and a few byte
// offsets for damaging files the way a writer caught half-way would.

#include "MemoryOpener.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "TableWriter.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

namespace paradox {
// Readable failure output for values.
void PrintTo(const Blank&, std::ostream* os);
void PrintTo(const Date& d, std::ostream* os);
void PrintTo(const TimeOfDay& t, std::ostream* os);
void PrintTo(const Timestamp& t, std::ostream* os);
void PrintTo(const Decimal& d, std::ostream* os);
void PrintTo(const ByteString& b, std::ostream* os);
void PrintTo(const ErrorKind& kind, std::ostream* os);
} // namespace paradox

namespace robustness {

// Whether a message holds a part, for checks that name a file or a fact.
inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

using paradox::writer::ColumnSpec;
using paradox::writer::Row;
using paradox::writer::TableFiles;
using paradox::writer::TableSpec;

inline const std::string kFolder = "/data";
inline const std::string kTable = "/data/JOBS.DB";
inline const std::string kMemo = "/data/JOBS.MB";
// The reader finds the memo file by joining the table's folder and its name
// with the platform's separator, so its messages spell it so (a backslash on
// Windows).
inline const std::string kMemoInMessages = (std::filesystem::path(kFolder) / "JOBS.MB").string();

inline paradox::Value text(const char* s) { return std::string(s); }
inline paradox::Value integer(std::int32_t v) { return v; }

// The table every test starts from unless it needs something else: an
// unkeyed level-7 table of jobs with a memo, `perBlock` records to a block.
TableSpec jobSpec(int perBlock = 0);
// Row i (from 1) of the jobs table; `edit` changes the name so that a
// rewritten record can be told from the one before.
Row jobRow(int i, const std::string& edit = "");
std::vector<Row> jobRows(int count);

// A folder in memory with a sleep that records its calls instead of waiting.
struct LiveFolder {
    testsupport::MemoryOpener folder;
    std::vector<std::chrono::milliseconds> sleeps;

    // Puts the files next to each other as /data/JOBS + extension.
    void put(const TableFiles& files);
    std::vector<std::uint8_t>& db() { return folder.files.at(kTable); }
    std::vector<std::uint8_t>& mb() { return folder.files.at(kMemo); }
    paradox::ReadOptions options(int attempts = 4, std::chrono::milliseconds pause = std::chrono::milliseconds(25));
    std::unique_ptr<paradox::ParadoxTable> open(int attempts = 4,
                                                std::chrono::milliseconds pause = std::chrono::milliseconds(25));
    void resetCounts();
};

// Every value of every row, in chain order.
std::vector<Row> allRows(const paradox::ParadoxTable& table);

// After the .DB moved on from the state a table holds (a refresh failed and
// kept it), a value the memo file holds is refused when its record's block
// is no longer what the table accepted: the memo file may have moved on with
// it. allRowsOrRefused() reads as allRows() does, and shows such a value as
// refused(block); rowsOrRefused() is what it must give: `rows` (the state
// the table holds), with every value the memo file holds whose block the
// .DB no longer holds byte for byte as in `accepted` so refused.
paradox::Value refused(std::uint16_t block);
std::vector<Row> allRowsOrRefused(const paradox::ParadoxTable& table);
std::vector<Row> rowsOrRefused(std::vector<Row> rows, const paradox::ParadoxTable& table,
                               const std::vector<std::uint8_t>& accepted, const std::vector<std::uint8_t>& now);

// A control value of an image a test built or read.
std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at);

// Layout of a .DB image, from its header.
std::uint16_t headerSize(const std::vector<std::uint8_t>& db);
std::uint32_t blockSize(const std::vector<std::uint8_t>& db);
std::size_t blockStart(const std::vector<std::uint8_t>& db, std::uint16_t block);
std::uint16_t recordSize(const std::vector<std::uint8_t>& db);

// A copy of `after` that keeps the header bytes of `before`, so that the
// change is in the data blocks only (as an in-place edit of a record is).
std::vector<std::uint8_t> sameHeader(const std::vector<std::uint8_t>& after,
                                     const std::vector<std::uint8_t>& before);

// Runs `action` and returns the ParadoxError it throws; records a failure
// when it throws nothing or something else.
template <typename Action>
std::optional<paradox::ParadoxError> errorFrom(Action&& action)
{
    return testsupport::thrown<paradox::ParadoxError>(std::forward<Action>(action));
}

} // namespace robustness
