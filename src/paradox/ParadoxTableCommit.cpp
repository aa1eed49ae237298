// A consistent pass taken as the table's accepted state: the new chain and
// records swapped in, the header and code page when they changed, and the
// block cache kept in step with it (blocks the confirming read set aside
// for it, and the places a changed chain moved its blocks to).
#include "ParadoxTable.h"

#include "ParadoxTablePass.h"

#include <algorithm>
#include <span>

namespace paradox {

// Blocks read by a confirming read that the cache will want once the state
// is taken: a cached block that changed (its new bytes replace the old, see
// BlockCache::follow), and while the cache has room any other. A table that
// fits the cache is so held whole, and its last good state stays readable
// whatever the file does until a refresh succeeds.
void ParadoxTable::keepForCache(const Block& visit, const std::uint8_t* bytes, const Pass& pass)
{
    const bool known = !pass.fresh && visit.number < m_slotOf.size() && m_slotOf[visit.number] != 0;
    const bool cached = known && m_cache.holds(m_slotOf[visit.number] - 1);
    if (cached && sameAsAccepted(visit, pass))
        return;
    if (!cached) {
        if (m_refillRoom == 0)
            return;
        --m_refillRoom;
    }
    if (m_refillCount == m_refills.size())
        m_refills.emplace_back();
    BlockCache::Refill& refill = m_refills[m_refillCount++];
    refill.number = visit.number;
    refill.digest = visit.digest;
    refill.bytes.assign(bytes, bytes + pass.header->blockSize);
}

// Consistent: what the pass read becomes the accepted state.
void ParadoxTable::commit(Pass& pass, RefreshResult* result)
{
    const auto sameNumber = [](const Block& a, const Block& b) { return a.number == b.number; };
    const bool sameSlots = !pass.fresh
        && std::equal(m_chain.begin(), m_chain.end(), m_newChain.begin(), m_newChain.end(), sameNumber);
    const bool layoutChanged = pass.fresh || pass.headerChanged || !sameSlots
        || !std::equal(m_chain.begin(), m_chain.end(), m_newChain.begin(), m_newChain.end(),
                       [](const Block& a, const Block& b) { return a.count == b.count; });
    const auto placeOf = [this](std::uint16_t number) -> long {
        return number < m_newSlotOf.size() && m_newSlotOf[number] != 0 ? long(m_newSlotOf[number]) - 1 : -1;
    };
    const std::span<const BlockCache::Refill> refills(m_refills.data(), m_refillCount);
    if (pass.initial) {
        // filled by the confirming read
    } else if (pass.fresh) {
        m_cache.reset(pass.header->blockSize, m_newChain.size());
    } else {
        const auto digestAt = [this](std::uint16_t number) { return m_newChain[m_newSlotOf[number] - 1].digest; };
        m_cache.follow(m_newChain.size(), placeOf, digestAt, refills);
    }
    m_cache.fill(placeOf, refills);
    m_lastBlock = nullptr; // its place may be another block's now
    if (m_refillCount > 16) // the copies of an open or a large change: not kept as work space
        m_refills = {};
    m_refillCount = 0;
    m_chain.swap(m_newChain);
    m_records.swap(m_newRecords);
    m_slotOf.swap(m_newSlotOf);
    if (pass.headerChanged) {
        m_header = std::move(pass.parsed);
        m_codePage = CodePage::forTable(m_header.codePage, m_header.hasCodePage, m_header.sortOrderName);
    }
    m_headerBytes.swap(m_newHeaderBytes);
    m_changeSeen = false;
    if (result) {
        result->changed = pass.headerChanged || !m_pendingBlocks.empty();
        result->layoutChanged = layoutChanged;
        result->structureChanged = pass.fresh && !pass.initial;
        result->changedBlocks.assign(m_pendingBlocks.begin(), m_pendingBlocks.end());
        std::sort(result->changedBlocks.begin(), result->changedBlocks.end());
    }
    if (pass.fresh) {
        // What they hold now is the state of the table before, if any.
        m_newChain = {};
        m_newRecords = {};
        m_newSlotOf = {};
    }
}

} // namespace paradox
