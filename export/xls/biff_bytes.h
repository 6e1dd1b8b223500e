#pragma once
// Little-endian byte building for BIFF8 records, and record framing.
//
// Every record in a BIFF8 stream is:
//   offset 0  u16  record number
//   offset 2  u16  body length, at most kMaxRecordBody
//   offset 4  ...  body
// Bodies are built in a BiffBytes and framed by appendRecord, which refuses a
// body the format cannot hold rather than writing a header that lies.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::exportxls {

// The largest record body BIFF8 allows; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxRecordBody = 8224;

// The writer's failure: a record that cannot be written whole.
class XlsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
inline constexpr const char* kErrorWritingOutput = "Error writing output file";
// A worksheet of this format holds rows 0 to 65535; a row past them would
// wrap its 16-bit number and overwrite the first rows in every reader.
inline constexpr int kMaxSheetRows = 65536;
inline constexpr const char* kSheetFull =
    "Лист Excel вмещает не более 65536 строк: остальные записи не экспортированы";

class BiffBytes {
public:
    void u8(unsigned v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void f64(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void raw(const std::uint8_t* p, std::size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    void raw(std::string_view bytes) {
        raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    // 16-bit characters, no count, no option byte.
    void utf16(std::u16string_view text) {
        for (char16_t c : text) u16(c);
    }

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

inline void put16At(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
inline void put32At(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    put16At(b, at, v & 0xFFFF);
    put16At(b, at + 2, v >> 16);
}

// Appends number, length and body. Throws XlsWriteError "Error writing output
// file" for a body longer than kMaxRecordBody.
inline void appendRecord(std::vector<std::uint8_t>& out, unsigned number, const std::vector<std::uint8_t>& body) {
    if (body.size() > kMaxRecordBody) throw XlsWriteError(kErrorWritingOutput);
    BiffBytes header;
    header.u16(number);
    header.u16(static_cast<unsigned>(body.size()));
    out.insert(out.end(), header.bytes().begin(), header.bytes().end());
    out.insert(out.end(), body.begin(), body.end());
}
inline void appendRecord(std::vector<std::uint8_t>& out, unsigned number, const BiffBytes& body) {
    appendRecord(out, number, body.bytes());
}
// A record whose body is one 16-bit value.
inline void appendRecord16(std::vector<std::uint8_t>& out, unsigned number, unsigned value) {
    BiffBytes b;
    b.u16(value);
    appendRecord(out, number, b);
}

}  // namespace kvarnis::exportxls
