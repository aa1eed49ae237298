#pragma once

#include "TableWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demo {

// The order table's stored layout: the 81 job columns with Paradox types,
// keyed on OrderNo, with a maintained single-field index on DueDate.
paradox::writer::TableSpec orderTableSpec();
// Options.DB: OptionName and OptionValue, keyed on OptionName.
paradox::writer::TableSpec optionsTableSpec();

// About forty jobs of a memorial mason's workshop, due relative to `today`
// (a day number, 0001-01-01 = 1) so that every colour band has rows: overdue,
// due within three days, and each band beyond; some inactive or invoiced,
// some lamps and due dates blank.
std::vector<paradox::writer::Row> demoJobs(std::int32_t today);
// n jobs of the same shape for load tests, reproducible from the seed.
std::vector<paradox::writer::Row> generatedJobs(std::size_t n, std::int32_t today, std::uint32_t seed);
// The five band rows and a few other settings.
std::vector<paradox::writer::Row> demoOptions();

// Today's day number from the local clock.
std::int32_t localToday();
// The clock's time in Unix seconds, for a header's time stamp.
std::uint32_t secondsNow();

// The demo database in memory: each table's files under its stem
// ("OrderHead", "Options"), with `updateTime` as their headers' time stamp.
using DemoTables = std::vector<std::pair<std::string, paradox::writer::TableFiles>>;
DemoTables buildDemoDatabase(std::int32_t today, std::uint32_t updateTime);
// The names of the files those tables are written as ("OrderHead.DB", ...).
std::vector<std::string> demoFileNames(const DemoTables& tables);
void writeDemoTables(const std::string& folder, const DemoTables& tables);

// Writes OrderHead.DB (with .MB, .PX, .X05/.Y05) and Options.DB (with .PX)
// into folder, creating it when needed.
void writeDemoDatabase(const std::string& folder, std::int32_t today, std::uint32_t updateTime);

} // namespace demo
