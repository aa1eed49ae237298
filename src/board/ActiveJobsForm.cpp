#include "ActiveJobsForm.h"

#include "BandColours.h"
#include "BoardReads.h"
#include "Clock.h"
#include "EngineError.h"
#include "JobsDM.h"
#include "ShellServices.h"
#include "WaitingRead.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace board {

TActiveJobsForm* ActiveJobsForm = nullptr;

std::vector<std::string> TActiveJobsForm::designedColumns()
{
    return {
        "Task\t12\tTask\tF",
        "Name\t24\tName\tF",
        "DueDate\t10\tDue Date\tF",
        "LocationABV\t8\tLocation\tF",
        "GraveNo\t5\tG. No\tF",
        "Section\t23\tSection\tF",
        "TcReceived\t4\tTc\tF",
        "Incy\t4\tIncy\tF",
    };
}

TActiveJobsForm::TActiveJobsForm(BoardWindow& window, DBGrid& grid, ShellServices& shell,
                                 jobdata::PendingBindings& bindings, const Clock* clock)
    : JobsGrid(grid)
    , m_window(window)
    , m_shell(shell)
    , m_clock(clock)
{
    if (!m_clock) {
        m_ownClock = std::make_unique<SystemClock>();
        m_clock = m_ownClock.get();
    }
    for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
        lamp->images = &LEDImages;
    wwCheckBox1.dataField = "TcReceived";
    wwCheckBox2.dataField = "Invoiced";
    // As designed, and never shown: the grid rebinds IncyCB to Incy when the order table opens.
    IncyCB.dataField = "Inscription";

    JobsGrid.setDataFont({"Tahoma", 24, true});
    JobsGrid.setTitleFont({"MS Sans Serif", 24, true});
    JobsGrid.setSelected(designedColumns());
    JobsGrid.setFindControl([this](const std::string& name) -> LampControl* {
        for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
            if (lamp->name() == name)
                return lamp;
        return nullptr;
    });

    // Event bindings of the design.
    JobsGrid.setCalcCellColors([this](engine::Field* f, int s, bool h, DBGrid::CellFont& font, Rgb& b) {
        JobsGridCalcCellColors(f, s, h, font, b);
    });
    JobsGrid.setOnDblClick([this] { JobsGridDblClick(); });
    JobsGrid.setOnPaintDone([this](std::exception_ptr failure) { paintDone(std::move(failure)); });

    // The grid and the lamps wait for the data module.
    const auto id = bindings.add("JobsDM", "JobsDS", [this](engine::DataSource* source) {
        JobsGrid.setDataSource(source);
        for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
            lamp->dataSource = source;
    });
    m_binding.emplace(bindings, id);

    startTimer();
    FormCreate();
}

void TActiveJobsForm::startTimer()
{
    // Each tick is posted, so it runs after the timer's own dispatch: a box
    // the tick opens then goes on receiving ticks (a timer never fires inside
    // its own dispatch), and a failure's box can close itself once a tick
    // succeeds.
    if (!m_window.startTimer1(kTimer1Interval, [this] { m_window.post([this] { Timer1Timer(); }); }))
        throw engine::EngineError("Not enough timers available");
}

TActiveJobsForm::~TActiveJobsForm()
{
    m_window.stopTimer1();
    m_binding.reset(); // no module built or let go from here on calls this board
}

void TActiveJobsForm::FormCreate()
{
    FirstShow = true;
}

void TActiveJobsForm::FormShow()
{
    ++m_showRuns;
    // The band steps. No refresh of their own: the show comes right after
    // the start-up opened the table, or inside a tick that has just read it.
    const int found = resetAndLoadBands(jobdata::JobsDM->OptionsTable);
    if (found < 5 && FirstShow)
        m_shell.information(*colourWarningText(found));
    FormResizer1.record(m_window.clientSize(), {m_window.controlBounds(BoardWindow::Control::Button1),
                                          m_window.controlBounds(BoardWindow::Control::JobsGrid)});
    listActiveJobs(jobdata::JobsDM->JobsTable);
    FirstShow = false;
}

