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
