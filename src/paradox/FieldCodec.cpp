/*
 * Translates field values between their stored bytes and C++ values. Numbers are stored most
 * significant byte first with the sign bit inverted, and negative doubles and BCD digits are
 * inverted as well, so that stored bytes compare in numeric order. This leaves the all-zero
 * pattern to mean a blank field, which the number decoders return as nullopt. The encoders write
 * values only and rely on the caller for spans of the right size.
 */
#include "FieldCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace paradox {

bool allZero(std::span<const std::uint8_t> bytes)
{
    // Most fields are eight bytes or fewer: looked at as one word.
    if (bytes.size() <= 8) {
        // Bytes not copied stay zero, so a short field is judged by its own bytes alone, and an
        // empty one counts as all zero.
        std::uint64_t w = 0;
        std::memcpy(&w, bytes.data(), bytes.size());
        return w == 0;
    }
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Undoes the inverted sign bit after gathering the bytes. In two bytes, 80 01 is 1 and 7F FF is
// -1; 00 00 would be -32768 but is taken as blank.
std::optional<std::int32_t> decodeInteger(std::span<const std::uint8_t> b)
{
    if (allZero(b))
        return std::nullopt;
    std::uint32_t u = 0;
    for (const std::uint8_t byte : b)
        u = (u << 8) | byte;
    if (b.size() == 2) {
        u ^= 0x8000u;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
    }
    u ^= 0x80000000u;
    return static_cast<std::int32_t>(u);
}

std::optional<double> decodeDouble(std::span<const std::uint8_t> b)
{
    if (b.size() != 8)
        return std::nullopt;
    // Stored most significant byte first; the shifts of eight named bytes
    // compile to one load and a byte swap.
    const std::uint8_t* p = b.data();
    std::uint64_t u = std::uint64_t(p[0]) << 56 | std::uint64_t(p[1]) << 48 | std::uint64_t(p[2]) << 40
        | std::uint64_t(p[3]) << 32 | std::uint64_t(p[4]) << 24 | std::uint64_t(p[5]) << 16
        | std::uint64_t(p[6]) << 8 | std::uint64_t(p[7]);
    // Tested before the bits are restored; zero itself is stored as 80 followed by seven zero
    // bytes, so it is not mistaken for a blank.
    if (u == 0)
        return std::nullopt;
    if (u & 0x8000000000000000ull)
        u &= 0x7FFFFFFFFFFFFFFFull; // positive: only the sign bit was flipped
    else
        u = ~u;                     // negative: every bit was flipped
    return std::bit_cast<double>(u);
}

std::optional<bool> decodeLogical(std::uint8_t byte)
{
    if (byte == 0)
        return std::nullopt;
    return byte != 0x80;
}

// Gives decimal text instead of a double, so no digit is lost to rounding. The decimal point comes
// from places, not from the field's first byte, which supplies only the sign.
std::optional<std::string> decodeBcd(std::span<const std::uint8_t> b, std::uint8_t places)
{
    if (b.size() != 17 || allZero(b))
        return std::nullopt;
    const bool negative = (b[0] & 0x80) == 0;
    // 32 digit nibbles in bytes 1..16, most significant first; a negative
    // value stores each digit as 15 - d.
    char digits[32];
    bool stopped = false;
    for (int i = 0; i < 32; ++i) {
        const std::uint8_t byte = b[1 + static_cast<std::size_t>(i / 2)];
        std::uint8_t nib = (i % 2 == 0) ? static_cast<std::uint8_t>(byte >> 4) : static_cast<std::uint8_t>(byte & 0x0F);
        if (negative)
            nib = static_cast<std::uint8_t>(15 - nib);
        // The first nibble that is no digit ends the number: it and all after it count as 0, so
        // the digits before it keep their place values.
        if (nib > 9)
            stopped = true;
        digits[i] = stopped ? '0' : static_cast<char>('0' + nib);
    }
    const int dp = std::min<int>(places, 32);
    const int intDigits = 32 - dp;
    std::string intPart(digits, digits + intDigits);
    std::string frac(digits + intDigits, digits + 32);
    // With places 2, digits ending in 1250 split into 12 and 50 and become "12.5". An integer part
    // of zeros only keeps one 0, and a zero value never gets a minus sign.
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    std::string text;
    const bool zero = intPart == "0" && frac.empty();
    if (negative && !zero)
        text.push_back('-');
    text += intPart;
    if (!frac.empty()) {
        text.push_back('.');
        text += frac;
    }
    return text;
}

// Returns a view into the caller's bytes, cut before the first zero byte. A value that fills the
// field has none and comes back whole.
std::span<const std::uint8_t> alphaBytes(std::span<const std::uint8_t> b)
{
    if (b.empty())
        return b;
    const void* nul = std::memchr(b.data(), 0, b.size());
    return nul ? b.first(static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - b.data())) : b;
}

void encodeInteger(std::span<std::uint8_t> out, std::int64_t value)
{
    const std::size_t n = out.size();
    auto u = static_cast<std::uint64_t>(value);
    // Inverts the sign bit of an n-byte value. For n = 2 it is bit 15, so 1 becomes 80 01; higher
    // bytes of value are dropped, so the caller must pass one that fits.
    u ^= 1ull << (8 * n - 1);
    for (std::size_t i = 0; i < n; ++i)
        out[n - 1 - i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void encodeDouble(std::span<std::uint8_t> out, double value)
{
    auto u = std::bit_cast<std::uint64_t>(value);
    if (u & 0x8000000000000000ull)
        u = ~u;
    else
        u |= 0x8000000000000000ull;
    for (std::size_t i = 0; i < 8; ++i)
        out[7 - i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Expects one digit from 0 to 9 per element, most significant first, with the last places of them
// after the point. For -12.50 with places 2, the first byte is 42 and the last two are ED AF,
// since 1, 2, 5, 0 are stored as 14, 13, 10, 15.
void encodeBcd(std::span<std::uint8_t> out, bool negative, std::span<const std::uint8_t> digits32,
               std::uint8_t places)
{
    out[0] = static_cast<std::uint8_t>((negative ? 0x40 : 0xC0) | (places & 0x3F));
    for (std::size_t i = 0; i < 16; ++i) {
        auto hi = digits32[2 * i], lo = digits32[2 * i + 1];
        if (negative) {
            hi = static_cast<std::uint8_t>(15 - hi);
            lo = static_cast<std::uint8_t>(15 - lo);
        }
        out[1 + i] = static_cast<std::uint8_t>((hi << 4) | lo);
    }
}

} // namespace paradox
