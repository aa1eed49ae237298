#include "Win32Shell.h"

#include "Colour.h"
#include "MessagePump.h"
#include "Win32LoginDialog.h"

namespace win32 {

namespace {

board::Rgb windowsColour(int role)
{
    const COLORREF c = GetSysColor(role);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

} // namespace

Win32Shell::Win32Shell(const std::string& executablePath, const board::ShowStateSource& showState,
                       const board::Clock* clock, const board::Journal* journal)
    : m_clock(clock)
    , m_program(*this, m_boxes, executablePath, showState.requested(), journal)
{
    board::setSystemColourSource(&windowsColour);
    // A failure that escapes a window's handler is shown in the error box and
    // the loop goes on.
    setEscapeReport([this](const std::exception* e) { m_boxes.escaped(e); });
}

Win32Shell::~Win32Shell()
{
    m_pointer.reset();
    setEscapeReport({});
    MessagePump::setKeyFilter({});
    m_objects.destroy();
    board::setSystemColourSource(nullptr);
}

board::TActiveJobsForm& Win32Shell::createBoard(board::ShellServices& shell)
{
    board::TActiveJobsForm& form = m_objects.createBoard(shell, m_clock);
    Win32FormWindow* window = m_objects.window();
    m_boxHost.setOwner(window->hwnd());
    MessagePump::setKeyFilter([window](const MSG& msg) { return window->keyFilter(msg); });
    return form;
}

void Win32Shell::createDataModule()
{
    jobdata::DataModuleSettings settings;
    // The module is built on the thread that reads the data; the login
    // dialog is the window's, and that thread waits for its answer.
    Win32FormWindow* window = m_objects.window();
    settings.loginPrompt = [window](const std::string& databaseName) {
        std::optional<engine::Login> login;
        window->runOnWindowThread([&] { login = askLogin(databaseName); });
        return login;
    };
    m_objects.createDataModule(std::move(settings));
}

void Win32Shell::destroyObjects()
{
    MessagePump::setKeyFilter({});
    m_boxHost.setOwner(nullptr);
    m_objects.destroy();
}

HWND Win32Shell::boardWindow() const
{
    return m_objects.window() ? m_objects.window()->hwnd() : nullptr;
}

bool Win32Shell::boardMinimized() const
{
    return boardWindow() && IsIconic(boardWindow());
}

void Win32Shell::showBoardNormal()
{
    if (boardWindow())
        ShowWindow(boardWindow(), SW_SHOWNORMAL);
}

void Win32Shell::hideBoard()
{
    if (boardWindow())
        ShowWindow(boardWindow(), SW_HIDE);
}

void Win32Shell::runEventLoop()
{
    MessagePump::run();
}

void Win32Shell::endEventLoop()
{
    MessagePump::quit();
}

std::string Win32Shell::keepScreenAwake()
{
    // Held until released or the process ends: the display and the system
    // stay on as if someone were at the machine.
    if (SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) == 0)
        return "the system refused its display-required state";
    return {};
}

void Win32Shell::releaseScreen()
{
    SetThreadExecutionState(ES_CONTINUOUS);
}

void Win32Shell::hidePointerAfter(int ms)
{
    m_pointer = std::make_unique<Win32PointerHider>(ms);
}


} // namespace win32
