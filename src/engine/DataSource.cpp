/*
 * Attaches a source to one table at a time and passes notices on to its links, at once or, while
 * held, on release.
 */
#include "DataSource.h"

#include "Table.h"

#include <utility>

namespace engine {

DataSource::~DataSource()
{
    setDataSet(nullptr);
}

void DataSource::setDataSet(Table* table)
{
    if (m_table == table)
        return;
    if (m_table)
        m_table->detach(this);
    m_table = table;
    if (m_table)
        m_table->attach(this);
    notify(DataEvent::ActiveChanged);
}

void DataSource::notify(DataEvent event)
{
    if (m_held) {
        m_kept[static_cast<int>(event)] = true;
        return;
    }
    // A copy, so a link may add or remove links while it handles the event.
    const auto links = m_links;
    for (auto* link : links)
        link->dataEvent(event);
}

void DataSource::release()
{
    // Cleared first, or notify() would only keep the notices again.
    m_held = false;
    for (const DataEvent event : {DataEvent::ActiveChanged, DataEvent::DataSetChanged, DataEvent::Scrolled})
        if (std::exchange(m_kept[static_cast<int>(event)], false))
            notify(event);
}

} // namespace engine
