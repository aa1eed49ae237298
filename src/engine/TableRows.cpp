// A table's rows: the facts of each record taken from a read of the store's
// accepted state, and the records put in the order of the table's index;
// a read that meets a block changed since that state is made again after a
// refresh.
#include "Table.h"

#include "EngineError.h"
#include "ParadoxError.h"
#include "RecordFacts.h"
#include "RowKey.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace engine {

// The facts of every record, from one read of the store's accepted state.
// A read that meets a block the file no longer holds takes nothing, and
// returns false, or throws when it was the last try.
bool Table::readAccepted(bool lastTry)
{
    RecordFacts facts(*m_store, m_layout, m_fields, activeFilter());
    try {
        m_store->scan(facts);
        takeFacts(facts, nullptr);
        return true;
    } catch (const paradox::StaleBlockError& e) {
        if (lastTry)
            throw EngineError(e);
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
    return false;
}

void Table::readOnce()
{
    readAccepted(true);
}

// Every record's facts, from a read of the store's accepted state. When the
// file moved on since that state was taken, the table is refreshed (the
// store reads the new state, the cursor is put back on its job and the
// readers are told) and read again. Should that refresh open the table
// again, it reads the new layout's rows with readOnce, which never refreshes:
// a writer restructuring without pause cannot make the calls nest without end.
void Table::readWhole()
{
    m_owner.check(m_name.c_str());
    const int attempts = std::max(1, m_readOptions.attempts);
    for (int attempt = 1; !readAccepted(attempt >= attempts); ++attempt)
        refreshRows(&Table::readOnce);
}

// Takes the facts of a new state and puts the records in order. With
// `onlyBlocks` (the records kept their places) only records of those blocks
// can have moved: they are taken out, sorted among themselves and merged back.
void Table::takeFacts(RecordFacts& facts, const std::vector<std::uint16_t>* onlyBlocks)
{
    m_keys.swap(facts.keys);
    m_passes.swap(facts.passes);
    m_identities.swap(facts.identities);
    const std::size_t n = m_passes.size();
    const std::size_t kb = m_layout.keyBytes();
    auto less = [this, kb](std::uint32_t a, std::uint32_t b) {
        return compareKeys(keyOf(a), keyOf(b), kb) < 0;
    };
    if (!onlyBlocks || m_order.size() != n) {
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), 0u);
        std::sort(m_order.begin(), m_order.end(), less);
        rebuildRows();
        return;
    }
    std::vector<std::uint8_t> touched(n, 0);
    std::vector<std::uint32_t> moved;
    for (std::size_t r = 0; r < n; ++r)
        if (std::binary_search(onlyBlocks->begin(), onlyBlocks->end(), m_store->blockOf(r))) {
            touched[r] = 1;
            moved.push_back(static_cast<std::uint32_t>(r));
        }
    if (!moved.empty()) {
        m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [&](std::uint32_t r) { return touched[r] != 0; }),
                      m_order.end());
        std::sort(moved.begin(), moved.end(), less);
        const auto middle = static_cast<std::ptrdiff_t>(m_order.size());
        m_order.insert(m_order.end(), moved.begin(), moved.end());
        std::inplace_merge(m_order.begin(), m_order.begin() + middle, m_order.end(), less);
    }
    rebuildRows();
}

void Table::rebuildRows()
{
    auto& rows = m_cursor.mutableRows();
    rows.clear();
    for (const std::uint32_t r : m_order)
        if (m_passes[r] != 0)
            rows.push_back(r);
}

std::vector<std::uint8_t> Table::identityOf(std::size_t record) const
{
    if (m_store->header().kind == paradox::FileKind::KeyedTable) {
        // The primary key sits behind the index fields in the row's key.
        std::size_t indexBytes = 0;
        for (const auto& f : m_index ? m_index->fields : std::vector<std::string>{})
            indexBytes += m_store->fields()[static_cast<std::size_t>(m_store->fieldIndex(f))].width;
        const std::uint8_t* k = keyOf(record);
        return {k + indexBytes, k + m_layout.orderBytes()};
    }
    // One without a key knows a record only by its bytes, kept as their digest.
    const std::uint64_t digest = m_identities.at(record);
    std::vector<std::uint8_t> identity(sizeof digest);
    std::memcpy(identity.data(), &digest, sizeof digest);
    return identity;
}

} // namespace engine
