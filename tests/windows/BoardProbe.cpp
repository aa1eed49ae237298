// Tells a test what the board's windows look like to Windows: run beside a
// board under wine by scripts/windows-board-check.sh.
//
//   boardprobe window   the board's window: its rectangle, client size,
//                       frame, stay-on-top flag, show state and process
//   boardprobe boxes    each box that is open: its caption, then its text
//                       with its line breaks written as "\n"
//   boardprobe screen   the size of the whole desktop
//   boardprobe controls CAPTION
//                       every visible window captioned CAPTION (another
//                       program's dialog, a message box) and every visible
//                       control inside it, a line each: its class, then its
//                       text with line breaks written as "\n"
//   boardprobe eventmessage PROGRAM ID TEXT
//                       the event log's message ID of PROGRAM's message
//                       table with TEXT as its one string, as the event
//                       viewer shows it
//   boardprobe end STATUS
//                       ends the board's process from outside with the exit
//                       status STATUS (0xC0000005: as a crash ends it)
//   boardprobe start SHOW PROGRAM [ARG...]
//                       starts PROGRAM with the ARGs and the show command
//                       SHOW as Windows gives it from a shortcut (3:
//                       maximised, 7: minimised, not active), waits for it
//                       and ends with its exit status
//
// Exit status 0 when the window asked about is there, 1 when it is not.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string narrow(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Another process's window text, asked for as its own message.
std::string textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                        &copied);
    text.resize(static_cast<std::size_t>(copied));
    return narrow(text);
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\n' ? std::string("\\n") : std::string(1, text[i]);
    }
    return out;
}

int window()
{
    const HWND board = FindWindowW(L"TActiveJobsForm", nullptr);
    if (!board)
        return 1;
    RECT r{}, c{};
    GetWindowRect(board, &r);
    GetClientRect(board, &c);
    const LONG_PTR style = GetWindowLongPtrW(board, GWL_STYLE), ex = GetWindowLongPtrW(board, GWL_EXSTYLE);
    std::printf("rect %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::printf("client %ld %ld\n", c.right, c.bottom);
    std::printf("caption %d\n", (style & WS_CAPTION) == WS_CAPTION ? 1 : 0);
    std::printf("border %d\n", (style & (WS_BORDER | WS_THICKFRAME | WS_DLGFRAME)) != 0 ? 1 : 0);
    std::printf("topmost %d\n", (ex & WS_EX_TOPMOST) != 0 ? 1 : 0);
    std::printf("visible %d\n", IsWindowVisible(board) ? 1 : 0);
    std::printf("maximized %d\n", IsZoomed(board) ? 1 : 0);
    std::printf("minimized %d\n", IsIconic(board) ? 1 : 0);
    std::printf("enabled %d\n", IsWindowEnabled(board) ? 1 : 0);
    DWORD process = 0;
    GetWindowThreadProcessId(board, &process);
    std::printf("process %lu\n", process);
    // The grid's window: the controls follow the board's size.
    if (const HWND grid = FindWindowExW(board, nullptr, L"JobBoardGrid", nullptr)) {
        RECT g{};
        GetWindowRect(grid, &g);
        MapWindowPoints(nullptr, board, reinterpret_cast<POINT*>(&g), 2);
        std::printf("grid %ld %ld %ld %ld\n", g.left, g.top, g.right - g.left, g.bottom - g.top);
    }
    return 0;
}

BOOL CALLBACK collectBox(HWND window, LPARAM list)
{
    wchar_t cls[64];
    if (GetClassNameW(window, cls, 64) && std::wstring(cls) == L"JobBoardBox" && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

int boxes()
{
    std::vector<HWND> found;
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&found));
    for (const HWND box : found) {
        const HWND text = FindWindowExW(box, nullptr, L"STATIC", nullptr);
        std::printf("%s\t%s\n", textOf(box).c_str(), text ? escaped(textOf(text)).c_str() : "");
    }
    return found.empty() ? 1 : 0;
}

std::wstring wide(const char* text);

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    wchar_t cls[64] = L"";
    if (IsWindowVisible(control)) {
        GetClassNameW(control, cls, 64);
        std::printf("%s\t%s\n", narrow(cls).c_str(), escaped(textOf(control)).c_str());
    }
    return TRUE;
}

BOOL CALLBACK printCaptioned(HWND window, LPARAM caption)
{
    if (IsWindowVisible(window) && textOf(window) == *reinterpret_cast<const std::string*>(caption)) {
        std::printf("window\t%s\n", escaped(textOf(window)).c_str());
        EnumChildWindows(window, printControl, 0);
    }
    return TRUE;
}

int controls(const std::string& caption)
{
    if (!FindWindowW(nullptr, wide(caption.c_str()).c_str()))
        return 1;
    EnumWindows(printCaptioned, reinterpret_cast<LPARAM>(&caption));
    return 0;
}

int eventMessage(const char* program, unsigned long id, const char* text)
{
    const HMODULE module = LoadLibraryExW(wide(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return 1;
    const std::wstring string = wide(text);
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(string.c_str())};
    wchar_t message[4096];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module, id, 0, message,
                                   4096, reinterpret_cast<va_list*>(arguments));
    FreeLibrary(module);
    if (n == 0)
        return 1;
    std::wstring shown(message, n);
    while (!shown.empty() && (shown.back() == L'\n' || shown.back() == L'\r'))
        shown.pop_back(); // the table's own line end
    std::printf("%s\n", escaped(narrow(shown)).c_str());
    return 0;
}

int screen()
{
    std::printf("%d %d\n", GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    return 0;
}

std::wstring wide(const char* text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    return out.c_str();
}

// The program's standard error goes where this one's goes.
int start(int show, const char* program, int argc, char** argv)
{
    std::wstring command = L"\"" + wide(program) + L"\"";
    for (int i = 0; i < argc; ++i)
        command += L" " + wide(argv[i]);
    STARTUPINFOW info{};
    info.cb = sizeof info;
    info.dwFlags = STARTF_USESHOWWINDOW;
    info.wShowWindow = static_cast<WORD>(show);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const bool inherit = error && error != INVALID_HANDLE_VALUE &&
                         SetHandleInformation(error, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    if (inherit) {
        info.dwFlags |= STARTF_USESTDHANDLES;
        info.hStdError = error;
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, inherit, 0, nullptr, nullptr, &info, &process)) {
        std::fprintf(stderr, "cannot start %s\n", program);
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int end(unsigned long status)
{
    const HWND board = FindWindowW(L"TActiveJobsForm", nullptr);
    DWORD id = 0;
    if (!board || !GetWindowThreadProcessId(board, &id))
        return 1;
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process || !TerminateProcess(process, static_cast<UINT>(status))) {
        std::fprintf(stderr, "cannot end process %lu\n", id);
        if (process)
            CloseHandle(process);
        return 2;
    }
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "window")
        return window();
    if (what == "boxes")
        return boxes();
    if (what == "screen")
        return screen();
    if (what == "controls" && argc == 3)
        return controls(argv[2]);
    if (what == "eventmessage" && argc == 5)
        return eventMessage(argv[2], std::strtoul(argv[3], nullptr, 0), argv[4]);
    if (what == "start" && argc >= 4)
        return start(std::atoi(argv[2]), argv[3], argc - 4, argv + 4);
    if (what == "end" && argc == 3)
        return end(std::strtoul(argv[2], nullptr, 0));
    std::fprintf(stderr,
                 "usage: boardprobe window|boxes|screen|controls CAPTION|eventmessage PROGRAM ID TEXT|"
                 "start SHOW PROGRAM [ARG...]|end STATUS\n");
    return 2;
}