void TActiveJobsForm::FormResize()
{
    if (const auto bounds = FormResizer1.rescale(m_window.clientSize())) {
        m_window.setControlBounds(BoardWindow::Control::Button1, (*bounds)[0]);
        m_window.setControlBounds(BoardWindow::Control::JobsGrid, (*bounds)[1]);
    }
}

// The tick's steps in their order. Its two reads (the bands, the order
// table) run through m_reads; its steps on screen run on the window's
// thread between and after them. A tick never starts while the last one's
// reads are still out.
void TActiveJobsForm::Timer1Timer()
{
    if (!jobdata::JobsDM)
        return; // no data module: start-up has not finished
    if (m_reads->busy()) {
        readsStillOut();
        return;
    }
    runReads([] { tickBandReads(jobdata::JobsDM->OptionsTable); }, [this](std::exception_ptr failure) {
        journalRestructures();
        if (failure)
            return tickFailed(failure);
        try {
            makeStayOnTop();
            m_shell.restoreApplication();
        } catch (...) {
            return tickFailed(std::current_exception());
        }
        runReads([] { tickTableReads(jobdata::JobsDM->JobsTable); }, [this](std::exception_ptr refreshFailure) {
            journalRestructures();
            if (refreshFailure)
                return tickFailed(refreshFailure);
            try {
                JobsGrid.repaintNow();
            } catch (...) {
                return tickFailed(std::current_exception());
            }
            m_shell.resolved("tick");
            if (inNightlyClose())
                nightlyClose("");
        });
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
    }
    nightlyClose(" (the tick failed)");
}

// A table opened again by a refresh: the order program changed its layout
// or its indexes, and the board went on with the new ones.
void TActiveJobsForm::journalRestructures()
{
    if (!jobdata::JobsDM)
        return;
    const engine::Table* tables[] = {&jobdata::JobsDM->OptionsTable, &jobdata::JobsDM->JobsTable};
    for (std::size_t i = 0; i < m_reopensSeen.size(); ++i) {
        const int reopens = tables[i]->reopens();
        if (reopens != m_reopensSeen[i])
            m_shell.journal("followed a restructure of " + tables[i]->tableName()
                            + ": its layout or indexes changed, and it was opened again");
        m_reopensSeen[i] = reopens;
    }
}

void TActiveJobsForm::nightlyClose(const std::string& why)
{
    m_shell.journal("nightly close" + why);
    JobsGridDblClick();
}

// Reads run on their own thread unless the show routine is running: it reads
// the data itself, on the window's thread, also after a tick that came while
// its colour warning was open. While they are out the grid paints its last
// picture and the tables' notices wait.
void TActiveJobsForm::runReads(DataReads::Work work, DataReads::Done done)
{
    if (m_reads->onBoardThread() || m_inShow)
        return m_inlineReads.run(std::move(work), std::move(done));
    JobsGrid.holdData(true);
    jobdata::JobsDM->JobsDS.hold();
    jobdata::JobsDM->OptionsDS.hold();
    m_reads->run(std::move(work), [this, done = std::move(done)](std::exception_ptr failure) {
        JobsGrid.holdData(false);
        if (jobdata::JobsDM) {
            jobdata::JobsDM->JobsDS.release();
            jobdata::JobsDM->OptionsDS.release();
        }
        if (std::exchange(m_unansweredReported, false))
            m_shell.resolved("unanswered");
        done(failure);
    });
}

// A tick while the last one's reads are still out: the board closes on time
// and says once, after the alias's ReadTimeout, which folder does not answer.
void TActiveJobsForm::readsStillOut()
{
    if (inNightlyClose())
        return nightlyClose(" (a read of the jobs has not answered)");
    const engine::Database& database = jobdata::JobsDM->JobsData;
    const std::chrono::seconds limit(database.alias().readTimeoutSeconds);
    if (m_unansweredReported || m_reads->busyFor() < limit)
        return;
    m_unansweredReported = true;
    const auto waiting = engine::longestWaitingRead();
    FailureReport report;
    report.message = "The data folder " + database.folder() + " does not answer: nothing has come back for more than "
        + std::to_string(limit.count()) + " s";
    if (waiting && waiting->path != database.folder())
        report.message += " (waiting for " + waiting->file + ")";
    report.detail = "The board shows the jobs as last read until the folder answers again.";
    report.identity = "unanswered:" + database.folder();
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

void TActiveJobsForm::paintDone(std::exception_ptr failure)
{
    if (m_transcript)
        m_transcript->write(JobsGrid);
    // A failure in a repaint is reported once the paint is over (a box
    // cannot open inside a paint), and only while it fails.
    if (!failure) {
        m_staleRetick = false;
        m_shell.resolved("paint");
        return;
    }
    FailureReport report;
    try {
        std::rethrow_exception(failure);
    } catch (const engine::EngineError& e) {
        // A row read after the last tick lies in a block the order program has
        // rewritten since: nothing of it was shown. A tick now takes the new
        // state and paints again; only if that paint meets the same is it
        // reported, as any failure.
        if (e.changedSinceRead() && !m_staleRetick) {
            m_staleRetick = true;
            m_window.post([this] { Timer1Timer(); });
            return;
        }
        report = failureReport(e, "paint");
    } catch (const std::exception& e) {
        report = failureReport(e, "paint");
    } catch (...) {
        report = {"Unknown failure while the grid painted", {}, {}, "paint"};
        report.identity = "text:" + report.message;
    }
    m_window.post([this, report] { m_shell.reportError(report); });
}

void TActiveJobsForm::JobsGridDblClick()
{
    m_shell.closeMainWindow();
}

void TActiveJobsForm::Button1Click()
{
    const Rect outer = m_window.frameRect();
    m_shell.information("Form Height = " + std::to_string(outer.height) + " Width = " + std::to_string(outer.width));
}

void TActiveJobsForm::JobsGridCalcCellColors(engine::Field*, int, bool, DBGrid::CellFont& font, Rgb&)
{
    const engine::DateTime due = jobdata::JobsDM ? jobdata::JobsDM->JobsTableField("DueDate").asDateTime() : engine::DateTime();
    const RuleOutcome rule = colourRule(due, m_clock->now(), BandColours);
    if (rule.strikeOut)
        font.font.strikeOut = true;
    if (rule.band > 0)
        font.color = colourOf(rule.colour);
}

void TActiveJobsForm::makeStayOnTop()
{
    if (m_stayOnTop)
        return;
    m_stayOnTop = true;
    const bool wasVisible = m_window.visible();
    if (m_inShow) {
        // Still waiting on the colour warning: the flag is applied when the
        // show routine is over, without running it again.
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

void TActiveJobsForm::showFirstTime(bool maximized)
{
    place();
    m_window.showWindow(maximized);
    m_window.focusGrid();
}

void TActiveJobsForm::shown()
{
    JobsGrid.layoutGrid();
    if (m_inShow)
        return; // the show routine never runs inside itself
    if (m_suppressShowRoutine && m_stayOnTop && m_window.stayOnTopSet()) {
        m_suppressShowRoutine = false;
        return;
    }
    m_inShow = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        m_inShow = false;
        m_shell.reportError(failureReport(e, "show"));
    }
    m_inShow = false;
    if (m_suppressShowRoutine) {
        // A tick made the board stay on top while the warning was open.
        m_window.post([this] {
            m_window.setStayOnTop();
            m_window.showAgain();
        });
    }
}

bool TActiveJobsForm::keyPressed(char key, bool ctrl, bool meta)
{
    // The button's accelerator, S with or without Alt, whatever has the focus.
    if ((key == 'S' || key == 's') && !ctrl && !meta) {
        m_window.pressButton1();
        return true;
    }
    return false;
}

} // namespace board
