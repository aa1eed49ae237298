#include "DBGrid.h"

#include "Table.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace widgets {

// Keys, mouse, wheel and focus: moving through the rows (the table's
// current row) and the columns (the grid's own current column).

void DBGrid::moveRow(int delta)
{
    if (engine::Table* t = table())
        t->moveBy(delta);
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    engine::Table* t = table();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int last = std::max(0, columnCount() - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        if (ctrl) { if (t) t->moveTo(t->windowTop()); } else moveRow(-1);
        break;
    case Qt::Key_Down:
        if (ctrl) { if (t) t->moveTo(t->windowTop() + std::max(0, t->windowCount() - 1)); } else moveRow(1);
        break;
    case Qt::Key_PageUp:
        if (ctrl) { if (t) t->moveTo(t->windowTop()); } else moveRow(-m_visibleRows);
        break;
    case Qt::Key_PageDown:
        if (ctrl) { if (t) t->moveTo(t->windowTop() + std::max(0, t->windowCount() - 1)); } else moveRow(m_visibleRows);
        break;
    case Qt::Key_Left:
        m_currentColumn = ctrl ? 0 : std::max(0, m_currentColumn - 1);
        break;
    case Qt::Key_Right:
        m_currentColumn = ctrl ? last : std::min(last, m_currentColumn + 1);
        break;
    case Qt::Key_Home:
        if (ctrl) { if (t) t->first(); } else m_currentColumn = 0;
        break;
    case Qt::Key_End:
        if (ctrl) { if (t) t->last(); } else m_currentColumn = last;
        break;
    default:
        // Character keys are not the grid's: they go on to the board.
        event->ignore();
        return;
    }
    update();
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    engine::Table* t = table();
    const QPoint pos = event->position().toPoint();
    for (int k = 0; t && k < t->windowCount(); ++k)
        for (int i = 0; i < columnCount(); ++i)
            if (cellRect(i, k).adjusted(0, 0, kLine, kLine).contains(pos)) {
                m_currentColumn = i;
                t->moveTo(t->windowTop() + k);
                update();
                return;
            }
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_onDblClick)
        m_onDblClick();
}

void DBGrid::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    // Turned towards the user (negative): on through the rows.
    if (notches != 0)
        moveRow(-notches);
    event->accept();
}

void DBGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    update();
}

void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Switching to another application keeps the grid's focus within the board.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_focused = false;
    update();
}

bool DBGrid::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

} // namespace widgets
