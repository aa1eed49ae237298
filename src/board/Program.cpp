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

void Program::journal(const std::string& event)
{
    m_journal->write(event);
}

// Where the board reads its jobs, once it has opened them.
void Program::journalData()
{
    if (!jobdata::JobsDM)
        return;
    const engine::Alias& alias = jobdata::JobsDM->JobsData.alias();
    journal("reading the jobs in " + alias.path + " (alias " + alias.name + " of " + alias.file + ")");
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

bool Program::start()
{
    std::uintptr_t where = 0;
    try {
        where = reinterpret_cast<std::uintptr_t>(&createBoardStep);
        createBoardStep(m_platform, *this);
        where = reinterpret_cast<std::uintptr_t>(&createDataModuleStep);
        createDataModuleStep(m_platform);
        journalData();
        return true;
    } catch (const std::exception& e) {
        // Ticks must not reach a data module that does not exist: the
        // board's timer stops before the box waits for its answer.
        TActiveJobsForm* board = m_platform.board();
        if (board)
            board->stopTimer();
        const auto* engineError = dynamic_cast<const engine::EngineError*>(&e);
        // Data that could not be reached (a share that is not up yet, a
        // table locked) may be there later: behind the box, the timer tries
        // the start again every five seconds, and a start that succeeds
        // closes the box. Failures waiting cannot mend stay as they are.
        if (board && engineError && engineError->dataUnreachable())
            board->window().startTimer1(kStartRetryInterval, [this] { retryStart(); });
        m_boxes.applicationError(className(e), m_module, where, e.what(),
                                 engineError ? engineError->detail() : std::string(),
                                 failureReport(e, "start").identity);
        if (board)
            board->stopTimer();
        if (m_startedLate) {
            // As if the program had started now.
            board->startTimer();
            return true;
        }
        m_platform.destroyObjects(); // the board, if it was made, and the band texts
        return false;
    }
}

void Program::retryStart()
{
    if (m_startedLate)
        return;
    try {
        createDataModuleStep(m_platform);
    } catch (const std::exception&) {
        return; // not yet: the box stays, and the timer tries again
    }
    m_startedLate = true;
    journalData();
    m_boxes.closeAll(BoxPolicy::Closing::CauseGone);
}

int Program::run()
{
    journal("starting " + m_module + " " JOBBOARD_VERSION);
    const BoardSettings settings = m_platform.settings();
    lookAfterTheScreen(settings);
    if (!start())
        return exit(1);
    if (settings.hidePointerAfterSeconds > 0)
        m_platform.hidePointerAfter(settings.hidePointerAfterSeconds * 1000);
    TActiveJobsForm& form = *m_platform.board();
    if (m_platform.readsOnTheirOwnThread())
        readOnTheirOwnThread(form);
    switch (m_requested) {
    case ShowState::MinimizedNoActivate:
        m_minimized = true;
        break;
    case ShowState::Maximized:
        form.showFirstTime(true);
        m_everShown = true;
        m_platform.coverScreenWithoutWindowManager();
        break;
    case ShowState::Normal:
        form.showFirstTime(false);
        m_everShown = true;
        break;
    }
    if (!m_closing)
        m_platform.runEventLoop();
    shutDown();
    return exit(0);
}

void Program::readOnTheirOwnThread(TActiveJobsForm& form)
{
    BoardWindow& window = form.window();
    form.setDataReads(std::make_unique<ThreadReads>([&window](std::function<void()> task) {
        window.post(std::move(task));
    }));
}

void Program::shutDown()
{
    const TActiveJobsForm* form = m_platform.board();
    if (form)
        m_platform.hideBoard();
    m_boxes.closeAll();
    // A tick's read still waiting on a share that does not answer is inside
    // the data module, which therefore cannot be destroyed: the process ends
    // as it would have, without it.
    if (form && form->readsOut()) {
        journal("a read of the jobs has not answered: the process ends without letting go of the data");
        m_platform.endProcessNow(exit(0));
    }
    m_platform.destroyObjects(); // the data module, then the board, then the band texts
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
    m_platform.endEventLoop();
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
