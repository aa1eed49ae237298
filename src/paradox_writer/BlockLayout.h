#pragma once

// Records laid into a chain of blocks, and the B-tree files over such a chain.

#include "HeaderWriter.h"

#include <cstdint>
#include <vector>

namespace paradox::writer {

// Lays records into blocks: returns the file bytes after the header and the
// physical block number holding each record.
struct BlockImage {
    std::vector<std::uint8_t> data;
    std::vector<std::uint16_t> blockOfRecord;   // physical block (1-based)
    std::vector<std::uint16_t> slotOfRecord;
    std::uint16_t blocks = 0, first = 0, last = 0;
};


BlockImage layBlocks(const std::vector<std::vector<std::uint8_t>>& records, std::uint32_t recordSize,
                     std::uint32_t blockSize, int perBlockWanted, bool scatter);

// The header's bytes followed by the data's.
std::vector<std::uint8_t> concat(const std::vector<std::uint8_t>& header, const std::vector<std::uint8_t>& data);

// For a tree over a laid-out chain: the first key of each block, its block
// number and its record count.
struct BlockKeys {
    std::vector<std::vector<std::uint8_t>> firstKeys;
    std::vector<std::uint16_t> blockNumbers, counts;
};
BlockKeys firstKeysOf(const std::vector<std::vector<std::uint8_t>>& records, const BlockImage& img,
                      std::size_t keyBytes);

// A B-tree file (.PX, .Y, .YG) over the blocks of a data file: one entry per
// block with the key of its first record, then levels above until one block
// holds them all.
std::vector<std::uint8_t> buildTree(const HeaderParams& base, const BlockKeys& keys, std::uint32_t keySize);

} // namespace paradox::writer
