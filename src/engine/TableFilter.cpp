// A table's filter: the condition text, parsed against the declared fields,
// and switched on or off; either change reads the rows again when it
// changes which rows pass.
#include "Table.h"

namespace engine {

const FilterExpression* Table::activeFilter() const
{
    return m_filtered && m_filter ? &*m_filter : nullptr;
}

void Table::setFilter(const std::string& text)
{
    m_owner.check(m_name.c_str());
    if (!active()) {
        m_filterText = text;
        return;
    }
    // The same condition again selects the same rows: nothing to read, but
    // the cursor goes back to the first of them as after any filter change.
    if (m_filter && text == m_filterText) {
        if (m_filtered)
            first();
        return;
    }
    m_filter = FilterExpression::parse(text, m_filterFields);
    m_filterText = text;
    if (m_filtered) {
        readWhole();
        first();
    }
}

void Table::setFiltered(bool on)
{
    m_owner.check(m_name.c_str());
    const bool was = m_filtered;
    m_filtered = on;
    if (!active())
        return;
    bool parsed = false;
    if (on && !m_filter && !m_filterText.empty()) {
        m_filter = FilterExpression::parse(m_filterText, m_filterFields);
        parsed = true;
    }
    // Switched to what it already was: the rows held are those rows.
    if (was == on && !parsed) {
        first();
        return;
    }
    readWhole();
    first();
}

} // namespace engine
