// A value read from the memo file is checked against the record it was read
// for. Its pointer (offset, length, modification number) does not tell one
// value from another: a writer may move record A's value to a new slot,
// point A at it, free the old slot and give that slot to record B's first
// value of the same length, whose modification number is 1 as every new
// value's is. A reader that took A's record before and reads the value
// after gets B's. So once the value is read, the record's block is read
// again from the file: if it still has the digest it had, A pointed at that
// slot all the while, and the slot was not free to be given away.
#include "ParadoxTable.h"

#include "ParadoxError.h"

#include <cstdint>

namespace paradox {

// Reads block `block.number` from the file itself (the cache holds what was
// accepted, not what the file holds now) and compares it with `block`.
bool ParadoxTable::blockStill(const ByteSource& source, const TableHeader& header, const Block& block) const
{
    m_checkBuffer.resize(header.blockSize);
    const std::uint64_t at = header.headerSize + std::uint64_t(block.number - 1) * header.blockSize;
    const std::size_t got = source.readAt(at, m_checkBuffer);
    return block.heldBy(std::span(m_checkBuffer.data(), got), header.recordSize);
}

// Called after every read of a value from the memo file, whether it gave a
// value or failed (`valueRead` false). Bytes within the block record()
// handed out last are a row of the accepted state: checked now when a value
// was read; a failed read is reported as it failed. While a sink is handed
// records, the block it is handed is checked once after all its records
// (handOver), and a failed read too: a pointer the record no longer holds
// may lead to a slot since freed, which fails.
void ParadoxTable::confirmAfterMemo(std::span<const std::uint8_t> record, bool valueRead) const
{
    const auto within = reinterpret_cast<std::uintptr_t>(record.data()) - reinterpret_cast<std::uintptr_t>(m_lastBlock);
    if (m_lastBlock && within < m_header.blockSize) {
        if (!valueRead)
            return;
        const Block& block = m_chain[m_lastPlace];
        const auto source = m_options.opener->open(m_path);
        if (!blockStill(*source, m_header, block)) {
            m_changeSeen = true;
            throw StaleBlockError(m_path, block.number);
        }
    } else if (m_holdMemo) {
        m_memoInBlock = true;
    }
}

// Hands the records of one block, `bytes`, to the sink. False when the sink
// read a value of them from the memo file and the block, read once more,
// no longer holds what `block` says: that value may be another record's.
// A ParadoxError the sink throws then is taken for the same change.
bool ParadoxTable::handOver(const ByteSource& source, const TableHeader& header, const Block& block,
                            const std::uint8_t* bytes, std::size_t& row, RecordSink& sink) const
{
    const std::uint32_t rs = header.recordSize;
    m_memoInBlock = false;
    try {
        for (std::uint32_t s = 0; s < block.count; ++s)
            sink.record(row++, std::span(bytes + 6 + std::size_t(s) * rs, rs));
    } catch (const ParadoxError&) {
        if (m_memoInBlock && !blockStill(source, header, block))
            return false;
        throw;
    }
    return !m_memoInBlock || blockStill(source, header, block);
}

} // namespace paradox
