#include "Program.h"

#include "ActiveJobsForm.h"
#include "BoxPolicy.h"
#include "ClassName.h"
#include "EngineError.h"
#include "ErrorText.h"
#include "FailureReport.h"
#include "JobsDM.h"
#include "Journal.h"
#include "ThreadReads.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace board {

namespace {

// How often a start that failed for data not there yet is tried again.
constexpr int kStartRetryInterval = 5000;

// The two start-up steps; their addresses stand for where a start-up
// failure arose.
void createBoardStep(ProgramPlatform& platform, ShellServices& shell)
{
    platform.createBoard(shell);
}

void createDataModuleStep(ProgramPlatform& platform)
{
    platform.createDataModule();
}

} // namespace

void ProgramPlatform::endProcessNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

Program::Program(ProgramPlatform& platform, BoxPolicy& boxes, const std::string& executablePath, ShowState requested,
                 const Journal* journal)
    : m_platform(platform)
    , m_boxes(boxes)
    , m_ownJournal(journal ? nullptr : std::make_unique<Journal>())
    , m_journal(journal ? journal : m_ownJournal.get())
    , m_module(fileNameOf(executablePath))
    , m_title(titleFromExecutable(executablePath))
    , m_requested(requested)
{
    m_boxes.setTitle(m_title);
    m_boxes.setJournal(m_journal);
}

Program::~Program()
{
    m_boxes.setJournal(nullptr);
}

void Program::journal(const std::string& event, Journal::Weight weight)
{
    m_journal->write(event, weight);
}

// Where the board reads its jobs, once it has opened them.
void Program::journalData()
{
    const TActiveJobsForm* form = m_platform.board();
    if (!form || !form->dataFacts().open)
        return;
    const DataFacts& facts = form->dataFacts();
    journal("reading the jobs in " + facts.folder + " (alias " + facts.aliasName + " of " + facts.aliasFile + ")");
}

// The settings as the journal says them, and the screen held awake.
void Program::lookAfterTheScreen(const BoardSettings& settings)
{
    for (const std::string& problem : settings.problems)
        journal("a setting in " + (settings.file.empty() ? std::string("the alias files") : settings.file)
                + " is ignored: " + problem);
    if (!settings.keepScreenAwake) {
        journal("the screen may sleep (KeepScreenAwake=no)");
        return;
    }
    const std::string refused = m_platform.keepScreenAwake();
    journal(refused.empty() ? "the screen is kept awake while the board runs"
                            : "the screen cannot be kept awake: " + refused);
}

int Program::exit(int status)
{
    m_platform.releaseScreen();
    journal("exit with status " + std::to_string(status));
    return status;
}

int Program::run()
{
    journal("starting " + m_module + " " JOBBOARD_VERSION);
    m_settings = m_platform.settings();
    lookAfterTheScreen(m_settings);
    if (!createTheBoard())
        return exit(1);
    openTheData();
    if (!m_ended) {
        m_inLoop = true;
        m_platform.runEventLoop();
        m_inLoop = false;
    }
    return shutDown();
}

// Start-up step 3: the board. A failure ends the program after its box.
bool Program::createTheBoard()
{
    try {
        createBoardStep(m_platform, *this);
        return true;
    } catch (const std::exception& e) {
        if (TActiveJobsForm* board = m_platform.board())
            board->stopTimer();
        const auto* engineError = dynamic_cast<const engine::EngineError*>(&e);
        m_boxes.applicationError(className(e), m_module, reinterpret_cast<std::uintptr_t>(&createBoardStep), e.what(),
                                 engineError ? engineError->detail() : std::string(),
                                 failureReport(e, "start").identity);
        m_platform.destroyObjects(); // the board, if it was made, and the band texts
        return false;
    }
}

// Start-up step 4: the data module, built on the thread that reads the data
// while the window's thread goes on with its events; the rest of the start
// follows once it is told back.
void Program::openTheData()
{
    TActiveJobsForm& form = *m_platform.board();
    if (m_platform.readsOnTheirOwnThread()) {
        BoardWindow& window = form.window();
        m_reads = std::make_unique<ThreadReads>([&window](std::function<void()> task) { window.post(std::move(task)); });
    }
    form.setDataReads(m_reads.get());
    form.expectData(m_settings.dataFolder, m_settings.readTimeoutSeconds);
    form.readData([this] { createDataModuleStep(m_platform); }, [this](std::exception_ptr failure) {
        if (failure)
            return startFailed(failure);
        started();
    });
}

