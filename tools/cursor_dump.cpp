#include "tools/index_order_dump.h"

#include <cstdio>
#include <stdexcept>

#include "dbengine/access/cursor/local_cursor.h"
#include "platform/os/code_page.h"
#include "tools/field_text.h"
#include "tools/table_command_line.h"
#include "tools/table_commands.h"

namespace kvarnis::tools {
namespace {

using namespace kvarnis::engine;

// A BLOB field of the current record: a memo's text, a BLOB's size.
std::string blobText(TABSLocalCursor& cursor, std::uint8_t* buffer, int field) {
    auto stream = cursor.OpenBlob(buffer, field, TABSBlobOpenMode::Read);
    const StorageType type = cursor.Layout().Field(field).type;
    const std::int64_t size = stream->GetSize();
    if (type == StorageType::Blob) return "<blob " + std::to_string(size) + " bytes>";
    std::string bytes(static_cast<std::size_t>(size), '\0');
    bytes.resize(static_cast<std::size_t>(stream->Read(bytes.data(), size)));
    if (type == StorageType::Memo) return os::ansiToUtf8(bytes);
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return os::utf16ToUtf8(wide);
}

}  // namespace

void ForEachRowInIndexOrder(
    TABSLocalSession& session, const std::string& table, const std::string& index,
    const std::function<void(const std::vector<std::string>&)>& header,
    const std::function<void(const std::vector<std::optional<std::string>>&)>& row) {
    TABSLocalCursor cursor(session, table);
    cursor.OpenTable();
    // The cursor takes an unknown name for physical order; asked for an
    // index order, the command says so instead.
    if (!cursor.IndexDefs().FindByName(index))
        throw std::runtime_error("table " + os::ansiToUtf8(table) + " has no index " +
                                 os::ansiToUtf8(index));
    cursor.SetIndexName(index);

    std::vector<std::string> names;
    for (int i = 0; i < cursor.FieldCount(); ++i)
        names.push_back(os::ansiToUtf8(cursor.FieldName(i)));
    header(names);

    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(cursor.RecordBufferSize()));
    std::vector<std::optional<std::string>> values(names.size());
    cursor.First();
    while (cursor.GetRecord(TABSGetMode::Next, buffer.data()) == cgrOk) {
        for (int i = 0; i < cursor.FieldCount(); ++i) {
            auto& value = values[static_cast<std::size_t>(i)];
            if (cursor.IsFieldNull(buffer.data(), i))
                value.reset();
            else if (IsBlobStorageType(cursor.Layout().Field(i).type))
                value = blobText(cursor, buffer.data(), i);
            else
                value = TextOfValue(cursor.GetFieldValue(buffer.data(), i));
        }
        cursor.FreeRecordBuffer(buffer.data());
        row(values);
    }
}

int runIndexOrderedDump(std::span<const std::string_view> args) {
    return RunWithReadableErrors([&] {
        const TableCommandLine line = ParseTableCommandLine(args, {"--index"}, {"--csv"}, 2, 2);
        const auto format = line.Has("--csv") ? CsvLine : PlainLine;
        auto print = [](const std::string& text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
        };
        auto session = OpenDatabase(line.positional[0], line.password);
        ForEachRowInIndexOrder(
            *session, ToAnsi(line.positional[1]), ToAnsi(line.Value("--index").value_or("")),
            [&](const std::vector<std::string>& names) {
                print(format(std::vector<std::optional<std::string>>(names.begin(), names.end())));
            },
            [&](const std::vector<std::optional<std::string>>& values) { print(format(values)); });
        std::fflush(stdout);
        return 0;
    });
}

}  // namespace kvarnis::tools
