/*
 * Presents a dataset, which has one current record at a time, as a table of rows. Notices from the
 * data link reach the handlers, which bind fields again, reset the model or bring the row count,
 * insert row and current row in line with the dataset. The current row is read live from the
 * fields; other rows come from a cache filled in blocks by moving the dataset and putting it back.
 * Edits pass from setData to writeCell, which moves to the row, starts an edit and sets the field,
 * or keeps refused input for display.
 */
#include "platform/widgets/grid/data_set_table_model.h"

#include <algorithm>
#include <utility>

#include "platform/dataset/data_source.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"
#include "platform/widgets/grid/grid_text.h"
#include "platform/widgets/grid/show_failure.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"

namespace kvarnis::widgets::grid {

using dataset::TDataSet;
using dataset::TField;

namespace {

// Datasets whose blocks a model is reading right now. The notices such a
// dataset sends meanwhile come from the read itself, which ends where it
// began, so every model ignores them; otherwise two views of one dataset
// would make each other read again and again.
std::vector<const TDataSet*>& datasetsBeingRead() {
    // One list serves all models in the process. A dataset stands in it at most once, because
    // canRead refuses a dataset already listed.
    static std::vector<const TDataSet*> list;
    return list;
}

bool beingRead(const TDataSet* ds) {
    const auto& list = datasetsBeingRead();
    return ds && std::find(list.begin(), list.end(), ds) != list.end();
}

Qt::Alignment alignmentOf(const TField& field) {
    switch (field.Alignment()) {
        case dataset::taRightJustify:
            return Qt::AlignRight | Qt::AlignVCenter;
        case dataset::taCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

using widgets::utf8Text;

// Sets a flag for the lifetime of the guard.
class FlagGuard {
  public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    // Leaving writes false, not the earlier value, so two guards on one flag must not be nested.
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
};

}  // namespace

// --- The data link -------------------------------------------------------------------

class DataSetTableModel::Link : public dataset::TDataLink {
  public:
    explicit Link(DataSetTableModel& model) : model_(model) {}

  protected:
    // The handlers for these notices return at once while the dataset is being read; only
    // onUpdateData makes no such check.
    void ActiveChanged() override { model_.onActiveChanged(); }
    void DataSetChanged() override { model_.onDataSetChanged(); }
    void DataSetScrolled(int) override { model_.onDataSetScrolled(); }
    void RecordChanged(TField* field) override { model_.onRecordChanged(field); }
    void EditingChanged() override { model_.onEditingChanged(); }
    void LayoutChanged() override { model_.onLayoutChanged(); }
    void UpdateData() override { model_.onUpdateData(); }

  private:
    DataSetTableModel& model_;
};

// --- One block read ------------------------------------------------------------------

// Holds the dataset still for a block read: controls disabled, scroll events
// held back (the reads are no user's scrolling), and on leaving the dataset
// back on its record with the Bof/Eof it had.
class DataSetTableModel::ReadScope {
  public:
    explicit ReadScope(TDataSet& ds)
        : ds_(ds), bookmark_(ds.GetBookmark()), bof_(ds.Bof()), eof_(ds.Eof()) {
        // The bookmark, Bof and Eof were taken in the initialiser list, before anything here can
        // disturb the position.
        ds_.DisableControls();
        datasetsBeingRead().push_back(&ds_);
        beforeScroll_ = std::exchange(ds_.BeforeScroll, nullptr);
        afterScroll_ = std::exchange(ds_.AfterScroll, nullptr);
    }
    ~ReadScope() {
        // A destructor is noexcept by default, so an exception leaving it would end the program;
        // failures to go back are swallowed, and the steps below still run.
        try {
            if (!bookmark_.empty()) ds_.GotoBookmark(bookmark_);
            // Bof and Eof are set by a move that finds no record beyond.
            if (bof_) {
                // On the first record MoveBy(-1) finds nothing, returns 0 and leaves Bof set. If
                // it did move, the step forward undoes it.
                if (ds_.MoveBy(-1) != 0) ds_.MoveBy(1);
            } else if (eof_) {
                if (ds_.MoveBy(1) != 0) ds_.MoveBy(-1);
            }
        } catch (const std::exception&) {
        }
        ds_.BeforeScroll = std::move(beforeScroll_);
        ds_.AfterScroll = std::move(afterScroll_);
        try {
            // The notices of re-enabling still count as the read's own.
            ds_.EnableControls();
        } catch (const std::exception&) {
        }
        auto& list = datasetsBeingRead();
        // The entry goes last, after controls are enabled, so that notices sent by that call are
        // still ignored.
        list.erase(std::find(list.begin(), list.end(), &ds_));
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    TDataSet& ds_;
    dataset::TBookmark bookmark_;
    bool bof_, eof_;
    TDataSet::TDataSetNotifyEvent beforeScroll_, afterScroll_;
};

// --- Set-up ----------------------------------------------------------------------------

DataSetTableModel::DataSetTableModel(std::span<const ColumnDeclaration> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns), link_(std::make_unique<Link>(*this)) {
    // fields_ runs parallel to columns_, one slot for each column, and holds nullptr until
    // bindFields finds a field.
    fields_.assign(columns_.size(), nullptr);
}

DataSetTableModel::~DataSetTableModel() {
    // The link goes first so that no notice reaches a half-destroyed model.
    link_.reset();
}

void DataSetTableModel::setDataSource(dataset::TDataSource* source) {
    link_->SetDataSource(source);
    // Binding comes before the reset, because views may ask for cells as soon as the reset ends.
    bindFields();
    resetAll();
}

dataset::TDataSource* DataSetTableModel::dataSource() const { return link_->DataSource(); }

TDataSet* DataSetTableModel::dataSet() const { return link_->DataSet(); }

bool DataSetTableModel::isActive() const { return link_->Active() && dataSet(); }

TField* DataSetTableModel::field(int column) const {
    if (column < 0 || column >= static_cast<int>(fields_.size())) return nullptr;
    return fields_[static_cast<std::size_t>(column)];
}

// Compares in the ANSI code page by the dataset's own name rule. The first matching column wins;
// -1 means none shows the field.
int DataSetTableModel::columnOfField(std::string_view fieldName) const {
    const std::string wanted = os::utf8ToAnsi(fieldName);
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (dataset::SameName(os::utf8ToAnsi(columns_[c].field), wanted))
            return static_cast<int>(c);
    return -1;
}

// With the dataset closed the pointers are cleared, so no cell reaches a field of a closed
// dataset. A name that FindField does not know leaves its column empty and read-only.
void DataSetTableModel::bindFields() {
    TDataSet* ds = dataSet();
    const bool open = isActive();
    for (std::size_t c = 0; c < columns_.size(); ++c)
        fields_[c] = open ? ds->FindField(os::utf8ToAnsi(columns_[c].field)) : nullptr;
}

int DataSetTableModel::recordCount() const {
    return isActive() ? std::max(0, dataSet()->RecordCount()) : 0;
}

// Maps a shown row to a zero-based stored record; the row being inserted has none. With insertRow_
// at 2, rows 0 and 1 stay as they are, row 2 gives -1 and row 3 gives record 2.
int DataSetTableModel::recordOfRow(int row) const {
    if (insertRow_ < 0 || row < insertRow_) return row;
    return row == insertRow_ ? -1 : row - 1;
}

// --- Following the dataset ---------------------------------------------------------------

bool DataSetTableModel::ignoringNotices() const { return beingRead(dataSet()); }

void DataSetTableModel::onActiveChanged() {
    if (ignoringNotices()) return;
    // -1 means not yet known whether the dataset can go to a record by number; the next block read
    // finds out and stores 1 or 0.
    seeksRecordNumbers_ = -1;
    bindFields();
    resetAll();
}

void DataSetTableModel::onLayoutChanged() {
    if (ignoringNotices()) return;
    bindFields();
    resetAll();
}

void DataSetTableModel::onDataSetChanged() {
    if (ignoringNotices()) return;
    // Nothing stored changes while a record is edited.
    const bool editing = isActive() && dataSet()->State() == dataset::dsEdit;
    // The cache is also kept while moveToRow is moving the dataset, since that changes the
    // position and not the records.
    synchronize(moving_ || editing);
}

void DataSetTableModel::onDataSetScrolled() {
    if (ignoringNotices()) return;
    synchronize(true);
}

// Announces changes in the current row only. A null field means the whole record changed;
// otherwise the loop runs on after a match, as several columns may show the same field.
void DataSetTableModel::onRecordChanged(TField* changed) {
    if (ignoringNotices() || currentRow_ < 0 || currentRow_ >= rowCount_) return;
    const int last = columnCount() - 1;
    if (last < 0) return;
    if (!changed) {
        emit dataChanged(index(currentRow_, 0), index(currentRow_, last));
        return;
    }
    for (int c = 0; c <= last; ++c)
        if (fields_[static_cast<std::size_t>(c)] == changed)
            emit dataChanged(index(currentRow_, c), index(currentRow_, c));
}

void DataSetTableModel::onEditingChanged() {
    if (ignoringNotices()) return;
    // The row header shows a mark for the dataset's state, so it has to be drawn again when
    // editing starts or ends.
    if (currentRow_ >= 0 && currentRow_ < rowCount_)
        emit headerDataChanged(Qt::Vertical, currentRow_, currentRow_);
}

void DataSetTableModel::onUpdateData() {
    // Without a callback there is nothing to commit; a callback that returns false leads to
    // Abort().
    if (commitPendingEdit && !commitPendingEdit()) dataset::Abort();
}

// Rebuilds all row state from the dataset and drops cache and rejected input, whose row numbers
// may no longer hold. insertRow_ and rowCount_ must be set before computeCurrentRow, which reads
// both. With 5 records and an insert at row 3, the model has 6 rows. The signal follows
// endResetModel, so listeners see a finished model.
void DataSetTableModel::resetAll() {
    changingRows_ = true;
    beginResetModel();
    cache_.clear();
    rejected_ = {};
    const int records = recordCount();
    const bool inserting = isActive() && dataSet()->State() == dataset::dsInsert;
    insertRow_ = inserting ? std::clamp(currentRow_, 0, records) : -1;
    rowCount_ = records + (inserting ? 1 : 0);
    currentRow_ = computeCurrentRow();
    endResetModel();
    changingRows_ = false;
    emit currentRowChanged(currentRow_);
}

// Brings the rows in line with the dataset with the smallest change that fits. The cases are tried
// in order: closed, insert begun, insert going on, insert ended, plain change. keepCache says that
// the caller knows the stored records to be unchanged; a different record count overrules it.
void DataSetTableModel::synchronize(bool keepCache) {
    if (!isActive()) {
        // A model that is already empty is not reset again.
        if (rowCount_ != 0 || currentRow_ != -1) resetAll();
        return;
    }
    TDataSet* ds = dataSet();
    const int records = recordCount();
    const bool inserting = ds->State() == dataset::dsInsert;

    if (inserting && insertRow_ < 0) {
        // A new record: the stored ones are as they were, one row comes in.
        int row = std::max(0, currentRow_);
        // An insert begun outside this model has no pending kind; there, Eof without Bof is taken
        // as an append. With 10 records an append gets row 10, after the last one.
        if (pendingInsert_ == PendingInsert::Append ||
            (pendingInsert_ == PendingInsert::None && ds->Eof() && !ds->Bof()))
            row = records;
        row = std::clamp(row, 0, records);
        changingRows_ = true;
        // Rows and records disagreed before the insert, so adding one row would not describe the
        // change: with 10 rows shown and 12 records, a reset goes straight to 13 rows.
        if (records != rowCount_) {
            beginResetModel();
            cache_.clear();
            insertRow_ = row;
            rowCount_ = records + 1;
            currentRow_ = row;
            endResetModel();
            changingRows_ = false;
            emit currentRowChanged(currentRow_);
            return;
        }
        // The cache can stay, because it is keyed by stored record and recordOfRow skips the new
        // row. Qt requires the members to change between the begin and end calls.
        beginInsertRows({}, row, row);
        insertRow_ = row;
        rowCount_ = records + 1;
        endInsertRows();
        changingRows_ = false;
        // The views moved their current row down with the rows; it is the new one.
        currentRow_ = -1;
        // With -1 in place the computed row is sure to differ, so currentRowChanged is sent even
        // when the number is the same as before.
        updateCurrentRow();
        return;
    }
    if (inserting) {
        updateCurrentRow();
        return;
    }
    if (insertRow_ >= 0) {
        const int row = insertRow_;
        // With 11 rows shown, one of them the insert, 10 records mean that the new row is gone,
        // while 11 mean that it was stored.
        if (records == rowCount_ - 1) {
            // Cancelled (or stored where the filter does not show it): the
            // shown records are the ones before the insert.
            changingRows_ = true;
            beginRemoveRows({}, row, row);
            insertRow_ = -1;
            rowCount_ = records;
            endRemoveRows();
            changingRows_ = false;
            currentRow_ = -1;
            updateCurrentRow();
            return;
        }
        // The new record now has a place among the stored ones and shifts the numbers after it, so
        // blocks cached under the old numbers cannot be used.
        insertRow_ = -1;
        keepCache = false;
    }
    if (keepCache && records == rowCount_) {
        updateCurrentRow();
        return;
    }
    cache_.clear();
    rejected_ = {};
    if (records != rowCount_) {
        changingRows_ = true;
        beginResetModel();
        rowCount_ = records;
        currentRow_ = computeCurrentRow();
        endResetModel();
        changingRows_ = false;
        emit currentRowChanged(currentRow_);
        return;
    }
    // The count is the same but contents or order may differ, so all cells are announced as
    // changed.
    updateCurrentRow();
    if (rowCount_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount_ - 1, columnCount() - 1));
}

// An insert row takes precedence over the record number. RecNo counts from 1, so record 4 is row
// 3; the result is held to the last row. A number below 1 means the dataset cannot tell, and the
// row known before is kept within range.
int DataSetTableModel::computeCurrentRow() const {
    if (!isActive() || rowCount_ == 0) return -1;
    if (insertRow_ >= 0) return insertRow_;
    const TDataSet* ds = dataSet();
    if (ds->IsEmpty()) return -1;
    const int recNo = ds->RecNo();
    if (recNo < 1) return std::clamp(currentRow_, 0, rowCount_ - 1);
    return std::min(recNo - 1, rowCount_ - 1);
}

void DataSetTableModel::updateCurrentRow() {
    const int row = computeCurrentRow();
    if (row == currentRow_) return;
    const int old = currentRow_;
    currentRow_ = row;
    const int last = columnCount() - 1;
    // Both rows need a redraw: the header mark moves, and cells change between live fields and
    // cached text. A row of -1 or one beyond the end is skipped.
    for (int r : {old, row}) {
        if (r < 0 || r >= rowCount_) continue;
        emit headerDataChanged(Qt::Vertical, r, r);
        if (last >= 0) emit dataChanged(index(r, 0), index(r, last));
    }
    emit currentRowChanged(row);
}

// --- Reading -------------------------------------------------------------------------------

bool DataSetTableModel::canRead() const {
    const TDataSet* ds = dataSet();
    // isActive comes first because ds may be null. A block read moves the dataset, and leaving a
    // record that is being edited or inserted may post it, so only browsing allows a read.
    return isActive() && ds->State() == dataset::dsBrowse && !ds->ControlsDisabled() &&
           !beingRead(ds);
}

// Reads from the record the dataset stands on now, so the caller must have placed it. A missing
// field or a failing read gives an empty cell rather than an exception.
DataSetTableModel::Cell DataSetTableModel::readCell(int column) const {
    const TField* f = field(column);
    if (!f) return {};
    try {
        Cell cell{screenText(f->DisplayText()), {}};
        if (isMemoField(*f)) {
            QString full = screenText(f->Text());
            // The whole text is kept only where the display text differs from it; an empty full
            // tells ToolTipRole to use display.
            if (full != cell.display) cell.full = std::move(full);
        }
        return cell;
    } catch (const std::exception&) {
        return {};
    }
}

void DataSetTableModel::readBlock(int block) const {
    const int first = cache_.firstRowOf(block);
    const int count = std::min(kBlockRows, recordCount() - first);
    // Nothing is stored when reading is not allowed, so the block is tried again at the next
    // request.
    if (count <= 0 || !canRead()) return;
    TDataSet& ds = *dataSet();
    std::vector<CachedRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    {
        // The scope ends before the cache is filled, so by then the dataset is back on its own
        // record.
        ReadScope scope(ds);
        try {
            if (seeksRecordNumbers_ != 0) ds.SetRecNo(first + 1);
            // The first read after opening tries a jump by number and checks where it landed. If
            // RecNo does not agree, this and later reads walk from the start.
            if (seeksRecordNumbers_ < 0) seeksRecordNumbers_ = ds.RecNo() == first + 1 ? 1 : 0;
            if (seeksRecordNumbers_ == 0) {
                // A dataset without record numbers: walk there.
                ds.First();
                // From the first record, moving by 40 reaches record 41, which has index 40.
                ds.MoveBy(first);
            }
            for (int i = 0; i < count; ++i) {
                // MoveBy returns how far it really moved; anything but 1 means the records ended
                // early.
                if (i > 0 && ds.MoveBy(1) != 1) break;
                CachedRow row;
                row.cells.reserve(columns_.size());
                for (int c = 0; c < columnCount(); ++c) row.cells.push_back(readCell(c));
                // moveToRow uses the bookmark to find this record even if its number has changed
                // since.
                row.bookmark = ds.GetBookmark();
                rows.push_back(std::move(row));
            }
        } catch (const std::exception&) {
            // The rows read so far are kept; the rest of the block shows empty.
        }
    }
    // Counted before padding, so that only rows really read are included.
    counts_.records += static_cast<long long>(rows.size());
    ++counts_.blocks;
    // A short block is padded so that its missing rows do not read it again.
    CachedRow empty;
    empty.cells.resize(columns_.size());
    rows.resize(static_cast<std::size_t>(count), empty);
    cache_.store(block, std::move(rows));
}

const DataSetTableModel::CachedRow* DataSetTableModel::cachedRow(int row) const {
    const int record = recordOfRow(row);
    if (record < 0) return nullptr;
    if (const CachedRow* cached = cache_.find(record)) return cached;
    readBlock(cache_.blockOf(record));
    // Still null if the block could not be read just now; cellAt then gives an empty cell.
    return cache_.find(record);
}

DataSetTableModel::Cell DataSetTableModel::cellAt(int row, int column) const {
    // The current row is read live so that unposted changes show. With controls disabled the
    // dataset may be standing on another record, so the cache answers instead.
    if (row == currentRow_ && !dataSet()->ControlsDisabled()) return readCell(column);
    const CachedRow* cached = cachedRow(row);
    if (!cached || column >= static_cast<int>(cached->cells.size())) return {};
    return cached->cells[static_cast<std::size_t>(column)];
}

// --- Qt's model interface ---------------------------------------------------------------------

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    // cellData indexes columns_ without a check of its own and relies on these bounds.
    if (!index.isValid() || !isActive() || index.row() >= rowCount_ ||
        index.column() >= columnCount())
        return {};
    return cellData(index, role);
}

QVariant DataSetTableModel::cellData(const QModelIndex& index, int role) const {
    const int row = index.row(), column = index.column();
    const ColumnDeclaration& declaration = columns_[static_cast<std::size_t>(column)];
    const bool rejected = rejected_.row == row && rejected_.column == column;
    switch (role) {
        case Qt::DisplayRole:
            // Refused input stays visible in its cell in place of the stored value until it is
            // cleared or replaced.
            return rejected ? rejected_.text : cellAt(row, column).display;
        case Qt::EditRole: {
            if (rejected) return rejected_.text;
            const TField* f = field(column);
            // The fields hold the current record alone, so for other rows the display text stands
            // in for the edit text.
            if (row != currentRow_ || !f) return cellAt(row, column).display;
            try {
                return screenText(f->Text());
            } catch (const std::exception&) {
                return QString();
            }
        }
        case Qt::ToolTipRole: {
            const Cell cell = cellAt(row, column);
            QString text = cell.full.isEmpty() ? cell.display : cell.full;
            if (rowMarker_) {
                const QString mark = rowMark(row).text;
                // The row's mark stands on the first line, above the cell's own text.
                if (!mark.isEmpty()) text = text.isEmpty() ? mark : mark + QLatin1Char('\n') + text;
            }
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        case Qt::BackgroundRole: {
            if (!rowMarker_) return {};
            const RowMark mark = rowMark(row);
            // A colour counts only together with a mark text, so a coloured row can also be
            // explained in words.
            if (mark.text.isEmpty() || !mark.background.isValid()) return {};
            return mark.background;
        }
        case Qt::AccessibleDescriptionRole:
        case RowMarkRole: {
            // RowMarkRole answers with a string even when there is no mark; the accessible
            // description is left unset in that case.
            if (!rowMarker_) return role == RowMarkRole ? QVariant(QString()) : QVariant();
            const QString mark = rowMark(row).text;
            if (role == Qt::AccessibleDescriptionRole && mark.isEmpty()) return {};
            return mark;
        }
        case Qt::TextAlignmentRole: {
            if (declaration.editor == CellEditor::CheckBox) return int(Qt::AlignCenter);
            const TField* f = field(column);
            return int(f ? alignmentOf(*f) : Qt::AlignLeft | Qt::AlignVCenter);
        }
        case Qt::CheckStateRole: {
            if (declaration.editor != CellEditor::CheckBox) return {};
            const QString shown = cellAt(row, column).display;
            // The state is derived by comparing the displayed text with the declared values. Text
            // that matches none of them, such as that of an empty cell, shows as unchecked.
            bool checked = shown == utf8Text(declaration.checkedValue);
            for (std::string_view other : declaration.otherCheckedValues)
                checked = checked || shown == utf8Text(other);
            return checked ? Qt::Checked : Qt::Unchecked;
        }
        default:
            return {};
    }
}

void DataSetTableModel::setRowMarker(RowMarker marker) {
    rowMarker_ = std::move(marker);
    // Backgrounds, tooltips and descriptions all depend on the marker, so every cell is announced.
    if (rowCount_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount_ - 1, columnCount() - 1));
}

RowMark DataSetTableModel::rowMark(int row) const {
    if (!rowMarker_ || !isActive() || row < 0 || row >= rowCount_) return {};
    // The marker gets a reader for the display texts of its own row, by column number; a column
    // out of range reads as an empty string.
    return rowMarker_([this, row](int column) {
        if (column < 0 || column >= columnCount()) return QString();
        return cellAt(row, column).display;
    });
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::AccessibleTextRole) return QString::number(section + 1);
        // Only the current row carries a mark, and the dataset's state decides which one.
        if (role != Qt::DisplayRole || section != currentRow_ || !isActive()) return {};
        switch (dataSet()->State()) {
            case dataset::dsEdit:
                return kEditMark;
            case dataset::dsInsert:
                return kInsertMark;
            default:
                return kBrowseMark;
        }
    }
    if (section < 0 || section >= columnCount()) return {};
    const ColumnDeclaration& declaration = columns_[static_cast<std::size_t>(section)];
    // A column declared without a title is headed by its field name.
    const QString title =
        titleText(declaration.title.empty() ? declaration.field : declaration.title);
    switch (role) {
        case Qt::DisplayRole:
            return title;
        case GroupTitleRole:
            return titleText(declaration.group);
        case FieldNameRole:
            return utf8Text(declaration.field);
        case Qt::AccessibleTextRole:
            return declaration.group.empty()
                       ? title
                       : titleText(declaration.group) + QLatin1Char('\n') + title;
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
    }
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TField* f = field(index.column());
    // A field is bound only while the dataset is open, so testing f before dataSet() keeps a null
    // dataset from being used.
    if (editable_ && f && !f->ReadOnly() && !f->Calculated() && dataSet()->CanModify())
        result |= Qt::ItemIsEditable;
    return result;
}

