#pragma once

// The job database the board-swap target and fuzz_seeds start from: the
// demo tables, as the files of a folder held in memory.

#include "DemoDatabase.h"
#include "TableWriter.h"
#include "ValueText.h"

#include <cstdint>

namespace fuzzing {

inline std::int32_t seedToday()
{
    return static_cast<std::int32_t>(paradox::dayFromCivil(2024, 5, 1));
}

inline paradox::writer::TableFiles demoOrderTable()
{
    auto jobs = demo::demoJobs(seedToday());
    jobs.resize(8);
    return paradox::writer::buildTable(demo::orderTableSpec(), jobs);
}

inline paradox::writer::TableFiles demoOptionsTable()
{
    return paradox::writer::buildTable(demo::optionsTableSpec(), demo::demoOptions());
}

} // namespace fuzzing
