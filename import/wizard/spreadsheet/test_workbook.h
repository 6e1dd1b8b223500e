#pragma once
// Test helper: small workbooks for the spreadsheet page's tests, written as
// bare BIFF8 streams into a folder of this process.
//
// The three-sheet book:
//   Sheet1  A1 "Заголовок" (long), C1..C4 numbers 1..4
//   Sheet2  B1..B3 and D1..D2 numbers (first used column B, then D)
//   Лист3   A1 "x"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "import/xls/biff_test_builder.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::import::wizard::testing {

using import::testing::Bytes;
using import::testing::StreamBuilder;

inline std::filesystem::path testFolder() {
    const auto dir = std::filesystem::temp_directory_path() / ("kvarnis_sheet_page_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Globals (given records, then one BOUNDSHEET per sheet) and the sheets.
inline Bytes workbookStream(StreamBuilder globals, const std::vector<std::pair<std::u16string, StreamBuilder>>& sheets) {
    StreamBuilder out;
    out.bof(0x0005);
    Bytes body = out.bytes();
    body.insert(body.end(), globals.bytes().begin(), globals.bytes().end());
    StreamBuilder tail;
    for (const auto& [name, cells] : sheets) tail.boundSheet(name);
    tail.eof();
    for (const auto& [name, cells] : sheets) {
        tail.bof(0x0010);
        Bytes c = cells.bytes();
        for (std::size_t i = 0; i < c.size();) {   // copy the sheet's records as they are
            const unsigned id = c[i] | (c[i + 1] << 8), len = c[i + 2] | (c[i + 3] << 8);
            tail.record(id, Bytes(c.begin() + static_cast<long>(i) + 4, c.begin() + static_cast<long>(i + 4 + len)));
            i += 4 + len;
        }
        tail.eof();
    }
    body.insert(body.end(), tail.bytes().begin(), tail.bytes().end());
    return body;
}

inline std::string writeFile(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = testFolder() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

inline std::string threeSheetBook() {
    StreamBuilder g;
    g.sst(2, import::testing::cat({import::testing::str16(u"Заголовок очень длинного столбца таблицы"),
                                   import::testing::str8("x")}));
    StreamBuilder s1, s2, s3;
    s1.labelSst(0, 0, 0);
    for (unsigned r = 0; r < 4; ++r) s1.number(r, 2, r + 1);
    for (unsigned r = 0; r < 3; ++r) s2.number(r, 1, 10 + r);
    for (unsigned r = 0; r < 2; ++r) s2.number(r, 3, 20 + r);
    s3.labelSst(0, 0, 1);
    return writeFile("three.xls", workbookStream(g, {{u"Sheet1", s1}, {u"Sheet2", s2}, {u"Лист3", s3}}));
}

// Russian-style settings, whatever the machine's locale says.
inline void useTestRegionalSettings() {
    os::RegionalSettings rs = os::regionalSettingsFor("ru_RU");
    rs.decimalSeparator = ',';
    rs.dateSeparator = '.';
    rs.timeSeparator = ':';
    rs.shortDateFormat = "dd.mm.yyyy";
    rs.shortTimeFormat = "hh:nn";
    rs.longTimeFormat = "hh:nn:ss";
    os::setRegionalSettings(rs);
}

}  // namespace kvarnis::import::wizard::testing
