#include "MemoFile.h"

#include "ByteOrder.h"
#include "ParadoxError.h"

#include <algorithm>
#include <array>

namespace paradox {

BlobPointer parseBlobPointer(const std::uint8_t* p)
{
    std::span<const std::uint8_t> b(p, 10);
    BlobPointer ptr;
    const std::uint32_t raw = le32(b, 0);
    ptr.offset = raw & 0xFFFFFF00u;
    ptr.slot = static_cast<std::uint8_t>(raw & 0xFFu);
    ptr.length = le32(b, 4);
    ptr.modNumber = le16(b, 8);
    return ptr;
}

std::vector<std::uint8_t> readBlob(const ByteSource& memo, const BlobPointer& ptr)
{
    const std::string& file = memo.name();
    auto bad = [&file](const std::string& what) -> ParadoxError {
        return ParadoxError(ErrorKind::Corrupt, file, what);
    };
    const std::uint64_t size = memo.size();
    if (ptr.length > kMaxBlobLength)
        throw bad("a blob claims " + std::to_string(ptr.length) + " bytes");
    if (ptr.offset % 4096 != 0 || ptr.offset == 0 || ptr.offset + 12ull > size)
        throw bad("a blob pointer (offset " + std::to_string(ptr.offset) + ") lies outside the memo file");

    // Only the bytes the value occupies must be in the file: a last block cut
    // short after them is read like a whole one.
    std::array<std::uint8_t, 4096> block{};
    const std::size_t got = memo.readAt(ptr.offset, block);
    if (got < 12)
        throw bad("the memo file ends inside a block");
    const std::uint8_t type = block[0];
    const std::uint16_t units = le16(block, 1);

    if (type == 2) {
        if (ptr.slot != 0xFF)
            throw bad("a blob pointer names a slot of a single-value block");
        const std::uint32_t length = le32(block, 3);
        const std::uint16_t mod = le16(block, 7);
        if (length != ptr.length || mod != ptr.modNumber)
            throw bad("a blob pointer does not match the value it points at");
        if (units == 0 || 9ull + length > units * 4096ull || ptr.offset + 9ull + length > size)
            throw bad("a blob runs past its block");
        std::vector<std::uint8_t> out(length);
        const std::size_t inFirst = std::min<std::size_t>(length, got - 9);
        std::copy_n(block.begin() + 9, inFirst, out.begin());
        if (length > inFirst) {
            const std::span<std::uint8_t> rest(out.data() + inFirst, length - inFirst);
            if (memo.readAt(ptr.offset + 4096, rest) != rest.size())
                throw bad("the memo file ends inside a blob");
        }
        return out;
    }
    if (type == 3) {
        if (ptr.slot > 0x3F)
            throw bad("a blob pointer names slot " + std::to_string(ptr.slot) + " of 64");
        const std::size_t at = 12u + 5u * ptr.slot;
        if (at + 5 > got)
            throw bad("the memo file ends inside a block");
        const std::uint8_t dataOffset16 = block[at];
        const std::uint8_t chunks = block[at + 1];
        const std::uint16_t mod = le16(block, at + 2);
        const std::uint8_t last = block[at + 4];
        if (dataOffset16 == 0 || chunks == 0 || last == 0 || last > 16)
            throw bad("a blob pointer names a free slot");
        const std::uint32_t length = (chunks - 1u) * 16u + last;
        const std::uint32_t start = 16u * dataOffset16;
        if (length != ptr.length || mod != ptr.modNumber)
            throw bad("a blob pointer does not match the value it points at");
        if (start + length > got)
            throw bad("a blob runs past its block");
        return {block.begin() + start, block.begin() + start + length};
    }
    throw bad("a blob pointer leads to a block of type " + std::to_string(type));
}

} // namespace paradox
