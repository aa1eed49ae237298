#include "StopSignals.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace web {

namespace {

constexpr UINT kEndThread = WM_APP + 1;
// Windows ends a process this long after a console's close; the handler
// gives the program a little less to end by itself.
constexpr DWORD kEndWait = 4500;

// The one handler's target: a console control handler takes no argument.
std::mutex g_mutex;
std::function<void(const char*)>* g_stop = nullptr;
HANDLE g_ended = nullptr; // set when the StopSignals goes, the program's end

void stopWith(const char* name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_stop)
        (*g_stop)(name);
}

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT: stopWith("Ctrl+C"); return TRUE;
    case CTRL_BREAK_EVENT: stopWith("Ctrl+Break"); return TRUE;
    case CTRL_CLOSE_EVENT: stopWith("the console's close"); break;
    case CTRL_LOGOFF_EVENT: stopWith("log-off"); break;
    case CTRL_SHUTDOWN_EVENT: stopWith("shut-down"); break;
    default: return FALSE;
    }
    if (g_ended)
        ::WaitForSingleObject(g_ended, kEndWait);
    return TRUE;
}

LRESULT CALLBACK stopWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: stopWith("close"); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            stopWith("the end of the session");
            if (g_ended)
                ::WaitForSingleObject(g_ended, kEndWait);
        }
        return 0;
    case kEndThread: ::DestroyWindow(window); return 0;
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
    default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

StopSignals::StopSignals(std::function<void(const char* name)> stop)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_stop = new std::function<void(const char*)>(std::move(stop));
        g_ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    std::atomic<HWND> made{nullptr};
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([&made, ready] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = stopWindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"JobBoardWebStop";
        ::RegisterClassW(&windowClass);
        // Top-level but never shown: a message-only window would not be
        // told of a close or of the session's end.
        HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"jobboard-web", WS_OVERLAPPED, 0, 0, 0, 0,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
        made = window;
        ::SetEvent(ready);
        if (!window)
            return;
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    });
    ::WaitForSingleObject(ready, INFINITE);
    ::CloseHandle(ready);
    m_window = made.load();
}

StopSignals::~StopSignals()
{
    // First, so that a handler waiting for the end (on the window's thread
    // too) returns: what it waited for is done.
    ::SetEvent(g_ended);
    if (m_window)
        ::PostMessageW(static_cast<HWND>(m_window), kEndThread, 0, 0);
    m_thread.join();
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    std::lock_guard<std::mutex> lock(g_mutex);
    delete g_stop;
    g_stop = nullptr;
}

} // namespace web
