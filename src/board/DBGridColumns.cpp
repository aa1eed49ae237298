#include "DBGrid.h"

#include "AsciiCase.h"
#include "LampControl.h"
#include "Split.h"
#include "Table.h"

#include <algorithm>
#include <string_view>

namespace board {

// Column binding: which fields the grid shows, in which order, and which of
// them are drawn as lamps.

std::vector<std::pair<std::string, LampControl*>> DBGrid::bindLamps(engine::Table& t)
{
    // Lamp controls named in the table's control list are bound to the
    // column's field.
    std::vector<std::pair<std::string, LampControl*>> lamps;
    for (const auto& entry : t.controlType()) {
        const auto parts = text::splitOn(entry, ';'); // field;CustomEdit;control;flag
        if (parts.size() < 3 || parts[1] != "CustomEdit" || !m_findControl)
            continue;
        LampControl* control = m_findControl(std::string(parts[2]));
        engine::Field* field = t.findField(std::string(parts[0]));
        if (!control || !field)
            continue;
        control->bind(m_source, field);
        lamps.emplace_back(std::string(parts[0]), control);
    }
    return lamps;
}

void DBGrid::bindColumns()
{
    engine::Table* t = table();
    if (!t || !t->active())
        return;
    const auto lamps = bindLamps(*t);
    // Columns come from the list alone; an entry naming no field is removed.
    std::vector<std::string> kept;
    std::vector<Column> columns;
    for (const auto& entry : parseSelected(m_selected)) {
        engine::Field* field = t->findField(entry.field);
        if (!field)
            continue;
        Column c;
        c.entry = entry;
        c.field = field;
        for (const auto& [name, control] : lamps)
            if (text::equalsIgnoringAsciiCase(name, entry.field))
                c.lamp = control;
        columns.push_back(c);
        kept.push_back(formatSelected(entry));
    }
    m_selected = std::move(kept);
    m_columns = std::move(columns);
    m_currentColumn = std::clamp(m_currentColumn, 0, std::max(0, columnCount() - 1));
    m_bound = true;
    m_laidOut = false;
}

} // namespace board
