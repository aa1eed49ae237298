#pragma once

#include "Bitmap.h"
#include "Colour.h"
#include "Font.h"
#include "Geometry.h"

#include <string_view>

namespace board {

// What the grid draws with, in its own pixel coordinates. Nothing is
// antialiased; every shape covers whole pixels.
class Painter {
public:
    enum class TextAlign { TopLeft, TopCentre };
    enum class LineStyle { Solid, Dotted }; // dotted: one pixel on, two off

    virtual ~Painter() = default;
    virtual void fillRect(const Rect& rect, Rgb colour) = 0;
    // One pixel wide, both ends drawn.
    virtual void drawLine(Point from, Point to, Rgb colour) = 0;
    // The rectangle's outermost pixels.
    virtual void strokeRect(const Rect& rect, Rgb colour, LineStyle style) = 0;
    // One line of text in `box`, aligned at its top; tabs are already spaces.
    virtual void drawText(const Rect& box, TextAlign align, const FontSpec& font, Rgb colour, std::string_view utf8) = 0;
    // The bitmap's opaque pixels, its top left corner at `topLeft`.
    virtual void drawBitmap(Point topLeft, const Bitmap& bitmap) = 0;
    // Drawing is kept within `rect` and every clip pushed before it, until
    // the matching pop.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
};

} // namespace board
