// The job board: shows the workshop's active jobs on a wall screen.
//
//   JobBoard.exe           the board
//   JobBoard.exe --watch   the board, started again after a crash (the
//                          Startup shortcut and the scheduled task start it so)

#include "BoardWatcher.h"
#include "Journal.h"
#include "NativePath.h"
#include "PlatformInit.h"
#include "ShowState.h"
#include "ThemedControls.h"
#include "Win32Shell.h"
#include "WindowsJournal.h"

#include <shellapi.h>
#include <windows.h>

#include <string>

namespace {

std::wstring executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool watchAsked()
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool watch = false;
    for (int i = 1; args && i < count; ++i)
        watch = watch || std::wstring(args[i]) == L"--watch";
    LocalFree(args);
    return watch;
}

} // namespace

int main()
{
    const std::wstring path = executablePath();
    const win32::WindowsJournal journal;
    if (watchAsked()) {
        win32::BoardWatcher watcher(path, journal.journal());
        return watcher.run();
    }
    board::PlatformInit platform;
    win32::useThemedControls();
    const board::SystemShowState showState;
    win32::Win32Shell shell(paradox::utf8FromWide(path), showState, nullptr, &journal.journal());
    return shell.run();
}
