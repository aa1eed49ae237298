// The first read of a pass: the table's header, parsed again only when its
// bytes changed, and the block chain followed from it, each block checked
// against the one before it and compared by its digest with the block the
// accepted state had under that number.
#include "ParadoxTable.h"

#include "BlockWindow.h"
#include "ByteOrder.h"
#include "ParadoxError.h"
#include "ParadoxTablePass.h"

#include <algorithm>
#include <string>

namespace paradox {

bool ParadoxTable::readHeader(const ByteSource& source, Pass& pass)
{
    if (readHeaderBytes(source, m_newHeaderBytes, m_path))
        return true;
    pass.changed("the file got shorter while it was read");
    return false;
}

void ParadoxTable::parseIfChanged(bool initial, Pass& pass)
{
    pass.headerChanged = initial || m_newHeaderBytes != m_headerBytes;
    if (!pass.headerChanged) {
        pass.header = &m_header;
        return;
    }
    pass.parsed = parseHeader(m_newHeaderBytes, pass.size, m_path);
    if (!pass.parsed.isTable() && !pass.parsed.isTree() && !pass.parsed.isSecondaryData())
        throw ParadoxError(ErrorKind::NotParadox, m_path, "not a Paradox table");
    if (pass.parsed.isEncrypted())
        throw ParadoxError(ErrorKind::PasswordProtected, m_path,
                           "table is password-protected; this reader does not decrypt tables");
    pass.fresh = initial || !sameRecordLayout(pass.parsed, m_header);
    pass.header = &pass.parsed;
}

// Follows the chain from the header's first block, reading only the blocks
// it reaches, and checks it as it goes. Of each block only its digest is
// kept; a block whose digest differs from the accepted one is new.
void ParadoxTable::walkChain(const ByteSource& source, Pass& pass)
{
    const TableHeader& h = *pass.header;
    const std::uint32_t bs = h.blockSize;
    const std::uint64_t dataBytes = pass.size > h.headerSize ? pass.size - h.headerSize : 0;
    pass.blocksInFile = static_cast<std::uint32_t>(std::min<std::uint64_t>(h.fileBlocks, (dataBytes + bs - 1) / bs));
    m_pendingBlocks.clear();
    m_visits.clear();
    m_newChain.clear();
    m_newRecords.clear();
    m_newSlotOf.assign(std::size_t(pass.blocksInFile) + 1, 0);
    // Room for the chain the header announces (at most 65,535 blocks of 16
    // bytes, and no more than the file holds), so that a first read does not
    // copy it over and over as it grows.
    const std::size_t blocks = std::min<std::size_t>(h.blocksInUse, pass.blocksInFile) + 1;
    m_visits.reserve(blocks);
    m_newChain.reserve(blocks);

    BlockWindow window(source, {h.headerSize, bs, pass.blocksInFile}, m_window);
    std::uint32_t number = h.firstBlock;
    std::uint64_t total = 0;
    while (number != 0) {
        if (number > h.fileBlocks)
            return pass.fail("the block chain points outside the table (block " + std::to_string(number) + ")");
        if (number > pass.blocksInFile)
            throw ParadoxError(ErrorKind::Truncated, m_path,
                               "truncated: the file ends before block " + std::to_string(number));
        if (m_newSlotOf[number] != 0)
            return pass.fail("the block chain loops");
        BlockWindow::Block got;
        if (!window.fetch(number, got))
            return pass.changed("the file got shorter while it was read");
        const std::span<const std::uint8_t> bytes(got.bytes, got.present);
        m_visits.push_back({static_cast<std::uint16_t>(number), 0, got.present, dataBlockDigest(bytes, h.recordSize)});
        m_newSlotOf[number] = static_cast<std::uint32_t>(m_visits.size());
        if (!checkBlock(number, bytes, pass))
            return;
        if (!sameAsAccepted(m_newChain.back(), pass))
            m_pendingBlocks.push_back(static_cast<std::uint16_t>(number));
        total += m_newChain.back().count;
        number = ControlBytes(bytes, m_path, "a block").u16(0);
    }
    if (total != h.numRecords)
        return pass.fail("the header counts " + std::to_string(h.numRecords) + " records but the blocks hold "
                         + std::to_string(total));
    if (!m_newChain.empty() && (m_newChain.size() != h.blocksInUse || m_newChain.back().number != h.lastBlock))
        return pass.fail("the block chain does not end where the header says");
}

// Checks one block of the chain against the one before it and adds it (the
// visit just made) and its records to the new chain.
bool ParadoxTable::checkBlock(std::uint32_t number, std::span<const std::uint8_t> block, Pass& pass)
{
    const TableHeader& h = *pass.header;
    if (block.size() < 6)
        throw ParadoxError(ErrorKind::Truncated, m_path,
                           "truncated: the file ends before block " + std::to_string(number));
    const ControlBytes head(block, m_path, "a block");
    const std::uint32_t previous = m_newChain.empty() ? 0u : m_newChain.back().number;
    if (head.u16(2) != previous) {
        pass.fail("block " + std::to_string(number) + " is not linked back to block " + std::to_string(previous));
        return false;
    }
    const std::uint32_t rs = h.recordSize;
    const std::int32_t lastOffset = head.s16(4);
    std::uint32_t count = 0;
    if (lastOffset == -static_cast<std::int32_t>(rs)) {
        count = 0;
    } else if (lastOffset >= 0 && lastOffset % static_cast<std::int32_t>(rs) == 0
               && static_cast<std::uint32_t>(lastOffset) / rs < h.recordsPerBlock()) {
        count = static_cast<std::uint32_t>(lastOffset) / rs + 1;
    } else {
        pass.fail("block " + std::to_string(number) + " has an impossible record count");
        return false;
    }
    if (6 + count * rs > block.size())
        throw ParadoxError(ErrorKind::Truncated, m_path,
                           "truncated: the file ends inside block " + std::to_string(number));
    // A record is known by its block's place in the chain and its slot in
    // the block, 16 bits each: a chain has at most 65,535 blocks, and a
    // block of at most 32 KiB fewer records than that.
    const auto place = static_cast<std::uint32_t>(m_newChain.size());
    Block visited = m_visits.back();
    visited.count = static_cast<std::uint16_t>(count);
    m_newChain.push_back(visited);
    for (std::uint32_t s = 0; s < count; ++s)
        m_newRecords.push_back(place << 16 | s);
    return true;
}

// Whether the block is, byte for byte (by its digest), one the last accepted
// read had under the same number.
bool ParadoxTable::sameAsAccepted(const Block& block, const Pass& pass) const
{
    if (pass.fresh || block.number >= m_slotOf.size() || m_slotOf[block.number] == 0)
        return false;
    const Block& before = m_chain[m_slotOf[block.number] - 1];
    return before.present == block.present && before.digest == block.digest;
}

} // namespace paradox
