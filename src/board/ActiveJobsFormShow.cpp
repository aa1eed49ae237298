// The show routine and the board's shows: the first, at the program's
// asking; the second, when the first tick makes the board stay on top.
#include "ActiveJobsForm.h"

#include "BandColours.h"
#include "BoardReads.h"
#include "FailureReport.h"
#include "JobsDM.h"
#include "ShellServices.h"

#include <algorithm>
#include <utility>

namespace board {

// Its two reads run on the thread that reads the data, in the routine's
// order: the band steps (no refresh of their own: the show comes right
// after the start-up opened the tables, or after a tick that has just read
// them), then the filter. The warning and the layout's record come between.
void TActiveJobsForm::FormShow()
{
    ++m_showRuns;
    m_inShow = true;
    auto found = std::make_shared<int>(5);
    runReads(
        [this, found] {
            *found = resetAndLoadBands(jobdata::JobsDM->OptionsTable);
            m_bandsLoaded = true;
        },
        [this, found](const ReadsOutcome& outcome) {
            if (outcome.failure)
                return showFailed(outcome.failure);
            showStepsBetween(*found);
        });
}

void TActiveJobsForm::showStepsBetween(int found)
{
    try {
        if (found < 5 && FirstShow)
            m_shell.information(*colourWarningText(found));
        FormResizer1.record(m_window.clientSize(), {m_window.controlBounds(BoardWindow::Control::Button1),
                                              m_window.controlBounds(BoardWindow::Control::JobsGrid)});
    } catch (...) {
        return showFailed(std::current_exception());
    }
    runReads([] { listActiveJobs(jobdata::JobsDM->JobsTable); }, [this](const ReadsOutcome& outcome) {
        if (outcome.failure)
            return showFailed(outcome.failure);
        FirstShow = false;
        showEnded();
    });
}

// A failure in the routine skips its later steps (FirstShow stays true) and
// does not keep the board from being shown.
void TActiveJobsForm::showFailed(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        m_shell.reportError(failureReport(e, "show"));
    } catch (...) {
        m_shell.reportError({"Unknown failure in the show routine", {}, "text:show", "show"});
    }
    showEnded();
}

void TActiveJobsForm::showEnded()
{
    m_inShow = false;
    if (m_suppressShowRoutine) {
        // A tick made the board stay on top while the warning was open.
        m_window.post([this] {
            m_window.setStayOnTop();
            m_window.showAgain();
        });
    }
    if (auto then = std::exchange(m_afterShow, nullptr))
        then();
}

void TActiveJobsForm::showFirstTime(bool maximized, std::function<void()> then)
{
    if (m_inShow)
        return;
    // The grid's window exists, hidden: its first layout.
    JobsGrid.layoutGrid();
    m_afterShow = [this, maximized, then = std::move(then)] {
        place();
        m_showingFirst = true;
        m_window.showWindow(maximized);
        m_showingFirst = false;
        m_window.focusGrid();
        if (then)
            then();
    };
    FormShow();
}

void TActiveJobsForm::shown()
{
    JobsGrid.layoutGrid();
    // The first show ran the routine before it; it never runs inside itself.
    if (m_showingFirst || m_inShow)
        return;
    if (m_suppressShowRoutine && m_stayOnTop && m_window.stayOnTopSet()) {
        m_suppressShowRoutine = false;
        return;
    }
    FormShow();
}

void TActiveJobsForm::makeStayOnTop()
{
    if (m_stayOnTop)
        return;
    m_stayOnTop = true;
    const bool wasVisible = m_window.visible();
    if (m_inShow) {
        // Still in the show routine (its warning open): the flag is applied
        // when the routine is over, without running it again.
        m_suppressShowRoutine = true;
        return;
    }
    m_window.setStayOnTop();
    if (wasVisible)
        m_window.showAgain(); // shown anew as a stay-on-top window: the show routine runs again
}

void TActiveJobsForm::place()
{
    if (m_placed)
        return;
    m_placed = true;
    const Size size = m_window.clientSize();
    const Rect area = m_window.desktopArea();
    const Rect desktop = area.width > 0 && area.height > 0 ? area : Rect{0, 0, size.width, size.height};
    m_window.moveTo({std::max(0, (desktop.width - size.width) / 2), std::max(0, (desktop.height - size.height) / 2)});
}

} // namespace board
