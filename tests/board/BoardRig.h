#pragma once

// The board as the shell builds it, for the tests on the offscreen platform:
// the form first, then the data module reading job and option tables written
// into a temporary folder named by an alias file, a shell that only records
// what it is asked, and a clock that stands still.

#include "ActiveJobsForm.h"
#include "Clock.h"
#include "JobsDM.h"
#include "ProgramObjects.h"
#include "ShellServices.h"
#include "TableWriter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace boardtest {

using paradox::writer::Row;

// Records the boxes and requests; every box returns at once.
class FakeShell final : public board::ShellServices {
public:
    QString title() const override { return QStringLiteral("Active Jobs"); }
    void information(const QString& text) override { informations.push_back(text); }
    void closeMainWindow() override { ++closeRequests; }
    void restoreApplication() override {}
    bool applicationMinimized() const override { return false; }
    void reportError(const board::FailureReport& failure) override
    {
        errors.push_back(failure.cause + QStringLiteral(": ") + failure.message);
    }
    void resolved(const QString&) override {}

    QStringList informations;
    QStringList errors;
    int closeRequests = 0;
};

class FixedClock final : public board::Clock {
public:
    explicit FixedClock(double now) : m_now(now) {}
    double now() const override { return m_now; }

private:
    double m_now;
};

// 2024-01-15 as a day number (0001-01-01 is day 1), the tests' today.
std::int32_t today();
// 2024-01-15 10:00 as a date-time.
double nowDateTime();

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

// A job database in a temporary folder: OrderHead.DB with the given jobs,
// Options.DB with the demo options, and an alias file naming the folder.
class JobFiles {
public:
    explicit JobFiles(const std::vector<Row>& jobs);
    jobdata::DataModuleSettings settings() const;

private:
    QTemporaryDir m_dir;
    std::string m_aliasFile;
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
    ~BoardRig();
    BoardRig(const BoardRig&) = delete;
    BoardRig& operator=(const BoardRig&) = delete;

    // Shows the board as the shell does (not maximised) and waits until it is
    // active with the grid focused. False when the platform would not do it.
    bool show();

    board::TActiveJobsForm& form() { return *m_objects.board(); }
    widgets::DBGrid& grid() { return *form().JobsGrid; }
    engine::Table& jobs() { return m_objects.dataModule()->JobsTable; }
    // The OrderNo of the table's current job.
    std::string currentOrderNo();

    FakeShell shell;
    FixedClock clock{nowDateTime()};

private:
    void build(const std::vector<Row>& jobs);

    std::unique_ptr<JobFiles> m_files;
    app::ProgramObjects m_objects; // goes before the files it reads
};

} // namespace boardtest
