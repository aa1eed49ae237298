#pragma once

#include "BoardPicture.h"
#include "DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace web {

// One job as the web view shows it: the wall's cells (a lamp as lit or not),
// its due date, band, text colour and whether it is struck through.
struct WebCell {
    std::string text; // empty for a lamp
    int lamp = -1;    // 1 lit (green), 0 not (red); -1 for a text cell
    bool operator==(const WebCell&) const = default;
};

struct WebRow {
    std::vector<WebCell> cells; // one per column, in the wall's order
    std::string dueDate;        // YYYY-MM-DD; empty when blank
    int band = 0;               // 0 the grid's own colour, else 1 to 5
    std::string colour;         // "#RRGGBB", the colour its text is drawn in
    bool overdue = false;
    bool tcReceived = false;
    bool incy = false;
    bool operator==(const WebRow&) const = default;
};

// What every request is answered from: the rows of the last good read and
// when it was made, and the failure of the reads since, if any. Published
// whole and never changed afterwards.
struct RowsSnapshot {
    std::optional<engine::DateTime> readAt; // none: no good read yet
    std::optional<std::string> failure;     // in the words the board's box would use
    std::vector<std::string> columns;       // the wall's column titles
    std::vector<WebRow> rows;
};

// The rows of a picture of the whole list (board::listedJobsPicture), read at
// `readAt`. The lamps are found by their columns' fields.
RowsSnapshot snapshotOf(const board::BoardPicture& picture, engine::DateTime readAt);

} // namespace web
