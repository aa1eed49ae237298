#pragma once

#include "ColumnFitter.h"
#include "DataSource.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Field;
class Table;
}

namespace board {
class LampControl;
}

namespace widgets {

// A read-only, data-aware grid: one row per row of its table's window, the
// columns of its `Selected` list, a title row, lamp cells for fields bound to
// lamp controls, and a per-cell colour hook. It paints off-screen and copies
// the finished picture, and reads only the rows it shows.
class DBGrid : public QWidget, public engine::DataLink {
public:
    explicit DBGrid(QWidget* parent);
    ~DBGrid() override;

    // Drawing state of a cell, as the colour hook sees it.
    enum CellState { Selected = 1, Focused = 2, Fixed = 4 };
    // A cell's font: its face and style, and the colour its text is drawn in.
    struct CellFont {
        QFont font;
        QColor color;
    };
    using CalcCellColors = std::function<void(engine::Field* field, int state, bool highlight, CellFont& font, QBrush& brush)>;
    using FindControl = std::function<board::LampControl*(const std::string& name)>;

    void setDataSource(engine::DataSource* source);
    engine::DataSource* dataSource() const { return m_source; }
    void setSelected(const QStringList& entries) { m_selected = entries; }
    const QStringList& selected() const { return m_selected; }
    void setDataFont(const QFont& font);
    void setTitleFont(const QFont& font);
    const QFont& dataFont() const { return m_font; }
    const QFont& titleFont() const { return m_titleFont; }
    void setCalcCellColors(CalcCellColors hook) { m_calc = std::move(hook); }
    void setFindControl(FindControl find) { m_findControl = std::move(find); }
    void setOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }
    // Told after every repaint: the first failure in it (the colour hook's,
    // or a cell's value that could not be read), or null when there was none.
    // A failing cell keeps the grid's own colours (a value that cannot be
    // read leaves it empty) and the repaint carries on.
    using PaintDone = std::function<void(std::exception_ptr failure)>;
    void setOnPaintDone(PaintDone handler) { m_onPaintDone = std::move(handler); }

    // A layout: at the window's creation, when the table opens, when fonts change.
    void layoutGrid();
    // Paints every cell again now.
    void repaintNow();

    // What the layout found.
    int digitWidth() const { return m_digit; }
    int titleRowHeight() const { return m_titleHeight; }
    int dataRowHeight() const { return m_rowHeight; }
    int visibleRows() const { return m_visibleRows; }
    std::vector<int> columnWidths() const;
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    int currentColumn() const { return m_currentColumn; }
    bool gridFocused() const { return m_focused; }
    QRect clientRect() const;
    QRect cellRect(int column, int windowRow) const; // in widget coordinates; row -1 is the title
    const QImage& lastPaint() const { return m_canvas; }

    void dataEvent(engine::DataEvent event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Column {
        board::SelectedEntry entry;
        engine::Field* field = nullptr;
        board::LampControl* lamp = nullptr;
        int weight = 0;
        int width = 0;
    };
    static constexpr int kBorder = 2; // the sunken frame on each side
    static constexpr int kLine = 1;   // grid lines

    engine::Table* table() const;
    // Column binding (DBGridColumns.cpp).
    void bindColumns();
    std::vector<std::pair<std::string, board::LampControl*>> bindLamps(engine::Table& t);
    // Layout and fitting (DBGridLayout.cpp).
    void measureRows();
    void fit();
    int rowsShown() const;
    int columnsRight() const;
    // Off-screen rendering (DBGridPaint.cpp) and cell painting (DBGridCell.cpp).
    void renderCanvas();
    void paintTitles(QPainter& p);
    void paintRows(QPainter& p, int rows, int currentRow, std::exception_ptr& failure);
    void paintGridLines(QPainter& p, int rows, int right);
    void paintFocusFrame(QPainter& p, int currentRow);
    void paintCell(QPainter& p, const Column& column, const QRect& rect, bool current, std::exception_ptr& failure);
    // Keys and mouse (DBGridInput.cpp).
    void moveRow(int delta);

    engine::DataSource* m_source = nullptr;
    QStringList m_selected;
    QFont m_font;
    QFont m_titleFont;
    std::vector<Column> m_columns;
    bool m_bound = false;
    bool m_laidOut = false;
    int m_digit = 8;
    int m_titleHeight = 20;
    int m_rowHeight = 20;
    int m_visibleRows = 1;
    int m_currentColumn = 0;
    bool m_focused = false;
    bool m_painting = false;
    QImage m_canvas;
    CalcCellColors m_calc;
    FindControl m_findControl;
    std::function<void()> m_onDblClick;
    PaintDone m_onPaintDone;
};

} // namespace widgets
