#include "DBGrid.h"

#include "LampImages.h"
#include "Painter.h"

namespace board {

// A cell as the picture decided it: its background when filled, then a lamp
// or a line of text, kept within the cell.
void DBGrid::drawCell(Painter& p, const Column&, const Rect& rect, const ShownCell& cell, bool fill) const
{
    p.pushClip(rect);
    if (fill)
        p.fillRect(rect, cell.background);
    if (cell.lamp >= 0) {
        if (m_lampImages)
            p.drawBitmap({rect.left + 2, rect.top + rect.height / 2 - 8}, m_lampImages->image(cell.lamp));
    } else if (!cell.text.empty()) {
        p.drawText(rect.adjusted(2, 2, 0, 0), Painter::TextAlign::TopLeft, cell.font, cell.colour, cell.text);
    }
    p.popClip();
}

} // namespace board
