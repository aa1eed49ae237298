#pragma once

#include "Painter.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace win32 {

class GdiFonts;

// Paints the board through GDI into a memory device context whose bitmap is
// a top-down 32-bit DIB at `pixels`. Fills, lines and text are GDI's; the
// dotted frame and the lamp bitmaps are set pixel by pixel in the DIB, since
// GDI has no one-on-two-off pen and no transparent bitmap of this kind.
class GdiPainter final : public board::Painter {
public:
    GdiPainter(HDC dc, std::uint32_t* pixels, int width, int height, const GdiFonts& fonts);
    ~GdiPainter() override;
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    void fillRect(const board::Rect& rect, board::Rgb colour) override;
    void drawLine(board::Point from, board::Point to, board::Rgb colour) override;
    void strokeRect(const board::Rect& rect, board::Rgb colour, LineStyle style) override;
    void drawText(const board::Rect& box, TextAlign align, const board::FontSpec& font, board::Rgb colour,
                  std::string_view utf8) override;
    void drawBitmap(board::Point topLeft, const board::Bitmap& bitmap) override;
    void pushClip(const board::Rect& rect) override;
    void popClip() override;

private:
    void applyClip();
    // One pixel into the DIB, within the picture and the clip.
    void put(int x, int y, std::uint32_t argb);

    HDC m_dc;
    std::uint32_t* m_pixels;
    int m_width;
    int m_height;
    const GdiFonts& m_fonts;
    std::vector<board::Rect> m_clips; // each already within the one before
    int m_savedDc;
};

} // namespace win32
