#include "PointerHider.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace app {

PointerHider::PointerHider(QWidget& window, int afterMs)
{
    if (afterMs <= 0)
        return;
    m_still.setSingleShot(true);
    m_still.setInterval(afterMs);
    connect(&m_still, &QTimer::timeout, this, [this] { hide(); });
    // Movements without a button pressed reach a widget only while it tracks
    // the mouse; nothing of the board's acts on them but this.
    window.setMouseTracking(true);
    for (QWidget* child : window.findChildren<QWidget*>())
        child->setMouseTracking(true);
    qApp->installEventFilter(this);
    m_lastPosition = QCursor::pos();
    m_still.start();
}

PointerHider::~PointerHider()
{
    if (qApp)
        qApp->removeEventFilter(this);
    show();
}

bool PointerHider::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // A window shown after the pointer hid (the board shown anew as a
        // stay-on-top window is a new window of the system's) takes the
        // override only when it is set again.
        if (m_hidden && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            QTimer::singleShot(0, this, [this] {
                if (!m_hidden)
                    return;
                QGuiApplication::restoreOverrideCursor();
                QGuiApplication::setOverrideCursor(Qt::BlankCursor);
            });
        }
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::HoverMove: {
        if (!watched->isWidgetType())
            break;
        // A window shown again under a pointer that stayed put is told the
        // pointer entered it: only a new position is a movement.
        const QPoint at = QCursor::pos();
        if (at == m_lastPosition)
            break;
        m_lastPosition = at;
        show();
        m_still.start();
        break;
    }
    default:
        break;
    }
    return false;
}

// The application's override shape, not the board window's own: the board
// shown anew as a stay-on-top window is a new window of the system's, and
// a box opened over it is another; the override holds for every one.
void PointerHider::hide()
{
    if (m_hidden)
        return;
    m_hidden = true;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void PointerHider::show()
{
    if (!m_hidden)
        return;
    m_hidden = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace app
