#pragma once

#include "Geometry.h"

#include <functional>

namespace board {

// The board's geometry and fonts as built on a display of a given resolution.
//
// The design is for 96 pixels per inch, where a "0" in the window's font
// (MS Sans Serif, 11 pixels) is 13 pixels high. On another resolution the
// board is scaled once, while it is built:
//   1. the window's font height times the resolution, divided by 96;
//   2. M, the height of a "0" in that font; unless M is 13, every control's
//      left, top, right and bottom edges (its size follows from them), the
//      window's client size and the point size of the grid's data font are
//      multiplied by M and divided by 13. The grid's title font keeps its
//      24 pixels.
// Every multiply-divide rounds to the nearest integer (halves away from
// zero). At 96 pixels per inch nothing changes, whatever the fonts measure.
struct BoardGeometry {
    static constexpr int kDesignedPixelsPerInch = 96;
    static constexpr int kDesignedTextHeight = 13;

    Size client{1384, 1012};
    Rect button1{1184, 760, 75, 25};
    Rect jobsGrid{0, 0, 1400, 995};
    int windowFontHeight = 11; // character height, in pixels
    int dataFontHeight = 24;   // the grid's data font, in pixels
    int titleFontHeight = 24;  // the grid's title font, in pixels
    bool operator==(const BoardGeometry&) const = default;

    // `zeroHeight` measures a "0" in the window's font of a character height.
    static BoardGeometry forResolution(int pixelsPerInch, const std::function<int(int fontHeight)>& zeroHeight);
};

// a × b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c);

} // namespace board
