#pragma once

#include "FieldType.h"

#include <cstdint>
#include <span>
#include <vector>

namespace paradox::writer {

// Builds a .MB file while records are encoded. Values up to 2 KiB share
// 4 KiB blocks of 64 slots (type 3); longer ones get blocks of their own
// (type 2). Values that fit the record's leader never reach the file.
class MemoWriter {
public:
    MemoWriter();
    // Fills a blob field (leader + 10-byte pointer) for the value.
    void store(std::span<std::uint8_t> field, const std::vector<std::uint8_t>& value, FieldType type);
    bool used() const { return m_used; }
    const std::vector<std::uint8_t>& bytes() const { return m_file; }

private:
    std::uint32_t storeShared(const std::vector<std::uint8_t>& data, std::uint8_t& slot);
    std::uint32_t storeOwn(const std::vector<std::uint8_t>& data);

    std::vector<std::uint8_t> m_file;
    bool m_used = false;
    std::uint32_t m_sharedBlock = 0; // offset of the type-3 block being filled, 0 for none
    int m_nextSlot = -1;
    int m_nextChunk = 0;
};

} // namespace paradox::writer
