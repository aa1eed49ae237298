#pragma once

#include "Painter.h"

class QPainter;

namespace widgets {

class QtFonts;

// The grid's drawing done by a QPainter, with the calls and flags that give
// the board's pixels: no antialiasing, single-line text aligned at the top,
// a rectangle's outline on its outermost pixels.
class QtPainter final : public board::Painter {
public:
    QtPainter(QPainter& painter, const QtFonts& fonts) : m_painter(painter), m_fonts(fonts) {}

    void fillRect(const board::Rect& rect, board::Rgb colour) override;
    void drawLine(board::Point from, board::Point to, board::Rgb colour) override;
    void strokeRect(const board::Rect& rect, board::Rgb colour, LineStyle style) override;
    void drawText(const board::Rect& box, TextAlign align, const board::FontSpec& font, board::Rgb colour,
                  std::string_view utf8) override;
    void drawBitmap(board::Point topLeft, const board::Bitmap& bitmap) override;
    void pushClip(const board::Rect& rect) override;
    void popClip() override;

private:
    QPainter& m_painter;
    const QtFonts& m_fonts;
};

} // namespace widgets
