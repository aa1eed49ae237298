/*
 * Runs the board as a child process and starts it again for as long as m_rule says so after it
 * ends. The constructor prepares what the child inherits and creates a window that is never shown;
 * run then loops over start, wait and decision. Requests to stop arrive as window messages: handle
 * notes the reason in m_ended, and waitFor, which dispatches the messages, returns false once it
 * is set. Windows delivers messages to the thread that made the window, so construction and run
 * belong on the same thread.
 */
#include "BoardWatcher.h"

#include "Journal.h"
#include "NativePath.h"
#include "WindowClass.h"

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"JobBoardWatcher";
// Held while a watch runs; in the Local namespace, one per session.
constexpr wchar_t kOneWatch[] = L"Local\\JobBoardWatch";

// The system allocates the text, which is why LocalFree follows; it accepts the null left by a
// failed call. System messages end in a line break, which is trimmed for the journal, and an error
// without a text becomes "system error " and its number.
std::string systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n ? paradox::utf8FromWide(std::wstring_view(text, n)) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(error) : message;
}

} // namespace

BoardWatcher::BoardWatcher(std::wstring boardPath, const board::Journal& journal)
    : m_boardPath(std::move(boardPath))
    , m_journal(journal)
{
    // The board starts as this process was started: maximised from the
    // shortcut or the task, its journal to the same standard error.
    STARTUPINFOW mine{};
    mine.cb = sizeof mine;
    GetStartupInfoW(&mine);
    m_startup.cb = sizeof m_startup;
    // wShowWindow has a meaning only when this flag is set, so the two are passed on together.
    if (mine.dwFlags & STARTF_USESHOWWINDOW) {
        m_startup.dwFlags |= STARTF_USESHOWWINDOW;
        m_startup.wShowWindow = mine.wShowWindow;
    }
    HANDLE* const standard[] = {&m_startup.hStdInput, &m_startup.hStdOutput, &m_startup.hStdError};
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        const HANDLE h = GetStdHandle(which[i]);
        // A child receives a handle only if it is marked inheritable and CreateProcessW is told to
        // inherit. A missing standard handle is skipped and its place stays null.
        if (h && h != INVALID_HANDLE_VALUE && SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
            *standard[i] = h;
            m_inheritHandles = true;
        }
    }
    if (m_inheritHandles)
        m_startup.dwFlags |= STARTF_USESTDHANDLES;

    registerWindowClass(kClassName, &ownedWindowProc<BoardWatcher>, 0);
    // An ordinary top-level window without WS_VISIBLE: a message-only window would not receive the
    // broadcast messages about the session's end.
    CreateWindowExW(0, kClassName, L"JobBoard watcher", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
}

BoardWatcher::~BoardWatcher()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    // The mutex disappears with its last handle, and then another watch can start in this session.
    if (m_oneWatch)
        CloseHandle(m_oneWatch);
}

// Returns 0 when another watch is running or this one ends while the board still runs, 2 when the
// board cannot be started, and otherwise the board's own exit status.
int BoardWatcher::run()
{
    m_oneWatch = CreateMutexW(nullptr, FALSE, kOneWatch);
    // CreateMutexW succeeds for an existing name too; just the last error tells the difference, so
    // it must be read before another system call.
    if (m_oneWatch && GetLastError() == ERROR_ALREADY_EXISTS) {
        m_journal.write("a watched board runs already in this session: this start ends");
        return 0;
    }
    for (;;) {
        // CreateProcessW may write into the command line, so it gets a fresh, writable string each
        // time. The quotes keep a path with spaces together as one argument.
        std::wstring commandLine = L"\"" + m_boardPath + L"\"";
        STARTUPINFOW startup = m_startup;
        PROCESS_INFORMATION board{};
        m_rule.started(std::chrono::steady_clock::now());
        if (!CreateProcessW(m_boardPath.c_str(), commandLine.data(), nullptr, nullptr, m_inheritHandles, 0, nullptr,
                            nullptr, &startup, &board)) {
            m_journal.write("the board could not be started: " + systemMessage(GetLastError()),
                           board::Journal::Weight::Failure);
            return 2;
        }
        CloseHandle(board.hThread);
        m_journal.write("watching the board, process " + std::to_string(board.dwProcessId));
        const bool watching = waitFor(board.hProcess, INFINITE);
        DWORD status = 0;
        const bool ended = watching && GetExitCodeProcess(board.hProcess, &status);
        // Closed after the exit status has been read, since the open handle is what keeps the
        // status available once the process is gone.
        CloseHandle(board.hProcess);
        if (!ended) {
            m_journal.write(std::string(m_ended ? m_ended : "the board's end cannot be read") + ": the watch ends");
            return 0;
        }
        const board::RestartRule::Decision decision = m_rule.ended(status, std::chrono::steady_clock::now());
        m_journal.write(decision.journalLine, decision.weight);
        if (!decision.startAgain)
            return static_cast<int>(status);
        // The pause before a restart also goes through waitFor, so a request to stop is obeyed at
        // once. With no process to fail on, false means m_ended is set, and the next line can use
        // it.
        if (!waitFor(nullptr, static_cast<DWORD>(std::chrono::milliseconds(board::RestartRule::pause).count()))) {
            m_journal.write(std::string(m_ended) + ": the watch ends");
            return static_cast<int>(status);
        }
    }
}

// Waits for the process to end or for ms to pass and returns true for either; false means m_ended
// was set. A null process makes it a plain pause.
bool BoardWatcher::waitFor(HANDLE process, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        // The queue is emptied before each wait, because MsgWaitForMultipleObjects does not wake
        // for messages that were already there at an earlier look.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (m_ended)
            return false;
        DWORD left = INFINITE;
        if (ms != INFINITE) {
            const ULONGLONG now = GetTickCount64();
            if (now >= end)
                return true;
            // Messages can end a wait early, so the rest is worked out each time: with the end at
            // 10000 and the clock at 9400, 600 ms are left.
            left = static_cast<DWORD>(end - now);
        }
        const DWORD woke = MsgWaitForMultipleObjects(process ? 1 : 0, &process, FALSE, left, QS_ALLINPUT);
        // Without a process the count is 0, and WAIT_OBJECT_0 then stands for a new message, hence
        // the test of process first.
        if (process && woke == WAIT_OBJECT_0)
            return true;
        if (woke == WAIT_FAILED)
            Sleep(1000); // not expected; the wait is tried again, never spun
    }
}

bool BoardWatcher::handle(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        result = TRUE;
        return true;
    case WM_ENDSESSION:
        // wParam is false when the session's end was called off; the watch then goes on.
        if (wParam)
            m_ended = "the session ends";
        result = 0;
        return true;
    case WM_CLOSE:
        // The message is reported as handled, because the default handling would destroy the
        // window; that is left to the destructor.
        m_ended = "asked to close";
        result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace win32
