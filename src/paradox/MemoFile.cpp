#include "MemoFile.h"

#include "ByteOrder.h"
#include "ParadoxError.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace paradox {

namespace {

constexpr std::uint32_t kUnit = 4096;

ParadoxError bad(const std::string& file, const std::string& what)
{
    return ParadoxError(ErrorKind::Corrupt, file, what);
}

// Reads the bytes at `at` once more, as one run: `head` then `tail` are the
// bytes read before (in two reads). Throws Inconsistent when they differ, so
// a value whose parts were read from two versions never passes.
void readAgainTheSame(const ByteSource& memo, std::uint64_t at, std::span<const std::uint8_t> head,
                      std::span<const std::uint8_t> tail = {})
{
    std::array<std::uint8_t, 16 * 1024> again;
    const std::size_t total = head.size() + tail.size();
    for (std::size_t done = 0; done < total;) {
        const std::size_t n = std::min(again.size(), total - done);
        bool same = memo.readAt(at + done, std::span(again.data(), n)) == n;
        // The run read again may straddle the end of head and the start of tail.
        const std::size_t inHead = done < head.size() ? std::min(n, head.size() - done) : 0;
        if (same && inHead)
            same = std::memcmp(again.data(), head.data() + done, inHead) == 0;
        if (same && n > inHead)
            same = std::memcmp(again.data() + inHead, tail.data() + (done + inHead - head.size()), n - inHead) == 0;
        if (!same)
            throw ParadoxError(ErrorKind::Inconsistent, memo.name(), "a blob changed while it was read");
        done += n;
    }
}

// Type 2: a block of its own. `unit` holds the first unit as read.
std::vector<std::uint8_t> singleValue(const ByteSource& memo, const BlobPointer& ptr, const ControlBytes& unit,
                                      Digest* digest)
{
    const std::string& file = memo.name();
    if (ptr.slot != 0xFF)
        throw bad(file, "a blob pointer names a slot of a single-value block");
    const std::uint16_t units = unit.u16(1);
    const std::uint32_t length = unit.u32(3);
    const std::uint16_t mod = unit.u16(7);
    if (length != ptr.length || mod != ptr.modNumber)
        throw bad(file, "a blob pointer does not match the value it points at");
    // Checked before anything is allocated: the value must lie in the file.
    if (units == 0 || 9ull + length > units * std::uint64_t(kUnit) || ptr.offset + 9ull + length > memo.size())
        throw bad(file, "a blob runs past its block");
    std::vector<std::uint8_t> out(length);
    const std::size_t inFirst = std::min<std::size_t>(length, unit.size() - 9);
    const auto first = unit.sub(9, inFirst);
    std::copy(first.begin(), first.end(), out.begin());
    const std::span<std::uint8_t> rest(out.data() + inFirst, length - inFirst);
    try {
        if (!rest.empty() && memo.readAt(ptr.offset + 9ull + inFirst, rest) != rest.size())
            throw bad(file, "the memo file ends inside a blob");
        readAgainTheSame(memo, ptr.offset, unit.sub(0, 9 + inFirst), rest);
    } catch (const ParadoxError&) {
        if (digest)
            digest->add(rest);
        throw;
    }
    return out;
}

// The check of a value in a shared block, when the unit is to be kept for
// the next value: the whole unit is read again into `recent`, and the first
// `checked` bytes must be what `unit` holds.
void readUnitAgain(const ByteSource& memo, std::uint64_t at, const ControlBytes& unit, std::size_t checked,
                   RecentMemoUnit& recent)
{
    recent.offset = 0;
    const std::size_t got = memo.readAt(at, recent.bytes);
    if (got < checked || std::memcmp(recent.bytes.data(), unit.bytes().data(), checked) != 0)
        throw ParadoxError(ErrorKind::Inconsistent, memo.name(), "a blob changed while it was read");
    recent.offset = at;
    recent.size = got;
}

// Type 3: one of up to 64 small values sharing a block.
std::vector<std::uint8_t> sharedValue(const ByteSource& memo, const BlobPointer& ptr, const ControlBytes& unit,
                                      RecentMemoUnit* recent)
{
    const std::string& file = memo.name();
    if (ptr.slot > 0x3F)
        throw bad(file, "a blob pointer names slot " + std::to_string(ptr.slot) + " of 64");
    const std::size_t at = 12u + 5u * ptr.slot;
    if (at + 5 > unit.size())
        throw bad(file, "the memo file ends inside a block");
    const std::uint8_t dataOffset16 = unit.u8(at);
    const std::uint8_t chunks = unit.u8(at + 1);
    const std::uint16_t mod = unit.u16(at + 2);
    const std::uint8_t last = unit.u8(at + 4);
    if (dataOffset16 == 0 || chunks == 0 || last == 0 || last > 16)
        throw bad(file, "a blob pointer names a free slot");
    const std::uint32_t length = (chunks - 1u) * 16u + last;
    const std::uint32_t start = 16u * dataOffset16;
    if (length != ptr.length || mod != ptr.modNumber)
        throw bad(file, "a blob pointer does not match the value it points at");
    if (start + length > unit.size())
        throw bad(file, "a blob runs past its block");
    const auto value = unit.sub(start, length);
    // The block's type, its slot and its value, once more.
    const std::size_t checked = std::max<std::size_t>(at + 5, start + length);
    if (recent)
        readUnitAgain(memo, ptr.offset, unit, checked, *recent);
    else
        readAgainTheSame(memo, ptr.offset, unit.sub(0, checked));
    return {value.begin(), value.end()};
}

} // namespace

