#pragma once

#include "DBGrid.h"
#include "GdiFonts.h"
#include "GridHost.h"
#include "WindowClass.h"

#include <windows.h>

#include <cstdint>

namespace win32 {

// The board's grid in a Win32 child window: it passes on the window's size,
// keys, mouse, wheel and focus to the grid, and paints the whole grid into
// an off-screen DIB that it then copies to the screen in one piece.
class Win32GridWindow final : public board::GridHost {
public:
    Win32GridWindow(HWND parent, const board::Rect& bounds);
    ~Win32GridWindow() override;
    Win32GridWindow(const Win32GridWindow&) = delete;
    Win32GridWindow& operator=(const Win32GridWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    board::DBGrid& grid() { return m_grid; }

    // board::GridHost.
    board::Size gridSize() const override;
    void invalidate() override;
    void repaintNow() override;
    bool windowCreated() const override { return m_hwnd != nullptr; }
    bool windowActive() const override;
    std::string shortDate(std::int64_t year, unsigned month, unsigned day) const override;

private:
    template <class Owner>
    friend LRESULT CALLBACK ownedWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void paint();
    void keyDown(WPARAM key);
    void releaseCanvas();

    HWND m_hwnd = nullptr;
    GdiFonts m_fonts;
    board::DBGrid m_grid;
    // The off-screen picture, as large as the window.
    HDC m_canvasDc = nullptr;
    HBITMAP m_canvas = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    std::uint32_t* m_pixels = nullptr;
    board::Size m_canvasSize;
};

} // namespace win32
