#pragma once

#include "DBGrid.h"
#include "GridHost.h"
#include "QtFonts.h"

#include <QFont>
#include <QImage>
#include <QLocale>
#include <QStringList>
#include <QWidget>

namespace widgets {

// The board's grid in a Qt window: it passes on the widget's size, keys,
// mouse, wheel and focus to the grid, and paints the whole grid into an
// off-screen picture that it then copies to the screen in one piece.
class GridWidget : public QWidget, public board::GridHost {
public:
    explicit GridWidget(QWidget* parent);

    board::DBGrid& grid() { return m_grid; }
    const board::DBGrid& grid() const { return m_grid; }

    // The grid's own, in Qt's types.
    void setSelected(const QStringList& entries);
    QStringList selected() const;
    void setDataFont(const QFont& font);
    void setTitleFont(const QFont& font);
    const QFont& dataFont() const { return m_fonts.font(m_grid.dataFont()); }
    const QFont& titleFont() const { return m_fonts.font(m_grid.titleFont()); }
    const QtFonts& fonts() const { return m_fonts; }
    void layoutGrid() { m_grid.layoutGrid(); }
    int digitWidth() const { return m_grid.digitWidth(); }
    int titleRowHeight() const { return m_grid.titleRowHeight(); }
    int dataRowHeight() const { return m_grid.dataRowHeight(); }
    int visibleRows() const { return m_grid.visibleRows(); }
    std::vector<int> columnWidths() const { return m_grid.columnWidths(); }
    int columnCount() const { return m_grid.columnCount(); }
    int currentColumn() const { return m_grid.currentColumn(); }
    bool gridFocused() const { return m_grid.gridFocused(); }
    QRect clientRect() const;
    QRect cellRect(int column, int windowRow) const; // in widget coordinates; row -1 is the title
    // Paints every cell again now.
    void repaintNow() override { repaint(); }
    const QImage& lastPaint() const { return m_canvas; }

    // GridHost.
    board::Size gridSize() const override { return {width(), height()}; }
    void invalidate() override { update(); }
    bool windowCreated() const override { return testAttribute(Qt::WA_WState_Created); }
    bool windowActive() const override { return window()->isActiveWindow(); }
    // Any thread may call it (the grid's reads do, on their own).
    std::string shortDate(std::int64_t year, unsigned month, unsigned day) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QLocale m_locale;
    QtFonts m_fonts;
    board::DBGrid m_grid;
    QImage m_canvas;
};

} // namespace widgets
