#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace paradox {

// Column type codes as stored in the field-info array of a header.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,     // A: text, fixed width, NUL padded
    Date = 0x02,      // D: day number, 0001-01-01 = 1
    Short = 0x03,     // S: 16-bit integer
    Long = 0x04,      // I: 32-bit integer
    Money = 0x05,     // $: double
    Number = 0x06,    // N: double
    Logical = 0x09,   // L: 0x80 false, 0x81 true
    Memo = 0x0C,      // M: text blob with a leader in the record
    Blob = 0x0D,      // B: binary blob
    FmtMemo = 0x0E,   // F: formatted memo (opaque bytes)
    Ole = 0x0F,       // O: OLE object
    Graphic = 0x10,   // G: picture
    Time = 0x14,      // T: milliseconds since midnight
    Timestamp = 0x15, // @: double of milliseconds since day 0
    AutoInc = 0x16,   // +: 32-bit integer numbered by the writer
    Bcd = 0x17,       // #: 17 bytes of packed decimal; size byte = decimal places
    Bytes = 0x18,     // Y: raw bytes
};

std::optional<FieldType> fieldTypeFromCode(std::uint8_t code);
// The one-letter Paradox name (A, D, S, I, $, N, L, M, B, F, O, G, T, @, +, #, Y).
std::string_view fieldTypeLetter(FieldType type);
bool isBlobType(FieldType type);

// The one size byte, and width in a record, of a type whose values all take the
// same bytes (D, S, I, $, N, L, T, @, +); nullopt for the types sized per column.
std::optional<std::uint8_t> fixedSize(FieldType type);

// Bytes the field takes in a record, from the declared size byte; nullopt when
// the size is not possible for the type.
std::optional<std::uint16_t> storedWidth(FieldType type, std::uint8_t declaredSize);

} // namespace paradox