// --- Editing ---------------------------------------------------------------------------------

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !isActive() || !(flags(index) & Qt::ItemIsEditable)) return false;
    if (role == Qt::CheckStateRole) {
        const ColumnDeclaration& declaration = columns_[static_cast<std::size_t>(index.column())];
        if (declaration.editor != CellEditor::CheckBox) return false;
        const bool checked = value.toInt() == Qt::Checked;
        // A toggle is stored as the column's declared text and takes the same path as typed input,
        // with the same checks.
        return writeCell(index,
                         utf8Text(checked ? declaration.checkedValue : declaration.uncheckedValue),
                         Qt::EditRole);
    }
    if (role != Qt::EditRole) return false;
    return writeCell(index, value, role);
}

// Checks the length, moves to the row, compares with the stored value, starts an edit and sets the
// field, in that order. True means the cell now holds the input, even if nothing had to be
// written.
bool DataSetTableModel::writeCell(const QModelIndex& index, const QVariant& value, int) {
    const int column = index.column();
    TField* f = field(column);
    if (!f) return false;
    const bool isNumber = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    const bool asNumber = isNumber && isNumericField(*f);
    // A number meant for a numeric field is set as a number, with no detour through text; for a
    // text field 2.5 is first turned into its text form.
    const QString text = isNumber && !asNumber ? screenText(dataset::FloatToText(value.toDouble()))
                                               : value.toString();
    if (!asNumber) {
        // Checked before moving, so input that is too long neither leaves the current record nor
        // starts an edit.
        const QString problem = lengthProblem(*f, text);
        if (!problem.isEmpty()) return reject(index, text, problem);
    }
    if (index.row() != currentRow_ && !moveToRow(index.row())) return false;
    // Moving may post the record left behind and shift rows, so the cell is addressed again
    // through currentRow_.
    const QModelIndex here = this->index(currentRow_, column);
    const bool wasRejected = rejected_.row == here.row() && rejected_.column == column;
    try {
        // Input equal to the stored value changes nothing and starts no edit.
        const bool unchanged = asNumber ? !f->IsNull() && f->AsFloat() == value.toDouble()
                                        : text == screenText(f->Text());
        if (!unchanged) {
            if (!editCurrentRecord()) return false;
            if (asNumber)
                f->SetAsFloat(value.toDouble());
            else
                f->SetText(ansiText(text));
        }
    } catch (const dataset::EAbort&) {
        // An abort ends the write without a message; other failures below keep the text and show
        // the reason.
        return false;
    } catch (const std::exception& error) {
        return reject(here, text, inputProblem(*f, text, error));
    }
    if (wasRejected) {
        rejected_ = {};
        emit dataChanged(here, here);
    }
    // Sent for unchanged input too, since the cell accepted it.
    emit cellWritten(here);
    return true;
}

