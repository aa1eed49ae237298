// The job board: shows the workshop's active jobs on a wall screen.

#include "NativePath.h"
#include "PlatformInit.h"
#include "ShowState.h"
#include "Win32Shell.h"

#include <windows.h>

#include <string>

int main()
{
    board::PlatformInit platform;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const board::SystemShowState showState;
    win32::Win32Shell shell(paradox::utf8FromWide(path), showState);
    return shell.run();
}
