#include "Digest.h"
#include "Xxh3Kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Bytes that differ from place to place, so that a kernel that skipped or
// misplaced a stripe would give another digest.
std::vector<std::uint8_t> sampleBytes(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<std::uint8_t>(x);
    }
    return bytes;
}

} // namespace

TEST(Digest, EveryBuildOfXxh3ThisProcessorRunsGivesTheSameDigests)
{
    // XXH3-64 of no bytes, as published with the algorithm.
    EXPECT_EQ(paradox::blockDigest({}), 0x2D06800538D394C2ull);

    const paradox::xxh3::Available found = paradox::xxh3::available();
    ASSERT_GE(found.count, 1);
    EXPECT_EQ(found.kernels[0], &paradox::xxh3::baseline);
    // Short inputs, the mid-sized paths, and the long loop around its stripe
    // (64 bytes) and block (1,024 bytes) edges, with a ragged tail.
    const std::size_t lengths[] = {0, 1, 3, 4, 8, 9, 16, 17, 128, 129, 240, 241, 1023, 1024, 1025, 2048, 4096, 4159, 32768, 65543};
    for (const std::size_t length : lengths) {
        const std::vector<std::uint8_t> bytes = sampleBytes(length);
        const std::uint64_t expected = paradox::xxh3::baseline(bytes.data(), bytes.size());
        EXPECT_EQ(paradox::blockDigest(bytes), expected) << length << " bytes";
        for (int k = 1; k < found.count; ++k)
            EXPECT_EQ(found.kernels[k](bytes.data(), bytes.size()), expected) << "kernel " << k << ", " << length << " bytes";
    }
    if (found.count == 1)
        GTEST_LOG_(INFO) << "only the baseline build runs on this processor";
}

TEST(Digest, ADigestChangesWithAnyByteOfABlock)
{
    std::vector<std::uint8_t> block = sampleBytes(4096);
    const std::uint64_t before = paradox::blockDigest(block);
    for (const std::size_t at : {std::size_t(0), std::size_t(63), std::size_t(64), std::size_t(1024), std::size_t(4095)}) {
        block[at] ^= 0x01;
        EXPECT_NE(paradox::blockDigest(block), before) << "byte " << at;
        block[at] ^= 0x01;
    }
    EXPECT_EQ(paradox::blockDigest(block), before);
}

// A data block's digest covers its six control bytes and the records they
// count; a change in the free space after the last record is no change.
TEST(Digest, ADataBlockDigestCoversItsControlBytesAndRecordsOnly)
{
    constexpr std::uint32_t kRecord = 100;
    struct Case {
        const char* what;
        std::int16_t lastOffset; // bytes 4-5 of the block
        std::size_t covered;     // bytes from the start whose change must show
    };
    const Case cases[] = {
        {"three records", 200, 6 + 300},
        {"one record", 0, 6 + 100},
        {"no record", -100, 6},
        {"as many records as fit", 3900, 4006},
        // Counts that make no sense: the whole block is covered.
        {"an offset between records", 150, 4096},
        {"more records than fit", 4000, 4096},
        {"a negative offset other than one record", -4, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> block = sampleBytes(4096);
        block[4] = static_cast<std::uint8_t>(c.lastOffset);
        block[5] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(c.lastOffset) >> 8);
        const std::uint64_t before = paradox::dataBlockDigest(block, kRecord);
        const std::size_t places[] = {0, 3, 6, c.covered - 1, c.covered, c.covered + 1, 4095};
        for (const std::size_t at : places) {
            if (at >= block.size() || at == 4 || at == 5)
                continue;
            block[at] ^= 0x40;
            if (at < c.covered)
                EXPECT_NE(paradox::dataBlockDigest(block, kRecord), before) << "byte " << at;
            else
                EXPECT_EQ(paradox::dataBlockDigest(block, kRecord), before) << "byte " << at;
            block[at] ^= 0x40;
        }
    }
    // A block cut short by the end of the file before its last record is
    // digested whole, as is anything shorter than the control bytes.
    const std::vector<std::uint8_t> cut = sampleBytes(250);
    std::vector<std::uint8_t> claimsThree = cut;
    claimsThree[4] = 200;
    claimsThree[5] = 0;
    EXPECT_EQ(paradox::dataBlockDigest(claimsThree, kRecord), paradox::blockDigest(claimsThree));
    EXPECT_EQ(paradox::dataBlockDigest(std::span(cut).first(5), kRecord), paradox::blockDigest(std::span(cut).first(5)));
}
