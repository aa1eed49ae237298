// The tick, every five seconds: the band colours read again, the board on
// top and restored, the order table read again, the grid's new picture, and
// the nightly close.
#include "ActiveJobsForm.h"

#include "BoardReads.h"
#include "Clock.h"
#include "FailureReport.h"
#include "JobsDM.h"
#include "ShellServices.h"
#include "UnansweredRead.h"

#include <chrono>

namespace board {

// The tick's steps in their order. Its two reads (the bands, the order
// table) run on the thread that reads the data; its steps on screen run on
// the window's thread between and after them. A tick never starts while
// reads handed over earlier are still out.
void TActiveJobsForm::Timer1Timer()
{
    if (!m_dataReady) {
        // No data module: start-up has not finished. A read of it that has
        // not answered is said all the same.
        if (m_reads->busy())
            readsStillOut();
        return;
    }
    if (m_reads->busy()) {
        readsStillOut();
        return;
    }
    runReads([] { tickBandReads(jobdata::JobsDM->OptionsTable); }, [this](const ReadsOutcome& outcome) {
        if (outcome.failure)
            return tickFailed(outcome.failure);
        try {
            makeStayOnTop();
            m_shell.restoreApplication();
        } catch (...) {
            return tickFailed(std::current_exception());
        }
        tickTable();
    });
}

void TActiveJobsForm::tickTable()
{
    runReads([] { tickTableReads(jobdata::JobsDM->JobsTable); }, [this](const ReadsOutcome& outcome) {
        if (outcome.failure)
            return tickFailed(outcome.failure);
        try {
            JobsGrid.repaintNow();
        } catch (...) {
            return tickFailed(std::current_exception());
        }
        m_shell.resolved("tick");
        if (inNightlyClose())
            nightlyClose("");
    });
}

void TActiveJobsForm::tickFailed(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // In the nightly hour the board closes whatever the data does: a
        // share that cannot be reached then must not keep it up into the
        // next day, when the morning start would find it still running. No
        // box is opened then; it would hold the close until someone answers.
        if (!inNightlyClose()) {
            m_shell.reportError(failureReport(e, "tick"));
            return;
        }
        return nightlyClose(std::string(" (the tick failed: ") + e.what() + ")");
    } catch (...) {
    }
    if (!inNightlyClose())
        m_shell.reportError({"Unknown failure in the tick", {}, "text:tick", "tick"});
    else
        nightlyClose(" (the tick failed)");
}

void TActiveJobsForm::nightlyClose(const std::string& why)
{
    m_shell.journal("nightly close" + why, Journal::Weight::Notice);
    JobsGridDblClick();
}

// A tick while reads are still out: the board closes on time, and says once
// which folder does not answer when one call to the file system has waited
// the alias's ReadTimeout (a read that keeps answering, however long it
// takes in all, is no such thing).
void TActiveJobsForm::readsStillOut()
{
    if (inNightlyClose())
        return nightlyClose(" (a read of the jobs has not answered)");
    if (m_unansweredReported)
        return;
    // Before the data module is built its folder may not be known: the one
    // the waiting call is in stands for it.
    const auto unanswered = unansweredRead(m_facts.folder, std::chrono::seconds(m_facts.readTimeoutSeconds));
    if (!unanswered)
        return;
    m_unansweredReported = true;
    FailureReport report;
    report.message = unanswered->message;
    report.detail = m_facts.open ? "The board shows the jobs as last read until the folder answers again."
                                 : "The board starts once the folder answers.";
    report.identity = "unanswered:" + unanswered->folder;
    report.cause = "unanswered";
    m_shell.reportError(report);
}

bool TActiveJobsForm::inNightlyClose() const
{
    // From 00:01:01.002 to 00:59:59.999.
    using engine::DateTime;
    const DateTime now = m_clock->now();
    const DateTime from = now.startOfDay().plusMilliseconds(61.0 * 1000.0 + 1.0);
    const DateTime until = now.startOfDay().plusMilliseconds(3600.0 * 1000.0);
    return DateTime::compareToTheMillisecond(now, from) > 0 && DateTime::compareToTheMillisecond(now, until) < 0;
}

void TActiveJobsForm::paintDone()
{
    if (m_transcript)
        m_transcript->write(JobsGrid);
}

} // namespace board
