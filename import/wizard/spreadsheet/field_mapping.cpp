/*
 * Keeps a row of cell ranges for each destination field and edits these rows. fields_ and rows_
 * run in parallel, so an index means the same field in both, and setFields must come first because
 * it creates the rows. Rows are built on a TMapRowList, either one made for a workbook by bind or
 * free_. The editing methods work on a copy of the ranges and pass it to setRanges, which builds a
 * whole new row. map and setMap exchange the rows as ANSI texts.
 */
#include "import/wizard/spreadsheet/field_mapping.h"

#include <algorithm>
#include <set>

#include "import/xls/xls_error.h"
#include "platform/os/code_page.h"

namespace kvarnis::import::wizard {

FieldMapping::FieldMapping() = default;

void FieldMapping::setFields(const std::vector<std::string>& ansiNames) {
    fields_ = ansiNames;
    rows_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) rows_.push_back(std::make_unique<TMapRow>(&list()));
}

std::unique_ptr<TMapRow> FieldMapping::makeRow(const std::vector<TMapRange>& ranges) {
    auto row = std::make_unique<TMapRow>(&list());
    for (const TMapRange& r : ranges) row->add(r);
    return row;
}

void FieldMapping::bind(TxlsFile* file) {
    std::unique_ptr<TMapRowList> next = file ? std::make_unique<TMapRowList>(file) : nullptr;
    TMapRowList& target = next ? *next : free_;
    // free_ holds the lasting skip counts, so a new list takes them over before ranges are added.
    target.skipCols = free_.skipCols;
    target.skipRows = free_.skipRows;
    for (auto& row : rows_) {
        auto rebuilt = std::make_unique<TMapRow>(&target);
        try {
            for (const TMapRange& r : row->ranges()) rebuilt->add(r);
        } catch (const ExlsFileError&) {
            // One refused range sends the whole row to free_, which keeps the mapping. The row
            // starts anew because the failed attempt may already hold some of the ranges.
            rebuilt = std::make_unique<TMapRow>(&free_);
            for (const TMapRange& r : row->ranges()) rebuilt->add(r);
        }
        row = std::move(rebuilt);
    }
    // Last step, because the rows must have left the former list before it is destroyed.
    bound_ = std::move(next);
}

std::vector<std::pair<std::string, std::string>> FieldMapping::map() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const std::string text = rows_[i]->text();
        if (!text.empty()) out.emplace_back(fields_[i], os::utf8ToAnsi(text));
    }
    return out;
}

void FieldMapping::setMap(const std::vector<std::pair<std::string, std::string>>& map) {
    // The texts are parsed before a row is touched, so an exception from parsing leaves the
    // mapping as it was. Fields not named in the map end up empty, and for a repeated name the
    // last entry wins.
    std::vector<std::vector<TMapRange>> parsed(fields_.size());
    for (const auto& [name, text] : map) {
        std::vector<TMapRange> ranges = parseRangeText(os::ansiToUtf8(text));
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (os::ansiEqualIgnoringCase(fields_[i], name)) parsed[i] = ranges;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        try {
            rows_[i] = makeRow(parsed[i]);
        } catch (const ExlsFileError&) {
            rows_[i] = std::make_unique<TMapRow>(&free_);
            for (const TMapRange& r : parsed[i]) rows_[i]->add(r);
        }
    }
}

void FieldMapping::setSkipCounts(int cols, int rows) {
    free_.skipCols = std::max(cols, 0);
    free_.skipRows = std::max(rows, 0);
    // Both lists are updated because a row the workbook refused still sits on free_.
    if (bound_) {
        bound_->skipCols = free_.skipCols;
        bound_->skipRows = free_.skipRows;
    }
    for (auto& row : rows_) row->recount();
}

void FieldMapping::clearField(std::size_t field) { rows_.at(field) = std::make_unique<TMapRow>(&list()); }

void FieldMapping::clearAll() {
    for (std::size_t i = 0; i < rows_.size(); ++i) clearField(i);
}

