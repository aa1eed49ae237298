#include "ResolutionScaling.h"

#include <cstdint>
#include <cstdlib>

namespace board {

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

namespace {

// The edges scaled, the size following from them.
Rect scaled(const Rect& r, int m, int d)
{
    const int left = mulDiv(r.left, m, d);
    const int top = mulDiv(r.top, m, d);
    return {left, top, mulDiv(r.left + r.width, m, d) - left, mulDiv(r.top + r.height, m, d) - top};
}

// A font's size in points is its pixel height at the resolution: scaled in
// points, it comes back to pixels at the same resolution.
int scaledFontHeight(int pixels, int pixelsPerInch, int m, int d)
{
    const int points = mulDiv(pixels, 72, pixelsPerInch);
    return mulDiv(mulDiv(points, m, d), pixelsPerInch, 72);
}

} // namespace

BoardGeometry BoardGeometry::forResolution(int pixelsPerInch, const std::function<int(int fontHeight)>& zeroHeight)
{
    BoardGeometry g;
    if (pixelsPerInch <= 0 || pixelsPerInch == kDesignedPixelsPerInch)
        return g;
    g.windowFontHeight = mulDiv(g.windowFontHeight, pixelsPerInch, kDesignedPixelsPerInch);
    const int m = zeroHeight(g.windowFontHeight);
    if (m <= 0 || m == kDesignedTextHeight)
        return g;
    const int d = kDesignedTextHeight;
    g.client = {mulDiv(g.client.width, m, d), mulDiv(g.client.height, m, d)};
    g.button1 = scaled(g.button1, m, d);
    g.jobsGrid = scaled(g.jobsGrid, m, d);
    g.dataFontHeight = scaledFontHeight(g.dataFontHeight, pixelsPerInch, m, d);
    return g;
}

} // namespace board
