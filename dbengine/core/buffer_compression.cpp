#include "dbengine/core/buffer_compression.h"

#include "dbengine/core/ppm_codec.h"

#include <bzlib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

namespace kvarnis::engine {

namespace {

constexpr std::size_t kGrowStep = 256;

// First output size when compressing n bytes: room for incompressible data.
std::size_t compressStartSize(std::size_t n) {
    return std::max<std::size_t>((n + n / 10 + 267) / kGrowStep * kGrowStep, kGrowStep);
}

// First output size when decompressing: the expected size when it is small and
// known, otherwise the input size rounded up to a multiple of 256.
std::size_t decompressStartSize(std::size_t inputSize, std::size_t expected) {
    if (expected >= 1 && expected <= 10000) return expected;
    const std::size_t rounded = (inputSize + kGrowStep - 1) / kGrowStep * kGrowStep;
    std::size_t start = std::max(rounded, kGrowStep);
    if (expected > 0) start = std::min(start, expected);
    return start;
}

// Grows a decompression buffer; false when a known expected size is already
// reached, so the data holds more than it should.
bool growOutput(std::vector<std::uint8_t>& out, std::size_t expected) {
    if (expected > 0 && out.size() >= expected) return false;
    std::size_t next = out.size() * 2;
    if (expected > 0) next = std::min(next, expected);
    out.resize(next);
    return true;
}

bool zlibCompress(int level, const std::uint8_t* in, std::size_t n,
                  std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) return false;
    out.resize(compressStartSize(n));
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc;
    while ((rc = deflate(&z, Z_FINISH)) == Z_OK || rc == Z_BUF_ERROR) {
        if (z.avail_out != 0) break;  // no progress although there is room
        const std::size_t used = out.size();
        out.resize(used + kGrowStep);
        z.next_out = out.data() + used;
        z.avail_out = kGrowStep;
    }
    const bool ok = rc == Z_STREAM_END;
    out.resize(ok ? z.total_out : 0);
    deflateEnd(&z);
    return ok;
}

// A zlib stream whose size after decompression is known, in one call: the
// stored descriptions of tables and the blocks of BLOBs are. The result is
// zlib's (the checksum is verified as well); only faster, without a stream
// state built for each buffer. A stream that would come out longer than
// `expected` fails.
bool zlibDecompressKnownSize(const std::uint8_t* in, std::size_t n, std::size_t expected,
                             std::vector<std::uint8_t>& out) {
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    // One per thread: a decompressor may not be shared between threads.
    thread_local const std::unique_ptr<libdeflate_decompressor, Free> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    out.resize(expected);
    std::size_t made = 0;
    if (libdeflate_zlib_decompress(decompressor.get(), in, n, out.data(), expected, &made) !=
        LIBDEFLATE_SUCCESS) {
        out.clear();
        return false;
    }
    out.resize(made);
    return true;
}

// A zlib stream of unknown size after decompression, through a buffer that
// grows as the stream needs.
bool zlibDecompressUnknownSize(const std::uint8_t* in, std::size_t n,
                               std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    out.resize(decompressStartSize(n, 0));
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(n);
    bool ok = false;
    for (;;) {
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        const int rc = z.avail_out ? inflate(&z, Z_NO_FLUSH) : Z_OK;
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // damaged data
        if (z.avail_out != 0) break;                 // input ended before the stream did
        growOutput(out, 0);
    }
    out.resize(ok ? z.total_out : 0);
    inflateEnd(&z);
    return ok;
}

bool zlibDecompress(const std::uint8_t* in, std::size_t n, std::size_t expected,
                    std::vector<std::uint8_t>& out) {
    return expected > 0 ? zlibDecompressKnownSize(in, n, expected, out)
                        : zlibDecompressUnknownSize(in, n, out);
}

std::size_t bzTotalOut(const bz_stream& s) {
    return (static_cast<std::size_t>(s.total_out_hi32) << 32) | s.total_out_lo32;
}

bool bzipCompress(int blockSize, const std::uint8_t* in, std::size_t n,
                  std::vector<std::uint8_t>& out) {
    bz_stream s{};
    if (BZ2_bzCompressInit(&s, blockSize, 0, 0) != BZ_OK) return false;
    out.resize(compressStartSize(n));
    s.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in));
    s.avail_in = static_cast<unsigned>(n);
    s.next_out = reinterpret_cast<char*>(out.data());
    s.avail_out = static_cast<unsigned>(out.size());
    int rc;
    while ((rc = BZ2_bzCompress(&s, BZ_FINISH)) == BZ_FINISH_OK) {
        if (s.avail_out != 0) continue;
        const std::size_t used = out.size();
        out.resize(used + kGrowStep);
        s.next_out = reinterpret_cast<char*>(out.data() + used);
        s.avail_out = kGrowStep;
    }
    const bool ok = rc == BZ_STREAM_END;
    out.resize(ok ? bzTotalOut(s) : 0);
    BZ2_bzCompressEnd(&s);
    return ok;
}

