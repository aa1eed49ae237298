#pragma once

#include "Escaped.h"

#include <windows.h>

namespace win32 {

// A window procedure for a class `Owner` whose object is passed as the
// creation parameter: it is found again through the window's user data, and
// its `bool handle(UINT, WPARAM, LPARAM, LRESULT&)` answers first (false:
// the default answer). `Owner` keeps the window in `m_hwnd`, set as the
// window is created, and what escapes its handler is reported.
template <class Owner>
LRESULT CALLBACK ownedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        owner->m_hwnd = hwnd;
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (owner) {
        LRESULT result = 0;
        bool handled = false;
        guarded([&] { handled = owner->handle(message, wParam, lParam, result); });
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            owner->m_hwnd = nullptr;
        }
        if (handled)
            return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Whether a class's windows carry the program's icon (in the taskbar, in
// Alt+Tab and, where they have a caption, in it).
enum class ClassIcon { Program, None };

// Registers the window class `name` once for the process.
void registerWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HBRUSH background = nullptr,
                         ClassIcon icon = ClassIcon::Program);

} // namespace win32
