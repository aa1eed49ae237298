#pragma once

#include "BoardPicture.h"
#include "CellColours.h"
#include "Colour.h"
#include "ColumnFitter.h"
#include "Font.h"
#include "Geometry.h"
#include "RowPlace.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace board {

class FontMetrics;
class GridFeed;
class GridHost;
class LampImages;
class Painter;

// A read-only grid of jobs: the columns of its `Selected` list that its
// table has, a title row, one row per job of its window of rows, lamp cells,
// and the current cell. It never reads its table: it paints the last picture
// the side that reads the data gave it (takePicture), and moves through the
// rows that picture holds; for rows beyond it, it asks its feed. The window
// it lives in (GridHost) passes on its size, keys, mouse and focus, and has
// it paint the whole grid through a Painter. One thread, the window's,
// calls it.
class DBGrid final {
public:
    DBGrid(GridHost& host, const FontMetrics& metrics);
    DBGrid(const DBGrid&) = delete;
    DBGrid& operator=(const DBGrid&) = delete;

    using CellFont = board::CellFont;

    void setFeed(GridFeed* feed) { m_feed = feed; }
    const GridHost& host() const { return m_host; }
    void setLampImages(const LampImages* images) { m_lampImages = images; }
    void setSelected(std::vector<std::string> entries) { m_selected = std::move(entries); }
    const std::vector<std::string>& selected() const { return m_selected; }
    void setDataFont(const FontSpec& font);
    void setTitleFont(const FontSpec& font);
    const FontSpec& dataFont() const { return m_font; }
    const FontSpec& titleFont() const { return m_titleFont; }
    void setOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }
    // Told after every paint of rows, once the host has finished it.
    void setOnPaintDone(std::function<void()> handler) { m_onPaintDone = std::move(handler); }

    // A picture from the side that reads the data, made for the request
    // whose serial is `answering` (request()). New columns are laid out; the
    // grid takes the table's current row and window from it unless the user
    // moved since that request, and then keeps where the user went.
    void takePicture(std::shared_ptr<const BoardPicture> picture, int answering);
    const BoardPicture* picture() const { return m_picture.get(); }
    // What the next picture is made for: the size of the grid's window, and
    // where the user moved the current row and the window since the pictures
    // last caught up with the grid (the table is moved there first).
    struct Request {
        int windowSize = 1;
        bool moved = false;
        int current = -1;
        int top = 0;
        int serial = 0;
    };
    Request request() const;

    // A layout: at the window's creation, when new columns come, when fonts change.
    void layoutGrid();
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
    // Where the grid stands in the list: where the user is (view) and the
    // rows it paints, which stay the last ones its picture held until the
    // rows for the view come.
    const engine::RowPlace& view() const { return m_view; }
    const engine::RowPlace& shown() const { return m_shown; }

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
    const std::vector<std::vector<ShownCell>>& shownRows() const { return m_shownCells; }

private:
    struct Column {
        SelectedEntry entry;
        bool lamp = false;
        int weight = 0;
        int width = 0;
    };
    static constexpr int kBorder = 2; // the sunken frame on each side
    static constexpr int kLine = 1;   // grid lines

    // Columns from a picture (DBGridColumns.cpp).
    void takeColumns(const BoardPicture& picture);
    // Layout and fitting (DBGridLayout.cpp).
    void measureRows();
    void fit();
    int rowsShown() const;
    int columnsRight() const;
    // Painting (DBGridPaint.cpp, DBGridCell.cpp).
    void paintFrame(Painter& p) const;
    void paintTitles(Painter& p) const;
    void paintRows(Painter& p, int rows);
    void drawCell(Painter& p, const Column& column, const Rect& rect, const ShownCell& cell, bool fill) const;
    void paintGridLines(Painter& p, int rows, int right) const;
    void paintFocusFrame(Painter& p, int currentRow) const;
    // Moving (DBGridInput.cpp): the view moved by the user.
    void moved(const engine::RowPlace& before);
    bool showView();

    GridHost& m_host;
    const FontMetrics& m_metrics;
    GridFeed* m_feed = nullptr;
    const LampImages* m_lampImages = nullptr;
    std::vector<std::string> m_selected;
    FontSpec m_font;
    FontSpec m_titleFont;
    std::vector<Column> m_columns;
    int m_binding = -1; // the picture's binding the columns came from
    bool m_laidOut = false;
    int m_digit = 8;
    int m_titleHeight = 20;
    int m_rowHeight = 20;
    int m_visibleRows = 1;
    int m_currentColumn = 0;
    bool m_focused = false;
    std::function<void()> m_onDblClick;
    std::function<void()> m_onPaintDone;
    bool m_paintedRows = false; // a paint of rows not yet told

    std::shared_ptr<const BoardPicture> m_picture;
    engine::RowPlace m_view;
    engine::RowPlace m_shown;
    int m_moveSerial = 0;   // counts the user's moves
    int m_caughtUp = 0;     // the last move a picture was made after
    bool m_takingPicture = false;
    std::vector<std::vector<ShownCell>> m_shownCells;
};

} // namespace board
