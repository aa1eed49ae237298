#include "DBGrid.h"

#include "CellText.h"
#include "GridHost.h"
#include "Painter.h"

#include <algorithm>
#include <utility>

namespace board {

// Painting: the whole grid at once, from the picture it was given. The host
// paints it off-screen and shows the finished result.

void DBGrid::paintFrame(Painter& p) const
{
    // The sunken frame: two lines on each side, dark above and to the left.
    const Size s = m_host.gridSize();
    const int w = s.width, h = s.height;
    const Rgb shadow = systemColour(BtnShadowRole), light = systemColour(BtnHighlightRole);
    p.drawLine({0, 0}, {w - 1, 0}, shadow);
    p.drawLine({0, 0}, {0, h - 1}, shadow);
    p.drawLine({0, h - 1}, {w - 1, h - 1}, light);
    p.drawLine({w - 1, 0}, {w - 1, h - 1}, light);
    const Rgb dark = systemColour(DarkShadowRole), pale = systemColour(LightRole);
    p.drawLine({1, 1}, {w - 2, 1}, dark);
    p.drawLine({1, 1}, {1, h - 2}, dark);
    p.drawLine({1, h - 2}, {w - 2, h - 2}, pale);
    p.drawLine({w - 2, 1}, {w - 2, h - 2}, pale);
}

void DBGrid::paint(Painter& p)
{
    const Size s = m_host.gridSize();
    const Rgb face = systemColour(BtnFaceRole);
    const Rect client = clientRect();
    p.fillRect({0, 0, s.width, s.height}, face);
    paintFrame(p);

    p.pushClip(client);
    p.fillRect(client, systemColour(WindowRole));
    if (!m_laidOut || m_columns.empty()) {
        m_shownCells.clear();
        p.popClip();
        return;
    }

    const int right = columnsRight();
    // Right of the last column, the title colour.
    p.fillRect({right, client.top, client.right() - right + 1, client.height}, face);
    paintTitles(p);

    const int rows = rowsShown();
    paintRows(p, rows);
    const int currentRow = m_shown.empty() || !m_picture ? -1 : m_shown.placeInWindow();
    paintGridLines(p, rows, right);
    paintFocusFrame(p, currentRow);
    p.popClip();
    m_paintedRows = true;
}

void DBGrid::paintEnded()
{
    if (!std::exchange(m_paintedRows, false))
        return;
    if (m_onPaintDone)
        m_onPaintDone();
}

void DBGrid::paintTitles(Painter& p) const
{
    for (int i = 0; i < columnCount(); ++i) {
        const Rect r = cellRect(i, -1);
        p.fillRect(r, systemColour(BtnFaceRole));
        const std::string text = elide(m_columns[static_cast<std::size_t>(i)].entry.title, m_metrics, m_titleFont, r.width);
        p.drawText({r.left, r.top + 2, r.width, r.height - 2}, Painter::TextAlign::TopCentre, m_titleFont,
                   colourOf(clBlueValue), text);
        const Rgb light = systemColour(BtnHighlightRole);
        p.drawLine({r.left, r.top}, {r.right(), r.top}, light);
        p.drawLine({r.left, r.top}, {r.left, r.bottom()}, light);
    }
}

// The rows of the grid's window as the picture has them; a row it does not
// hold stays empty.
void DBGrid::paintRows(Painter& p, int rows)
{
    m_shownCells.assign(static_cast<std::size_t>(std::max(0, rows)), {});
    const int current = m_shown.current();
    for (int k = 0; k < rows; ++k) {
        const int position = m_shown.windowTop() + k;
        const PictureRow* row = m_picture->rowCount == 0 ? m_picture->rowAt(0) : m_picture->rowAt(position);
        if (!row)
            continue;
        auto& shown = m_shownCells[static_cast<std::size_t>(k)];
        for (int i = 0; i < columnCount() && i < static_cast<int>(row->cells.size()); ++i) {
            const PictureCell& cell = row->cells[static_cast<std::size_t>(i)];
            const bool isCurrent = m_focused && position == current && i == m_currentColumn;
            const CellLook& look = isCurrent ? cell.current : cell.plain;
            const ShownCell drawn{cell.text, cell.lamp, look.font, look.colour, look.background, isCurrent};
            drawCell(p, m_columns[static_cast<std::size_t>(i)], cellRect(i, k), drawn, look.filled);
            shown.push_back(drawn);
        }
    }
}

void DBGrid::paintGridLines(Painter& p, int rows, int right) const
{
    // After every column, and below the title and every data row.
    const Rect client = clientRect();
    const Rgb silver = colourOf(clSilverValue);
    const int bottom = cellRect(0, rows - 1).bottom() + kLine;
    int x = client.left;
    for (const auto& c : m_columns) {
        x += c.width;
        p.drawLine({x, client.top}, {x, bottom}, silver);
        x += kLine;
    }
    p.drawLine({client.left, client.top + m_titleHeight}, {right - 1, client.top + m_titleHeight}, silver);
    for (int k = 0; k < rows; ++k) {
        const int y = cellRect(0, k).bottom() + 1;
        p.drawLine({client.left, y}, {right - 1, y}, silver);
    }
}

void DBGrid::paintFocusFrame(Painter& p, int currentRow) const
{
    // Only while the grid has the focus and the board is the active window.
    if (!m_focused || currentRow < 0 || !m_host.windowActive())
        return;
    const Rect r = cellRect(m_currentColumn, currentRow);
    p.strokeRect(r, systemColour(HighlightRole), Painter::LineStyle::Solid);
    p.strokeRect(r.adjusted(1, 1, -1, -1), systemColour(HighlightTextRole), Painter::LineStyle::Dotted);
}

} // namespace board
