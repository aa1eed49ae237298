#pragma once

// The board as the shell builds it, for the tests on the offscreen platform:
// the form first, then the data module reading job and option tables written
// into a temporary folder named by an alias file, the shell's stand-in that
// records what it is asked, and a clock that stands still.

#include "ActiveJobsForm.h"
#include "FormWindow.h"
#include "BoardJobs.h"
#include "JobsDM.h"
#include "QtProgramObjects.h"
#include "RecordingShell.h"
#include "SettableClock.h"
#include "TableWriter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace boardtest {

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
    widgets::FormWindow& window() { return *m_objects.window(); }
    widgets::GridWidget& grid() { return *window().JobsGrid; }
    engine::Table& jobs() { return m_objects.dataModule()->JobsTable; }
    // The OrderNo of the table's current job.
    std::string currentOrderNo();

    testsupport::RecordingShell shell;
    testsupport::SettableClock clock;

private:
    void build(const std::vector<Row>& jobs, const std::function<void(JobFiles&)>& alter = {});

    std::unique_ptr<JobFiles> m_files;
    widgets::ProgramObjects m_objects; // goes before the files it reads
};

} // namespace boardtest
