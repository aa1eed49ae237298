#include "DBGrid.h"

#include "GridHost.h"
#include "Table.h"

namespace board {

// The grid's link to its data: the source it shows, the fonts that decide
// its layout, and what a change of the table's state does to it. Binding,
// layout, painting and input live in the DBGrid*.cpp files beside this one.

DBGrid::DBGrid(GridHost& host, const FontMetrics& metrics)
    : m_host(host)
    , m_metrics(metrics)
{
    m_font.bold = true;
    m_titleFont.bold = true;
}

DBGrid::~DBGrid()
{
    if (m_source)
        m_source->removeLink(this);
}

engine::Table* DBGrid::table() const
{
    return m_source && !m_held ? m_source->dataSet() : nullptr;
}

void DBGrid::holdData(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (m_held)
        return;
    // A layout made meanwhile could not size the table's window of rows.
    if (engine::Table* t = table())
        t->setWindowSize(m_visibleRows);
    m_host.invalidate();
}

void DBGrid::setDataSource(engine::DataSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    m_bound = false;
    if (m_source)
        m_source->addLink(this);
    dataEvent(engine::DataEvent::ActiveChanged);
}

void DBGrid::setDataFont(const FontSpec& font)
{
    m_font = font;
    if (m_laidOut)
        layoutGrid();
}

void DBGrid::setTitleFont(const FontSpec& font)
{
    m_titleFont = font;
    if (m_laidOut)
        layoutGrid();
}

void DBGrid::dataEvent(engine::DataEvent event)
{
    if (event == engine::DataEvent::ActiveChanged) {
        const engine::Table* t = table();
        if (t && t->active()) {
            bindColumns();
            if (m_host.windowCreated())
                layoutGrid();
        } else {
            m_bound = false;
            m_columns.clear();
        }
    }
    m_host.invalidate();
}

void DBGrid::repaintNow()
{
    m_host.repaintNow();
}

} // namespace board
