#include "dbengine/core/buffer_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace kvarnis::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

Bytes repetitiveText(std::size_t size) {
    const std::string line = "Теплосчётчик ТСК-7, зав. № 0451, поверка 12.03.2024; ";
    Bytes out;
    while (out.size() < size) out.insert(out.end(), line.begin(), line.end());
    out.resize(size);
    return out;
}

TEST(BufferCompression, ZlibAndBzipRoundTrip) {
    const Bytes inputs[] = {Bytes{42}, randomBytes(1000, 1), repetitiveText(100000),
                            randomBytes(70000, 2)};
    for (int algorithm : {kCompressZlib, kCompressBzip}) {
        for (int mode : {1, 5, 9}) {
            for (const Bytes& input : inputs) {
                SCOPED_TRACE(testing::Message() << algorithm << "/" << mode << "/" << input.size());
                Bytes packed, unpacked;
                ASSERT_TRUE(CompressBuffer(algorithm, mode, input.data(), input.size(), packed));
                ASSERT_TRUE(DecompressBuffer(algorithm, packed.data(), packed.size(), input.size(),
                                             unpacked));
                EXPECT_EQ(unpacked, input);
                // An unknown expected size still decompresses the whole stream.
                ASSERT_TRUE(DecompressBuffer(algorithm, packed.data(), packed.size(), 0, unpacked));
                EXPECT_EQ(unpacked, input);
            }
        }
    }
}

TEST(BufferCompression, FormatsAreTheLibrariesOwn) {
    const Bytes input = repetitiveText(5000);
    Bytes packed;
    ASSERT_TRUE(CompressBuffer(kCompressZlib, 6, input.data(), input.size(), packed));
    Bytes plain(input.size());
    uLongf plainSize = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &plainSize, packed.data(), packed.size()), Z_OK);
    EXPECT_EQ(plain, input);
    ASSERT_TRUE(CompressBuffer(kCompressBzip, 3, input.data(), input.size(), packed));
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "BZh3");
}

TEST(BufferCompression, RefusedInputs) {
    const Bytes input = repetitiveText(100);
    Bytes out;
    EXPECT_FALSE(CompressBuffer(kCompressNone, 1, input.data(), input.size(), out));
    EXPECT_FALSE(CompressBuffer(kCompressZlib, 1, input.data(), 0, out));
    EXPECT_FALSE(CompressBuffer(7, 1, input.data(), input.size(), out));
    EXPECT_FALSE(CompressBuffer(kCompressBzip, 0, input.data(), input.size(), out));  // bzip2 needs 1..9
    EXPECT_FALSE(CompressBuffer(kCompressZlib, 10, input.data(), input.size(), out));
    ASSERT_TRUE(DecompressBuffer(kCompressNone, input.data(), input.size(), 0, out));
    EXPECT_EQ(out, input);
}

TEST(BufferCompression, DamagedOrTruncatedDataFails) {
    const Bytes input = randomBytes(3000, 5);
    for (int algorithm : {kCompressZlib, kCompressBzip}) {
        SCOPED_TRACE(algorithm);
        Bytes packed, out;
        ASSERT_TRUE(CompressBuffer(algorithm, 9, input.data(), input.size(), packed));
        EXPECT_FALSE(DecompressBuffer(algorithm, packed.data(), packed.size() / 2, input.size(), out));
        EXPECT_FALSE(DecompressBuffer(algorithm, packed.data(), packed.size(), input.size() - 1, out));
        Bytes damaged = packed;
        damaged[damaged.size() / 2] ^= 0x5A;
        const bool ok =
            DecompressBuffer(algorithm, damaged.data(), damaged.size(), input.size(), out);
        EXPECT_TRUE(!ok || out != input);
        const Bytes garbage = randomBytes(500, 6);
        EXPECT_FALSE(DecompressBuffer(algorithm, garbage.data(), garbage.size(), 100000, out));
    }
}

TEST(BufferCompression, ZlibChecksumAndLengthHoldWithAndWithoutAKnownSize) {
    const Bytes input = repetitiveText(4000);
    Bytes packed, out;
    ASSERT_TRUE(CompressBuffer(kCompressZlib, 6, input.data(), input.size(), packed));
    // The stream's last four bytes are the Adler-32 of the data.
    Bytes badSum = packed;
    badSum.back() ^= 1;
    for (std::size_t expected : {input.size(), std::size_t{0}}) {
        SCOPED_TRACE(expected);
        EXPECT_FALSE(DecompressBuffer(kCompressZlib, badSum.data(), badSum.size(), expected, out));
    }
    // A room larger than the data: the data as it is, for the caller to
    // compare with the size it expected.
    ASSERT_TRUE(
        DecompressBuffer(kCompressZlib, packed.data(), packed.size(), input.size() + 10, out));
    EXPECT_EQ(out, input);
}

TEST(BufferCompression, AlgorithmFromName) {
    const struct {
        const char* name;
        int code;
    } cases[] = {{"NONE", 0}, {"zlib", 1}, {"Bzip", 2}, {"ppm", 3}, {"PPMD", 0}, {"", 0}, {"LZMA", 0}};
    for (const auto& c : cases) EXPECT_EQ(AlgorithmFromName(c.name), c.code) << c.name;
}

}  // namespace
}  // namespace kvarnis::engine
