#pragma once
// Test helpers: a temporary folder per process, writing a one-sheet workbook
// from settings and rows of texts, a plain walk over the records of a
// Workbook stream (CONTINUE records stay separate, as written), and the
// other programs' readers.

#include <unistd.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/xls/sheet_writer.h"
#include "export/xls/workbook_stream.h"
#include "platform/cfb/compound_file.h"

namespace kvarnis::exportxls::testing {

struct Record {
    std::uint16_t id;
    std::size_t offset;
    std::vector<std::uint8_t> body;
};

inline std::vector<Record> recordsOf(const std::vector<std::uint8_t>& stream) {
    std::vector<Record> out;
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        const std::uint16_t id = static_cast<std::uint16_t>(stream[pos] | (stream[pos + 1] << 8));
        const std::size_t len = stream[pos + 2] | (stream[pos + 3] << 8);
        out.push_back({id, pos, std::vector<std::uint8_t>(stream.begin() + pos + 4, stream.begin() + pos + 4 + len)});
        pos += 4 + len;
    }
    return out;
}

inline std::vector<const Record*> recordsWithId(const std::vector<Record>& all, std::uint16_t id) {
    std::vector<const Record*> out;
    for (const auto& r : all)
        if (r.id == id) out.push_back(&r);
    return out;
}

inline unsigned u16At(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
inline std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return u16At(b, at) | (static_cast<std::uint32_t>(u16At(b, at + 2)) << 16);
}

inline std::string tempFolder() {
    const auto dir = std::filesystem::temp_directory_path() / ("kvarnis_xls_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Writes one sheet from `settings` and `rows` (one text per column) into a
// stream; `path` non-empty also saves it as a compound document there.
inline std::vector<std::uint8_t> writeSheet(const XlsSheetSettings& settings,
                                            const std::vector<std::vector<std::string>>& rows,
                                            const std::string& path = "") {
    WorkbookStream book("Kvarnis 0.1");
    SheetWriter sheet(book, settings);
    sheet.begin();
    if (settings.allowCaptions) sheet.writeCaptionRow();
    for (std::size_t r = 0; r < rows.size(); ++r) sheet.writeDataRow(rows[r], static_cast<int>(r));
    sheet.finish();
    std::vector<std::uint8_t> stream = book.finish();
    if (!path.empty()) {
        cfb::CompoundFileWriter writer(path);
        writer.addStream("Workbook", stream);
        writer.commit();
    }
    return stream;
}

#ifdef KVARNIS_XLS_CHECK_SCRIPT
// Runs check_with_readers.py in `mode` on `file`; `status` gets its exit code
// (77: the reader is not installed).
inline std::string runReader(const std::string& mode, const std::string& file, int& status) {
    const std::string command = "/usr/bin/python3 " KVARNIS_XLS_CHECK_SCRIPT " " + mode + " '" + file + "' 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int rc = pclose(pipe);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}
#endif

inline XlsColumn column(std::string name, XlsColumnKind kind, std::string numberFormat = "", int width = 10) {
    XlsColumn c;
    c.caption = name;
    c.name = std::move(name);
    c.kind = kind;
    c.numberFormat = std::move(numberFormat);
    c.width = width;
    return c;
}

}  // namespace kvarnis::exportxls::testing
