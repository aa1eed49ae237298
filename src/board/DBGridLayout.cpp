#include "DBGrid.h"

#include "Font.h"
#include "GridFeed.h"
#include "GridHost.h"

#include <algorithm>

namespace board {

// Layout and fitting: the row heights from the fonts, how many rows fit, the
// column widths fitted to the client width, and where each cell lies.

void DBGrid::layoutGrid()
{
    m_digit = std::max(1, m_metrics.advance(m_font, "0"));
    // The first layout weighs the designed widths; later ones weigh the
    // widths the columns have now, so fitting gives the same widths back.
    const auto entries = parseSelected(m_selected);
    for (std::size_t i = 0; i < m_columns.size() && i < entries.size(); ++i) {
        m_columns[i].entry.chars = entries[i].chars;
        const int designed = entries[i].chars * m_digit + 4;
        m_columns[i].weight = m_laidOut ? m_columns[i].width : designed;
        m_columns[i].width = designed;
    }
    m_laidOut = true;
    measureRows();
    fit();
    m_host.invalidate();
}

void DBGrid::measureRows()
{
    m_titleHeight = m_metrics.height(m_titleFont) + 4;
    m_rowHeight = m_metrics.height(m_font) + 3;
    const int client = clientRect().height;
    const int rows = std::max(1, (client - m_titleHeight) / (m_rowHeight + kLine));
    if (rows == m_visibleRows && m_view.windowSize() == rows)
        return;
    // The table's window of rows follows with the next picture.
    m_visibleRows = rows;
    m_view.setWindowSize(rows);
    m_shown.setWindowSize(rows);
    const bool held = showView();
    if (m_feed && !m_takingPicture)
        m_feed->viewChanged(!held);
}

void DBGrid::fit()
{
    std::vector<int> weights;
    for (const auto& c : m_columns)
        weights.push_back(c.weight);
    const FittedColumns fitted = fitColumns(weights, clientRect().width, m_digit);
    std::vector<std::string> written;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        m_columns[i].width = fitted.widths[i];
        m_columns[i].entry.chars = fitted.chars[i];
        written.push_back(formatSelected(m_columns[i].entry));
    }
    m_selected = std::move(written);
}

void DBGrid::resized()
{
    if (m_laidOut) {
        measureRows();
        fit();
    }
}

std::vector<int> DBGrid::columnWidths() const
{
    std::vector<int> out;
    for (const auto& c : m_columns)
        out.push_back(c.width);
    return out;
}

Rect DBGrid::clientRect() const
{
    const Size size = m_host.gridSize();
    return Rect{0, 0, size.width, size.height}.adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

Rect DBGrid::cellRect(int column, int windowRow) const
{
    int x = 0;
    for (int i = 0; i < column && i < columnCount(); ++i)
        x += m_columns[static_cast<std::size_t>(i)].width + kLine;
    const int w = column < columnCount() ? m_columns[static_cast<std::size_t>(column)].width : 0;
    if (windowRow < 0)
        return {kBorder + x, kBorder, w, m_titleHeight};
    const int y = m_titleHeight + kLine + windowRow * (m_rowHeight + kLine);
    return {kBorder + x, kBorder + y, w, m_rowHeight};
}

int DBGrid::columnsRight() const
{
    int right = clientRect().left;
    for (const auto& c : m_columns)
        right += c.width + kLine;
    return right;
}

int DBGrid::rowsShown() const
{
    if (!m_picture || !m_picture->active)
        return 0;
    // An empty list still shows one empty row.
    return std::max(1, m_shown.windowCount());
}

} // namespace board
