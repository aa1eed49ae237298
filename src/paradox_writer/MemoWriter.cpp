/*
 * Grows the memo file in memory, always by whole 4 KiB units, while records are encoded. store()
 * fills the record's field and, unless the leader holds the value, appends it through
 * storeShared() or storeOwn() and puts the returned block offset into the pointer. One shared
 * block is open at a time, described by its offset, next slot and next chunk; a block left behind
 * is not filled further.
 */
#include "MemoWriter.h"

#include "ByteOrder.h"

#include <algorithm>
#include <stdexcept>

namespace paradox::writer {

namespace {
constexpr std::uint32_t kUnit = 4096;
// The 64 slot entries of 5 bytes start at byte 12 and end at 332; chunk 21 starts at 336, the
// first multiple of 16 past them.
constexpr int kFirstChunk = 0x15;  // first 16-byte chunk after the slot table
constexpr std::uint16_t kMod = 1;
}

MemoWriter::MemoWriter()
    : m_file(kUnit, 0)
{
    const std::span<std::uint8_t> h(m_file);
    h[0x00] = 0;
    putLe16(h, 0x01, 1);
    putLe16(h, 0x03, 1);
    const std::uint8_t magic[5] = {0x82, 0x73, 0x02, 0x00, 0x29};
    std::copy(magic, magic + 5, h.begin() + 5);
    putLe16(h, 0x0B, 0x1000);
    putLe16(h, 0x0D, 0x1000);
    h[0x10] = 0x10;
    putLe16(h, 0x11, 0x0040);
    putLe16(h, 0x13, 0x0800);
    putLe16(h, 0x29, 0x02A1);
}

void MemoWriter::store(std::span<std::uint8_t> field, const std::vector<std::uint8_t>& value, FieldType type)
{
    const std::size_t leader = field.size() - 10;
    // Graphic and OLE values are stored with an 8-byte prefix; the leader
    // holds the start of the payload itself.
    std::vector<std::uint8_t> data;
    if (type == FieldType::Graphic || type == FieldType::Ole) {
        data = {1, 0, 0, static_cast<std::uint8_t>(type == FieldType::Graphic ? 1 : 2), 0, 0, 0, 0};
        putLe32(data, 4, static_cast<std::uint32_t>(value.size()));
    }
    data.insert(data.end(), value.begin(), value.end());
    std::copy_n(value.begin(), std::min(leader, value.size()), field.begin());
    const auto length = static_cast<std::uint32_t>(data.size());
    const std::span<std::uint8_t> ptr = field.subspan(leader);
    putLe32(ptr, 4, length);
    // Graphic and OLE values fail the second test because of their prefix, so they go to the file
    // even when the leader holds the whole payload. On this return the pointer's offset and last
    // two bytes stay as the caller left them.
    if (value.size() <= leader && data.size() == value.size())
        return; // the leader holds it all
    m_used = true;
    std::uint32_t offset = 0;
    std::uint8_t slot = 0xFF;
    if (length <= 0x800)
        offset = storeShared(data, slot);
    else
        offset = storeOwn(data);
    // Block offsets are multiples of 4096, so the low byte is free for the slot: block 0x2000 with
    // slot 0x3F gives 0x203F. A block of its own keeps 0xFF there.
    putLe32(ptr, 0, offset | slot);
    putLe16(ptr, 8, kMod);
}

std::uint32_t MemoWriter::storeShared(const std::vector<std::uint8_t>& data, std::uint8_t& slot)
{
    const int chunks = static_cast<int>((data.size() + 15) / 16);
    // Offset 0 is the file's own header block, so it can stand for "none". Chunk numbers end at
    // 255, as 256 chunks of 16 bytes make up the 4 KiB block.
    if (m_sharedBlock == 0 || m_nextSlot < 0 || m_nextChunk + chunks > 256) {
        m_sharedBlock = static_cast<std::uint32_t>(m_file.size());
        m_file.resize(m_file.size() + kUnit, 0);
        m_file[m_sharedBlock] = 3;
        putLe16(m_file, m_sharedBlock + 1, 1);
        m_nextSlot = 0x3F;
        m_nextChunk = kFirstChunk;
    }
    // Slots are handed out from 63 down to 0; the -1 after that opens a new block on the next
    // call.
    slot = static_cast<std::uint8_t>(m_nextSlot--);
    const std::size_t entry = m_sharedBlock + 12 + 5u * slot;
    m_file[entry] = static_cast<std::uint8_t>(m_nextChunk);
    m_file[entry + 1] = static_cast<std::uint8_t>(chunks);
    putLe16(m_file, entry + 2, kMod);
    // Bytes used in the last chunk, 1 to 16: 35 bytes take 3 chunks with 3 in the last, 32 bytes
    // take 2 with 16.
    m_file[entry + 4] = static_cast<std::uint8_t>(data.size() - static_cast<std::size_t>(chunks - 1) * 16);
    std::copy(data.begin(), data.end(), m_file.begin() + static_cast<std::ptrdiff_t>(m_sharedBlock + 16u * static_cast<std::uint32_t>(m_nextChunk)));
    m_nextChunk += chunks;
    return m_sharedBlock;
}

std::uint32_t MemoWriter::storeOwn(const std::vector<std::uint8_t>& data)
{
    const auto offset = static_cast<std::uint32_t>(m_file.size());
    // The 9 bytes are the block's header, so 4087 data bytes still fit one unit and 4088 need two.
    // The count is stored in 16 bits, hence the limit.
    const std::size_t units = (9 + data.size() + kUnit - 1) / kUnit;
    if (units > 0xFFFF)
        throw std::invalid_argument("blob too large");
    m_file.resize(m_file.size() + units * kUnit, 0);
    m_file[offset] = 2;
    putLe16(m_file, offset + 1, static_cast<std::uint16_t>(units));
    putLe32(m_file, offset + 3, static_cast<std::uint32_t>(data.size()));
    putLe16(m_file, offset + 7, kMod);
    std::copy(data.begin(), data.end(), m_file.begin() + offset + 9);
    return offset;
}

} // namespace paradox::writer
