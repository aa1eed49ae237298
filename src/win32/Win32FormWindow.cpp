#include "Win32FormWindow.h"

#include "Colour.h"
#include "ScreenScale.h"
#include "ShellServices.h"

#include <stdexcept>

namespace win32 {

namespace {

const wchar_t* const kClassName = L"TActiveJobsForm";
constexpr UINT kRunPosted = WM_APP + 1;
constexpr UINT kRunSent = WM_APP + 2; // lParam: the std::function<void()> to run
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT_PTR kButtonRelease = 2;
constexpr int kButton1Id = 1;
// How long Button1 looks pressed when a key presses it.
constexpr UINT kPressedMs = 100;

// The whole of the monitor the window is on.
bool screenOf(HWND window, RECT& screen)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return false;
    screen = monitor.rcMonitor;
    return true;
}

board::Rect toRect(const RECT& r)
{
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
            static_cast<int>(r.bottom - r.top)};
}

} // namespace

Win32FormWindow::Win32FormWindow(board::ShellServices& shell, jobdata::PendingBindings& bindings,
                                 const board::Clock* clock)
    : m_shell(shell)
{
    using Form = board::TActiveJobsForm;
    registerWindowClass(kClassName, &ownedWindowProc<Win32FormWindow>, 0);
    const board::BoardGeometry geometry = boardGeometryForScreen();
    // Borderless: the window is all client area, at the designed size (as
    // scaled to the screen).
    CreateWindowExW(0, kClassName, L"Active Jobs", WS_POPUP | WS_CLIPCHILDREN, 0, 0, geometry.client.width,
                    geometry.client.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!m_hwnd)
        throw std::runtime_error("Error creating window");

    // The button, then the grid above it.
    m_font = boardWindowFont(geometry.windowFontHeight);
    const board::Rect b = geometry.button1;
    m_button1 = CreateWindowExW(0, L"BUTTON", L"&Screen Size",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, b.left, b.top,
                                b.width, b.height, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButton1Id)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_button1, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    m_grid = std::make_unique<Win32GridWindow>(m_hwnd, geometry.jobsGrid);
    SetWindowPos(m_grid->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_focus = m_grid->hwnd();

    if (screenPixelsPerInch() != board::BoardGeometry::kDesignedPixelsPerInch)
        shell.journal("the screen has " + std::to_string(screenPixelsPerInch()) + " pixels per inch: the board is " +
                      std::to_string(geometry.client.width) + " x " + std::to_string(geometry.client.height) +
                      ", its rows' font " + std::to_string(geometry.dataFontHeight) + " pixels high");
    m_form = std::make_unique<Form>(*this, m_grid->grid(), shell, bindings, clock, geometry);
}

Win32FormWindow::~Win32FormWindow()
{
    stopTimer1();
    m_form.reset();
    m_grid.reset();
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    if (m_font)
        DeleteObject(m_font);
}

board::Size Win32FormWindow::clientSize() const
{
    RECT r{};
    GetClientRect(m_hwnd, &r);
    return {static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

board::Rect Win32FormWindow::frameRect() const
{
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    return toRect(r);
}

board::Rect Win32FormWindow::desktopArea() const
{
    // Every monitor together.
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

void Win32FormWindow::moveTo(board::Point topLeft)
{
    SetWindowPos(m_hwnd, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Win32FormWindow::control(Control c) const
{
    return c == Control::Button1 ? m_button1 : m_grid->hwnd();
}

board::Rect Win32FormWindow::controlBounds(Control c) const
{
    RECT r{};
    GetWindowRect(control(c), &r);
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
    return toRect(r);
}

void Win32FormWindow::setControlBounds(Control c, const board::Rect& bounds)
{
    MoveWindow(control(c), bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
}

// The form hears of a show before the window reaches the screen, so its show
// routine has returned by the time it is seen, and a size the show brings
// (maximised) comes after it.
void Win32FormWindow::showWindow(bool maximized)
{
    m_form->shown();
    ShowWindow(m_hwnd, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void Win32FormWindow::showAgain()
{
    if (IsWindowVisible(m_hwnd))
        return;
    m_form->shown();
    ShowWindow(m_hwnd, SW_SHOW);
}

bool Win32FormWindow::visible() const
{
    return IsWindowVisible(m_hwnd) != FALSE;
}

void Win32FormWindow::setStayOnTop()
{
    // As a window made anew with the flag: hidden, then shown again by the form.
    ShowWindow(m_hwnd, SW_HIDE);
    SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Win32FormWindow::stayOnTopSet() const
{
    return (GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Win32FormWindow::focusGrid()
{
    m_focus = m_grid->hwnd();
    SetFocus(m_focus);
}

void Win32FormWindow::pressButton1()
{
    // It looks pressed for a moment, then it is clicked.
    SendMessageW(m_button1, BM_SETSTATE, TRUE, 0);
    SetTimer(m_hwnd, kButtonRelease, kPressedMs, nullptr);
}

bool Win32FormWindow::startTimer1(int intervalMs, std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_timer1 = SetTimer(m_hwnd, kTimer1, static_cast<UINT>(intervalMs), nullptr) != 0;
    return m_timer1;
}

void Win32FormWindow::stopTimer1()
{
    if (m_timer1 && m_hwnd)
        KillTimer(m_hwnd, kTimer1);
    m_timer1 = false;
}

void Win32FormWindow::post(std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> lock(m_postedLock);
        m_posted.push_back(std::move(task));
    }
    PostMessageW(m_hwnd, kRunPosted, 0, 0);
}

void Win32FormWindow::runOnWindowThread(const std::function<void()>& task)
{
    if (GetWindowThreadProcessId(m_hwnd, nullptr) == GetCurrentThreadId()) {
        task();
        return;
    }
    // A sent message is handled by whichever loop the window's thread is in,
    // a box's included, while this thread waits.
    SendMessageW(m_hwnd, kRunSent, 0, reinterpret_cast<LPARAM>(&task));
}

void Win32FormWindow::runPosted()
{
    std::function<void()> task;
    {
        const std::lock_guard<std::mutex> lock(m_postedLock);
        if (m_posted.empty())
            return;
        task = std::move(m_posted.front());
        m_posted.pop_front();
    }
    task();
}

bool Win32FormWindow::keyFilter(const MSG& msg)
{
    if (!m_hwnd || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != m_hwnd)
        return false;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool meta = (GetKeyState(VK_LWIN) & 0x8000) != 0 || (GetKeyState(VK_RWIN) & 0x8000) != 0;
    if (msg.wParam == 'S')
        return m_form->keyPressed('S', ctrl, meta);
    if (msg.wParam == VK_TAB && msg.message == WM_KEYDOWN && !ctrl) {
        // Tab and Shift+Tab go between the grid and the button.
        SetFocus(GetFocus() == m_button1 ? m_grid->hwnd() : m_button1);
        return true;
    }
    return false;
}

bool Win32FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(m_hwnd, &r);
        const board::Rgb face = board::systemColour(board::BtnFaceRole);
        SetDCBrushColor(reinterpret_cast<HDC>(wParam), RGB(face.r, face.g, face.b));
        FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        result = 1;
        return true;
    }
    case WM_GETMINMAXINFO: {
        // Maximised, the borderless board fills its whole screen.
        RECT screen{};
        if (screenOf(m_hwnd, screen)) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMaxPosition = {0, 0};
            info->ptMaxSize = {screen.right - screen.left, screen.bottom - screen.top};
        }
        return true;
    }
    case WM_SIZE:
        if (m_form && wParam != SIZE_MINIMIZED)
            m_form->FormResize();
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) == kButton1Id && HIWORD(wParam) == BN_CLICKED && m_form) {
            m_form->Button1Click();
            return true;
        }
        return false;
    case WM_TIMER:
        if (wParam == kTimer1 && m_timer1 && m_tick) {
            m_tick();
        } else if (wParam == kButtonRelease) {
            KillTimer(m_hwnd, kButtonRelease);
            SendMessageW(m_button1, BM_SETSTATE, FALSE, 0);
            if (m_form)
                m_form->Button1Click();
        }
        return true;
    case kRunPosted:
        runPosted();
        return true;
    case kRunSent:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return true;
    case WM_ACTIVATE:
        // The focus goes back to the child that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && GetParent(focus) == m_hwnd)
                m_focus = focus;
        } else if (m_focus && !HIWORD(wParam)) {
            SetFocus(m_focus);
        }
        return true;
    case WM_SETFOCUS:
        if (m_focus)
            SetFocus(m_focus);
        return true;
    case WM_CLOSE:
        // Alt+F4 and the system's close: the board is the main window, so
        // closing it ends the program.
        m_shell.closeMainWindow();
        return true;
    default:
        (void)lParam;
        return false;
    }
}

} // namespace win32
