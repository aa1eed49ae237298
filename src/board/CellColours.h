#pragma once

#include "Colour.h"
#include "Font.h"

#include <functional>

namespace engine {
class Field;
}

namespace board {

// The grid's say over a data cell's look, and the colour hook's.

// Drawing state of a cell, as the colour hook sees it.
enum CellState { Selected = 1, Focused = 2, Fixed = 4 };

// A cell's font: its face and style, and the colour its text is drawn in.
struct CellFont {
    FontSpec font;
    Rgb color;
};

// Called for every data cell with its row current in the table: `font` and
// `brush` hold the grid's own look for the cell (the highlight's in the
// focused grid's current cell), and what the hook leaves is drawn.
using CalcCellColors = std::function<void(engine::Field* field, int state, bool highlight, CellFont& font, Rgb& brush)>;

} // namespace board
