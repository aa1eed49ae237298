/*
 * Checks the conversion between a record's raw field bytes and C++ values. The parameterised tests
 * hold known byte patterns: integers and doubles are run both ways, BCD patterns are decoded to
 * text. The remaining tests cover what such pairs show poorly: blanks, negative zero, a BCD round
 * trip and text cut at a NUL. Decoders of numeric types answer with an optional, which is empty
 * for a blank field.
 */
#include "FieldCodec.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace paradox;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct IntegerCase {
    std::int32_t value;
    Bytes bytes;
};

class IntegerEncoding : public ::testing::TestWithParam<IntegerCase> {};

// The stored form is big-endian two's complement with the top bit flipped, which makes byte order
// follow numeric order: -2 is FF FE and becomes 7F FE, 1 is 00 01 and becomes 80 01.
TEST_P(IntegerEncoding, DecodesAndEncodesTheFlippedBigEndianForm)
{
    const auto& c = GetParam();
    EXPECT_EQ(decodeInteger(c.bytes), c.value);
    // The length of the span tells the encoder the width, so the buffer must be sized like the
    // expected bytes, two or four.
    Bytes out(c.bytes.size());
    encodeInteger(out, c.value);
    EXPECT_EQ(out, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(KnownValues, IntegerEncoding,
                         ::testing::Values(IntegerCase{1, {0x80, 0x01}}, IntegerCase{256, {0x81, 0x00}},
                                           IntegerCase{-1, {0x7F, 0xFF}}, IntegerCase{-2, {0x7F, 0xFE}},
                                           IntegerCase{0, {0x80, 0x00}},
                                           IntegerCase{100000, {0x80, 0x01, 0x86, 0xA0}},
                                           IntegerCase{-5, {0x7F, 0xFF, 0xFF, 0xFB}},
                                           // 2024-01-15 as a day number; 10:30:00 as milliseconds
                                           IntegerCase{738900, {0x80, 0x0B, 0x46, 0x54}},
                                           IntegerCase{37800000, {0x82, 0x40, 0xC8, 0x40}}));

struct DoubleCase {
    double value;
    Bytes bytes;
};

class DoubleEncoding : public ::testing::TestWithParam<DoubleCase> {};

// Positives only need the sign bit flipped: 1.0 is 3F F0 and becomes BF F0. Among negatives a
// larger magnitude must sort lower, so all bits flip: -1.0 is BF F0 00 and becomes 40 0F FF.
TEST_P(DoubleEncoding, FlipsTheSignBitOfPositivesAndEveryBitOfNegatives)
{
    const auto& c = GetParam();
    EXPECT_EQ(decodeDouble(c.bytes), c.value);
    Bytes out(8);
    encodeDouble(out, c.value);
    EXPECT_EQ(out, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(KnownValues, DoubleEncoding,
                         ::testing::Values(DoubleCase{1.0, {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
                                           DoubleCase{8.5, {0xC0, 0x21, 0, 0, 0, 0, 0, 0}},
                                           DoubleCase{0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
                                           DoubleCase{-1.0, {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                                           DoubleCase{-200.0, {0x3F, 0x96, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                                           DoubleCase{-1.5, {0x40, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                                           // 2020-02-01 01:00:01 as a timestamp
                                           DoubleCase{63716202001000.0, {0xC2, 0xCC, 0xF9, 0x8A, 0xCB, 0x19, 0x34, 0x00}}));

// All zeros is the pattern the lowest integer would take: -32768 is 80 00, and flipping its top
// bit leaves 00 00. That value therefore cannot be told from a blank.
TEST(FieldCodec, AllZeroBytesAreBlankForEveryNumericType)
{
    EXPECT_FALSE(decodeInteger(Bytes{0, 0}));
    EXPECT_FALSE(decodeInteger(Bytes{0, 0, 0, 0}));
    EXPECT_FALSE(decodeDouble(Bytes(8, 0)));
    EXPECT_FALSE(decodeBcd(Bytes(17, 0), 2));
    EXPECT_FALSE(decodeLogical(0));
    // ...while a stored zero and false are values.
    EXPECT_EQ(decodeDouble(Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}), 0.0);
    EXPECT_EQ(decodeLogical(0x80), false);
    EXPECT_EQ(decodeLogical(0x81), true);
}

TEST(FieldCodec, NegativeZeroKeepsItsSign)
{
    Bytes out(8);
    encodeDouble(out, -0.0);
    const auto back = decodeDouble(out);
    // Comparing with -0.0 would prove nothing, since it equals 0.0; only signbit tells them apart.
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::signbit(*back));
}

struct BcdCase {
    Bytes bytes;
    std::uint8_t places;
    std::string text;
};

// Builds a 17-byte field with the tail set against its end: a tail of 01 23 lands in bytes 15 and
// 16, with the fill before it. A tail of more than 16 bytes would overwrite the first byte or run
// out of the buffer.
Bytes bcd(std::uint8_t first, std::initializer_list<std::uint8_t> tail, std::uint8_t fill)
{
    Bytes b(17, fill);
    b[0] = first;
    std::size_t i = 17 - tail.size();
    for (auto t : tail) b[i++] = t;
    return b;
}

class BcdDecoding : public ::testing::TestWithParam<BcdCase> {};

TEST_P(BcdDecoding, GivesTheCanonicalDecimalText)
{
    EXPECT_EQ(decodeBcd(GetParam().bytes, GetParam().places), GetParam().text);
}

// The digits are packed two to a byte and the places count from the right: 01 23 with 2 places is
// 1.23. A negative number has its digit bytes inverted, so 01 23 becomes FE DC and the fill FF. In
// the last case the digits end as 1000, which with 4 places is 0.1000, and the trailing zeros are
// dropped.
INSTANTIATE_TEST_SUITE_P(KnownValues, BcdDecoding,
                         ::testing::Values(BcdCase{bcd(0xC2, {0x01, 0x23}, 0x00), 2, "1.23"},
                                           BcdCase{bcd(0x42, {0xFE, 0xDC}, 0xFF), 2, "-1.23"},
                                           BcdCase{bcd(0xC2, {}, 0x00), 2, "0"},
                                           BcdCase{bcd(0xC0, {0x12, 0x34}, 0x00), 0, "1234"},
                                           // a nibble above 9 ends the digits; the rest count as zeros
                                           BcdCase{bcd(0xC4, {0x1A, 0x99}, 0x00), 4, "0.1"}));

TEST(FieldCodec, BcdEncodingRoundTrips)
{
    // One digit per element, highest first; 32 digits fill the 16 bytes after the first. Here 1234
    // with 3 places and the negative flag gives -1.234.
    const std::uint8_t digits[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    Bytes out(17);
    encodeBcd(out, true, digits, 3);
    EXPECT_EQ(decodeBcd(out, 3), "-1.234");
}

// Whatever follows the NUL is ignored, even when the NUL comes first and the field still holds
// other bytes.
TEST(FieldCodec, AlphaEndsAtTheFirstNul)
{
    const Bytes b{'J', 'o', 'b', 0, 'o', 'l', 'd'};
    const auto text = alphaBytes(b);
    EXPECT_EQ(std::string(text.begin(), text.end()), "Job");
    EXPECT_TRUE(alphaBytes(Bytes{0, 'x'}).empty());
}

} // namespace