bool bzipDecompress(const std::uint8_t* in, std::size_t n, std::size_t expected,
                    std::vector<std::uint8_t>& out) {
    bz_stream s{};
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return false;
    out.resize(decompressStartSize(n, expected));
    s.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in));
    s.avail_in = static_cast<unsigned>(n);
    bool ok = false;
    for (;;) {
        const std::size_t produced = bzTotalOut(s);
        s.next_out = reinterpret_cast<char*>(out.data() + produced);
        s.avail_out = static_cast<unsigned>(out.size() - produced);
        const int rc = s.avail_out ? BZ2_bzDecompress(&s) : BZ_OK;
        if (rc == BZ_STREAM_END) {
            ok = true;
            break;
        }
        if (rc != BZ_OK) break;         // damaged data
        if (s.avail_out != 0) break;    // input ended before the stream did
        if (!growOutput(out, expected)) break;
    }
    out.resize(ok ? bzTotalOut(s) : 0);
    BZ2_bzDecompressEnd(&s);
    return ok;
}

}  // namespace

bool CompressBuffer(int algorithm, int mode, const void* input, std::size_t inputSize,
                    std::vector<std::uint8_t>& output) {
    output.clear();
    if (inputSize == 0 || input == nullptr || mode < 0 || mode > 9) return false;
    if (inputSize > std::numeric_limits<unsigned>::max()) return false;
    const auto* in = static_cast<const std::uint8_t*>(input);
    switch (algorithm) {
        case kCompressZlib: return zlibCompress(mode, in, inputSize, output);
        case kCompressBzip: return bzipCompress(mode, in, inputSize, output);
        case kCompressPpm: return ppmCompress(mode, in, inputSize, output);
        default: return false;
    }
}

bool DecompressBuffer(int algorithm, const void* input, std::size_t inputSize,
                      std::size_t expectedSize, std::vector<std::uint8_t>& output) {
    output.clear();
    if (inputSize > std::numeric_limits<unsigned>::max()) return false;
    if (inputSize == 0 && algorithm != kCompressNone) return false;
    const auto* in = static_cast<const std::uint8_t*>(input);
    switch (algorithm) {
        case kCompressNone: output.assign(in, in + inputSize); return true;
        case kCompressZlib: return zlibDecompress(in, inputSize, expectedSize, output);
        case kCompressBzip: return bzipDecompress(in, inputSize, expectedSize, output);
        case kCompressPpm: return ppmDecompress(in, inputSize, expectedSize, output);
        default: return false;
    }
}

int AlgorithmFromName(std::string_view name) {
    static constexpr std::string_view kNames[] = {"NONE", "ZLIB", "BZIP", "PPM"};
    for (int code = 0; code < 4; ++code) {
        const std::string_view known = kNames[code];
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return a == std::toupper(static_cast<unsigned char>(b));
            }))
            return code;
    }
    return 0;
}

}  // namespace kvarnis::engine
