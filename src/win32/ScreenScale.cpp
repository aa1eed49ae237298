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
    return board::mulDiv(pixelsAt96, screenPixelsPerInch(), 96);
}

} // namespace win32
