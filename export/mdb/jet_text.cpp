#include "export/mdb/jet_text.h"

namespace kvarnis::mdb {

Bytes ucs2(std::u16string_view text) {
    Bytes out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

Bytes encodeJetText(std::u16string_view text, bool compress) {
    bool narrow = compress && text.size() > 2;
    for (char16_t c : text)
        if (c == 0 || c > 0xFF) narrow = false;
    if (!narrow) return ucs2(text);
    Bytes out{0xFF, 0xFE};
    for (char16_t c : text) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace kvarnis::mdb
