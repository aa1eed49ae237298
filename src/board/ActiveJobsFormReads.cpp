// The form's reads: every read of the data is a piece of work handed to the
// thread that reads it, with what the grid asks for; what comes back is a
// value the window's thread takes.
#include "ActiveJobsForm.h"

#include "JobSchema.h"
#include "JobsDM.h"
#include "ShellServices.h"

#include <utility>

namespace board {

// On the thread that reads the data: the table's window of rows as the grid
// has it, and its current row where the user moved the grid to.
void TActiveJobsForm::applyRequest(const DBGrid::Request& request)
{
    if (!jobdata::JobsDM)
        return;
    engine::Table& jobs = jobdata::JobsDM->JobsTable;
    if (jobs.windowSize() != request.windowSize) {
        jobs.setWindowSize(request.windowSize);
        m_gridReads.markChanged();
    }
    if (request.moved) {
        jobs.place(request.current, request.top);
        m_gridReads.markChanged(); // the picture answers this move, even when the table was there already
    }
}

DataFacts TActiveJobsForm::readFacts() const
{
    DataFacts facts;
    const jobdata::TJobsDM* module = jobdata::JobsDM;
    if (!module)
        return facts;
    const engine::Alias& alias = module->JobsData.alias();
    facts.open = true;
    facts.aliasName = alias.name;
    facts.aliasFile = alias.file;
    facts.folder = alias.path;
    facts.readTimeoutSeconds = alias.readTimeoutSeconds;
    facts.reopens = {module->OptionsTable.reopens(), module->JobsTable.reopens()};
    return facts;
}

void TActiveJobsForm::runReads(std::function<void()> work, ReadsDone done)
{
    const DBGrid::Request request = JobsGrid.request();
    auto outcome = std::make_shared<ReadsOutcome>();
    outcome->answering = request.serial;
    m_reads->run(
        [this, work = std::move(work), request, outcome] {
            applyRequest(request);
            try {
                work();
            } catch (...) {
                outcome->failure = std::current_exception();
            }
            outcome->facts = readFacts();
            // The band texts are converted only once a show has set them.
            if (m_bandsLoaded && m_gridReads.changed())
                outcome->picture = std::make_shared<const BoardPicture>(m_gridReads.aroundWindow());
        },
        [this, outcome, done = std::move(done)](std::exception_ptr) {
            takeOutcome(*outcome);
            done(*outcome);
        });
}

void TActiveJobsForm::readData(std::function<void()> work, std::function<void(std::exception_ptr failure)> done)
{
    runReads(std::move(work), [done = std::move(done)](const ReadsOutcome& outcome) { done(outcome.failure); });
}

// On the window's thread: the picture to the grid, the facts kept, a
// restructure journalled; a box for a call that did not answer closes once
// nothing is out any more.
void TActiveJobsForm::expectData(const std::string& folder, int readTimeoutSeconds)
{
    if (m_facts.open)
        return;
    m_facts.folder = folder;
    m_facts.readTimeoutSeconds = readTimeoutSeconds;
}

void TActiveJobsForm::takeOutcome(const ReadsOutcome& outcome)
{
    // Until the module exists the facts are those the start-up expected.
    if (outcome.facts.open)
        m_facts = outcome.facts;
    journalRestructures(outcome.facts);
    if (outcome.picture) {
        JobsGrid.takePicture(outcome.picture, outcome.answering);
        // A cell that could not be decided is reported once the work at
        // hand is done (the box waits, and must not hold it).
        if (outcome.picture->failure)
            m_window.post([this, report = *outcome.picture->failure] { m_shell.reportError(report); });
        else if (std::exchange(m_pictureFailed, false))
            m_shell.resolved("paint");
        m_pictureFailed = m_pictureFailed || outcome.picture->failure;
    }
    if (!m_reads->busy() && std::exchange(m_unansweredReported, false))
        m_shell.resolved("unanswered");
}

// A table opened again by a refresh: the order program changed its layout
// or its indexes, and the board went on with the new ones.
void TActiveJobsForm::journalRestructures(const DataFacts& facts)
{
    static constexpr std::string_view kTables[] = {jobdata::kOptionsTableName, jobdata::kOrderTableName};
    for (std::size_t i = 0; i < m_reopensSeen.size(); ++i) {
        if (facts.open && facts.reopens[i] != m_reopensSeen[i])
            m_shell.journal("followed a restructure of " + std::string(kTables[i])
                            + ": its layout or indexes changed, and it was opened again");
        m_reopensSeen[i] = facts.reopens[i];
    }
}

// The user moved the grid, or its window of rows changed size: the table
// follows (its current row is where the refreshes keep their place), and a
// picture of the rows around the grid's new window comes back, so that rows
// beyond the last picture are read now, not at the next tick. One such read
// is out at a time; moves made meanwhile go with the next.
void TActiveJobsForm::viewChanged(bool)
{
    if (m_rowsAsked || !m_dataReady)
        return;
    m_rowsAsked = true;
    runReads([this] { m_gridReads.markChanged(); }, [this](const ReadsOutcome&) {
        m_rowsAsked = false;
        if (JobsGrid.request().moved)
            viewChanged(true);
    });
}

} // namespace board
