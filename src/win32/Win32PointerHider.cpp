/*
 * Hides the pointer after a time without movement. The watch on the message loop passes messages
 * to seen(), which shows the pointer and starts the wait again on a real move; when the wait runs
 * out, stillFor() hides it.
 */
#include "Win32PointerHider.h"

#include "MessagePump.h"

namespace win32 {

Win32PointerHider* Win32PointerHider::s_active = nullptr;

Win32PointerHider::Win32PointerHider(int afterMs)
    : m_afterMs(afterMs)
{
    if (m_afterMs <= 0)
        return;
    s_active = this;
    GetCursorPos(&m_last);
    MessagePump::setWatch([this](const MSG& msg) { seen(msg); });
    restart();
}

Win32PointerHider::~Win32PointerHider()
{
    if (m_afterMs <= 0)
        return;
    MessagePump::setWatch({});
    if (m_timer)
        KillTimer(nullptr, m_timer);
    show();
    s_active = nullptr;
}

void Win32PointerHider::seen(const MSG& msg)
{
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE)
        return;
    // Windows sends a move also when a window appears under a pointer that
    // stayed put: only a new position is a movement.
    POINT at{};
    if (!GetCursorPos(&at) || (at.x == m_last.x && at.y == m_last.y))
        return;
    m_last = at;
    show();
    restart();
}

void Win32PointerHider::restart()
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    m_timer = SetTimer(nullptr, 0, static_cast<UINT>(m_afterMs), &Win32PointerHider::stillFor);
}

void CALLBACK Win32PointerHider::stillFor(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Windows timers repeat, so this one is stopped at its first tick. A tick already queued when
    // restart() replaced its timer can still arrive, and the comparison of ids ignores it.
    KillTimer(nullptr, timer);
    if (s_active && s_active->m_timer == timer) {
        s_active->m_timer = 0;
        s_active->hide();
    }
}

void Win32PointerHider::hide()
{
    if (m_hidden)
        return;
    // ShowCursor counts its calls, so the flag pairs one decrease with one increase: 0, then -1,
    // then 0 again.
    m_hidden = true;
    ShowCursor(FALSE);
}

void Win32PointerHider::show()
{
    if (!m_hidden)
        return;
    m_hidden = false;
    ShowCursor(TRUE);
}

} // namespace win32
