/*
 * Keeps the texts of one record in column order, next to an index of upper-cased names for binary
 * search. Add and Clear change both lists together, because each index entry stores a position in
 * cols_.
 */
#include "export/engine/export_row.h"

#include <algorithm>

#include "platform/os/code_page.h"

namespace kvarnis::qexport {

TQExportCol* TQExportRow::ColByName(std::string_view name) {
    const std::string key = os::ansiUpperCase(name);
    const auto at = std::lower_bound(index_.begin(), index_.end(), key,
                                     [](const auto& entry, const std::string& k) { return entry.first < k; });
    // lower_bound yields the first key not less than the one sought, which may be another name,
    // hence the equality test.
    if (at == index_.end() || at->first != key) return nullptr;
    return &cols_[static_cast<std::size_t>(at->second)];
}

const TQExportCol* TQExportRow::ColByName(std::string_view name) const {
    return const_cast<TQExportRow*>(this)->ColByName(name);
}

TQExportCol& TQExportRow::Add(std::string name, int columnIndex) {
    std::string key = os::ansiUpperCase(name);
    const auto at = std::lower_bound(index_.begin(), index_.end(), key,
                                     [](const auto& entry, const std::string& k) { return entry.first < k; });
    // Must run before the push_back: Count() is then still the position the new column will get.
    // Inserting at the lower bound keeps the index sorted.
    index_.insert(at, {std::move(key), Count()});
    TQExportCol col;
    col.Name = std::move(name);
    col.ColumnIndex = columnIndex;
    cols_.push_back(std::move(col));
    // The reference lasts only until the next Add, which may move the vector's storage.
    return cols_.back();
}

void TQExportRow::Clear() {
    cols_.clear();
    index_.clear();
}

}  // namespace kvarnis::qexport
