/*
 * Answers the view's requests for the text, mark colours and headers of one sheet. Text is looked
 * up and evaluated per request, and marks are asked from the marker each time, so refreshMarks
 * must be called when their source changes. Qt's indexes are 0-based and the marker's are 1-based,
 * hence the + 1 in data().
 */
#include "import/wizard/spreadsheet/sheet_model.h"

#include <QBrush>
#include <QColor>
#include <exception>

#include "platform/widgets/utf8_text.h"

namespace kvarnis::import::wizard {

namespace {
QColor background(CellMark mark) {
    switch (mark) {
        case CellMark::Skipped: return QColor(0xE0, 0xE0, 0xE0);
        case CellMark::Mapped: return QColor(0xFF, 0xF0, 0xA0);
        case CellMark::Pending: return QColor(0xA8, 0xD8, 0xFF);
        default: return {};
    }
}
}  // namespace

// The sheet is kept by reference and the file by pointer, so both must outlive the model.
SheetModel::SheetModel(const TxlsFile& file, const TxlsWorkSheet& sheet, int rows, QObject* parent)
    : QAbstractTableModel(parent), sheet_(sheet), rows_(rows), text_(&file) {}

void SheetModel::setFormats(const TQImportFormats& formats) {
    // New formats can change the text of any cell, so the whole model is reset.
    beginResetModel();
    text_.setFormats(formats);
    endResetModel();
}

void SheetModel::refreshMarks() {
    // With no rows the last index would be invalid, so nothing is emitted.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, kColumns - 1), {Qt::BackgroundRole, kMarkRole});
}

QString SheetModel::cellText(int row, int col) const {
    // The preview may have more rows than the sheet stores; those rows read as empty.
    if (row < 0 || row >= sheet_.rowCount() || col < 0 || col >= kColumns) return {};
    const std::optional<TbiffCell> cell = sheet_.row(row).find(col);
    if (!cell) return {};
    try {
        return widgets::utf8Text(text_.text(*cell));
    } catch (const std::exception& e) {
        return widgets::utf8Text(e.what());
    }
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return cellText(index.row(), index.column());
        case Qt::BackgroundRole: {
            // Until a marker is set, cells count as unmarked.
            const CellMark mark = marker_ ? marker_(index.row() + 1, index.column() + 1) : CellMark::None;
            if (mark == CellMark::None) return {};
            return QBrush(background(mark));
        }
        case kMarkRole:
            return static_cast<int>(marker_ ? marker_(index.row() + 1, index.column() + 1) : CellMark::None);
        default: return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return widgets::utf8Text(columnLetters(section));
    return QString::number(section + 1);
}

}  // namespace kvarnis::import::wizard
