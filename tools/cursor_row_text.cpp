/*
 * Turns the record in a cursor's buffer into display text, field by field. ReadRowText sorts each
 * field into NULL, BLOB kind or plain value; blobText opens a stream for the BLOB kinds, and the
 * others go through TextOfValue.
 */
#include "tools/cursor_row_text.h"

#include "dbengine/access/cursor/local_cursor.h"
#include "platform/os/code_page.h"
#include "tools/field_text.h"

namespace kvarnis::tools {
namespace {

using namespace kvarnis::engine;

// A BLOB field of the record: a memo's text, a BLOB's size.
std::string blobText(TABSLocalCursor& cursor, std::uint8_t* buffer, int field) {
    auto stream = cursor.OpenBlob(buffer, field, TABSBlobOpenMode::Read);
    const StorageType type = cursor.Layout().Field(field).type;
    const std::int64_t size = stream->GetSize();
    // Only the size is shown, so the content of a BLOB is not read.
    if (type == StorageType::Blob) return "<blob " + std::to_string(size) + " bytes>";
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Cut to the count the stream reports, so no zero padding from the line above ends up in the
    // text.
    bytes.resize(static_cast<std::size_t>(stream->Read(bytes.data(), size)));
    if (type == StorageType::Memo) return os::ansiToUtf8(bytes);
    // Units are stored low byte first: 3F 04 becomes 0x043F. An odd last byte is dropped, so 5
    // bytes give 2 units.
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return os::utf16ToUtf8(wide);
}

}  // namespace

void ReadRowText(TABSLocalCursor& cursor, std::uint8_t* buffer,
                 std::vector<std::optional<std::string>>& values) {
    values.resize(static_cast<std::size_t>(cursor.FieldCount()));
    for (int i = 0; i < cursor.FieldCount(); ++i) {
        auto& value = values[static_cast<std::size_t>(i)];
        // The caller reuses `values` between rows, so a NULL must clear what the previous row
        // left.
        if (cursor.IsFieldNull(buffer, i))
            value.reset();
        else if (IsBlobStorageType(cursor.Layout().Field(i).type))
            value = blobText(cursor, buffer, i);
        else
            value = TextOfValue(cursor.GetFieldValue(buffer, i));
    }
    // Comes after the loop because blobText still reads through this buffer.
    cursor.FreeRecordBuffer(buffer);
}

std::vector<std::string> FieldNamesText(const TABSLocalCursor& cursor) {
    std::vector<std::string> names;
    for (int i = 0; i < cursor.FieldCount(); ++i)
        names.push_back(os::ansiToUtf8(cursor.FieldName(i)));
    return names;
}

}  // namespace kvarnis::tools
