#include "export/dbf/dbf_layout.h"

#include <array>
#include <string_view>

namespace kvarnis::qexport::dbf {

namespace {

void putU16(std::string& out, std::size_t at, unsigned value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string tableHeader(bool withMemo, DbfDate updated, std::uint32_t records, int fieldCount,
                        int recordLength, std::uint8_t languageDriver) {
    std::string h(kHeaderSize, '\0');
    h[0] = withMemo ? kVersionWithMemo : kVersionPlain;
    h[1] = static_cast<char>((updated.year - 1900) & 0xFF);
    h[2] = static_cast<char>(updated.month);
    h[3] = static_cast<char>(updated.day);
    putU32(h, kRecordCountOffset, records);
    putU16(h, 8, static_cast<unsigned>(kHeaderSize + kDescriptorSize * fieldCount + 1));
    putU16(h, 10, static_cast<unsigned>(recordLength));
    h[29] = static_cast<char>(languageDriver);
    return h;
}

std::string fieldDescriptor(const DbfField& field) {
    std::string d(kDescriptorSize, '\0');
    d.replace(0, std::min<std::size_t>(field.name.size(), kNameLength), field.name, 0, kNameLength);
    d[11] = field.type;
    putU32(d, 12, static_cast<std::uint32_t>(field.offset));
    d[16] = static_cast<char>(field.length);
    d[17] = static_cast<char>(field.decimals);
    return d;
}

std::string uint32Bytes(std::uint32_t records) {
    std::string out(4, '\0');
    putU32(out, 0, records);
    return out;
}

std::uint8_t languageDriverFor(const std::string& codePage) {
    // The Windows code pages with the marks dBASE, FoxPro and their readers share.
    struct Mark {
        std::string_view codePage;
        std::uint8_t driver;
    };
    static constexpr std::array<Mark, 5> kMarks = {{
        {"windows-1250", 0xC8},
        {"windows-1251", 0xC9},
        {"windows-1252", 0x03},
        {"windows-1253", 0xCB},
        {"windows-1254", 0xCA},
    }};
    for (const Mark& m : kMarks)
        if (m.codePage == codePage) return m.driver;
    return 0;
}

int layOutFields(std::vector<DbfField>& fields) {
    int offset = 0;
    for (DbfField& f : fields) {
        f.offset = offset;
        offset += f.length;
    }
    return 1 + offset;
}

}  // namespace kvarnis::qexport::dbf
