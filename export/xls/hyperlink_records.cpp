#include "export/xls/hyperlink_records.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "export/xls/biff_bytes.h"
#include "platform/os/code_page.h"

namespace kvarnis::exportxls {

namespace {
// Class identifiers in their stored byte order.
constexpr std::uint8_t kStdLink[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                       0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr std::uint8_t kUrlMoniker[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                          0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr std::uint8_t kFileMoniker[16] = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void range(BiffBytes& b, unsigned row, unsigned col) {
    b.u16(row);
    b.u16(row);
    b.u16(col);
    b.u16(col);
}

bool fileExists(const std::string& ansiPath) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(os::ansiToUtf8(ansiPath)), ec);
}
}  // namespace

// HLINK (01B8):
//   u16 x 4   cell range: first row, last row, first column, last column
//   16 bytes  the standard hyperlink object's class identifier
//   u32 2     stream version
//   u32 0x17  flags: moniker present, absolute, display name from the site, display name present
//   u32 n     display name length in characters with its terminating zero,
//             then n 16-bit characters
//   the target moniker:
//   URL:  16-byte URL moniker class id, u32 byte count with the zero,
//         the URL in 16-bit characters with the zero
//   file: 16-byte file moniker class id, u16 up-level count 0, u32 8-bit path
//         length with its zero, the 8-bit path and zero, u16 0xFFFF end server,
//         u16 0xDEAD version, 20 zero bytes, u32 size of the extended part
//         (16-bit path bytes + 6), u32 16-bit path bytes, u16 key value 3,
//         the path in 16-bit characters without a zero
// HLINKTOOLTIP (0800): u16 0x0800, the cell range, the tip in 16-bit
// characters with a terminating zero.
void appendHyperlink(std::vector<std::uint8_t>& out, unsigned row, unsigned col, const TxlsHyperlink& link) {
    const std::u16string title = os::ansiToUtf16(link.title);
    const std::u16string target = os::ansiToUtf16(link.target);
    BiffBytes b;
    range(b, row, col);
    b.raw(kStdLink, 16);
    b.u32(2);
    b.u32(0x00000017);
    b.u32(static_cast<std::uint32_t>(title.size() + 1));
    b.utf16(title);
    b.u16(0);
    if (link.style == TxlsHyperlinkStyle::hlsURL) {
        b.raw(kUrlMoniker, 16);
        b.u32(static_cast<std::uint32_t>(2 * (target.size() + 1)));
        b.utf16(target);
        b.u16(0);
    } else {
        const std::string shortPath = fileExists(link.target) ? link.target : std::string();
        b.raw(kFileMoniker, 16);
        b.u16(0);
        b.u32(static_cast<std::uint32_t>(shortPath.size() + 1));
        b.raw(shortPath);
        b.u8(0);
        b.u16(0xFFFF);
        b.u16(0xDEAD);
        b.zeros(20);
        const auto bytes = static_cast<std::uint32_t>(2 * target.size());
        b.u32(bytes + 6);
        b.u32(bytes);
        b.u16(3);
        b.utf16(target);
    }
    appendRecord(out, 0x01B8, b);

    if (!link.screenTip.empty()) {
        BiffBytes t;
        t.u16(0x0800);
        range(t, row, col);
        t.utf16(os::ansiToUtf16(link.screenTip));
        t.u16(0);
        appendRecord(out, 0x0800, t);
    }
}

}  // namespace kvarnis::exportxls
