/*
 * Takes messages from the thread's queue and hands each to the first that wants it: a registered
 * dialog, then the key filter, then the window itself. run and nested runUntil calls share
 * pumpOne, so messages are treated alike however deep the wait. The dialog list, filter and watch
 * are statics without a lock, so they belong to the one thread that pumps.
 */
#include "MessagePump.h"

#include "Escaped.h"

#include <algorithm>
#include <vector>

namespace win32 {

namespace {

std::vector<HWND>& dialogs()
{
    static std::vector<HWND> d;
    return d;
}

std::function<bool(const MSG&)>& keyFilter()
{
    static std::function<bool(const MSG&)> f;
    return f;
}

std::function<void(const MSG&)>& watch()
{
    static std::function<void(const MSG&)> w;
    return w;
}

bool dialogMessage(MSG& msg)
{
    if (!msg.hwnd)
        return false;
    // A message is often addressed to a child, such as a button, while the list holds top-level
    // windows. When IsDialogMessageW returns true it has already processed the message, which must
    // not be dispatched again.
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    const auto& d = dialogs();
    return std::find(d.begin(), d.end(), root) != d.end() && IsDialogMessageW(root, &msg);
}

bool filteredKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    // Stays false if the filter throws, so the key still reaches its window.
    bool taken = false;
    if (keyFilter())
        guarded([&] { taken = keyFilter()(msg); });
    return taken;
}

} // namespace

void MessagePump::addDialog(HWND dialog)
{
    dialogs().push_back(dialog);
}

void MessagePump::removeDialog(HWND dialog)
{
    auto& d = dialogs();
    d.erase(std::remove(d.begin(), d.end(), dialog), d.end());
}

void MessagePump::setKeyFilter(std::function<bool(const MSG&)> filter)
{
    keyFilter() = std::move(filter);
}

void MessagePump::setWatch(std::function<void(const MSG&)> w)
{
    watch() = std::move(w);
}

bool MessagePump::pumpOne(MSG& msg)
{
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW returns 0 for the quit request but -1 for an error, which a plain truth test
    // would take for a message.
    if (got == 0 || got == -1)
        return false;
    if (watch())
        guarded([&] { watch()(msg); });
    if (dialogMessage(msg) || filteredKey(msg))
        return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void MessagePump::run()
{
    MSG msg{};
    while (pumpOne(msg)) {
    }
}

void MessagePump::runUntil(const std::function<bool()>& done)
{
    MSG msg{};
    // The condition is looked at before each wait, so nothing is taken if it holds at the start. A
    // change made without a message needs wake to be noticed.
    while (!done()) {
        if (!pumpOne(msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop outside
            return;
        }
    }
}

void MessagePump::quit()
{
    PostQuitMessage(0);
}

void MessagePump::wake()
{
    // WM_NULL asks for no action; its arrival alone makes GetMessageW return.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

} // namespace win32
