#pragma once

// The board and its data module as the shell builds them (board first, then
// the module), on tables written into a temporary folder named by an alias
// file, with the shell's stand-in that records every request and a clock the
// test sets.
// The handlers are driven directly: show() runs the show routine, tick()
// runs the timer's handler; the board's own timer is stopped.

#include "ActiveJobsForm.h"
#include "FormWindow.h"
#include "JobFolder.h"
#include "JobsDM.h"
#include "QtProgramObjects.h"
#include "RecordingShell.h"
#include "SettableClock.h"
#include "TableWriter.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lifecycle {

using paradox::writer::Row;

using testsupport::at;
using testsupport::RecordingShell;
using testsupport::SettableClock;

// The tests' today: 2024-01-15, as a table day number (0001-01-01 is 1).
inline std::int32_t testDay() { return testsupport::kTestDay; }

// The colour text each band row carries in these tests.
std::string bandText(int band);
// An options table with the rows "Band k" for each k in bands (text
// bandText(k)) and two settings that are not bands.
std::vector<Row> optionRows(const std::vector<int>& bands);

// A job database folder and its alias file, with the demo jobs and an
// options table of chosen bands.
class JobFolder : public testsupport::JobFolder {
public:
    // The demo jobs and options rows with all five bands.
    JobFolder();
    explicit JobFolder(const std::vector<int>& bands);

    void writeOptions(const std::vector<int>& bands);
    // Rewrites the order table with the demo jobs, the first `invoiced` of
    // them (in the table's own order) that the board would list marked
    // invoiced, and the `deleted` listed ones after those left out.
    void writeJobs(int invoiced, int deleted = 0);
    void restoreOptions() { writeOptions({1, 2, 3, 4, 5}); }
};

// The board and module, built and torn down in the shell's order.
class Board {
public:
    explicit Board(JobFolder& folder);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    board::TActiveJobsForm& form() { return *m_objects.board(); }
    widgets::FormWindow& window() { return *m_objects.window(); }
    jobdata::TJobsDM& module() { return *m_objects.dataModule(); }
    // Shows the board as the shell does when started normally.
    void show() { form().showFirstTime(false); }
    void tick() { form().Timer1Timer(); }
    // The five band texts as loaded now.
    std::array<std::string, 5> bands() const;
    // The OrderNo of every row the board lists, in order.
    QStringList listedJobs();

    RecordingShell shell;
    SettableClock clock;

private:
    widgets::ProgramObjects m_objects;
};

} // namespace lifecycle
