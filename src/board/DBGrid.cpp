#include "DBGrid.h"

#include "GridFeed.h"
#include "GridHost.h"

namespace board {

// The grid's pictures: taking one from the side that reads the data, and
// asking for the next. Columns, layout, painting and input live in the
// DBGrid*.cpp files beside this one.

DBGrid::DBGrid(GridHost& host, const FontMetrics& metrics)
    : m_host(host)
    , m_metrics(metrics)
{
    m_font.bold = true;
    m_titleFont.bold = true;
}

void DBGrid::setDataFont(const FontSpec& font)
{
    m_font = font;
    if (m_laidOut)
        layoutGrid();
}

void DBGrid::setTitleFont(const FontSpec& font)
{
    m_titleFont = font;
    if (m_laidOut)
        layoutGrid();
}

void DBGrid::takePicture(std::shared_ptr<const BoardPicture> picture, int answering)
{
    if (!picture)
        return;
    m_picture = std::move(picture);
    if (m_picture->binding != m_binding) {
        takeColumns(*m_picture);
        if (m_host.windowCreated()) {
            m_takingPicture = true;
            layoutGrid();
            m_takingPicture = false;
        }
    }
    m_view.setCount(m_picture->rowCount);
    m_view.setWindowSize(m_visibleRows);
    if (answering == m_moveSerial) {
        // Made after the user's last move: the table's place is the grid's.
        m_caughtUp = answering;
        m_view.place(m_picture->current, m_picture->windowTop);
    } else {
        m_view.place(m_view.current(), m_view.windowTop());
    }
    if (!showView() && m_feed)
        m_feed->viewChanged(true);
    m_host.invalidate();
}

DBGrid::Request DBGrid::request() const
{
    Request r;
    r.windowSize = m_visibleRows;
    r.serial = m_moveSerial;
    r.moved = m_moveSerial != m_caughtUp;
    r.current = m_view.current();
    r.top = m_view.windowTop();
    return r;
}

// The view is painted when the picture holds its rows; otherwise the grid
// goes on painting the rows it showed (and its caller asks for the view's).
bool DBGrid::showView()
{
    if (m_picture && !m_picture->holds(m_view.windowTop(), m_view.windowSize()))
        return false;
    m_shown = m_view;
    return true;
}

void DBGrid::repaintNow()
{
    m_host.repaintNow();
}

} // namespace board
