/*
 * Runs the job grid in a child window. handle() turns window messages into calls on m_grid, and
 * the GridHost methods give the grid its size, repaints and dates. A repaint asked for through
 * invalidate() or repaintNow() comes back as WM_PAINT, where paint() has the grid draw into a
 * bitmap in memory and copies that to the screen. The bitmap is kept between paints and replaced
 * when the window's size differs.
 */
#include "Win32GridWindow.h"

#include "GdiPainter.h"
#include "NativePath.h"

#include <windowsx.h>

namespace win32 {

namespace {

const wchar_t* const kClassName = L"JobBoardGrid";

} // namespace

Win32GridWindow::Win32GridWindow(HWND parent, const board::Rect& bounds)
    : m_grid(*this, m_fonts)
{
    registerWindowClass(kClassName, &ownedWindowProc<Win32GridWindow>, CS_DBLCLKS);
    // The grid's default fonts: the system's face, bold, until the board sets its own.
    m_grid.setDataFont({std::string(), 0, true, false});
    m_grid.setTitleFont({std::string(), 0, true, false});
    // Messages can reach handle() while this call is still running, so the class and the fonts are
    // set up first. The last argument hands this object to the window procedure.
    CreateWindowExW(0, kClassName, L"JobsGrid", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, bounds.left,
                    bounds.top, bounds.width, bounds.height, parent, nullptr, GetModuleHandleW(nullptr), this);
}

Win32GridWindow::~Win32GridWindow()
{
    // The window goes while m_grid still exists, since its last messages, such as a loss of focus,
    // pass through handle() to the grid.
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    releaseCanvas();
}

board::Size Win32GridWindow::gridSize() const
{
    RECT r{};
    if (m_hwnd)
        GetClientRect(m_hwnd, &r);
    return {static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
}

void Win32GridWindow::invalidate()
{
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void Win32GridWindow::repaintNow()
{
    // RDW_UPDATENOW has WM_PAINT handled before this returns; invalidate() leaves it to the
    // message loop.
    if (m_hwnd)
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

bool Win32GridWindow::windowActive() const
{
    return m_hwnd && GetActiveWindow() == GetAncestor(m_hwnd, GA_ROOT);
}

std::string Win32GridWindow::shortDate(std::int64_t year, unsigned month, unsigned day) const
{
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    wchar_t text[128];
    // The year is checked before the call because the cast to WORD would wrap a large one. A day
    // that doesn't exist makes GetDateFormatW return 0 and also ends as numbers: 30 February 2023
    // gives 2023-02-30.
    if (year >= 1601 && year <= 30827
        && GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 128) > 0)
        return paradox::utf8FromWide(text);
    // Outside what Windows can write: the date as numbers.
    return std::to_string(year) + "-" + (month < 10 ? "0" : "") + std::to_string(month) + "-" + (day < 10 ? "0" : "")
        + std::to_string(day);
}

void Win32GridWindow::releaseCanvas()
{
    if (m_canvasDc) {
        // A bitmap can't be deleted while a DC holds it, so the old one is selected back first.
        SelectObject(m_canvasDc, m_oldBitmap);
        DeleteDC(m_canvasDc);
        m_canvasDc = nullptr;
    }
    if (m_canvas) {
        DeleteObject(m_canvas);
        m_canvas = nullptr;
    }
    m_pixels = nullptr;
    m_canvasSize = {};
}

void Win32GridWindow::paint()
{
    PAINTSTRUCT ps;
    const HDC screen = BeginPaint(m_hwnd, &ps);
    const board::Size size = gridSize();
    if (size.width > 0 && size.height > 0) {
        if (!(m_canvasSize == size)) {
            releaseCanvas();
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = size.width;
            info.bmiHeader.biHeight = -size.height; // top-down
            info.bmiHeader.biPlanes = 1;
            // At 32 bits a pixel the rows need no padding: with the top row first, pixel (5, 2) of
            // a canvas 800 wide is m_pixels[2 * 800 + 5].
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            m_canvas = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (m_canvas) {
                m_canvasDc = CreateCompatibleDC(screen);
                m_oldBitmap = SelectObject(m_canvasDc, m_canvas);
                m_pixels = static_cast<std::uint32_t*>(bits);
                // Set only on success: after a failure the size stays empty and the next paint
                // tries again.
                m_canvasSize = size;
            }
        }
        if (m_canvas) {
            {
                GdiPainter painter(m_canvasDc, m_pixels, size.width, size.height, m_fonts);
                m_grid.paint(painter);
            }
            BitBlt(screen, 0, 0, size.width, size.height, m_canvasDc, 0, 0, SRCCOPY);
        }
    }
    // Reached for an empty window too: BeginPaint has marked it as painted, without which Windows
    // would keep sending WM_PAINT.
    EndPaint(m_hwnd, &ps);
    m_grid.paintEnded();
}

void Win32GridWindow::keyDown(WPARAM key)
{
    using Key = board::DBGrid::Key;
    Key k = Key::Other;
    switch (key) {
    case VK_UP: k = Key::Up; break;
    case VK_DOWN: k = Key::Down; break;
    case VK_PRIOR: k = Key::PageUp; break;
    case VK_NEXT: k = Key::PageDown; break;
    case VK_LEFT: k = Key::Left; break;
    case VK_RIGHT: k = Key::Right; break;
    case VK_HOME: k = Key::Home; break;
    case VK_END: k = Key::End; break;
    default: break;
    }
    m_grid.keyPressed(k, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

bool Win32GridWindow::handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_PAINT:
        paint();
        return true;
    case WM_ERASEBKGND:
        result = 1; // the paint covers every pixel
        return true;
    case WM_SIZE:
        m_grid.resized();
        return true;
    case WM_GETDLGCODE:
        result = DLGC_WANTARROWS;
        return true;
    case WM_KEYDOWN:
        keyDown(wParam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A click doesn't focus a child window by itself. If the focus was elsewhere, focusIn()
        // runs inside this call, before mousePressed().
        SetFocus(m_hwnd);
        m_grid.mousePressed({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, message == WM_LBUTTONDOWN);
        return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        m_grid.doubleClicked(message == WM_LBUTTONDBLCLK);
        return true;
    case WM_MOUSEWHEEL:
        m_grid.wheelTurned(GET_WHEEL_DELTA_WPARAM(wParam));
        return true;
    case WM_SETFOCUS:
        m_grid.focusIn();
        return true;
    case WM_KILLFOCUS: {
        // Focus leaving for another window (a box, another application)
        // comes back to the grid with the board.
        const HWND to = reinterpret_cast<HWND>(wParam);
        // True when no window of this thread gets the focus or it goes under another top-level
        // window; false for a sibling such as the board's button.
        m_grid.focusOut(!to || GetAncestor(to, GA_ROOT) != GetAncestor(m_hwnd, GA_ROOT));
        return true;
    }
    default:
        return false;
    }
}

} // namespace win32
