#include "export/xls/shared_strings.h"

#include "export/xls/biff_bytes.h"

namespace kvarnis::exportxls {

std::uint32_t SharedStrings::add(std::u16string text) {
    if (text.size() > kMaxCellText) text.resize(kMaxCellText);
    ++total_;
    auto [it, added] = index_.try_emplace(text, static_cast<std::uint32_t>(strings_.size()));
    if (added) strings_.push_back(std::move(text));
    return it->second;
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
    for (const auto& s : strings_) {
        const std::size_t whole = 3 + 2 * s.size();
        if (body.size() + whole > kMaxRecordBody) flush();
        body.u16(static_cast<unsigned>(s.size()));
        body.u8(1);
        std::size_t done = 0;
        while (true) {
            const std::size_t room = (kMaxRecordBody - body.size()) / 2;
            const std::size_t take = std::min(room, s.size() - done);
            body.utf16(std::u16string_view(s).substr(done, take));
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
