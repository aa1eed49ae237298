/*
 * Packs encoded records into fixed-size table blocks and builds the multi-level index tree over
 * those blocks. layBlocks returns the block bytes plus the block and slot each record landed in;
 * firstKeysOf turns that placement into one key, block number and record count per block, and
 * buildTree stacks these into tree levels behind a header. Block numbers start at 1 throughout, so
 * 0 can mean no neighbour in a chain. Records must arrive in their final order, because nothing
 * here sorts them.
 */
#include "BlockLayout.h"

#include "ByteOrder.h"
#include "FieldCodec.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <stdexcept>

namespace paradox::writer {

BlockImage layBlocks(const std::vector<std::vector<std::uint8_t>>& records, std::uint32_t recordSize,
                     std::uint32_t blockSize, int perBlockWanted, bool scatter)
{
    // Six bytes of each block go to its next link, previous link and last-record offset. With
    // 2048-byte blocks and 100-byte records, 2042 / 100 gives 20 records. recordSize must lie
    // between 1 and blockSize - 6, as the result becomes a divisor, and no record may be longer
    // than recordSize.
    const std::uint32_t maxPer = (blockSize - 6) / recordSize;
    const std::uint32_t per = perBlockWanted > 0 ? std::min<std::uint32_t>(maxPer, static_cast<std::uint32_t>(perBlockWanted)) : maxPer;
    const std::size_t nBlocks = (records.size() + per - 1) / per;
    // Links and block numbers are stored in 16 bits.
    if (nBlocks > 0xFFFF)
        throw std::invalid_argument("too many records for one table file");
    // Chain position k is stored in physical block place[k] (0-based). A
    // scattered table puts every other block at the end of the file, as
    // block splits do.
    std::vector<std::size_t> place(nBlocks);
    std::iota(place.begin(), place.end(), std::size_t{0});
    if (scatter && nBlocks > 2) {
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < nBlocks; k += 2) order.push_back(k);
        for (std::size_t k = 1; k < nBlocks; k += 2) order.push_back(k);
        // Inverts order, which lists chain positions by physical block. For five blocks order is
        // 0,2,4,1,3 and place becomes 0,3,1,4,2, so the chain visits blocks 1,4,2,5,3.
        for (std::size_t phys = 0; phys < nBlocks; ++phys) place[order[phys]] = phys;
    }
    BlockImage img;
    img.data.assign(nBlocks * blockSize, 0);
    img.blockOfRecord.resize(records.size());
    img.slotOfRecord.resize(records.size());
    img.blocks = static_cast<std::uint16_t>(nBlocks);
    for (std::size_t k = 0; k < nBlocks; ++k) {
        const std::size_t phys = place[k];
        const std::span<std::uint8_t> block(img.data.data() + phys * blockSize, blockSize);
        const std::uint16_t next = k + 1 < nBlocks ? static_cast<std::uint16_t>(place[k + 1] + 1) : 0;
        const std::uint16_t prev = k > 0 ? static_cast<std::uint16_t>(place[k - 1] + 1) : 0;
        const std::size_t firstRec = k * per;
        const std::size_t count = std::min<std::size_t>(per, records.size() - firstRec);
        putLe16(block, 0, next);
        putLe16(block, 2, prev);
        // Offset of the last record from the first, not a count: three 100-byte records store 200,
        // and a single record stores 0.
        putLe16(block, 4, static_cast<std::uint16_t>(static_cast<std::int16_t>((static_cast<std::int32_t>(count) - 1) * static_cast<std::int32_t>(recordSize))));
        for (std::size_t s = 0; s < count; ++s) {
            const auto& rec = records[firstRec + s];
            std::copy(rec.begin(), rec.end(), block.begin() + 6 + static_cast<std::ptrdiff_t>(s * recordSize));
            img.blockOfRecord[firstRec + s] = static_cast<std::uint16_t>(phys + 1);
            img.slotOfRecord[firstRec + s] = static_cast<std::uint16_t>(s);
        }
    }
    if (nBlocks > 0) {
        img.first = static_cast<std::uint16_t>(place.front() + 1);
        img.last = static_cast<std::uint16_t>(place.back() + 1);
    }
    return img;
}

