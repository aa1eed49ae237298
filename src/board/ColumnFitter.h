#pragma once

#include <string>
#include <vector>

namespace board {

// One entry of a grid's column list: "Field<TAB>width<TAB>Title<TAB>flag".
struct SelectedEntry {
    std::string field;
    int chars = 0;      // designed width in characters; 0 when not a number
    std::string title;
    bool readOnly = false;
};

std::vector<SelectedEntry> parseSelected(const std::vector<std::string>& entries);
std::string formatSelected(const SelectedEntry& entry);

struct FittedColumns {
    std::vector<int> widths; // pixels, without the grid line after each
    std::vector<int> chars;  // the widths in characters written back to the list
};

// Shares the client width among the columns in proportion to their weights,
// in whole digit widths (integer arithmetic throughout):
//   W = client width - 2; D = -1 + sum(weight + 1)
//   per column: l = ((weight + 1) * W) div D, snapped down to
//   ((l - 4) div digit) * digit + 4, at least 2 * digit + 4; the last column
//   takes what is left of W (0 if nothing); chars = (width - 4) div digit;
//   then W -= l + 1 and D -= weight + 1.
FittedColumns fitColumns(const std::vector<int>& weights, int clientWidth, int digitWidth);

} // namespace board
