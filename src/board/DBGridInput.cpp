#include "DBGrid.h"

#include "GridHost.h"
#include "Table.h"

#include <algorithm>

namespace board {

// Keys, mouse, wheel and focus: moving through the rows (the table's
// current row) and the columns (the grid's own current column).

void DBGrid::moveRow(int delta)
{
    if (engine::Table* t = table())
        t->moveBy(delta);
}

bool DBGrid::keyPressed(Key key, bool ctrl)
{
    if (m_held)
        return key != Key::Other; // nothing moves over a picture

    engine::Table* t = table();
    const int last = std::max(0, columnCount() - 1);
    const auto windowTop = [t] {
        if (t)
            t->moveTo(t->windowTop());
    };
    const auto windowBottom = [t] {
        if (t)
            t->moveTo(t->windowTop() + std::max(0, t->windowCount() - 1));
    };
    switch (key) {
    case Key::Up:
        if (ctrl) windowTop(); else moveRow(-1);
        break;
    case Key::Down:
        if (ctrl) windowBottom(); else moveRow(1);
        break;
    case Key::PageUp:
        if (ctrl) windowTop(); else moveRow(-m_visibleRows);
        break;
    case Key::PageDown:
        if (ctrl) windowBottom(); else moveRow(m_visibleRows);
        break;
    case Key::Left:
        m_currentColumn = ctrl ? 0 : std::max(0, m_currentColumn - 1);
        break;
    case Key::Right:
        m_currentColumn = ctrl ? last : std::min(last, m_currentColumn + 1);
        break;
    case Key::Home:
        if (ctrl) { if (t) t->first(); } else m_currentColumn = 0;
        break;
    case Key::End:
        if (ctrl) { if (t) t->last(); } else m_currentColumn = last;
        break;
    case Key::Other:
        // Character keys are not the grid's: they go on to the board.
        return false;
    }
    m_host.invalidate();
    return true;
}

void DBGrid::mousePressed(Point at, bool leftButton)
{
    if (!leftButton || m_held)
        return;
    engine::Table* t = table();
    for (int k = 0; t && k < t->windowCount(); ++k)
        for (int i = 0; i < columnCount(); ++i)
            if (cellRect(i, k).adjusted(0, 0, kLine, kLine).contains(at)) {
                m_currentColumn = i;
                t->moveTo(t->windowTop() + k);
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
    if (notches != 0)
        moveRow(-notches);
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