bool DataSetTableModel::reject(const QModelIndex& index, const QString& text,
                               const QString& message) {
    // Stored before the warning, so a repaint while the message stands already shows the refused
    // text. One cell is remembered at a time, and a later rejection replaces it.
    rejected_ = {index.row(), index.column(), text};
    showWarning(messageParent_, message);
    emit dataChanged(index, index);
    emit inputRejected(index);
    return false;
}

QModelIndex DataSetTableModel::rejectedInput() const {
    // A stored row that the model no longer has gives an invalid index.
    if (rejected_.row < 0 || rejected_.row >= rowCount_) return {};
    return index(rejected_.row, rejected_.column);
}

void DataSetTableModel::clearRejectedInput() {
    // The index is taken first, because rejectedInput reads the very member cleared next.
    const QModelIndex cell = rejectedInput();
    rejected_ = {};
    if (cell.isValid()) emit dataChanged(cell, cell);
}

bool DataSetTableModel::editCurrentRecord() {
    if (!isActive()) return false;
    TDataSet* ds = dataSet();
    auto editing = [ds] {
        return ds->State() == dataset::dsEdit || ds->State() == dataset::dsInsert;
    };
    if (editing()) return true;
    try {
        link_->Edit();
    } catch (const std::exception& error) {
        return fail(error);
    }
    // The state is asked again, because Edit() returning without an exception does not by itself
    // prove that editing began.
    return editing();
}

