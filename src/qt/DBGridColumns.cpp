#include "DBGrid.h"

#include "AsciiCase.h"
#include "LampControl.h"
#include "QtConvert.h"
#include "Table.h"

#include <algorithm>

namespace widgets {

// Column binding: which fields the grid shows, in which order, and which of
// them are drawn as lamps.

std::vector<std::pair<std::string, board::LampControl*>> DBGrid::bindLamps(engine::Table& t)
{
    // Lamp controls named in the table's control list (field;CustomEdit;control;flag)
    // are bound to the column's field.
    std::vector<std::pair<std::string, board::LampControl*>> lamps;
    for (const auto& entry : t.controlType()) {
        const QStringList parts = QString::fromStdString(entry).split(QLatin1Char(';'));
        if (parts.size() < 3 || parts[1] != QLatin1String("CustomEdit") || !m_findControl)
            continue;
        board::LampControl* control = m_findControl(parts[2].toStdString());
        engine::Field* field = t.findField(parts[0].toStdString());
        if (!control || !field)
            continue;
        control->bind(m_source, field);
        lamps.emplace_back(parts[0].toStdString(), control);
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
    QStringList kept;
    std::vector<Column> columns;
    for (const auto& entry : board::parseSelected(toStrings(m_selected))) {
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
        kept.push_back(QString::fromStdString(board::formatSelected(entry)));
    }
    m_selected = kept;
    m_columns = std::move(columns);
    m_currentColumn = std::clamp(m_currentColumn, 0, std::max(0, columnCount() - 1));
    m_bound = true;
    m_laidOut = false;
}

} // namespace widgets
