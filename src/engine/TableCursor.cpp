// Moving a table's cursor and its window of rows, and which row its fields
// read; each move that changes the current row tells the readers.
#include "Table.h"

namespace engine {

void Table::first()
{
    m_owner.check(m_name.c_str());
    m_cursor.first();
    notify(DataEvent::DataSetChanged);
}

void Table::last()
{
    m_owner.check(m_name.c_str());
    m_cursor.last();
    notify(DataEvent::DataSetChanged);
}

int Table::moveBy(int n)
{
    m_owner.check(m_name.c_str());
    const int moved = m_cursor.moveBy(n);
    if (moved != 0)
        notify(DataEvent::Scrolled);
    return moved;
}

void Table::moveTo(int position)
{
    m_owner.check(m_name.c_str());
    const int before = m_cursor.current();
    m_cursor.moveTo(position);
    if (m_cursor.current() != before)
        notify(DataEvent::Scrolled);
}

void Table::setWindowSize(int rows)
{
    m_owner.check(m_name.c_str());
    m_cursor.setWindowSize(rows);
}

void Table::place(int position, int top)
{
    m_owner.check(m_name.c_str());
    const int before = m_cursor.current();
    m_cursor.place(position, top);
    if (m_cursor.current() != before)
        notify(DataEvent::Scrolled);
}

void Table::readRowAt(int position)
{
    m_owner.check(m_name.c_str());
    m_paintRow = position;
}

std::optional<std::size_t> Table::readRecord() const
{
    m_owner.check(m_name.c_str());
    if (!active() || m_cursor.empty())
        return std::nullopt;
    if (m_paintRow >= 0) {
        if (m_paintRow >= m_cursor.count())
            return std::nullopt; // a row with no job behind it
        return m_cursor.rows()[static_cast<std::size_t>(m_paintRow)];
    }
    return m_cursor.rows()[static_cast<std::size_t>(m_cursor.current())];
}

} // namespace engine
