/*
 * Maps the type codes and size bytes of a table's field list to what the rest of the code needs:
 * an enum value, a letter, whether the data is a blob, and the width in a record. An unknown code
 * or an impossible size comes back as nullopt, which leaves the reaction to the caller. The
 * functions keep no state; storedWidth() builds on fixedSize().
 */
#include "FieldType.h"

namespace paradox {

std::optional<FieldType> fieldTypeFromCode(std::uint8_t code)
{
    // The codes have gaps (0x07 and 0x11, for example), so each valid one is listed before the
    // cast; a new enumerator must be added here too, or its columns are rejected.
    switch (code) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x09:
    case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x10:
    case 0x14: case 0x15: case 0x16: case 0x17: case 0x18:
        return static_cast<FieldType>(code);
    default:
        return std::nullopt;
    }
}

std::string_view fieldTypeLetter(FieldType type)
{
    switch (type) {
    case FieldType::Alpha: return "A";
    case FieldType::Date: return "D";
    case FieldType::Short: return "S";
    case FieldType::Long: return "I";
    case FieldType::Money: return "$";
    case FieldType::Number: return "N";
    case FieldType::Logical: return "L";
    case FieldType::Memo: return "M";
    case FieldType::Blob: return "B";
    case FieldType::FmtMemo: return "F";
    case FieldType::Ole: return "O";
    case FieldType::Graphic: return "G";
    case FieldType::Time: return "T";
    case FieldType::Timestamp: return "@";
    case FieldType::AutoInc: return "+";
    case FieldType::Bcd: return "#";
    case FieldType::Bytes: return "Y";
    }
    // Reached only by a value that is no enumerator.
    return "?";
}

bool isBlobType(FieldType type)
{
    switch (type) {
    case FieldType::Memo: case FieldType::Blob: case FieldType::FmtMemo:
    case FieldType::Ole: case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

std::optional<std::uint8_t> fixedSize(FieldType type)
{
    switch (type) {
    case FieldType::Date: case FieldType::Long: case FieldType::Time: case FieldType::AutoInc:
        return 4;
    case FieldType::Short:
        return 2;
    case FieldType::Money: case FieldType::Number: case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint16_t> storedWidth(FieldType type, std::uint8_t size)
{
    // The declared size must agree exactly: a Long with size byte 4 gives 4, with 2 nullopt.
    if (const auto fixed = fixedSize(type)) {
        if (size != *fixed)
            return std::nullopt;
        return size;
    }
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        if (size == 0)
            return std::nullopt;
        return size;
    case FieldType::Memo:
        // A memo keeps at least one byte of its text in the record.
        if (size < 11)
            return std::nullopt;
        return size;
    // The 10 bytes are the blob pointer that ends the field; unlike a memo, these types may have
    // no leader before it.
    case FieldType::Blob: case FieldType::FmtMemo: case FieldType::Ole: case FieldType::Graphic:
        if (size < 10)
            return std::nullopt;
        return size;
    case FieldType::Bcd:
        // The size byte is the number of decimal places; the value is always 17 bytes.
        if (size > 32)
            return std::nullopt;
        // So size bytes 0 and 32 both give 17, while 33 is refused.
        return 17;
    default:
        return std::nullopt;
    }
}

} // namespace paradox
