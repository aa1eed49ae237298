#pragma once

#include "RestartRule.h"

#include <windows.h>

#include <string>

namespace board {
class Journal;
}

namespace win32 {

// `JobBoard.exe --watch`, as the Startup shortcut and the scheduled task
// start the board: runs the board as a process of its own, in the show
// state this one was given, and starts it again after a crash as
// board::RestartRule says. Windows' own starters have no such rule: Task
// Scheduler restarts a task that could not be started, not a program that
// ended badly.
//
// A hidden window of its own hears the session end (log-off, shut-down) and
// a polite close (taskkill without /F): either ends the watch, and a board
// that ends then is not started again.
//
// One watch per session: the Startup shortcut at a log-on before 06:00 and
// the task at 06:00 must not put two boards on the wall. A second watch
// ends at once and leaves the board that runs.
class BoardWatcher {
public:
    BoardWatcher(std::wstring boardPath, const board::Journal& journal);
    ~BoardWatcher();
    BoardWatcher(const BoardWatcher&) = delete;
    BoardWatcher& operator=(const BoardWatcher&) = delete;

    // Returns the board's last exit status; 0 when the watch was ended from
    // outside or another watch runs, 2 when the board could not be started
    // at all.
    int run();

private:
    template <class Owner>
    friend LRESULT CALLBACK ownedWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Waits for `process` to end, or `ms` to pass when there is none, while
    // answering the window's messages: false when the watch was ended.
    bool waitFor(HANDLE process, DWORD ms);

    std::wstring m_boardPath;
    const board::Journal& m_journal;
    board::RestartRule m_rule;
    STARTUPINFOW m_startup{};
    bool m_inheritHandles = false;
    const char* m_ended = nullptr; // why the watch was ended from outside
    HWND m_hwnd = nullptr;
    HANDLE m_oneWatch = nullptr;
};

} // namespace win32
