#pragma once

#include "Colour.h"
#include "ColumnFitter.h"
#include "DataSource.h"
#include "Font.h"
#include "Geometry.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Field;
class Table;
}

namespace board {

class FontMetrics;
class GridHost;
class LampControl;
class Painter;

// A read-only, data-aware grid: one row per row of its table's window, the
// columns of its `Selected` list, a title row, lamp cells for fields bound to
// lamp controls, and a per-cell colour hook. It reads only the rows it shows,
// while it paints them. The window it lives in (GridHost) passes on its size,
// keys, mouse and focus, and has it paint the whole grid through a Painter.
class DBGrid final : public engine::DataLink {
public:
    DBGrid(GridHost& host, const FontMetrics& metrics);
    ~DBGrid() override;
    DBGrid(const DBGrid&) = delete;
    DBGrid& operator=(const DBGrid&) = delete;

    // Drawing state of a cell, as the colour hook sees it.
    enum CellState { Selected = 1, Focused = 2, Fixed = 4 };
    // A cell's font: its face and style, and the colour its text is drawn in.
    struct CellFont {
        FontSpec font;
        Rgb color;
    };
    using CalcCellColors = std::function<void(engine::Field* field, int state, bool highlight, CellFont& font, Rgb& brush)>;
    using FindControl = std::function<LampControl*(const std::string& name)>;

    void setDataSource(engine::DataSource* source);
    engine::DataSource* dataSource() const { return m_source; }
    void setSelected(std::vector<std::string> entries) { m_selected = std::move(entries); }
    const std::vector<std::string>& selected() const { return m_selected; }
    void setDataFont(const FontSpec& font);
    void setTitleFont(const FontSpec& font);
    const FontSpec& dataFont() const { return m_font; }
    const FontSpec& titleFont() const { return m_titleFont; }
    void setCalcCellColors(CalcCellColors hook) { m_calc = std::move(hook); }
    void setFindControl(FindControl find) { m_findControl = std::move(find); }
    void setOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }
    // Told after every paint of rows, once the host has finished it: the
    // first failure in it (the colour hook's, or a cell's value that could
    // not be read), or null when there was none. A failing cell keeps the
    // grid's own colours (a value that cannot be read leaves it empty) and
    // the paint carries on.
    using PaintDone = std::function<void(std::exception_ptr failure)>;
    void setOnPaintDone(PaintDone handler) { m_onPaintDone = std::move(handler); }

    // A layout: at the window's creation, when the table opens, when fonts change.
    void layoutGrid();
    // While the data is held (read on another thread), the grid reads
    // nothing of its table: it paints the rows of its last picture, keys and
    // the mouse move nothing, and a new layout's window of rows waits for
    // the release, which paints the rows anew.
    void holdData(bool held);
    bool dataHeld() const { return m_held; }
    // Paints every cell again now, through the host.
    void repaintNow();
    // The whole grid, its frame included, from (0, 0). The host calls
    // paintEnded() once the painter is done with its canvas.
    void paint(Painter& painter);
    void paintEnded();

    // From the window: a new size, keys, mouse, wheel and focus.
    void resized();
    enum class Key { Up, Down, PageUp, PageDown, Left, Right, Home, End, Other };
    // False when the key is not the grid's: it goes on to the board.
    bool keyPressed(Key key, bool ctrl);
    void mousePressed(Point at, bool leftButton);
    void doubleClicked(bool leftButton);
    void wheelTurned(int angleDeltaY);
    void focusIn();
    // `keptWithinBoard`: the focus went to another application, and comes
    // back to the grid with the board.
    void focusOut(bool keptWithinBoard);

    // What the layout found.
    int digitWidth() const { return m_digit; }
    int titleRowHeight() const { return m_titleHeight; }
    int dataRowHeight() const { return m_rowHeight; }
    int visibleRows() const { return m_visibleRows; }
    std::vector<int> columnWidths() const;
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    int currentColumn() const { return m_currentColumn; }
    bool gridFocused() const { return m_focused; }
    Rect clientRect() const;
    Rect cellRect(int column, int windowRow) const; // row -1 is the title

    // What a cell showed at the last paint of rows.
    struct ShownCell {
        std::string text;
        int lamp = -1; // a lamp's state, 1 lit, 0 not; -1 for text
        FontSpec font;
        Rgb colour;
        Rgb background;
        bool current = false; // drawn as the focused grid's current cell
        bool operator==(const ShownCell&) const = default;
    };
    // Row by row, the cells of the last paint of rows.
    const std::vector<std::vector<ShownCell>>& shownRows() const { return m_shown; }

    void dataEvent(engine::DataEvent event) override;

private:
    struct Column {
        SelectedEntry entry;
        engine::Field* field = nullptr;
        LampControl* lamp = nullptr;
        int weight = 0;
        int width = 0;
    };
    static constexpr int kBorder = 2; // the sunken frame on each side
    static constexpr int kLine = 1;   // grid lines

    // Null while the data is held.
    engine::Table* table() const;
    // Column binding (DBGridColumns.cpp).
    void bindColumns();
    std::vector<std::pair<std::string, LampControl*>> bindLamps(engine::Table& t);
    // Layout and fitting (DBGridLayout.cpp).
    void measureRows();
    void fit();
    int rowsShown() const;
    int columnsRight() const;
    // Painting (DBGridPaint.cpp) and cell painting (DBGridCell.cpp).
    void paintFrame(Painter& p) const;
    void paintTitles(Painter& p) const;
    void paintRows(Painter& p, int rows, int currentRow, std::exception_ptr& failure);
    void paintPicture(Painter& p, int rows) const;
    void drawCell(Painter& p, const Column& column, const Rect& rect, const ShownCell& cell, bool fill) const;
    void paintGridLines(Painter& p, int rows, int right) const;
    void paintFocusFrame(Painter& p, int currentRow) const;
    ShownCell paintCell(Painter& p, const Column& column, const Rect& rect, bool current,
                        std::exception_ptr& failure) const;
    // Keys and mouse (DBGridInput.cpp).
    void moveRow(int delta);

    GridHost& m_host;
    const FontMetrics& m_metrics;
    engine::DataSource* m_source = nullptr;
    std::vector<std::string> m_selected;
    FontSpec m_font;
    FontSpec m_titleFont;
    std::vector<Column> m_columns;
    bool m_bound = false;
    bool m_laidOut = false;
    int m_digit = 8;
    int m_titleHeight = 20;
    int m_rowHeight = 20;
    int m_visibleRows = 1;
    int m_currentColumn = 0;
    bool m_focused = false;
    CalcCellColors m_calc;
    FindControl m_findControl;
    std::function<void()> m_onDblClick;
    PaintDone m_onPaintDone;
    std::optional<std::exception_ptr> m_paintOutcome; // a paint of rows not yet told
    std::vector<std::vector<ShownCell>> m_shown;
    int m_shownCurrentRow = -1; // the window row drawn as current at the last paint of rows
    bool m_held = false;
};

} // namespace board