// Start-up step 5: the board shown as the system asked.
void Program::started()
{
    TActiveJobsForm& form = *m_platform.board();
    form.dataReady();
    if (!m_startedLate)
        journalData();
    if (m_settings.hidePointerAfterSeconds > 0)
        m_platform.hidePointerAfter(m_settings.hidePointerAfterSeconds * 1000);
    switch (m_requested) {
    case ShowState::MinimizedNoActivate:
        m_minimized = true;
        break;
    case ShowState::Maximized:
        m_everShown = true;
        form.showFirstTime(true, [this] { m_platform.coverScreenWithoutWindowManager(); });
        break;
    case ShowState::Normal:
        m_everShown = true;
        form.showFirstTime(false);
        break;
    }
}

void Program::startFailed(std::exception_ptr failure)
{
    TActiveJobsForm& board = *m_platform.board();
    // Ticks must not reach a data module that does not exist: the board's
    // timer stops before the box waits for its answer.
    board.stopTimer();
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        const auto* engineError = dynamic_cast<const engine::EngineError*>(&e);
        // Data that could not be reached (a share that is not up yet, a
        // table locked) may be there later: behind the box, the timer tries
        // the start again every five seconds, and a start that succeeds
        // closes the box. Failures waiting cannot mend stay as they are.
        if (engineError && engineError->dataUnreachable())
            board.window().startTimer1(kStartRetryInterval, [this] { retryStart(); });
        m_boxes.applicationError(className(e), m_module, reinterpret_cast<std::uintptr_t>(&createDataModuleStep),
                                 e.what(), engineError ? engineError->detail() : std::string(),
                                 failureReport(e, "start").identity);
    } catch (...) {
        m_boxes.applicationError("Exception", m_module, reinterpret_cast<std::uintptr_t>(&createDataModuleStep),
                                 "Unknown failure", {}, "text:Unknown failure");
    }
    board.stopTimer();
    if (m_startedLate) {
        // As if the program had started now.
        board.startTimer();
        return started();
    }
    end(1);
}

void Program::retryStart()
{
    TActiveJobsForm* board = m_platform.board();
    if (m_startedLate || !board || board->readsOut())
        return; // started, or the last try has not answered yet
    board->readData([this] { createDataModuleStep(m_platform); }, [this](std::exception_ptr failure) {
        if (failure || m_startedLate)
            return; // not yet: the box stays, and the timer tries again
        m_startedLate = true;
        journalData();
        m_boxes.closeAll(BoxPolicy::Closing::CauseGone);
    });
}

// The program ends with `status` once its event loop has (or at once, when
// the loop has not begun).
void Program::end(int status)
{
    m_status = status;
    if (m_inLoop)
        m_platform.endEventLoop();
    else
        m_ended = true;
}

int Program::shutDown()
{
    TActiveJobsForm* form = m_platform.board();
    if (form && m_status == 0)
        m_platform.hideBoard();
    m_boxes.closeAll();
    // A read still waiting on a share that does not answer is inside the
    // data module, which therefore cannot be destroyed: the process ends as
    // it would have, without it.
    if (form && form->readsOut()) {
        journal("a read of the jobs has not answered: the process ends without letting go of the data",
                Journal::Weight::Failure);
        m_platform.endProcessNow(exit(m_status));
    }
    // Nothing is out: the reads thread ends, and the window's thread lets go
    // of the data module, then the board, then the band texts.
    if (form)
        form->setDataReads(nullptr);
    m_reads.reset();
    m_platform.destroyObjects();
    return exit(m_status);
}

void Program::endFromOutside(const std::string& why)
{
    if (m_closing)
        return;
    journal("asked to end: " + why);
    closeMainWindow();
}

void Program::information(const std::string& text)
{
    m_boxes.information(text);
}

void Program::closeMainWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    m_boxes.closeAll();
    end(0);
}

bool Program::applicationMinimized() const
{
    return m_minimized || (m_platform.board() && m_platform.boardMinimized());
}

void Program::reportError(const FailureReport& failure)
{
    m_boxes.error(failure.message, failure.detail, failure.identity, failure.cause);
}

void Program::resolved(const std::string& cause)
{
    m_boxes.closeErrors(cause);
}

void Program::restoreApplication()
{
    TActiveJobsForm* form = m_platform.board();
    if (!applicationMinimized() || !form)
        return;
    m_minimized = false;
    if (!m_everShown) {
        m_everShown = true;
        form->showFirstTime(false);
    } else {
        m_platform.showBoardNormal();
    }
}

} // namespace board
