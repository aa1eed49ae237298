#include "DBGrid.h"

#include "GridFeed.h"
#include "GridHost.h"

#include <algorithm>

namespace board {

// Keys, mouse, wheel and focus: moving through the rows (the grid's view of
// the list, which the table follows with the next picture) and the columns
// (the grid's own current column).

// After the user moved the view: the grid paints it when its picture holds
// the rows, and tells the feed either way.
void DBGrid::moved(const engine::RowPlace& before)
{
    if (m_view.current() == before.current() && m_view.windowTop() == before.windowTop())
        return;
    ++m_moveSerial;
    const bool held = showView();
    if (m_feed)
        m_feed->viewChanged(!held);
}

bool DBGrid::keyPressed(Key key, bool ctrl)
{
    const engine::RowPlace before = m_view;
    const int last = std::max(0, columnCount() - 1);
    const auto windowTop = [this] { m_view.moveTo(m_view.windowTop()); };
    const auto windowBottom = [this] { m_view.moveTo(m_view.windowTop() + std::max(0, m_view.windowCount() - 1)); };
    switch (key) {
    case Key::Up:
        if (ctrl) windowTop(); else m_view.moveBy(-1);
        break;
    case Key::Down:
        if (ctrl) windowBottom(); else m_view.moveBy(1);
        break;
    case Key::PageUp:
        if (ctrl) windowTop(); else m_view.moveBy(-m_visibleRows);
        break;
    case Key::PageDown:
        if (ctrl) windowBottom(); else m_view.moveBy(m_visibleRows);
        break;
    case Key::Left:
        m_currentColumn = ctrl ? 0 : std::max(0, m_currentColumn - 1);
        break;
    case Key::Right:
        m_currentColumn = ctrl ? last : std::min(last, m_currentColumn + 1);
        break;
    case Key::Home:
        if (ctrl) m_view.first(); else m_currentColumn = 0;
        break;
    case Key::End:
        if (ctrl) m_view.last(); else m_currentColumn = last;
        break;
    case Key::Other:
        // Character keys are not the grid's: they go on to the board.
        return false;
    }
    moved(before);
    m_host.invalidate();
    return true;
}

void DBGrid::mousePressed(Point at, bool leftButton)
{
    if (!leftButton || !m_picture)
        return;
    // The rows painted are the shown ones: a click picks one of those.
    for (int k = 0; k < m_shown.windowCount(); ++k)
        for (int i = 0; i < columnCount(); ++i)
            if (cellRect(i, k).adjusted(0, 0, kLine, kLine).contains(at)) {
                const engine::RowPlace before = m_view;
                m_currentColumn = i;
                m_view = m_shown;
                m_view.moveTo(m_shown.windowTop() + k);
                moved(before);
                m_host.invalidate();
                return;
            }
}

void DBGrid::doubleClicked(bool leftButton)
{
    if (leftButton && m_onDblClick)
        m_onDblClick();
}

void DBGrid::wheelTurned(int angleDeltaY)
{
    const int notches = angleDeltaY / 120;
    // Turned towards the user (negative): on through the rows.
    if (notches == 0)
        return;
    const engine::RowPlace before = m_view;
    m_view.moveBy(-notches);
    moved(before);
    m_host.invalidate();
}

void DBGrid::focusIn()
{
    m_focused = true;
    m_host.invalidate();
}

void DBGrid::focusOut(bool keptWithinBoard)
{
    if (!keptWithinBoard)
        m_focused = false;
    m_host.invalidate();
}

} // namespace board
