#include "DataSource.h"

#include "Table.h"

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
    const auto links = m_links;
    for (auto* link : links)
        link->dataEvent(event);
}

} // namespace engine
