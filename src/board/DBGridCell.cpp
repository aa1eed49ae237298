#include "DBGrid.h"

#include "CellText.h"
#include "GridHost.h"
#include "LampControl.h"
#include "LampImages.h"
#include "Painter.h"

#include <exception>

namespace board {

// Cell painting: the colour hook's say over a cell's font and brush, the
// value read before anything is drawn, and a lamp or a line of text.

DBGrid::ShownCell DBGrid::paintCell(Painter& p, const Column& column, const Rect& rect, bool current,
                                    std::exception_ptr& failure) const
{
    // The grid's own colours for the cell; a failure goes back to them.
    const CellFont own{m_font, current ? systemColour(HighlightTextRole) : systemColour(WindowTextRole)};
    const Rgb ownBrush = current ? systemColour(HighlightRole) : systemColour(WindowRole);
    auto keep = [&failure] {
        // Only the first failure of a paint is told, once the picture is done.
        if (!failure)
            failure = std::current_exception();
    };
    CellFont font = own;
    Rgb brush = ownBrush;
    bool fill = current;
    const int state = current ? Selected | Focused : 0;
    if (m_calc) {
        const Rgb before = brush;
        try {
            m_calc(column.field, state, current, font, brush);
        } catch (...) {
            font = own;
            keep();
        }
        fill = fill || brush != before;
    }
    // The value is read before anything is drawn: a value that cannot be read
    // leaves the cell empty, in the grid's own colours.
    std::string text;
    int lampState = -1;
    try {
        if (column.lamp)
            lampState = column.lamp->state() == LampControl::State::Checked ? 1 : 0;
        else
            text = expandTabs(cellText(column.field, m_host));
    } catch (...) {
        keep();
        font = own;
        brush = ownBrush;
        fill = current;
        lampState = -1;
        text.clear();
    }
    ShownCell cell{text, lampState, font.font, font.color, fill ? brush : systemColour(WindowRole), current};
    drawCell(p, column, rect, cell, fill);
    return cell;
}

void DBGrid::drawCell(Painter& p, const Column& column, const Rect& rect, const ShownCell& cell, bool fill) const
{
    p.pushClip(rect);
    if (fill)
        p.fillRect(rect, cell.background);
    if (cell.lamp >= 0) {
        static const LampImages fallback;
        const LampImages& images = column.lamp && column.lamp->images ? *column.lamp->images : fallback;
        p.drawBitmap({rect.left + 2, rect.top + rect.height / 2 - 8}, images.image(cell.lamp));
    } else if (!cell.text.empty()) {
        p.drawText(rect.adjusted(2, 2, 0, 0), Painter::TextAlign::TopLeft, cell.font, cell.colour, cell.text);
    }
    p.popClip();
}

} // namespace board
