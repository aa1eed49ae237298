#pragma once

#include <cstdint>
#include <span>

namespace paradox {

// XXH3, 64 bits, of a run of bytes: what a table keeps of each block it has
// accepted in place of the block's bytes. Not cryptographic; two different
// blocks share a digest with a chance of about 2^-64.
std::uint64_t blockDigest(std::span<const std::uint8_t> bytes);

// The digest of a data block of a table with records of `recordSize` bytes:
// of its six control bytes and the records they count, and not of the free
// space after the last record, which nothing reads and a writer may leave
// as it likes. A block whose control bytes count no whole number of records
// that fit is digested whole.
std::uint64_t dataBlockDigest(std::span<const std::uint8_t> block, std::uint32_t recordSize);

// A 64-bit digest of a sequence of byte runs and numbers (XXH3, each piece
// seeded with the digest so far), to tell whether two reads of a file got the
// same bytes without keeping both.
class Digest {
public:
    void add(std::span<const std::uint8_t> bytes);
    void add(std::uint64_t value);
    std::uint64_t value() const { return m_state; }

private:
    std::uint64_t m_state = 0x243F6A8885A308D3ull;
};

} // namespace paradox
