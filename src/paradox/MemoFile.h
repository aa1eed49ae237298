#pragma once

#include "ByteSource.h"
#include "Digest.h"
#include "ReadOptions.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace paradox {

// The 10 bytes that end a blob field in a record, little-endian:
//   +0 u32  offset | slot: high 24 bits the 4 KiB block in the .MB, low byte
//           the slot (0x00-0x3F) of a shared block, or 0xFF for a block of its own
//   +4 u32  length of the value in bytes
//   +8 u16  modification number, repeated beside the stored value
struct BlobPointer {
    std::uint32_t offset = 0;
    std::uint8_t slot = 0;
    std::uint32_t length = 0;
    std::uint16_t modNumber = 0;
};

// Throws ParadoxError(Corrupt) naming `file` when fewer than 10 bytes are given.
BlobPointer parseBlobPointer(std::span<const std::uint8_t> tenBytes, const std::string& file);

// Largest value a blob may claim; anything longer is a bad pointer.
inline constexpr std::uint32_t kMaxBlobLength = 256u * 1024u * 1024u;

// Reads one value from a .MB file. The file is a run of blocks of whole 4 KiB
// units, each beginning with a type byte and a u16 count of units:
//   type 2, one value:     +3 u32 length, +7 u16 mod number, value from +9
//   type 3, up to 64 small values: 64 slots of 5 bytes from +12, each
//           u8 offset/16, u8 16-byte chunks used, u16 mod number, u8 bytes
//           used in the last chunk; length = (chunks - 1) * 16 + last
// The value's whole extent, with the fields that describe it, is read twice
// and must agree: a writer replacing the value between two reads throws
// ParadoxError(Inconsistent). Throws ParadoxError(Corrupt) when the file does
// not hold what the pointer says: the caller decides whether that means
// "caught mid-write". When it throws, `digest` (when given) has taken the
// file's size and every byte the first read got, so that two failed reads
// can be told apart.
// The memo unit the check of a value last read, kept by a caller that reads
// many values from one open memo file (a scan): the next value in the same
// unit takes these bytes as its first read, so it costs the check's read
// alone. Its check compares them with the file as it is then.
struct RecentMemoUnit {
    std::uint64_t offset = 0; // 0: holds nothing (no value lies in the file's header)
    std::size_t size = 0;
    std::array<std::uint8_t, 4096> bytes{};
};

std::vector<std::uint8_t> readBlob(const ByteSource& memo, const BlobPointer& pointer, Digest* digest = nullptr,
                                   RecentMemoUnit* recent = nullptr);

// A memo file held open across many value reads, with the unit read last.
struct HeldMemo {
    std::unique_ptr<ByteSource> source;
    RecentMemoUnit recent;
};

// Reads a value of table `table` from the memo file at `memoPath`, reading
// again as often as `options` say while the file does not hold what the
// pointer says. Then: when every attempt read the same bytes the value is
// damaged (Corrupt), else it kept changing (Inconsistent); both name `table`
// and the memo file. A memo file missing or unreadable is reported at once.
// `held`, when given, is the memo file already open: the first attempt reads
// it, and any other opens the file afresh.
std::vector<std::uint8_t> readBlobSettled(const std::string& memoPath, const BlobPointer& pointer,
                                          const ReadOptions& options, const std::string& table,
                                          HeldMemo* held = nullptr);

} // namespace paradox
