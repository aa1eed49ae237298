#pragma once

#include "ByteSource.h"

#include <cstdint>
#include <vector>

namespace paradox {

// The data area of one open table file, read block by block through a window
// of consecutive blocks. A chain laid out in file order is read in runs of up
// to 256 KiB; where the chain jumps about, the window shrinks so that a
// scattered chain costs about one block's bytes per block. Only blocks asked
// for, and at most a window's worth after them, are ever read.
class BlockWindow {
public:
    struct Layout {
        std::uint64_t dataStart = 0;     // the header's size: where block 1 starts
        std::uint32_t blockSize = 0;
        std::uint32_t blocksInFile = 0;  // blocks that start inside the file
    };
    struct Block {
        const std::uint8_t* bytes = nullptr; // blockSize bytes, zero past `present`
        std::uint32_t present = 0;           // bytes of it the file holds
    };

    // `buffer` is the caller's, kept from one pass to the next so that a
    // steady table allocates nothing.
    BlockWindow(const ByteSource& source, Layout layout, std::vector<std::uint8_t>& buffer);

    // Block `number` (1..blocksInFile). The bytes stay valid until the next
    // call. False when the file got shorter while it was read.
    bool fetch(std::uint32_t number, Block& out);

private:
    bool load(std::uint32_t number);

    const ByteSource& m_source;
    Layout m_layout;
    std::vector<std::uint8_t>& m_buffer;
    std::uint32_t m_maxBlocks;
    std::uint32_t m_span;      // blocks the next load reads
    std::uint32_t m_first = 0; // first block in the window; 0: empty
    std::uint32_t m_count = 0;
    std::uint32_t m_used = 0;  // blocks of the window asked for
    std::size_t m_read = 0;    // bytes the last load got
};

} // namespace paradox
