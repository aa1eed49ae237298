/*
 * Draws into one memory bitmap by two routes: GDI calls on the device context, and direct pixel
 * writes through put. Both must respect the same clip, so m_clips is a stack whose top applyClip
 * hands to GDI and put checks itself. The direct route flushes GDI first to keep the drawing in
 * order. The context's state is saved on construction and restored on destruction, so the context
 * must outlive the painter.
 */
#include "GdiPainter.h"

#include "GdiFonts.h"
#include "NativePath.h"
#include "Outline.h"

#include <algorithm>

namespace win32 {

namespace {

COLORREF colorRef(board::Rgb c)
{
    return RGB(c.r, c.g, c.b);
}

// GDI leaves the right and bottom edges out: left 10 and width 5 give right 15, covering pixels 10
// to 14.
RECT toRECT(const board::Rect& r)
{
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

} // namespace

GdiPainter::GdiPainter(HDC dc, std::uint32_t* pixels, int width, int height, const GdiFonts& fonts)
    : m_dc(dc)
    , m_pixels(pixels)
    , m_width(width)
    , m_height(height)
    , m_fonts(fonts)
    , m_savedDc(SaveDC(dc))
{
    SetBkMode(m_dc, TRANSPARENT);
    // The stock DC brush and pen take their colour from SetDCBrushColor and SetDCPenColor, so no
    // object has to be made and deleted for each colour.
    SelectObject(m_dc, GetStockObject(DC_BRUSH));
    SelectObject(m_dc, GetStockObject(DC_PEN));
}

GdiPainter::~GdiPainter()
{
    // This also deselects the last font drawText chose, which GdiFonts owns and will delete. The
    // flush then completes batched drawing, so the pixels are finished when the painter is gone.
    RestoreDC(m_dc, m_savedDc);
    GdiFlush();
}

void GdiPainter::fillRect(const board::Rect& rect, board::Rgb colour)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    SetDCBrushColor(m_dc, colorRef(colour));
    const RECT r = toRECT(rect);
    FillRect(m_dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void GdiPainter::drawLine(board::Point from, board::Point to, board::Rgb colour)
{
    SetDCPenColor(m_dc, colorRef(colour));
    MoveToEx(m_dc, from.x, from.y, nullptr);
    LineTo(m_dc, to.x, to.y);
    SetPixelV(m_dc, to.x, to.y, colorRef(colour)); // GDI leaves the last pixel out
}

void GdiPainter::strokeRect(const board::Rect& rect, board::Rgb colour, LineStyle style)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    if (style == LineStyle::Solid) {
        SetDCBrushColor(m_dc, colorRef(colour));
        const RECT r = toRECT(rect);
        FrameRect(m_dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        return;
    }
    // GDI may hold earlier calls back in a batch; unflushed, they could land on top of the pixels
    // written here.
    GdiFlush();
    const std::uint32_t argb = colour.argb();
    board::strokeOutline(rect, style, [&](int x, int y) { put(x, y, argb); });
}

void GdiPainter::drawText(const board::Rect& box, TextAlign align, const board::FontSpec& font, board::Rgb colour,
                          std::string_view utf8)
{
    const std::wstring text = paradox::wideFromUtf8(utf8);
    if (text.empty() || box.width <= 0 || box.height <= 0)
        return;
    SelectObject(m_dc, m_fonts.font(font));
    SetTextColor(m_dc, colorRef(colour));
    RECT r = toRECT(box);
    // One line, cut off at the box's edges; "&" shown as it is.
    UINT format = DT_SINGLELINE | DT_TOP | DT_NOPREFIX;
    format |= align == TextAlign::TopCentre ? DT_CENTER : DT_LEFT | DT_EXPANDTABS;
    DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void GdiPainter::drawBitmap(board::Point topLeft, const board::Bitmap& bitmap)
{
    GdiFlush();
    // Alpha is a plain switch: a pixel with alpha 0 is skipped, and any other replaces what is
    // there without blending.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if ((bitmap.pixel(x, y) >> 24) != 0)
                put(topLeft.x + x, topLeft.y + y, bitmap.pixel(x, y));
}

void GdiPainter::put(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    if (!m_clips.empty() && !m_clips.back().contains({x, y}))
        return;
    // Rows follow each other from the top without padding: in a picture 100 wide, x 5 and y 2 is
    // index 205.
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] =
        argb & 0x00FFFFFFu;
}

void GdiPainter::pushClip(const board::Rect& rect)
{
    // Since each clip is cut to the one beneath it, the top one alone decides, and popping it
    // brings the outer clip back.
    m_clips.push_back(m_clips.empty() ? rect : board::intersected(rect, m_clips.back()));
    applyClip();
}

void GdiPainter::popClip()
{
    if (!m_clips.empty())
        m_clips.pop_back();
    applyClip();
}

void GdiPainter::applyClip()
{
    if (m_clips.empty()) {
        SelectClipRgn(m_dc, nullptr);
        return;
    }
    const RECT r = toRECT(m_clips.back());
    // A clip of negative width or height becomes an empty region, which shuts out all GDI drawing.
    // SelectClipRgn keeps a copy, so the region can be deleted straight away.
    HRGN region = CreateRectRgn(r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom));
    SelectClipRgn(m_dc, region);
    DeleteObject(region);
}

} // namespace win32
