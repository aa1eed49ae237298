#pragma once

#include "Painter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A small software picture for the board core's tests: every call of the
// Painter lands in a grid of pixels, clipped as the contract says. Text is
// drawn as a bar as wide as the metrics' advance and as high as a line, in
// its colour, and each text drawn is also kept with where it went.
class RasterPainter final : public board::Painter {
public:
    RasterPainter(int width, int height, const board::FontMetrics& metrics);

    struct Text {
        board::Rect box;
        TextAlign align;
        board::FontSpec font;
        board::Rgb colour;
        std::string utf8;
    };

    std::uint32_t pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }
    // How many pixels of `rect` have this colour (0xFFRRGGBB).
    int count(const board::Rect& rect, std::uint32_t argb) const;
    const std::vector<Text>& texts() const { return m_texts; }
    int clipDepth() const { return static_cast<int>(m_clips.size()); }

    void fillRect(const board::Rect& rect, board::Rgb colour) override;
    void drawLine(board::Point from, board::Point to, board::Rgb colour) override;
    void strokeRect(const board::Rect& rect, board::Rgb colour, LineStyle style) override;
    void drawText(const board::Rect& box, TextAlign align, const board::FontSpec& font, board::Rgb colour,
                  std::string_view utf8) override;
    void drawBitmap(board::Point topLeft, const board::Bitmap& bitmap) override;
    void pushClip(const board::Rect& rect) override;
    void popClip() override;

private:
    void put(int x, int y, std::uint32_t argb);

    int m_width;
    int m_height;
    const board::FontMetrics& m_metrics;
    std::vector<std::uint32_t> m_pixels;
    std::vector<board::Rect> m_clips; // each already within the one before
    std::vector<Text> m_texts;
};

} // namespace testsupport
