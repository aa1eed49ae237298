#pragma once

// The board and its data module as the shell builds them (board first, then
// the module), on tables written into a temporary folder named by an alias
// file, with a shell that records every request and a clock the test sets.
// The handlers are driven directly: show() runs the show routine, tick()
// runs the timer's handler; the board's own timer is stopped.

#include "ActiveJobsForm.h"
#include "Clock.h"
#include "JobsDM.h"
#include "ProgramObjects.h"
#include "ShellServices.h"
#include "TableWriter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lifecycle {

using paradox::writer::Row;

// The tests' today: 2024-01-15, as a table day number (0001-01-01 is 1).
std::int32_t testDay();
// A time of that day (or of another date) as a date-time.
double at(int hour, int minute = 0, int second = 0, int ms = 0, int year = 2024, int month = 1, int day = 15);

// The colour text each band row carries in these tests.
std::string bandText(int band);
// An options table with the rows "Band k" for each k in bands (text
// bandText(k)) and two settings that are not bands.
std::vector<Row> optionRows(const std::vector<int>& bands);

// A job database folder and its alias file.
class JobFolder {
public:
    // The demo jobs and options rows with all five bands.
    JobFolder();
    explicit JobFolder(const std::vector<int>& bands);

    void writeOptions(const std::vector<int>& bands);
    // Rewrites the order table with the demo jobs, the first `invoiced` of
    // them (in the table's own order) that the board would list marked invoiced.
    void writeJobs(int invoiced);
    // Removes every file of a table (e.g. "Options": .DB and .PX).
    void removeTable(const std::string& stem);
    void restoreOptions() { writeOptions({1, 2, 3, 4, 5}); }
    // Renames the data folder away, and back.
    void takeFolderAway();
    void bringFolderBack();

    jobdata::DataModuleSettings settings() const;
    std::string dataFolder() const { return m_data; }
    // What the data module reads through; the file system when unset.
    const paradox::SourceOpener* opener = nullptr;

private:
    QTemporaryDir m_dir;
    std::string m_data;
    std::string m_aliasFile;
};

class SettableClock final : public board::Clock {
public:
    double now() const override { return value; }
    double value = at(10);
};

// Records what the board asks of the shell, in order. Like the shell,
// restoring brings a minimised board back to normal.
class RecordingShell final : public board::ShellServices {
public:
    QString title() const override { return QStringLiteral("Jobboard"); }
    void information(const QString& text) override;
    void closeMainWindow() override;
    void restoreApplication() override;
    bool applicationMinimized() const override;
    void reportError(const board::FailureReport& failure) override;
    void resolved(const QString& cause) override;

    // Runs inside information(), while the box would be open.
    std::function<void(const QString& text)> whileBoxOpen;
    board::TActiveJobsForm* board = nullptr;

    QStringList calls;          // "information", "close", "restore", "error:<cause>", "resolved:<cause>"
    QStringList informations;   // the texts of the information boxes
    QStringList errorMessages;  // the messages of every reportError
    std::vector<board::FailureReport> errors; // every reportError, whole
    int boxesReturned = 0;      // information() calls that have returned
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }
};

// The board and module, built and torn down in the shell's order.
class Board {
public:
    explicit Board(JobFolder& folder);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    board::TActiveJobsForm& form() { return *m_objects.board(); }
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
    app::ProgramObjects m_objects;
};

} // namespace lifecycle
