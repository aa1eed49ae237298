/*
 * Paints into an array of pixels that tests can inspect. Filled rectangles, lines, outlines, text
 * bars and bitmaps all end in put, which applies the picture's bounds and the current clip. Clips
 * form a stack, so each pushClip needs its popClip.
 */
#include "RasterPainter.h"

#include "Outline.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

// Pixels start at 0, fully transparent, so untouched ones differ from any opaque colour. The
// metrics are held by reference and must outlive the painter.
RasterPainter::RasterPainter(int width, int height, const board::FontMetrics& metrics)
    : m_width(width)
    , m_height(height)
    , m_metrics(metrics)
    , m_pixels(static_cast<std::size_t>(width * height), 0)
{
}

int RasterPainter::count(const board::Rect& rect, std::uint32_t argb) const
{
    int n = 0;
    // Cut to the picture because pixel checks no bounds; parts of rect outside count as nothing.
    for (int y = std::max(0, rect.top); y <= std::min(m_height - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left); x <= std::min(m_width - 1, rect.right()); ++x)
            n += pixel(x, y) == argb ? 1 : 0;
    return n;
}

void RasterPainter::put(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Testing the top clip is enough, since pushClip has already narrowed it to those below.
    if (!m_clips.empty() && !m_clips.back().contains({x, y}))
        return;
    m_pixels[static_cast<std::size_t>(y * m_width + x)] = argb;
}

void RasterPainter::fillRect(const board::Rect& rect, board::Rgb colour)
{
    for (int y = rect.top; y <= rect.bottom(); ++y)
        for (int x = rect.left; x <= rect.right(); ++x)
            put(x, y, colour.argb());
}

void RasterPainter::drawLine(board::Point from, board::Point to, board::Rgb colour)
{
    // The grid draws only across and down.
    if (from.x != to.x && from.y != to.y)
        throw std::logic_error("RasterPainter draws only horizontal and vertical lines");
    // Both ends are drawn, in either order, and equal points give one pixel.
    for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y)
        for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x)
            put(x, y, colour.argb());
}

void RasterPainter::strokeRect(const board::Rect& rect, board::Rgb colour, LineStyle style)
{
    board::strokeOutline(rect, style, [&](int x, int y) { put(x, y, colour.argb()); });
}

void RasterPainter::drawText(const board::Rect& box, TextAlign align, const board::FontSpec& font, board::Rgb colour,
                             std::string_view utf8)
{
    // Kept before any clipping, so even text that leaves no pixel is listed.
    m_texts.push_back({box, align, font, colour, std::string(utf8)});
    const int width = m_metrics.advance(font, utf8);
    // In a box 100 wide, a text of 40 starts 30 in; one of 120 starts 10 before the box and loses
    // both ends to the clip.
    const int left = align == TextAlign::TopCentre ? box.left + (box.width - width) / 2 : box.left;
    // Text never leaves its box.
    pushClip(box);
    fillRect({left, box.top, width, m_metrics.height(font)}, colour);
    popClip();
}

void RasterPainter::drawBitmap(board::Point topLeft, const board::Bitmap& bitmap)
{
    // Pixels with zero alpha leave the picture as it was; others replace it whole, without
    // blending.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if ((bitmap.pixel(x, y) >> 24) != 0)
                put(topLeft.x + x, topLeft.y + y, bitmap.pixel(x, y));
}

void RasterPainter::pushClip(const board::Rect& rect)
{
    m_clips.push_back(m_clips.empty() ? rect : board::intersected(rect, m_clips.back()));
}

void RasterPainter::popClip()
{
    // pop_back on an empty vector is undefined, so an unmatched pop throws instead.
    if (m_clips.empty())
        throw std::logic_error("RasterPainter: a clip popped that was never pushed");
    m_clips.pop_back();
}

} // namespace testsupport
