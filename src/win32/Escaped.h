#pragma once

#include <exception>
#include <functional>

namespace win32 {

// Where a failure that escapes a window's handler goes: the program's error
// box, as an event loop reports it, and the loop goes on. A C++ exception
// must never leave a window procedure into Windows.
using EscapeReport = std::function<void(const std::exception* failure)>; // null: not a std::exception
void setEscapeReport(EscapeReport report);
void reportEscaped(const std::exception* failure);

// Runs `handler`, reporting what escapes from it.
template <class Handler>
void guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        reportEscaped(&e);
    } catch (...) {
        reportEscaped(nullptr);
    }
}

} // namespace win32
