#pragma once

#include "ResolutionScaling.h"

#include <windows.h>

namespace win32 {

// The screen's resolution in pixels per inch (96 at 100 % scaling, 144 at
// 150 %), as the program sees it: it declares itself aware of the
// resolution, so the system does not stretch its windows, and sizes them
// itself.
int screenPixelsPerInch();

// A length laid out for 96 pixels per inch, on this screen.
int forScreen(int pixelsAt96);

// The board's window font (MS Sans Serif) of a character height.
HFONT boardWindowFont(int height);

// The board's design scaled to this screen's resolution, measured in its
// window font.
board::BoardGeometry boardGeometryForScreen();

} // namespace win32
