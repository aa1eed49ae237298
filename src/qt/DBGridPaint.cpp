#include "DBGrid.h"

#include "GridCellText.h"
#include "QtConvert.h"
#include "Table.h"

#include <QFontMetrics>
#include <QPainter>

#include <exception>

namespace widgets {

// Off-screen rendering: the whole grid is painted into an image, row by row
// with the table reading each row in turn, and the image is then copied to
// the screen in one piece.

namespace {

// The sunken frame: two lines on each side, dark above and to the left.
void paintSunkenFrame(QPainter& p, int width, int height)
{
    p.setPen(systemQColour(BtnShadowRole));
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(0, 0, 0, height - 1);
    p.setPen(systemQColour(BtnHighlightRole));
    p.drawLine(0, height - 1, width - 1, height - 1);
    p.drawLine(width - 1, 0, width - 1, height - 1);
    p.setPen(systemQColour(21));
    p.drawLine(1, 1, width - 2, 1);
    p.drawLine(1, 1, 1, height - 2);
    p.setPen(systemQColour(22));
    p.drawLine(1, height - 2, width - 2, height - 2);
    p.drawLine(width - 2, 1, width - 2, height - 2);
}

} // namespace

void DBGrid::paintEvent(QPaintEvent*)
{
    renderCanvas();
    QPainter p(this);
    p.drawImage(0, 0, m_canvas);
}

void DBGrid::renderCanvas()
{
    if (m_canvas.size() != size())
        m_canvas = QImage(size(), QImage::Format_RGB32);
    QPainter p(&m_canvas);
    const QColor face = systemQColour(BtnFaceRole);
    const QRect client = clientRect();
    p.fillRect(m_canvas.rect(), face);
    paintSunkenFrame(p, width(), height());

    p.setClipRect(client);
    p.fillRect(client, systemQColour(WindowRole));
    if (!m_laidOut || m_columns.empty())
        return;

    const int right = columnsRight();
    // Right of the last column, the title colour.
    p.fillRect(QRect(right, client.top(), client.right() - right + 1, client.height()), face);
    paintTitles(p);

    const int rows = rowsShown();
    const int currentRow = table() && !table()->isEmpty() ? table()->placeInWindow() : -1;
    std::exception_ptr failure;
    paintRows(p, rows, currentRow, failure);
    paintGridLines(p, rows, right);
    paintFocusFrame(p, currentRow);
    p.end();
    if (m_onPaintDone)
        m_onPaintDone(failure);
}

void DBGrid::paintTitles(QPainter& p)
{
    const QFontMetrics titleMetrics(m_titleFont);
    for (int i = 0; i < columnCount(); ++i) {
        const QRect r = cellRect(i, -1);
        p.fillRect(r, systemQColour(BtnFaceRole));
        p.setFont(m_titleFont);
        p.setPen(qColourOf(clBlueValue));
        const QString text = elide(QString::fromStdString(m_columns[static_cast<std::size_t>(i)].entry.title), titleMetrics, r.width());
        p.drawText(QRect(r.left(), r.top() + 2, r.width(), r.height() - 2), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        p.setPen(systemQColour(BtnHighlightRole));
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    }
}

void DBGrid::paintRows(QPainter& p, int rows, int currentRow, std::exception_ptr& failure)
{
    // Each row is made the row its table reads while it is painted; the
    // table's own current row is given back however the painting ends.
    engine::Table* t = table();
    struct GiveBack {
        engine::Table* table;
        bool& painting;
        ~GiveBack()
        {
            if (table)
                table->readWindowRow(-1);
            painting = false;
        }
    } giveBack{t, m_painting};
    m_painting = true;
    for (int k = 0; k < rows; ++k) {
        if (t)
            t->readWindowRow(t->isEmpty() ? 0 : k);
        for (int i = 0; i < columnCount(); ++i) {
            const bool current = m_focused && k == currentRow && i == m_currentColumn;
            paintCell(p, m_columns[static_cast<std::size_t>(i)], cellRect(i, k), current, failure);
        }
    }
}

void DBGrid::paintGridLines(QPainter& p, int rows, int right)
{
    // After every column, and below the title and every data row.
    const QRect client = clientRect();
    p.setPen(qColourOf(clSilverValue));
    const int bottom = cellRect(0, rows - 1).bottom() + kLine;
    int x = client.left();
    for (const auto& c : m_columns) {
        x += c.width;
        p.drawLine(x, client.top(), x, bottom);
        x += kLine;
    }
    p.drawLine(client.left(), client.top() + m_titleHeight, right - 1, client.top() + m_titleHeight);
    for (int k = 0; k < rows; ++k) {
        const int y = cellRect(0, k).bottom() + 1;
        p.drawLine(client.left(), y, right - 1, y);
    }
}

void DBGrid::paintFocusFrame(QPainter& p, int currentRow)
{
    // Only while the grid has the focus and the board is the active window.
    if (!m_focused || currentRow < 0 || !window()->isActiveWindow())
        return;
    const QRect r = cellRect(m_currentColumn, currentRow);
    p.setPen(systemQColour(HighlightRole));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QPen dotted(systemQColour(HighlightTextRole));
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    p.drawRect(r.adjusted(1, 1, -2, -2));
}

} // namespace widgets
