#pragma once

#include <windows.h>

#include <functional>

namespace win32 {

// The one thread's message loop, shared by the program's loop and the wait
// of every box and dialog, so that timer ticks and posted work go on while a
// box waits.
class MessagePump {
public:
    // Windows whose Tab, Enter and Escape work as in a dialog.
    static void addDialog(HWND dialog);
    static void removeDialog(HWND dialog);
    // Sees every key-down for the board's windows before they do; true when
    // it took the key.
    static void setKeyFilter(std::function<bool(const MSG&)> filter);
    // Sees every message taken from the queue, before it is handed on.
    static void setWatch(std::function<void(const MSG&)> watch);

    // Runs until the quit request is taken.
    static void run();
    // Runs until `done()` or the quit request, which is then left for the
    // loop outside.
    static void runUntil(const std::function<bool()>& done);
    // Asks the loop to end once the request is taken.
    static void quit();
    // Wakes a waiting loop, so that it looks at its `done()` again.
    static void wake();

private:
    // One message taken and handed on; false when it was the quit request.
    static bool pumpOne(MSG& msg);
};

} // namespace win32
