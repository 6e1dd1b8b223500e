#include "import/engine/qimport_xls.h"

#include <algorithm>
#include <filesystem>

#include "import/xls/cell_text.h"
#include "import/xls/xls_error.h"
#include "platform/os/code_page.h"

namespace kvarnis::import {

TQImport2XLS::TQImport2XLS() = default;
TQImport2XLS::~TQImport2XLS() = default;

void TQImport2XLS::CheckSource() {
    if (FileName.empty()) throw EQImportError("Не задано имя файла");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec))
        throw EQImportError(formatMessage("Файл %s не существует", FileName.c_str()));
}

void TQImport2XLS::PrepareSource() {
    file_ = std::make_unique<TxlsFile>(FileName);
    file_->open();
    list_ = std::make_unique<TMapRowList>(file_.get());
    list_->skipRows = SkipFirstRows;
    list_->skipCols = SkipFirstCols;
    rowOfMapLine_.assign(Map.size(), -1);
    for (std::size_t i = 0; i < Map.size(); ++i) {
        if (MapName(Map[i]).empty()) continue;
        list_->addRow(os::ansiToUtf8(MapValue(Map[i])));
        rowOfMapLine_[i] = static_cast<int>(list_->size()) - 1;
    }
    count_ = 0;
    if (list_->size() > 0) {
        const int index = ImportRange == qirMax ? list_->maxRowIndex() : list_->minRowIndex();
        count_ = (*list_)[static_cast<std::size_t>(index)].cellCount();
    }
    SetTotalRecCount(count_);
}

void TQImport2XLS::StartSource() {
    position_ = 0;
    last_ = count_ - 1;
    if (ImportRecCount > 0) last_ = std::min(last_, ImportRecCount - 1);
}

std::string TQImport2XLS::SourceText(int mapIndex) const {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= rowOfMapLine_.size()) return {};
    const int row = rowOfMapLine_[static_cast<std::size_t>(mapIndex)];
    if (row < 0) return {};
    return os::utf8ToAnsi(importCellText(*file_, (*list_)[static_cast<std::size_t>(row)], position_ + 1, RunSettings()));
}

void TQImport2XLS::FinishSource() {
    list_.reset();
    file_.reset();
    rowOfMapLine_.clear();
}

std::string importCellText(const TxlsFile& file, const TMapRow& row, int n, const os::RegionalSettings& settings) {
    const std::optional<MappedCell> at = row.cellPosition(n);
    if (!at || !file.loaded() || static_cast<std::size_t>(at->sheet) >= file.sheetCount()) return {};
    if (at->row > 65535 || at->col > 255) return {};
    const std::optional<TbiffCell> cell = file.sheet(static_cast<std::size_t>(at->sheet)).cell(at->row, at->col);
    if (!cell) return {};
    switch (cell->kind()) {
        case CellKind::DateTime: return formatDateTime(cell->asDateTime(), settings);
        case CellKind::Number: return formatGeneralNumber(cell->asFloat(), settings.decimalSeparator);
        default:
            if (const FormulaData* f = cell->formula(); f && f->result == FormulaData::Result::Number)
                return formatGeneralNumber(f->number, settings.decimalSeparator);
            return cell->text();
    }
}

}  // namespace kvarnis::import
