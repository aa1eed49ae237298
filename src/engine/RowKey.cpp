/*
 * Builds sort keys meant to be compared byte by byte. makeLayout lists the parts, the constructor
 * adds up their widths, and build writes one record's key. The parts must lie inside the record,
 * and out needs room for the whole key.
 */
#include "RowKey.h"

#include <algorithm>
#include <cstring>

namespace engine {

RowKeyLayout::RowKeyLayout(std::vector<KeyPart> parts)
    : m_parts(std::move(parts))
{
    // Four bytes for the row number at the end: parts of 10 and 4 bytes make an 18-byte key.
    m_bytes = 4;
    for (const auto& p : m_parts)
        m_bytes += p.width;
}

void RowKeyLayout::build(std::span<const std::uint8_t> record, std::size_t row, std::uint8_t* out) const
{
    for (const auto& p : m_parts) {
        const std::uint8_t* from = record.data() + p.offset;
        if (p.text) {
            // Whatever follows the first zero is cleared, so leftover bytes cannot make equal
            // texts differ.
            const auto* end = std::find(from, from + p.width, std::uint8_t{0});
            const auto n = static_cast<std::size_t>(end - from);
            std::memcpy(out, from, n);
            std::memset(out + n, 0, p.width - n);
            if (p.caseInsensitive)
                for (std::size_t i = 0; i < n; ++i)
                    if (out[i] >= 'a' && out[i] <= 'z')
                        out[i] = static_cast<std::uint8_t>(out[i] - 32);
        } else {
            std::memcpy(out, from, p.width);
        }
        // Must follow the upper-casing. The filler is inverted too: 41 42 00 becomes BE BD FF,
        // which puts a longer text with the same beginning first.
        if (p.descending)
            for (std::size_t i = 0; i < p.width; ++i)
                out[i] = static_cast<std::uint8_t>(~out[i]);
        out += p.width;
    }
    // High byte first, so rows with equal parts keep their stored order: row 258 ends in 00 00 01
    // 02.
    const auto position = static_cast<std::uint32_t>(row);
    out[0] = static_cast<std::uint8_t>(position >> 24);
    out[1] = static_cast<std::uint8_t>(position >> 16);
    out[2] = static_cast<std::uint8_t>(position >> 8);
    out[3] = static_cast<std::uint8_t>(position);
}

RowKeyLayout makeLayout(const paradox::ParadoxTable& table, const std::vector<std::size_t>& indexFields,
                        const std::vector<bool>& descending, bool caseInsensitive)
{
    const auto& fields = table.fields();
    std::vector<KeyPart> parts;
    auto add = [&](std::size_t f, bool desc, bool noCase) {
        const auto& info = fields.at(f);
        parts.push_back({f, info.offset, info.width, info.type == paradox::FieldType::Alpha, noCase, desc});
    };
    for (std::size_t i = 0; i < indexFields.size(); ++i)
        add(indexFields[i], i < descending.size() && descending[i], caseInsensitive);
    // Ties in the index fields fall to the primary key, ascending and with letter case kept,
    // whatever the index itself does.
    if (table.header().kind == paradox::FileKind::KeyedTable)
        for (std::size_t f = 0; f < table.header().keyFieldCount && f < fields.size(); ++f)
            add(f, false, false);
    return RowKeyLayout(std::move(parts));
}

} // namespace engine
