#pragma once

#include "Geometry.h"
#include "Painter.h"

namespace board {

// Calls put(x, y) for each pixel a rectangle's outline draws in `style`: round
// from the top left corner, clockwise; dotted, one on and two off, from the
// corner on.
template <class Put>
void strokeOutline(const Rect& rect, Painter::LineStyle style, Put put)
{
    int step = 0;
    const auto dot = [&](int x, int y) {
        if (style == Painter::LineStyle::Solid || step % 3 == 0)
            put(x, y);
        ++step;
    };
    for (int x = rect.left; x <= rect.right(); ++x)
        dot(x, rect.top);
    for (int y = rect.top + 1; y <= rect.bottom(); ++y)
        dot(rect.right(), y);
    for (int x = rect.right() - 1; x >= rect.left; --x)
        dot(x, rect.bottom());
    for (int y = rect.bottom() - 1; y > rect.top; --y)
        dot(rect.left, y);
}

} // namespace board