bool DataSetTableModel::fail(const std::exception& error) const {
    // Returns false so that callers can report and leave in a single statement.
    showFailure(messageParent_, error);
    return false;
}

bool DataSetTableModel::moveToRow(int row) {
    if (!isActive() || row < 0 || row >= rowCount_) return false;
    if (row == currentRow_) return true;
    TDataSet* ds = dataSet();
    // Where the row's record is, taken before leaving the current record:
    // leaving may post it, and the order may change then.
    const int record = recordOfRow(row);
    dataset::TBookmark target;
    // Looks in the cache without reading a block; a row not cached is reached by its record number
    // below.
    if (const CachedRow* cached = cache_.find(record)) target = cached->bookmark;
    try {
        // Settles a pending edit before the move. If that fails, the move is given up and the
        // failure is shown.
        ds->CheckBrowseMode();
    } catch (const std::exception& error) {
        return fail(error);
    }
    try {
        // Only the jump runs under moving_, so its notices keep the cache. The settling above runs
        // without it, so changes stored there can still drop the cache.
        FlagGuard guard(moving_);
        // The record may be gone after the settling step, so the bookmark is tested before use.
        // The fallback counts from 1: record 4 is number 5.
        if (!target.empty() && ds->BookmarkValid(target))
            ds->GotoBookmark(target);
        else
            ds->SetRecNo(record + 1);
    } catch (const std::exception& error) {
        // A failed move may still have changed the position, so the current row is worked out
        // afresh.
        updateCurrentRow();
        return fail(error);
    }
    updateCurrentRow();
    return true;
}

bool DataSetTableModel::insertRecord() {
    if (!isActive()) return false;
    // Notices sent during the call read this in synchronize to place the new row. It is cleared on
    // both ways out, or a later insert begun elsewhere would be placed by it.
    pendingInsert_ = PendingInsert::Insert;
    try {
        dataSet()->Insert();
    } catch (const std::exception& error) {
        pendingInsert_ = PendingInsert::None;
        return fail(error);
    }
    pendingInsert_ = PendingInsert::None;
    return true;
}

bool DataSetTableModel::appendRecord() {
    if (!isActive()) return false;
    // Append puts the new row after the last record, whichever row is current.
    pendingInsert_ = PendingInsert::Append;
    try {
        dataSet()->Append();
    } catch (const std::exception& error) {
        pendingInsert_ = PendingInsert::None;
        return fail(error);
    }
    pendingInsert_ = PendingInsert::None;
    return true;
}

}  // namespace kvarnis::widgets::grid
