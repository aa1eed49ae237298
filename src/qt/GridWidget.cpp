#include "GridWidget.h"

#include "QtConvert.h"
#include "QtPainter.h"

#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace widgets {

GridWidget::GridWidget(QWidget* parent)
    : QWidget(parent)
    , m_locale(QLocale::system())
    , m_grid(*this, m_fonts)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont bold;
    bold.setBold(true);
    m_grid.setDataFont(m_fonts.remember(bold));
    m_grid.setTitleFont(m_fonts.remember(bold));
}

void GridWidget::setSelected(const QStringList& entries)
{
    m_grid.setSelected(toStrings(entries));
}

QStringList GridWidget::selected() const
{
    return toQStringList(m_grid.selected());
}

void GridWidget::setDataFont(const QFont& font)
{
    m_grid.setDataFont(m_fonts.remember(font));
}

void GridWidget::setTitleFont(const QFont& font)
{
    m_grid.setTitleFont(m_fonts.remember(font));
}

QRect GridWidget::clientRect() const
{
    return toQRect(m_grid.clientRect());
}

QRect GridWidget::cellRect(int column, int windowRow) const
{
    return toQRect(m_grid.cellRect(column, windowRow));
}

std::string GridWidget::shortDate(std::int64_t year, unsigned month, unsigned day) const
{
    // The grid's reads call this on their own thread: the locale is the
    // widget's own copy, which nothing else uses.
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    return m_locale.toString(date, QLocale::ShortFormat).toStdString();
}

void GridWidget::paintEvent(QPaintEvent*)
{
    if (m_canvas.size() != size())
        m_canvas = QImage(size(), QImage::Format_RGB32);
    {
        QPainter canvas(&m_canvas);
        QtPainter painter(canvas, m_fonts);
        m_grid.paint(painter);
    }
    QPainter screen(this);
    screen.drawImage(0, 0, m_canvas);
    screen.end();
    m_grid.paintEnded();
}

void GridWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid.resized();
}

void GridWidget::keyPressEvent(QKeyEvent* event)
{
    using Key = board::DBGrid::Key;
    Key key = Key::Other;
    switch (event->key()) {
    case Qt::Key_Up: key = Key::Up; break;
    case Qt::Key_Down: key = Key::Down; break;
    case Qt::Key_PageUp: key = Key::PageUp; break;
    case Qt::Key_PageDown: key = Key::PageDown; break;
    case Qt::Key_Left: key = Key::Left; break;
    case Qt::Key_Right: key = Key::Right; break;
    case Qt::Key_Home: key = Key::Home; break;
    case Qt::Key_End: key = Key::End; break;
    default: break;
    }
    if (!m_grid.keyPressed(key, event->modifiers() & Qt::ControlModifier))
        event->ignore(); // on to the board
}

void GridWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    m_grid.mousePressed({event->position().toPoint().x(), event->position().toPoint().y()},
                        event->button() == Qt::LeftButton);
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_grid.doubleClicked(event->button() == Qt::LeftButton);
}

void GridWidget::wheelEvent(QWheelEvent* event)
{
    m_grid.wheelTurned(event->angleDelta().y());
    event->accept();
}

void GridWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_grid.focusIn();
}

void GridWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Switching to another application keeps the grid's focus within the board.
    m_grid.focusOut(event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason);
}

} // namespace widgets