std::vector<std::uint8_t> concat(const std::vector<std::uint8_t>& header, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out(header);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Slot 0 marks the start of a block, and the records after it with the same block number give its
// count. Entries come out in chain order, so the block numbers need not ascend when the table was
// scattered. Each record must hold at least keyBytes bytes.
BlockKeys firstKeysOf(const std::vector<std::vector<std::uint8_t>>& records, const BlockImage& img,
                      std::size_t keyBytes)
{
    BlockKeys keys;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (img.slotOfRecord[r] != 0)
            continue;
        keys.firstKeys.emplace_back(records[r].begin(), records[r].begin() + static_cast<std::ptrdiff_t>(keyBytes));
        keys.blockNumbers.push_back(img.blockOfRecord[r]);
        std::uint16_t n = 0;
        for (std::size_t k = r; k < records.size() && img.blockOfRecord[k] == img.blockOfRecord[r]; ++k)
            ++n;
        keys.counts.push_back(n);
    }
    return keys;
}

// Builds the tree from the bottom up, each block of one level becoming one entry in the next,
// until a level fits in one block. With two entries per block, five keys fill blocks 1-3, then
// 4-5, then root 6: three levels, ten entries. At least two entries must fit in a block, or the
// levels would never shrink.
std::vector<std::uint8_t> buildTree(const HeaderParams& base, const BlockKeys& keys, std::uint32_t keySize)
{
    HeaderParams p = base;
    const std::uint32_t rs = keySize + 6;
    const std::uint32_t bs = p.blockKiB * 1024u;
    const std::uint32_t per = (bs - 6) / rs;
    struct Entry { std::vector<std::uint8_t> key; std::uint16_t block; std::uint32_t count; };
    std::vector<Entry> level;
    for (std::size_t i = 0; i < keys.firstKeys.size(); ++i)
        level.push_back({keys.firstKeys[i], keys.blockNumbers[i], keys.counts[i]});
    std::vector<std::vector<std::uint8_t>> treeRecords;
    std::vector<std::size_t> blockSizes; // records per tree block, in file order
    std::uint16_t nextBlock = 1;
    std::uint16_t root = 0;
    int levels = 0;
    std::size_t total = 0;
    while (!level.empty()) {
        ++levels;
        std::vector<Entry> upper;
        for (std::size_t i = 0; i < level.size(); i += per) {
            const std::size_t n = std::min<std::size_t>(per, level.size() - i);
            std::uint32_t sum = 0;
            for (std::size_t k = i; k < i + n; ++k) {
                std::vector<std::uint8_t> rec(level[k].key);
                rec.resize(rs, 0);
                encodeInteger(std::span(rec).subspan(keySize, 2), level[k].block);
                // Only the stored count is capped; sum carries the full one upwards. The entry's
                // last two bytes stay zero.
                encodeInteger(std::span(rec).subspan(keySize + 2, 2), static_cast<std::int32_t>(std::min<std::uint32_t>(level[k].count, 32767)));
                treeRecords.push_back(std::move(rec));
                sum += level[k].count;
            }
            blockSizes.push_back(n);
            upper.push_back({level[i].key, nextBlock, sum});
            // The last block made is the root, so the final assignment stands.
            root = nextBlock;
            ++nextBlock;
            total += n;
        }
        if (upper.size() <= 1)
            break;
        level = std::move(upper);
    }
    // Write the tree blocks in one chain, in the order they were made.
    std::vector<std::uint8_t> data(blockSizes.size() * bs, 0);
    std::size_t r = 0;
    for (std::size_t b = 0; b < blockSizes.size(); ++b) {
        const std::span<std::uint8_t> block(data.data() + b * bs, bs);
        putLe16(block, 0, b + 1 < blockSizes.size() ? static_cast<std::uint16_t>(b + 2) : 0);
        // The zero-based index b equals the previous block's number, and is 0 for the first.
        putLe16(block, 2, static_cast<std::uint16_t>(b));
        putLe16(block, 4, static_cast<std::uint16_t>(static_cast<std::int16_t>((static_cast<std::int32_t>(blockSizes[b]) - 1) * static_cast<std::int32_t>(rs))));
        for (std::size_t s = 0; s < blockSizes[b]; ++s, ++r)
            std::copy(treeRecords[r].begin(), treeRecords[r].end(), block.begin() + 6 + static_cast<std::ptrdiff_t>(s * rs));
    }
    // Fields not set here keep the caller's values from base. Without keys, the result is a header
    // alone, with root, levels and block counts all 0.
    p.recordSize = static_cast<std::uint16_t>(rs);
    p.numRecords = static_cast<std::uint32_t>(total);
    p.fileBlocks = p.blocksInUse = static_cast<std::uint16_t>(blockSizes.size());
    p.firstBlock = blockSizes.empty() ? 0 : 1;
    p.lastBlock = static_cast<std::uint16_t>(blockSizes.size());
    p.indexRoot = root;
    p.indexLevels = static_cast<std::uint8_t>(blockSizes.empty() ? 0 : levels);
    return concat(makeHeader(p), data);
}

} // namespace paradox::writer