BlobPointer parseBlobPointer(std::span<const std::uint8_t> tenBytes, const std::string& file)
{
    const ControlBytes b(tenBytes, file, "a blob pointer");
    BlobPointer ptr;
    const std::uint32_t raw = b.u32(0);
    ptr.offset = raw & 0xFFFFFF00u;
    ptr.slot = static_cast<std::uint8_t>(raw & 0xFFu);
    ptr.length = b.u32(4);
    ptr.modNumber = b.u16(8);
    return ptr;
}

std::vector<std::uint8_t> readBlob(const ByteSource& memo, const BlobPointer& ptr, Digest* digest,
                                   RecentMemoUnit* recent)
{
    const std::string& file = memo.name();
    const std::uint64_t size = memo.size();
    if (digest)
        digest->add(size);
    if (ptr.length > kMaxBlobLength)
        throw bad(file, "a blob claims " + std::to_string(ptr.length) + " bytes");
    if (ptr.offset % kUnit != 0 || ptr.offset == 0 || ptr.offset + 12ull > size)
        throw bad(file, "a blob pointer (offset " + std::to_string(ptr.offset) + ") lies outside the memo file");

    // Only the bytes the value occupies must be in the file: a last block cut
    // short after them is read like a whole one.
    std::array<std::uint8_t, kUnit> block; // only the `got` bytes read are looked at
    const bool known = recent && recent->offset == ptr.offset;
    const std::size_t got = known ? recent->size : memo.readAt(ptr.offset, block);
    if (known)
        std::memcpy(block.data(), recent->bytes.data(), got);
    // What was read goes into the digest only when the read fails: the
    // digest tells one failed attempt from the next, and a value read well
    // needs none.
    try {
        if (got < 12)
            throw bad(file, "the memo file ends inside a block");
        const ControlBytes unit(std::span(block.data(), got), file, "a memo block");
        const std::uint8_t type = unit.u8(0);
        if (type == 2)
            return singleValue(memo, ptr, unit, digest);
        if (type == 3)
            return sharedValue(memo, ptr, unit, recent);
        throw bad(file, "a blob pointer leads to a block of type " + std::to_string(type));
    } catch (const ParadoxError&) {
        if (recent)
            recent->offset = 0;
        if (digest)
            digest->add(std::span(block.data(), got));
        throw;
    }
}

std::vector<std::uint8_t> readBlobSettled(const std::string& memoPath, const BlobPointer& ptr,
                                          const ReadOptions& options, const std::string& table,
                                          HeldMemo* held)
{
    std::optional<ParadoxError> last;
    std::optional<std::uint64_t> seen;
    bool changing = false;
    const int attempts = std::max(1, options.attempts);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            options.sleep(options.pause);
        Digest digest;
        try {
            if (attempt == 0 && held)
                return readBlob(*held->source, ptr, &digest, &held->recent);
            const auto source = options.opener->open(memoPath);
            return readBlob(*source, ptr, &digest);
        } catch (const ParadoxError& e) {
            if (e.kind() == ErrorKind::Missing || e.kind() == ErrorKind::Unreadable)
                throw;
            // Bytes that differ from the attempt before mean a writer at work,
            // even when each attempt alone looked damaged.
            if (e.kind() == ErrorKind::Inconsistent || (seen && *seen != digest.value())
                || (last && std::string(last->what()) != e.what()))
                changing = true;
            seen = digest.value();
            last = e;
        }
    }
    if (changing)
        throw ParadoxError(ErrorKind::Inconsistent, table,
                           std::string("a blob value kept changing while it was read (") + last->what()
                               + "); try again");
    throw ParadoxError(ErrorKind::Corrupt, table, std::string("a blob value cannot be read: ") + last->what());
}

} // namespace paradox
