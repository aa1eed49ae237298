#pragma once

#include "ParadoxTable.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace engine {

// How rows are ordered: by index key fields, then (keyed tables) the primary
// key, then the record's place in the table. Each row's key is built once into
// a fixed-length byte string whose plain byte order is the row order:
// numbers and dates are stored so that bytes sort like values, text is cut at
// its end (bytes left over behind it in the record are not part of it) and
// upper-cased for a case-insensitive index, and a descending field is
// inverted. Blank sorts first, being all zero bytes.
struct KeyPart {
    std::size_t field;        // index among the stored columns
    std::uint32_t offset;     // in the record
    std::uint16_t width;
    bool text;
    bool caseInsensitive;
    bool descending;
};

class RowKeyLayout {
public:
    RowKeyLayout() = default;
    RowKeyLayout(std::vector<KeyPart> parts);

    std::size_t keyBytes() const { return m_bytes; }
    // Writes the key of record `row`, whose bytes are `record` (keyBytes()
    // bytes); the last 4 bytes are the record's position so that no two rows
    // compare equal.
    void build(std::span<const std::uint8_t> record, std::size_t row, std::uint8_t* out) const;
    // The same without the position: what identifies the row's place in order.
    std::size_t orderBytes() const { return m_bytes - 4; }

private:
    std::vector<KeyPart> m_parts;
    std::size_t m_bytes = 4;
};

// The layout for an index's fields, followed by the primary key of a keyed table.
RowKeyLayout makeLayout(const paradox::ParadoxTable& table, const std::vector<std::size_t>& indexFields,
                        const std::vector<bool>& descending, bool caseInsensitive);

// Compares two keys of n bytes. memcmp may not be given a null pointer even
// for no bytes, and the keys of an order without key fields are no bytes in
// an empty vector, whose data() is null.
inline int compareKeys(const std::uint8_t* a, const std::uint8_t* b, std::size_t n)
{
    return n == 0 ? 0 : std::memcmp(a, b, n);
}

} // namespace engine
