/*
 * Scales lengths and the board's geometry to the screen's resolution. The resolution is read at
 * the first call and kept, so a later change is not seen while the program runs.
 */
#include "ScreenScale.h"

#include "ResolutionScaling.h"

#include <windows.h>

namespace win32 {

int screenPixelsPerInch()
{
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int value = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen)
            ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int forScreen(int pixelsAt96)
{
    // At 144 pixels per inch a length of 12 becomes 12 * 144 / 96 = 18.
    return board::mulDiv(pixelsAt96, screenPixelsPerInch(), 96);
}

// The negative height asks for the characters' height, not the cell's. The caller owns the font
// and must delete it.
HFONT boardWindowFont(int height)
{
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

board::BoardGeometry boardGeometryForScreen()
{
    const HDC screen = GetDC(nullptr);
    // The callback measures a "0" in each height it is asked for. It borrows the screen's device
    // context, so it may be called only until the ReleaseDC below.
    const board::BoardGeometry geometry =
        board::BoardGeometry::forResolution(screenPixelsPerInch(), [screen](int height) {
            const HFONT font = boardWindowFont(height);
            const HGDIOBJ old = SelectObject(screen, font);
            SIZE zero{};
            GetTextExtentPoint32W(screen, L"0", 1, &zero);
            // The font has to leave the device context before it can be deleted.
            SelectObject(screen, old);
            DeleteObject(font);
            return static_cast<int>(zero.cy);
        });
    ReleaseDC(nullptr, screen);
    return geometry;
}

} // namespace win32
