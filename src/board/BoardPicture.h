#pragma once

#include "Colour.h"
#include "FailureReport.h"
#include "Font.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace board {

// What the board shows, decided on the thread that reads the data and handed
// whole to everything that shows it: the grid on the wall, `jobdb board`.
// A plain value: texts, lamps, fonts and colours, and where its rows lie in
// the list of jobs. Nothing in it reads a file or reaches the data.

// How a cell looks: the font its text is drawn in and its colour, and its
// background when the cell is filled (otherwise the grid's own shows).
struct CellLook {
    FontSpec font;
    Rgb colour;
    Rgb background;
    bool filled = false;
    bool operator==(const CellLook&) const = default;
};

struct PictureCell {
    std::string text;  // as the cell shows it; empty for a lamp
    int lamp = -1;     // a lamp cell: 1 lit (green), 0 not (red); -1 for text
    CellLook plain;    // an ordinary cell
    CellLook current;  // the same cell as the focused grid's current cell
    bool operator==(const PictureCell&) const = default;
};

struct PictureRow {
    std::vector<PictureCell> cells; // one per column, in the columns' order
    bool job = true;                // false: the one empty row of an empty list
    std::string dueDate;            // YYYY-MM-DD; empty when blank
    int band = 0;                   // the colour rule's band: 0 the grid's own colour, else 1 to 5
    bool overdue = false;           // struck through in band 5's colour
    bool operator==(const PictureRow&) const = default;
};

// A column the grid's list names and the table has.
struct PictureColumn {
    std::string field;
    std::string title;
    int chars = 0;     // its width in characters, as the list gives it
    bool readOnly = false;
    bool lamp = false; // drawn by a lamp control
    bool operator==(const PictureColumn&) const = default;
};

struct BoardPicture {
    // The order table is open: without it there are no columns and no rows.
    bool active = false;
    // Counts the bindings of the columns: a new number, new columns (the
    // table was opened, or opened again on a new layout).
    int binding = 0;
    std::vector<PictureColumn> columns;

    // The list of jobs: how many rows it has, the position of rows[0] in it,
    // and the rows from there (those around the grid's window, or all of them).
    int rowCount = 0;
    int firstRow = 0;
    std::vector<PictureRow> rows;
    // The table's current row and its window of rows when the picture was made.
    int current = -1;
    int windowTop = 0;
    int windowSize = 1;

    std::string madeAt; // local time, "YYYY-MM-DD HH:MM:SS.mmm"
    // The first cell whose look or value could not be decided: it shows in
    // the grid's own colours (a value that cannot be read, empty).
    std::optional<FailureReport> failure;

    // The row at list position p, if the picture holds it.
    const PictureRow* rowAt(int p) const
    {
        const int k = p - firstRow;
        return k >= 0 && k < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(k)] : nullptr;
    }
    // Whether it holds every row of the window [top, top + size) that the list has.
    bool holds(int top, int size) const
    {
        const int end = std::min(rowCount, top + size);
        return rowCount == 0 ? !rows.empty() || !active : top >= firstRow && end <= firstRow + static_cast<int>(rows.size());
    }
};

} // namespace board
