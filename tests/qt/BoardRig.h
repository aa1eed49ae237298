#pragma once

// The board as the shell builds it, for the tests on the offscreen platform:
// the form first, then the data module reading job and option tables written
// into a temporary folder named by an alias file, the shell's stand-in that
// records what it is asked, and a clock that stands still.

#include "ActiveJobsForm.h"
#include "JobFolder.h"
#include "JobsDM.h"
#include "ProgramObjects.h"
#include "RecordingShell.h"
#include "SettableClock.h"
#include "TableWriter.h"

#include <functional>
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

// The board on its own data. The timer is stopped so nothing changes under a test.
class BoardRig {
public:
    // The demo jobs and options.
    BoardRig();
    // These jobs with the demo options.
    explicit BoardRig(const std::vector<Row>& jobs);
    // The same, the files changed by `alter` before the board first reads them.
    BoardRig(const std::vector<Row>& jobs, const std::function<void(JobFiles&)>& alter);
    ~BoardRig();
    BoardRig(const BoardRig&) = delete;
    BoardRig& operator=(const BoardRig&) = delete;

    // Shows the board as the shell does (not maximised) and waits until it is
    // active with the grid focused. False when the platform would not do it.
    bool show();

    board::TActiveJobsForm& form() { return *m_objects.board(); }
    widgets::GridWidget& grid() { return *form().JobsGrid; }
    engine::Table& jobs() { return m_objects.dataModule()->JobsTable; }
    // The OrderNo of the table's current job.
    std::string currentOrderNo();

    testsupport::RecordingShell shell;
    testsupport::SettableClock clock;

private:
    void build(const std::vector<Row>& jobs, const std::function<void(JobFiles&)>& alter = {});

    std::unique_ptr<JobFiles> m_files;
    app::ProgramObjects m_objects; // goes before the files it reads
};

} // namespace boardtest
