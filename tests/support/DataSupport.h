#pragma once

// Helpers for the data tests: table files served from memory beside the real
// folder an alias names (the connection checks it on disk), and a small job
// table for the engine's own tests.

#include "Database.h"
#include "EngineError.h"
#include "JobFolder.h"
#include "JobsDM.h"
#include "MemoryOpener.h"
#include "NativePath.h"
#include "TempFolder.h"
#include "TestDay.h"
#include "Table.h"
#include "TableWriter.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datatest {

using paradox::writer::ColumnSpec;
using paradox::writer::IndexSpec;
using paradox::writer::Row;
using paradox::writer::TableFiles;
using paradox::writer::TableSpec;

using testsupport::kReadWholeEveryRefresh;
using testsupport::TempFolder;
using testsupport::writeText;

// 2024-01-15, the day the fixed-date tests call today.
inline constexpr std::int32_t kToday = testsupport::kTestDay;

// A job database as the board finds it: an alias file naming a real folder,
// left empty on disk, and the table files served from memory as if they lay in it.
struct JobFolder {
    // `aliasExtra` is added to the alias's section (e.g. "USER NAME=FRED\n").
    explicit JobFolder(const std::string& aliasExtra = "");

    testsupport::JobFolder disk;
    std::string dataFolder;
    std::string aliasFile;
    testsupport::MemoryOpener opener;

    // Puts the files as dataFolder/stem + extension, replacing what was there.
    void put(const std::string& stem, const TableFiles& files);
    // Joined as the engine joins them, with the platform's separator.
    std::string pathOf(const std::string& fileName) const
    {
        return paradox::joinPath(dataFolder, fileName);
    }
    // The demo order and options tables.
    void putDemo(std::int32_t today = kToday);

    // Settings for the data module, reading through the opener and never sleeping.
    jobdata::DataModuleSettings settings() const;
    // The same for a database component made by a test.
    void configure(engine::Database& database) const;
    paradox::ReadOptions readOptions() const;
};

// A row of `spec` with the named values and every other field blank; names
// match columns without regard to case. A name that is not a column fails the test.
Row rowOf(const TableSpec& spec, const std::map<std::string, paradox::Value>& values);
// `spec` with one column's type (and size) changed, or renamed.
TableSpec withColumnType(TableSpec spec, const std::string& name, paradox::FieldType type, std::uint8_t size);
TableSpec withColumnName(TableSpec spec, const std::string& name, const std::string& newName);

// A small job table for the engine's tests: OrderNo (key), Name, DueDate,
// Active, Invoiced.
struct Job {
    std::string orderNo;
    std::string name;
    std::optional<std::int32_t> due; // days after kToday; blank when unset
    std::optional<bool> active = true;
    std::optional<bool> invoiced = false;
};
TableSpec smallJobSpec(std::vector<IndexSpec> indexes = {{{"DueDate"}, "", false, false}});
std::vector<Row> smallJobRows(const std::vector<Job>& jobs);
std::vector<engine::FieldDef> smallJobDefs();

// Opens a table component named "JobsTable" on the folder's OrderHead.DB,
// ordered by `indexFieldNames`, and its database.
struct OpenJobs {
    explicit OpenJobs(const JobFolder& folder, const std::string& indexFieldNames = "DueDate");
    engine::Database database{"JobsData"};
    engine::Table table{"JobsTable"};
    void open();
};

// Every row's value of `field` in the table's order. The current row is
// kept; the window may scroll, so read its place first.
std::vector<std::string> column(engine::Table& table, const std::string& field);
// The value of `field` in the current row ("" when there is none).
std::string current(engine::Table& table, const std::string& field);

// Runs `action` and returns the message of the EngineError it throws; records
// a failure when it throws nothing or something else.
template <typename Action>
std::string engineError(Action&& action)
{
    const auto error = testsupport::thrown<engine::EngineError>(std::forward<Action>(action));
    return error ? error->what() : std::string();
}

} // namespace datatest
