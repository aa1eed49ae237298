#pragma once

#include <windows.h>

namespace win32 {

// Hides the mouse pointer over the program's windows once it has not moved
// for a while, and shows it again at its first movement; clicks and keys
// reach the windows as before. It watches the one thread's message loop.
class Win32PointerHider {
public:
    // `afterMs` of stillness; 0 or less: never hides.
    explicit Win32PointerHider(int afterMs);
    ~Win32PointerHider();
    Win32PointerHider(const Win32PointerHider&) = delete;
    Win32PointerHider& operator=(const Win32PointerHider&) = delete;

private:
    static void CALLBACK stillFor(HWND, UINT, UINT_PTR timer, DWORD);
    void seen(const MSG& msg);
    void restart();
    void hide();
    void show();

    static Win32PointerHider* s_active; // the timer's callback has no context of its own
    int m_afterMs;
    UINT_PTR m_timer = 0;
    POINT m_last{};
    bool m_hidden = false;
};

} // namespace win32
