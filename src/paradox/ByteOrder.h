#pragma once

#include "ParadoxError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace paradox {

// Little-endian control values (headers, block headers, blob pointers) read
// from bytes a file gave. Every read is checked against those bytes: one that
// would pass their end throws ParadoxError(Corrupt) naming the file and the
// part being read, so an offset taken from the file can never reach memory
// the file did not fill.
class ControlBytes {
public:
    // `part` names what the bytes are in messages ("the header", "block 3");
    // both strings must outlive this object.
    ControlBytes(std::span<const std::uint8_t> bytes, const std::string& file, const char* part)
        : m_bytes(bytes), m_file(file), m_part(part)
    {
    }

    std::size_t size() const { return m_bytes.size(); }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

    std::uint8_t u8(std::size_t at) const
    {
        need(at, 1);
        return m_bytes[at];
    }
    std::uint16_t u16(std::size_t at) const
    {
        need(at, 2);
        return static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
    }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const
    {
        need(at, 4);
        return static_cast<std::uint32_t>(m_bytes[at]) | (static_cast<std::uint32_t>(m_bytes[at + 1]) << 8)
            | (static_cast<std::uint32_t>(m_bytes[at + 2]) << 16)
            | (static_cast<std::uint32_t>(m_bytes[at + 3]) << 24);
    }
    // `count` bytes from `at`, checked like a value.
    std::span<const std::uint8_t> sub(std::size_t at, std::size_t count) const
    {
        need(at, count);
        return m_bytes.subspan(at, count);
    }

private:
    void need(std::size_t at, std::size_t count) const
    {
        if (at > m_bytes.size() || count > m_bytes.size() - at)
            tooShort(at, count);
    }
    // Kept out of line, so that the check above costs a compare where it is used.
    [[noreturn]] void tooShort(std::size_t at, std::size_t count) const;

    std::span<const std::uint8_t> m_bytes;
    const std::string& m_file;
    const char* m_part;
};

// Writing control values into a buffer of our own (the writer, tests). A
// write past the end is a bug in the caller, not a fault of a file.
inline void putLe16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v)
{
    if (at > b.size() || b.size() - at < 2)
        throw std::out_of_range("putLe16 past the end of the buffer");
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void putLe32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v)
{
    if (at > b.size() || b.size() - at < 4)
        throw std::out_of_range("putLe32 past the end of the buffer");
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace paradox
