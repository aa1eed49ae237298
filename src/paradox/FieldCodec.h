#pragma once

#include "FieldType.h"
#include "Value.h"

#include <cstdint>
#include <optional>
#include <span>

namespace paradox {

// Decoding of the fixed-size values stored inside a record. Numbers are kept
// big-endian with the sign bit flipped, so that byte order is numeric order;
// all bytes zero means blank for every numeric type.

bool allZero(std::span<const std::uint8_t> bytes);

// S, I, +, D, T: nullopt for blank.
std::optional<std::int32_t> decodeInteger(std::span<const std::uint8_t> bytes);
// N, $, @: nullopt for blank.
std::optional<double> decodeDouble(std::span<const std::uint8_t> bytes);
// L: nullopt for blank; 0x80 is false, any other value true.
std::optional<bool> decodeLogical(std::uint8_t byte);
// #: nullopt for blank. Digits the writer left as nibbles above 9 end the
// number (the rest counts as zeros), as the value's precision is spent there.
std::optional<std::string> decodeBcd(std::span<const std::uint8_t> bytes, std::uint8_t places);
// A, raw bytes up to the first NUL; an empty span is blank.
std::span<const std::uint8_t> alphaBytes(std::span<const std::uint8_t> bytes);

// The inverses, for writing tables.
void encodeInteger(std::span<std::uint8_t> out, std::int64_t value); // out.size() is 2 or 4
void encodeDouble(std::span<std::uint8_t> out, double value);
void encodeBcd(std::span<std::uint8_t> out, bool negative, std::span<const std::uint8_t> digits32,
               std::uint8_t places);

} // namespace paradox
