#include "export/mdb/jet_header_page.h"

#include <cmath>

#include "export/engine/export_error.h"
#include "export/mdb/jet_text.h"

namespace kvarnis::mdb {

void rc4(const Bytes& key, std::uint8_t* data, std::size_t size) {
    std::uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[static_cast<std::size_t>(i) % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (std::size_t n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

Bytes headerPage(double created, std::u16string_view password) {
    if (password.size() > 20) throw qexport::EQExportError("The password is longer than 20 characters.");
    Bytes p(kPageSize, 0);
    put32(p, 0x00, 0x00000100);
    const char kFormat[] = "Standard Jet DB";
    std::copy(kFormat, kFormat + sizeof kFormat, p.begin() + 4);
    put32(p, 0x14, 1);

    put32(p, 0x18, 0x00000100);
    put32(p, 0x1C, 0x00000101);
    for (std::uint32_t k = 2; k <= 5; ++k) put32(p, 0x18 + 4 * k, k);
    put16(p, 0x3C, 1252);
    put32(p, 0x3E, 0);
    const Bytes pass = ucs2(password);
    const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(created)));
    for (std::size_t i = 0; i < 40; ++i) {
        const std::uint8_t mask = static_cast<std::uint8_t>(days >> (8 * (i % 4)));
        p[0x42 + i] = static_cast<std::uint8_t>((i < pass.size() ? pass[i] : 0) ^ mask);
    }
    put32(p, 0x6E, 0x0409);
    putDouble(p, 0x72, created);
    rc4(Bytes{0xC7, 0xDA, 0x39, 0x6B}, p.data() + 0x18, 128);

    put32(p, 0x98, 0x0654);
    const char kVersion[] = "4.0";
    std::copy(kVersion, kVersion + sizeof kVersion, p.begin() + 0x9C);
    return p;
}

}  // namespace kvarnis::mdb
