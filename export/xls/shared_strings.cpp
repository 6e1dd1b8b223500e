#include "export/xls/shared_strings.h"

#include "export/xls/biff_bytes.h"

namespace kvarnis::exportxls {

namespace {

// FNV-1a over the characters.
std::size_t hashOf(std::u16string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char16_t c : text) {
        h ^= static_cast<std::uint64_t>(c);
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace

void SharedStrings::grow() {
    // At most half full, so that probes stay short.
    std::vector<std::uint32_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, kEmpty);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t i = 0; i < starts_.size(); ++i) {
        std::size_t at = hashOf(string(i)) & mask;
        while (slots[at] != kEmpty) at = (at + 1) & mask;
        slots[at] = i;
    }
    slots_ = std::move(slots);
}

std::uint32_t SharedStrings::add(std::u16string_view text) {
    if (text.size() > kMaxCellText) text = text.substr(0, kMaxCellText);
    ++total_;
    if ((starts_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hashOf(text) & mask;
    for (; slots_[at] != kEmpty; at = (at + 1) & mask)
        if (string(slots_[at]) == text) return slots_[at];
    const auto index = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(chars_.size());
    chars_.append(text);
    slots_[at] = index;
    return index;
}

std::vector<std::uint8_t> SharedStrings::records() const {
    constexpr unsigned kSst = 0x00FC, kContinue = 0x003C;
    std::vector<std::uint8_t> out;
    BiffBytes body;
    unsigned number = kSst;
    auto flush = [&] {
        appendRecord(out, number, body);
        body = BiffBytes();
        number = kContinue;
    };

    body.u32(total_);
    body.u32(uniqueCount());
    for (std::uint32_t i = 0; i < uniqueCount(); ++i) {
        const std::u16string_view s = string(i);
        const std::size_t whole = 3 + 2 * s.size();
        if (body.size() + whole > kMaxRecordBody) flush();
        body.u16(static_cast<unsigned>(s.size()));
        body.u8(1);
        std::size_t done = 0;
        while (true) {
            const std::size_t room = (kMaxRecordBody - body.size()) / 2;
            const std::size_t take = std::min(room, s.size() - done);
            body.utf16(s.substr(done, take));
            done += take;
            if (done == s.size()) break;
            flush();
            body.u8(1);
        }
    }
    flush();
    return out;
}

}  // namespace kvarnis::exportxls
