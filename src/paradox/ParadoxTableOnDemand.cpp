// Reads after a table's accepted state was taken: one record's block on
// demand (through the cache), and a checked walk over every record. Either
// uses a block only when its digest is still the accepted one.
#include "ParadoxTable.h"

#include "BlockWindow.h"
#include "ParadoxError.h"
#include "ParadoxTablePass.h"

#include <algorithm>
#include <cstring>

namespace paradox {

namespace {

// An on-demand read takes the blocks that follow in the file too, when they
// are in the chain and not cached, up to this many bytes: a reader going
// through the records in chain order then costs one read per run.
constexpr std::size_t kReadAheadBytes = 64 * 1024;

} // namespace

// Reads the block at chain place `place` and the blocks after it in the
// file that the chain holds and the cache lacks; each is kept only when its
// digest is the accepted one. Throws StaleBlockError when the one asked for
// is not.
const std::uint8_t* ParadoxTable::loadBlock(std::uint32_t place) const
{
    const std::uint32_t bs = m_header.blockSize;
    const std::uint32_t rs = m_header.recordSize;
    const std::uint32_t first = m_chain[place].number;
    // Read ahead only for a reader going through the file in order (this
    // block follows the last run read); one jumping about reads one block.
    const bool inOrder = first == m_nextInOrder;
    const std::uint32_t most = inOrder ? static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / bs)) : 1;
    std::uint32_t count = 1;
    while (count < most && first + count < m_slotOf.size() && m_slotOf[first + count] != 0
           && !m_cache.holds(m_slotOf[first + count] - 1))
        ++count;
    m_nextInOrder = first + count;
    m_loadBuffer.resize(std::size_t(count) * bs);
    const auto source = m_options.opener->open(m_path);
    const std::size_t got = source->readAt(m_header.headerSize + std::uint64_t(first - 1) * bs, m_loadBuffer);
    std::memset(m_loadBuffer.data() + got, 0, m_loadBuffer.size() - got);
    const std::uint8_t* asked = nullptr;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t at = k == 0 ? place : m_slotOf[first + k] - 1;
        const Block& block = m_chain[at];
        const std::size_t from = std::size_t(k) * bs;
        const auto present = static_cast<std::uint32_t>(got > from ? std::min<std::size_t>(bs, got - from) : 0);
        const std::uint8_t* bytes = m_loadBuffer.data() + from;
        const bool same = block.heldBy(std::span(bytes, present), rs);
        if (k == 0 && !same) {
            m_changeSeen = true;
            throw StaleBlockError(m_path, first);
        }
        if (same) {
            const std::uint8_t* kept = m_cache.put(at, block.number, block.digest, bytes);
            if (k == 0)
                asked = kept;
        }
    }
    if (!asked) // no room to cache at all: the buffer holds it until the next load
        asked = m_loadBuffer.data();
    return asked;
}

void ParadoxTable::scan(RecordSink& sink) const
{
    const MemoHold hold(*this);
    const std::uint32_t bs = m_header.blockSize;
    const std::uint32_t rs = m_header.recordSize;
    sink.begin(m_records.size());
    if (m_chain.empty())
        return;
    const auto source = m_options.opener->open(m_path);
    const std::uint64_t dataBytes = source->size() > m_header.headerSize ? source->size() - m_header.headerSize : 0;
    const auto blocksInFile = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_header.fileBlocks, (dataBytes + bs - 1) / bs));
    BlockWindow window(*source, {m_header.headerSize, bs, blocksInFile}, m_scanWindow);
    std::size_t row = 0;
    for (const Block& block : m_chain) {
        BlockWindow::Block got;
        if (block.number > blocksInFile || !window.fetch(block.number, got)
            || !block.heldBy(std::span(got.bytes, got.present), rs)
            || !handOver(*source, m_header, block, got.bytes, row, sink)) {
            m_changeSeen = true;
            throw StaleBlockError(m_path, block.number);
        }
    }
}

} // namespace paradox
