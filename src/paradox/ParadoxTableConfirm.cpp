// The second read of a pass: what the first found new, or a fault it met,
// counts only when the header and every block it reached read the same
// again. This confirming read is the one a sink is handed the records
// from, and the one whose blocks an open's cache starts with.
#include "ParadoxTable.h"

#include "BlockWindow.h"
#include "ParadoxTablePass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace paradox {

// The header and every block this pass reached, read once more: they must
// be what the pass read (by their digests). `digest`, when given, takes what
// was read; `sink`, when given, every record, from this confirming read.
bool ParadoxTable::readAgain(const ByteSource& source, Pass& pass, Digest* digest, RecordSink* sink)
{
    m_headerAgain.resize(m_newHeaderBytes.size());
    if (source.readAt(0, m_headerAgain) != m_headerAgain.size() || m_headerAgain != m_newHeaderBytes) {
        pass.changed("the header changed while the table was read");
        return false;
    }
    if (digest) {
        digest->add(pass.size);
        digest->add(m_newHeaderBytes);
    }
    if (sink && pass.initial && pass.header) {
        // Nothing was accepted before an open, so the header read can be
        // shown as the table's at once; the open's commit puts it there too.
        m_header = pass.parsed;
        m_codePage = CodePage::forTable(m_header.codePage, m_header.hasCodePage, m_header.sortOrderName);
        sink->layout(*this);
    }
    const std::optional<MemoHold> hold = sink ? std::make_optional<MemoHold>(*this) : std::nullopt;
    if (sink)
        sink->begin(m_newRecords.size());
    // An open has no accepted state to keep readable meanwhile: its cache
    // takes the chain's first blocks straight from this read, and a failed
    // attempt's are forgotten by the next.
    if (pass.initial && pass.header) {
        m_cache.reset(pass.header->blockSize, m_newChain.size());
        m_lastBlock = nullptr;
    }
    if (!pass.header || m_visits.empty())
        return true;
    m_refillCount = 0;
    m_refillRoom = pass.fresh ? BlockCache::capacityFor(pass.header->blockSize) : m_cache.room();
    const std::uint32_t bs = pass.header->blockSize;
    const std::uint32_t rs = pass.header->recordSize;
    BlockWindow window(source, {pass.header->headerSize, bs, pass.blocksInFile}, m_window);
    std::size_t row = 0;
    for (std::size_t k = 0; k < m_visits.size(); ++k) {
        const Block& visit = m_visits[k];
        BlockWindow::Block got;
        if (!window.fetch(visit.number, got)) {
            pass.changed("the file got shorter while it was read");
            return false;
        }
        if (!visit.heldBy(std::span(got.bytes, got.present), rs)) {
            pass.changed("block " + std::to_string(visit.number) + " changed while it was read");
            return false;
        }
        if (digest) {
            digest->add(visit.number);
            digest->add(visit.present);
            digest->add(visit.digest);
        }
        if (sink && k < m_newChain.size() && !handOver(source, *pass.header, m_newChain[k], got.bytes, row, *sink)) {
            pass.changed("block " + std::to_string(visit.number) + " changed while its memo values were read");
            return false;
        }
        if (!pass.initial)
            keepForCache(visit, got.bytes, pass);
        else if (k < m_newChain.size() && k < m_cache.capacity())
            m_cache.put(static_cast<std::uint32_t>(k), visit.number, visit.digest, got.bytes);
    }
    return true;
}

// A pass that found nothing new checks only that the header did not move.
bool ParadoxTable::headerStill(const ByteSource& source, Pass& pass)
{
    std::array<std::uint8_t, kFixedHeaderBytes> again{};
    const std::size_t wanted = std::min(kFixedHeaderBytes, m_newHeaderBytes.size());
    if (source.readAt(0, std::span(again.data(), wanted)) != wanted
        || std::memcmp(again.data(), m_newHeaderBytes.data(), wanted) != 0) {
        pass.changed("the header changed while the table was read");
        return false;
    }
    return true;
}

} // namespace paradox
