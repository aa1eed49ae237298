#pragma once

// Jobs for the board's tests: rows of the order table in a known order with
// known lamps, written to a job folder, and the data module reading them.

#include "JobFolder.h"
#include "JobsDM.h"
#include "TableWriter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace boardtest {

using paradox::writer::Row;

// A job of the order table's layout by field name.
void setField(Row& row, const std::string& field, paradox::Value value);

// What one job shows: its lamps, blank when unset.
struct JobLamps {
    std::optional<bool> tc;
    std::optional<bool> incy;
};

// n jobs that all pass the board's filter, due one day apart from tomorrow,
// so the board lists them in this order; job i (from 0) has OrderNo
// "TM<i+1, five digits>", the task "Vase" and the lamps of lamps[i] when given.
std::vector<Row> jobsInTurn(std::size_t n, const std::vector<JobLamps>& lamps = {});
// The OrderNo jobsInTurn gives job i.
std::string orderNoOf(std::size_t i);

// A job database on disk: OrderHead.DB with the given jobs, Options.DB with
// the demo options.
class JobFiles : public testsupport::JobFolder {
public:
    explicit JobFiles(const std::vector<Row>& jobs);
};

// The data module alone, for a grid of a test's own.
class ModuleRig {
public:
    explicit ModuleRig(const std::vector<Row>& jobs);
    ~ModuleRig();
    ModuleRig(const ModuleRig&) = delete;
    ModuleRig& operator=(const ModuleRig&) = delete;
    jobdata::TJobsDM& module() { return *m_module; }

private:
    JobFiles m_files;
    std::unique_ptr<jobdata::TJobsDM> m_module;
};

} // namespace boardtest
