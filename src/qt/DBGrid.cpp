#include "DBGrid.h"

#include "Table.h"

namespace widgets {

// The grid's link to its data: the source it shows, the fonts that decide
// its layout, and what a change of the table's state does to it. Binding,
// layout, painting and input live in the DBGrid*.cpp files beside this one.

DBGrid::DBGrid(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font.setBold(true);
    m_titleFont.setBold(true);
}

DBGrid::~DBGrid()
{
    if (m_source)
        m_source->removeLink(this);
}

engine::Table* DBGrid::table() const
{
    return m_source ? m_source->dataSet() : nullptr;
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

void DBGrid::setDataFont(const QFont& font)
{
    m_font = font;
    if (m_laidOut)
        layoutGrid();
}

void DBGrid::setTitleFont(const QFont& font)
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
            if (testAttribute(Qt::WA_WState_Created))
                layoutGrid();
        } else {
            m_bound = false;
            m_columns.clear();
        }
    }
    update();
}

void DBGrid::repaintNow()
{
    repaint();
}

} // namespace widgets