void FieldMapping::setRanges(std::size_t field, const std::vector<TMapRange>& ranges) {
    // Built before the assignment: if a range is refused, the exception leaves the old row in
    // place.
    std::unique_ptr<TMapRow> row = makeRow(ranges);
    rows_.at(field) = std::move(row);
}

void FieldMapping::addRange(std::size_t field, const TMapRange& range) {
    std::vector<TMapRange> ranges = row(field).ranges();
    ranges.push_back(range);
    setRanges(field, ranges);
}

void FieldMapping::replaceRange(std::size_t field, std::size_t index, const TMapRange& range) {
    std::vector<TMapRange> ranges = row(field).ranges();
    ranges.at(index) = range;
    setRanges(field, ranges);
}

void FieldMapping::removeRanges(std::size_t field, const std::vector<int>& indexes) {
    // Indexes refer to the row before removal: taking 0 and 2 out of A, B, C, D leaves B, D.
    // Duplicates and numbers outside the row have no effect.
    const std::set<int> gone(indexes.begin(), indexes.end());
    std::vector<TMapRange> kept;
    const std::vector<TMapRange>& ranges = row(field).ranges();
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (!gone.contains(static_cast<int>(i))) kept.push_back(ranges[i]);
    setRanges(field, kept);
}

// Returns the index the range has afterwards: 2 with delta -1 gives 1, and a move past either end
// gives the old index back.
int FieldMapping::moveRange(std::size_t field, int index, int delta) {
    std::vector<TMapRange> ranges = row(field).ranges();
    const int other = index + delta;
    const int count = static_cast<int>(ranges.size());
    if (index < 0 || index >= count || other < 0 || other >= count) return index;
    std::swap(ranges[static_cast<std::size_t>(index)], ranges[static_cast<std::size_t>(other)]);
    setRanges(field, ranges);
    return other;
}

void FieldMapping::applySelection(std::size_t field, const std::vector<int>& selected, const TMapRow& pending) {
    const std::set<int> gone(selected.begin(), selected.end());
    std::vector<TMapRange> ranges;
    const std::vector<TMapRange>& current = row(field).ranges();
    for (std::size_t i = 0; i < current.size(); ++i)
        if (!gone.contains(static_cast<int>(i))) ranges.push_back(current[i]);
    // Pending ranges go to the end, not into the gaps: A, B, C with index 1 selected and D pending
    // becomes A, C, D.
    ranges.insert(ranges.end(), pending.ranges().begin(), pending.ranges().end());
    setRanges(field, ranges);
}

void FieldMapping::autoFill(FillAxis axis, int sheetIndex) {
    TxlsFile* workbook = file();
    if (!workbook || sheetIndex < 0 || static_cast<std::size_t>(sheetIndex) >= workbook->sheetCount()) return;
    const TxlsWorkSheet& sheet = workbook->sheet(static_cast<std::size_t>(sheetIndex));
    std::vector<int> used;   // 1-based numbers of the used columns or rows
    if (axis == FillAxis::Columns) {
        for (int c = 0; c < sheet.colCount(); ++c)
            if (sheet.col(c).number >= 0) used.push_back(c + 1);
    } else {
        for (int r = 0; r < sheet.rowCount(); ++r)
            if (!sheet.row(r).empty()) used.push_back(r + 1);
    }
    // Fields take the used numbers in order: with used columns 1, 3, 4 and five fields, the first
    // three get those columns and the last two are cleared.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i >= used.size()) {
            clearField(i);
            continue;
        }
        TMapRange range;
        range.sheetIDType = SheetSelector::ByName;
        range.sheetName = sheet.name();
        range.direction = RangeDirection::Forward;
        if (axis == FillAxis::Columns) range.col1 = range.col2 = used[i];
        else range.row1 = range.row2 = used[i];
        setRanges(i, {range});
    }
}

// Asks for cells, not ranges, so a row whose ranges yield no cell does not count as mapped.
bool FieldMapping::hasMappedCell() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const auto& row) { return row->cellCount() > 0; });
}

}  // namespace kvarnis::import::wizard
