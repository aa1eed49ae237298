/*
 * Turns one field of a raw record into text. The field's entry in the table gives its offset,
 * width and type; the type picks a decoder for the bytes, whose result goes to the matching append
 * function. Memo text comes through the table's blob reader, and the types left over go through a
 * full value. Where a decoder reports a blank, nothing is appended, so out stays as it was.
 */
#include "FieldText.h"

#include "ByteOrder.h"
#include "FieldCodec.h"
#include "ValueText.h"

#include <vector>

namespace paradox {

void appendFieldText(std::string& out, const ParadoxTable& table, std::span<const std::uint8_t> record,
                     std::size_t field)
{
    const FieldInfo& f = table.fields().at(field);
    const auto bytes = ControlBytes(record, table.path(), "a record").sub(f.offset, f.width);
    switch (f.type) {
    case FieldType::Alpha:
        table.codePage().appendUtf8(out, alphaBytes(bytes), table.path());
        return;
    case FieldType::Date:
        if (const auto v = decodeInteger(bytes))
            appendDate(out, *v);
        return;
    case FieldType::Time:
        if (const auto v = decodeInteger(bytes))
            appendTime(out, *v);
        return;
    case FieldType::Short: case FieldType::Long: case FieldType::AutoInc:
        if (const auto v = decodeInteger(bytes))
            appendInteger(out, *v);
        return;
    case FieldType::Money: case FieldType::Number:
        if (const auto v = decodeDouble(bytes))
            appendDouble(out, *v);
        return;
    case FieldType::Timestamp:
        if (const auto v = decodeDouble(bytes))
            appendTimestamp(out, *v);
        return;
    case FieldType::Logical:
        // One byte is the whole field: 0x80 appends False, 0x81 True, and 0x00, the blank,
        // nothing.
        if (const auto v = decodeLogical(bytes[0]))
            out += *v ? "True" : "False";
        return;
    case FieldType::Memo: {
        std::vector<std::uint8_t> scratch; // only a value in the memo file fills it
        // The text may lie in scratch, which therefore has to outlive the append below.
        if (const auto text = table.blobIn(record, field, scratch))
            table.codePage().appendUtf8(out, *text, table.path());
        return;
    }
    default:
        // Decimals, byte strings and other blobs: rarer, and read as values.
        appendValueText(out, table.valueIn(record, field));
        return;
    }
}

} // namespace paradox
