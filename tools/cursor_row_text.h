#pragma once
// The values of a cursor's record as kvarnis-db shows them: UTF-8 text in the
// forms of field_text.h, nullopt for NULL; a memo's text and a BLOB's size
// ("<blob N bytes>") are read through the cursor's BLOB streams.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvarnis::engine {
class TABSLocalCursor;
}

namespace kvarnis::tools {

// Fills `values` (resized to the field count) from the record in `buffer`, as
// the cursor's GetRecord left it; then frees the buffer's BLOB copies.
void ReadRowText(engine::TABSLocalCursor& cursor, std::uint8_t* buffer,
                 std::vector<std::optional<std::string>>& values);

// The field names of the cursor's table, UTF-8.
std::vector<std::string> FieldNamesText(const engine::TABSLocalCursor& cursor);

}  // namespace kvarnis::tools
