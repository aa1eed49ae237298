// A table's refresh: the store read again, the rows taken from it, the
// cursor put back on its job, and the table opened again when its layout
// or its indexes changed; or, when its files look as they did, no read.
#include "Table.h"

#include "Database.h"
#include "EngineError.h"
#include "ParadoxError.h"
#include "RecordFacts.h"
#include "RowKey.h"
#include "TableShape.h"

#include <algorithm>

namespace engine {

int Table::positionAfterRefresh(const std::vector<std::uint8_t>& orderKey, const std::vector<std::uint8_t>& identity,
                                std::uint32_t currentRecord, bool hadCurrent, bool keyed, bool layoutChanged) const
{
    const std::size_t ob = m_layout.orderBytes();
    const auto& rows = m_cursor.rows();
    if (rows.empty())
        return -1;
    if (!hadCurrent)
        return 0;
    // A table in its records' own order has no order key (ob is 0).
    auto compare = [ob](const std::uint8_t* a, const std::uint8_t* b) { return compareKeys(a, b, ob); };
    // The same job if it still passes; else the next in order; else the previous.
    const auto at = std::lower_bound(rows.begin(), rows.end(), orderKey, [&](std::uint32_t r, const auto& key) {
        return compare(keyOf(r), key.data()) < 0;
    });
    for (auto it = at; it != rows.end() && compare(keyOf(*it), orderKey.data()) == 0; ++it)
        if (identityOf(*it) == identity)
            return static_cast<int>(it - rows.begin());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (identityOf(rows[i]) == identity)
            return static_cast<int>(i);
    // A table without a key knows its rows only by their bytes; when
    // the records stayed in their places, a job edited in place is the
    // one in the same place.
    if (!keyed && !layoutChanged) {
        const auto it = std::find(rows.begin(), rows.end(), currentRecord);
        if (it != rows.end())
            return static_cast<int>(it - rows.begin());
    }
    return at == rows.end() ? static_cast<int>(rows.size()) - 1 : static_cast<int>(at - rows.begin());
}

// Nothing when every refresh reads whole, or when the files cannot be
// looked at: the whole read then says what is wrong.
std::optional<paradox::FamilyLook> Table::lookAtFiles(const std::string& path) const
{
    if (m_database->alias().fullReadEvery <= 1)
        return std::nullopt;
    try {
        return paradox::lookAtFamily(path, m_database->opener());
    } catch (const paradox::ParadoxError&) {
        return std::nullopt;
    }
}

// Whether this refresh can do without reading the table: its files look as
// they did before the last whole read, no read since found the file moved
// on, and that read was not too many refreshes ago.
bool Table::quietSinceLastRead(const std::optional<paradox::FamilyLook>& look)
{
    if (!look || !m_lastLook || !(*look == *m_lastLook) || m_store->changeSeen()
        || m_quietRefreshes + 1 >= m_database->alias().fullReadEvery)
        return false;
    ++m_quietRefreshes;
    return true;
}

void Table::refresh()
{
    m_owner.check(m_name.c_str());
    if (!active())
        throw EngineError(m_name + ": Cannot perform this operation on a closed dataset");
    refreshRows(&Table::readWhole);
}

// What refresh() does, on an open table: `readRows` reads the rows should
// the table be opened again (see reopen).
void Table::refreshRows(RowsRead readRows)
{
    const int place = m_cursor.placeInWindow();
    const bool hadCurrent = m_cursor.current() >= 0;
    const std::size_t ob = m_layout.orderBytes();
    const bool keyed = m_store->header().kind == paradox::FileKind::KeyedTable;
    std::uint32_t currentRecord = 0;
    std::vector<std::uint8_t> orderKey, identity;
    if (hadCurrent) {
        currentRecord = m_cursor.rows()[static_cast<std::size_t>(m_cursor.current())];
        orderKey.assign(keyOf(currentRecord), keyOf(currentRecord) + ob);
        identity = identityOf(currentRecord);
    }

    const std::optional<paradox::FamilyLook> look = m_mustReopen ? std::nullopt : lookAtFiles(m_storePath);
    m_lastRefreshRead = !quietSinceLastRead(look);
    if (!m_lastRefreshRead) {
        // Nothing to read: the rows stay, and settle as an unchanged read leaves them.
        m_cursor.reposition(positionAfterRefresh(orderKey, identity, currentRecord, hadCurrent, keyed, false), place);
        notify(DataEvent::DataSetChanged);
        return;
    }
    m_lastLook.reset();
    m_quietRefreshes = 0;

    std::optional<JobValues> job;
    if (hadCurrent)
        job = valuesOf(currentRecord);
    if (m_mustReopen) {
        reopen(job, place, readRows);
        return;
    }

    paradox::RefreshResult result;
    RecordFacts facts(*m_store, m_layout, m_fields, activeFilter());
    try {
        const LayoutGuard::Watch watch(m_guard, m_storePath, m_store->header());
        result = m_store->refresh(&facts);
    } catch (const LayoutGuard::LayoutMoved&) {
        // The store has read nothing and holds the last good rows, which
        // stay should the new layout not bind.
        reopen(job, place, readRows);
        return;
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
    if (result.structureChanged) {
        // The new layout came between the guard's look and the store's read:
        // the store holds it already, so the rows held are void.
        try {
            reopen(job, place, readRows);
        } catch (...) {
            dropRows();
            throw;
        }
        return;
    }
    if (result.changed)
        takeFacts(facts, result.layoutChanged ? nullptr : &result.changedBlocks);
    m_cursor.reposition(positionAfterRefresh(orderKey, identity, currentRecord, hadCurrent,
                                             keyed, result.layoutChanged), place);
    // The records are read through the same layout, but the index chosen at
    // the open may be gone or changed: the table is opened again. Should that
    // fail, the rows just read stay, in the order they had.
    if (indexesChanged(m_storePath, m_database->opener(), m_store->header(), m_indexes)) {
        try {
            reopen(job, place, readRows);
        } catch (...) {
            notify(DataEvent::DataSetChanged);
            throw;
        }
        return;
    }
    m_lastLook = look;
    notify(DataEvent::DataSetChanged);
}

} // namespace engine
