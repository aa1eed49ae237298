// A table opened again by a refresh, when its layout or its index files
// changed: bound anew as an open binds it, its rows read through the new
// layout, and the job that was current found again by its values; or,
// when the rows of the new layout cannot be read, no rows at all.
#include "Table.h"

#include "ValueText.h"

#include <algorithm>

namespace engine {

// `readRows` reads the rows of the new layout: from a refresh, readWhole;
// from inside readWhole, readOnce (see there).
void Table::reopen(const std::optional<JobValues>& job, int place, RowsRead readRows)
{
    // Everything is found first; the table changes only once all of it binds,
    // so a failing open leaves the last good rows in place.
    Opened opened = openStore();
    const int oldPosition = m_cursor.current();
    adopt(std::move(opened));
    // The rows held are the old layout's and mean nothing through the new
    // one: a read that meets a changed block refreshes before it reads
    // again, and that refresh must find no current job among them.
    forgetRows();
    try {
        (this->*readRows)();
    } catch (...) {
        dropRows(); // half-built rows are not shown
        throw;
    }
    const int count = static_cast<int>(m_cursor.rows().size());
    int position = job ? findJob(*job) : -1;
    if (position < 0 && count > 0)
        position = std::clamp(oldPosition, 0, count - 1);
    m_cursor.reposition(position, place);
    ++m_reopens;
    notify(DataEvent::DataSetChanged);
}

std::optional<Table::JobValues> Table::valuesOf(std::size_t record) const
{
    // A keyed table knows a job by its primary key; one without a key only by
    // its values, of which the declared ones that are not memos are taken.
    JobValues job;
    const auto& header = m_store->header();
    if (header.kind == paradox::FileKind::KeyedTable)
        for (std::size_t f = 0; f < header.keyFieldCount && f < header.fields.size(); ++f)
            job.fields.push_back(header.fields[f].name);
    else
        for (const auto& field : m_fields)
            if (field->kind() != DeclaredKind::Memo)
                job.fields.push_back(field->fieldName());
    try {
        for (const auto& name : job.fields)
            job.values.push_back(paradox::valueText(m_store->value(record, static_cast<std::size_t>(m_store->fieldIndex(name)))));
    } catch (const std::exception&) {
        return std::nullopt; // a value that cannot be read: the job is found by its place instead
    }
    return job;
}

int Table::findJob(const JobValues& job) const
{
    std::vector<int> columns;
    for (const auto& name : job.fields) {
        const int c = m_store->fieldIndex(name);
        if (c < 0)
            return -1;
        columns.push_back(c);
    }
    const auto& rows = m_cursor.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < columns.size() && same; ++k) {
            try {
                same = paradox::valueText(m_store->value(rows[i], static_cast<std::size_t>(columns[k]))) == job.values[k];
            } catch (const std::exception&) {
                same = false;
            }
        }
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

void Table::forgetRows()
{
    m_keys.clear();
    m_passes.clear();
    m_identities.clear();
    m_order.clear();
    m_cursor.mutableRows().clear();
    m_cursor.reposition(-1, 0);
}

void Table::dropRows()
{
    forgetRows();
    m_mustReopen = true;
    notify(DataEvent::DataSetChanged);
}

} // namespace engine
