/*
 * Carries out the grid's drawing calls on a QPainter it only borrows, with fonts taken from the
 * shared QtFonts. Each call that draws lines or text sets its own pen first, so no colour carries
 * over from the call before. Every pushClip() needs its popClip(), since they are the painter's
 * save() and restore().
 */
#include "QtPainter.h"

#include "QtConvert.h"
#include "QtFonts.h"

#include <QPainter>
#include <QPen>

namespace widgets {

void QtPainter::fillRect(const board::Rect& rect, board::Rgb colour)
{
    m_painter.fillRect(toQRect(rect), toQColor(colour));
}

void QtPainter::drawLine(board::Point from, board::Point to, board::Rgb colour)
{
    m_painter.setPen(toQColor(colour));
    m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void QtPainter::strokeRect(const board::Rect& rect, board::Rgb colour, LineStyle style)
{
    QPen pen(toQColor(colour));
    if (style == LineStyle::Dotted)
        pen.setStyle(Qt::DotLine);
    m_painter.setPen(pen);
    // A one-pixel pen draws a rectangle one pixel wider and higher than asked.
    m_painter.drawRect(toQRect(rect).adjusted(0, 0, -1, -1));
}

void QtPainter::drawText(const board::Rect& box, TextAlign align, const board::FontSpec& font, board::Rgb colour,
                         std::string_view utf8)
{
    m_painter.setFont(m_fonts.font(font));
    m_painter.setPen(toQColor(colour));
    // Tabs expand only in left-aligned text.
    const int flags = align == TextAlign::TopCentre ? Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine
                                                    : Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;
    m_painter.drawText(toQRect(box), flags, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void QtPainter::drawBitmap(board::Point topLeft, const board::Bitmap& bitmap)
{
    // The image borrows the bitmap's pixels, so the bitmap must stay alive during this call.
    m_painter.drawImage(topLeft.x, topLeft.y, imageView(bitmap));
}

void QtPainter::pushClip(const board::Rect& rect)
{
    m_painter.save();
    // The new clip can only narrow the one in force: x from 0 to 99, then from 50 to 149, leaves
    // 50 to 99.
    m_painter.setClipRect(toQRect(rect), Qt::IntersectClip);
}

void QtPainter::popClip()
{
    m_painter.restore();
}

} // namespace widgets
