/*
 * Computes where columns lie in a record and encodes rows into that layout. encode() checks the
 * row's length, then hands encodeOne() the slice of the record belonging to each column. There the
 * column type selects both the alternative expected in the Value and the codec, while blob types
 * pass through the shared MemoWriter, which may append to the memo file. A value that does not
 * suit its column ends in reject(), whose exception names the column.
 */
#include "RecordEncoder.h"

#include "FieldCodec.h"
#include "TableWriter.h"

#include <algorithm>
#include <stdexcept>

namespace paradox::writer {

[[noreturn]] void reject(const std::string& column, const std::string& what)
{
    throw std::invalid_argument("column '" + column + "': " + what);
}

std::vector<Column> layout(const std::vector<ColumnSpec>& specs)
{
    std::vector<Column> cols;
    std::uint32_t offset = 0;
    for (const auto& s : specs) {
        // A declared size counts only for types without a fixed one. Offsets are running sums of
        // the widths, so columns lie back to back: widths 4, 10 and 2 give offsets 0, 4 and 14.
        const std::uint8_t size = fixedSize(s.type).value_or(s.size);
        const auto width = storedWidth(s.type, size);
        if (!width)
            reject(s.name, "impossible size " + std::to_string(size));
        cols.push_back({s.name, s.type, size, *width, offset});
        offset += *width;
    }
    return cols;
}

namespace {

// Splits the text at the point, pads the fraction to the declared places and right-aligns the
// digits in 32 nibbles. With 2 places "-12.5" becomes the digits 1250 in nibbles 28 to 31, with
// the sign passed separately.
void encodeDecimal(std::span<std::uint8_t> out, const std::string& text, std::uint8_t places, const std::string& col)
{
    std::string s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    const auto dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    // One side of the point may be empty, so "5." and ".5" pass while "." and a lone sign do not.
    if (intPart.empty() && frac.empty())
        reject(col, "'" + text + "' is no decimal");
    if (frac.size() > places)
        reject(col, "'" + text + "' has more than " + std::to_string(places) + " decimal places");
    frac.resize(places, '0');
    const std::string digits = intPart + frac;
    if (digits.size() > 32)
        reject(col, "'" + text + "' has more than 32 digits");
    std::uint8_t nibbles[32] = {};
    const std::size_t start = 32 - digits.size();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Also catches a second sign or point, since only the first of each was taken off above.
        if (digits[i] < '0' || digits[i] > '9')
            reject(col, "'" + text + "' is no decimal");
        nibbles[start + i] = static_cast<std::uint8_t>(digits[i] - '0');
    }
    encodeBcd(out, negative, nibbles, places);
}

template <typename T>
const T& want(const Value& v, const Column& c, const char* kind)
{
    // std::get_if matches the exact alternative, so nothing is converted: an integer given for a
    // Number column is refused.
    if (const T* p = std::get_if<T>(&v))
        return *p;
    reject(c.name, std::string("expects ") + kind);
}

// Integers fill 2 or 4 bytes; the most negative one encodes as all zero
// bytes, which reads back as blank, so it is refused like any overflow.
std::int32_t inRange(std::int32_t value, const Column& c)
{
    const std::int32_t limit = c.width == 2 ? 32767 : 2147483647;
    if (value < -limit || value > limit)
        reject(c.name, std::to_string(value) + " does not fit " + std::to_string(c.width) + " bytes");
    return value;
}

} // namespace

void RecordEncoder::encode(std::span<std::uint8_t> record, const Row& row)
{
    // Checked before anything is encoded, as the loop indexes row by column; encodeRows() relies
    // on it too when it reads row[i] afterwards. The record must span the full layout.
    if (row.size() != m_cols.size())
        throw std::invalid_argument("a row has " + std::to_string(row.size()) + " values for "
                                    + std::to_string(m_cols.size()) + " columns");
    for (std::size_t i = 0; i < m_cols.size(); ++i)
        encodeOne(record.subspan(m_cols[i].offset, m_cols[i].width), m_cols[i], row[i]);
}

void RecordEncoder::encodeOne(std::span<std::uint8_t> out, const Column& c, const Value& v)
{
    // All zero bytes mean blank. The fill also pads text and bytes shorter than the column, and
    // clears the pointer of a blob that stays in its leader.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (isBlank(v))
        return;
    switch (c.type) {
    case FieldType::Alpha: {
        const auto bytes = m_cp.fromUtf8(want<std::string>(v, c, "text"));
        if (!bytes)
            reject(c.name, "text has a character code page " + std::to_string(m_cp.number()) + " lacks");
        // Measured after conversion, so the limit counts code page bytes: five "é" are 10 bytes in
        // UTF-8 but 5 in code page 1252.
        if (bytes->size() > c.width)
            reject(c.name, "text longer than " + std::to_string(c.width) + " bytes");
        std::copy(bytes->begin(), bytes->end(), out.begin());
        return;
    }
    case FieldType::Short: case FieldType::Long: case FieldType::AutoInc:
        encodeInteger(out, inRange(want<std::int32_t>(v, c, "an integer"), c));
        return;
    case FieldType::Date:
        encodeInteger(out, inRange(want<Date>(v, c, "a date").day, c));
        return;
    case FieldType::Time:
        encodeInteger(out, inRange(want<TimeOfDay>(v, c, "a time").ms, c));
        return;
    case FieldType::Money: case FieldType::Number:
        encodeDouble(out, want<double>(v, c, "a number"));
        return;
    case FieldType::Timestamp:
        encodeDouble(out, want<Timestamp>(v, c, "a timestamp").ms);
        return;
    case FieldType::Logical:
        // Both values have the high bit set, which keeps false (0x80) distinct from a blank field
        // (0x00).
        out[0] = want<bool>(v, c, "a flag") ? 0x81 : 0x80;
        return;
    case FieldType::Bcd:
        // For this type the size byte is the number of decimal places, not the width.
        encodeDecimal(out, want<Decimal>(v, c, "a decimal").text, c.size, c.name);
        return;
    case FieldType::Bytes: {
        const auto& b = want<ByteString>(v, c, "bytes").bytes;
        if (b.size() > c.width)
            reject(c.name, "more than " + std::to_string(c.width) + " bytes");
        std::copy(b.begin(), b.end(), out.begin());
        return;
    }
    case FieldType::Memo: {
        const auto bytes = m_cp.fromUtf8(want<std::string>(v, c, "text"));
        if (!bytes)
            reject(c.name, "text has a character code page " + std::to_string(m_cp.number()) + " lacks");
        m_memo.store(out, std::vector<std::uint8_t>(bytes->begin(), bytes->end()), c.type);
        return;
    }
    // These take raw bytes with no code page conversion, unlike Memo, whose text is converted
    // first.
    case FieldType::Blob: case FieldType::FmtMemo: case FieldType::Ole: case FieldType::Graphic:
        m_memo.store(out, want<ByteString>(v, c, "bytes").bytes, c.type);
        return;
    }
}

} // namespace paradox::writer
