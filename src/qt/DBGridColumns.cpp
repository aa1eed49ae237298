#include "DBGrid.h"

#include "LampControl.h"
#include "Table.h"

#include <algorithm>

namespace widgets {

// Column binding: which fields the grid shows, in which order, and which of
// them are drawn as lamps.

std::vector<std::pair<QString, LampControl*>> DBGrid::bindLamps(engine::Table& t)
{
    // Lamp controls named in the table's control list (field;CustomEdit;control;flag)
    // are hidden, made the grid's children and bound to the column's field.
    std::vector<std::pair<QString, LampControl*>> lamps;
    for (const auto& entry : t.controlType()) {
        const QStringList parts = QString::fromStdString(entry).split(QLatin1Char(';'));
        if (parts.size() < 3 || parts[1] != QLatin1String("CustomEdit") || !m_findControl)
            continue;
        LampControl* control = m_findControl(parts[2]);
        engine::Field* field = t.findField(parts[0].toStdString());
        if (!control || !field)
            continue;
        control->hide();
        control->setParent(this);
        control->bind(m_source, field);
        lamps.emplace_back(parts[0], control);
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
    for (const auto& entry : parseSelected(m_selected)) {
        engine::Field* field = t->findField(entry.field.toStdString());
        if (!field)
            continue;
        Column c;
        c.entry = entry;
        c.field = field;
        for (const auto& [name, control] : lamps)
            if (name.compare(entry.field, Qt::CaseInsensitive) == 0)
                c.lamp = control;
        columns.push_back(c);
        kept.push_back(formatSelected(entry));
    }
    m_selected = kept;
    m_columns = std::move(columns);
    m_currentColumn = std::clamp(m_currentColumn, 0, std::max(0, columnCount() - 1));
    m_bound = true;
    m_laidOut = false;
}

} // namespace widgets
