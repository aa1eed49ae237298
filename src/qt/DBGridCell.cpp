#include "DBGrid.h"

#include "CellText.h"
#include "GridCellText.h"
#include "LampControl.h"
#include "LampImages.h"
#include "QtConvert.h"

#include <QPainter>

#include <exception>

namespace widgets {

// Cell painting: the colour hook's say over a cell's font and brush, the
// value read before anything is drawn, and a lamp or a line of text.

void DBGrid::paintCell(QPainter& p, const Column& column, const QRect& rect, bool current, std::exception_ptr& failure)
{
    // The grid's own colours for the cell; a failure goes back to them.
    const CellFont own{m_font, current ? systemQColour(HighlightTextRole) : systemQColour(WindowTextRole)};
    const QBrush ownBrush(current ? systemQColour(HighlightRole) : systemQColour(WindowRole));
    auto keep = [&failure] {
        // Only the first failure of a repaint is told, once the picture is done.
        if (!failure)
            failure = std::current_exception();
    };
    CellFont font = own;
    QBrush brush = ownBrush;
    bool fill = current;
    const int state = current ? Selected | Focused : 0;
    if (m_calc) {
        const QBrush before = brush;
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
    QString text;
    int lampState = -1;
    try {
        if (column.lamp)
            lampState = column.lamp->state() == board::LampControl::State::Checked ? 1 : 0;
        else
            text = QString::fromStdString(board::expandTabs(cellText(column.field).toStdString()));
    } catch (...) {
        keep();
        font = own;
        brush = ownBrush;
        fill = current;
        lampState = -1;
        text.clear();
    }
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    if (fill)
        p.fillRect(rect, brush);
    if (lampState >= 0) {
        static const board::LampImages fallback;
        const board::LampImages& images = column.lamp->images ? *column.lamp->images : fallback;
        const board::Bitmap& lamp = images.image(lampState);
        // The bitmap's own pixels, not copied: the image lives only for this draw.
        const QImage image(reinterpret_cast<const uchar*>(lamp.argb.data()), lamp.width, lamp.height,
                           static_cast<qsizetype>(lamp.width) * 4, QImage::Format_ARGB32);
        p.drawImage(rect.left() + 2, rect.top() + rect.height() / 2 - 8, image);
    } else if (!text.isEmpty()) {
        p.setFont(font.font);
        p.setPen(font.color);
        const QRect textRect = rect.adjusted(2, 2, 0, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, text);
    }
    p.restore();
}

} // namespace widgets
