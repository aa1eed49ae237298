#include "DBGrid.h"

#include <algorithm>

namespace board {

// The columns: those of the grid's list that the picture's table has, in the
// list's order, each keeping the width in characters the list has for it.

void DBGrid::takeColumns(const BoardPicture& picture)
{
    const std::vector<SelectedEntry> listed = parseSelected(m_selected);
    std::vector<std::string> kept;
    std::vector<Column> columns;
    for (const PictureColumn& c : picture.columns) {
        SelectedEntry entry{c.field, c.chars, c.title, c.readOnly};
        for (const SelectedEntry& e : listed)
            if (e.field == c.field)
                entry.chars = e.chars;
        columns.push_back({entry, c.lamp, 0, 0});
        kept.push_back(formatSelected(entry));
    }
    // An entry naming no field of the table is removed from the list.
    if (picture.active)
        m_selected = std::move(kept);
    m_columns = std::move(columns);
    m_binding = picture.binding;
    m_currentColumn = std::clamp(m_currentColumn, 0, std::max(0, columnCount() - 1));
    m_laidOut = false;
}

} // namespace board
