#pragma once
// DataSetTableModel: the one table model every grid shows a dataset through.
// It follows a TDataSource with a data link of its own and shows the declared
// columns (ColumnDeclaration) over the dataset's shown records, one row per record
// in the dataset's order: rowCount() is the dataset's RecordCount().
//
// Reading. Only rows a view asks for are read, in blocks of kBlockRows
// consecutive records kept in a RowBlockCache of at most kMaxBlocks blocks.
// A miss reads its block by positioning the dataset on the block's first
// record (SetRecNo) and stepping with MoveBy while the controls are disabled
// and the dataset's scroll events are held back; the dataset then goes back
// to its record (bookmark) with its Bof/Eof, so nothing that follows it sees
// the reads. The current record's row is never taken from the cache: it is
// read from the dataset's fields, so edits show as they are typed. Blocks are
// read only in browse state, and not while another party has disabled the
// dataset's controls; such rows show empty until the next change notice.
//
// Rows and the current record. The current row is the dataset's current
// record (RecNo - 1). While a record is being inserted, one more row stands
// at the insertion point; rows after it show the records after it.
//
// What each notice from the dataset does:
//   DataSetChanged  records may have changed (post, delete, refresh, filter,
//                   order, a jump): the cache is dropped; the model is reset
//                   when the row count changed, else every cell is marked
//                   changed. A jump that the model made itself (moveToRow)
//                   keeps the cache. Entering insert adds the insertion row;
//                   cancelling an insert removes it again and keeps the cache.
//   DataSetScrolled only the current row moved.
//   RecordChanged   the current row's cells changed.
//   EditingChanged  the record mark of the current row changed.
//   LayoutChanged, ActiveChanged  fields found again, model reset.
//   UpdateData      the view's open editor is committed (commitPendingEdit).
//
// Edits. setData moves the dataset to the row (posting the record it leaves),
// puts it into edit and writes the field through the field's own setter.
// Text that does not fit or that the field refuses is not written: the
// message is shown through the message-box service, the input is kept as the
// cell's rejected input (its edit text until cleared) and inputRejected() is
// emitted so that the view can open its editor on it again. A refused post
// leaves the dataset in edit with the user's values, the current row where it
// was, and shows the failure (the dataset's own OnPostError runs first; its
// silent abort shows nothing more).

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dataset/dataset_types.h"
#include "platform/widgets/grid/grid_declaration.h"
#include "platform/widgets/grid/row_block_cache.h"

class QWidget;

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
class TField;
}  // namespace kvarnis::dataset

namespace kvarnis::widgets::grid {

// Roles beyond Qt's own.
enum GridRole : int {
    // Horizontal header: the column's group header ("~" as line breaks), empty
    // for a column without a group.
    GroupTitleRole = Qt::UserRole + 1,
    // Horizontal header: the column's field name (UTF-8).
    FieldNameRole,
    // Cells: the text of the row's mark (RowMark), empty when unmarked.
    RowMarkRole,
};

// A mark over a whole row (an overdue date, say): a background colour and a
// text. The text is what tooltips and the accessibility interface carry
// (Qt::AccessibleDescriptionRole), so the mark is never colour alone. A mark
// with an empty text marks nothing.
struct RowMark {
    QColor background;
    QString text;
};
// Computes the mark of a row from its cells' display texts; `cellText(column)`
// answers the text the row shows in that column (the current row's as typed).
using RowMarker = std::function<RowMark(const std::function<QString(int column)>& cellText)>;

// Marks of the record indicator in the vertical header.
inline const QString kBrowseMark = QStringLiteral("\u25BA");
inline const QString kEditMark = QStringLiteral("I");
inline const QString kInsertMark = QStringLiteral("*");

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kBlockRows = 64;
    static constexpr int kMaxBlocks = 32;

    // `columns` must outlive the model (they are the declared constant data).
    explicit DataSetTableModel(std::span<const ColumnDeclaration> columns,
                               QObject* parent = nullptr);
    ~DataSetTableModel() override;

    void setDataSource(dataset::TDataSource* source);
    dataset::TDataSource* dataSource() const;
    // The dataset of the source (nullptr when none).
    dataset::TDataSet* dataSet() const;
    // Whether the dataset is open and shown.
    bool isActive() const;

    // A read-only model offers no editable cells.
    void setEditable(bool editable) { editable_ = editable; }
    bool editable() const { return editable_; }
    // The window messages are shown over.
    void setMessageParent(QWidget* parent) { messageParent_ = parent; }

    std::span<const ColumnDeclaration> columns() const { return columns_; }
    // The field shown in `column`; nullptr when closed or the dataset has no such field.
    dataset::TField* field(int column) const;
    // The column showing `fieldName` (compared as the engine compares names); -1 when none.
    int columnOfField(std::string_view fieldName) const;

    // --- Current record -------------------------------------------------------
    // The current record's row; -1 when closed or empty.
    int currentRow() const { return currentRow_; }
    // The row of the record being inserted; -1 when not inserting.
    int insertionRow() const { return insertRow_; }
    // Makes `row`'s record the current one: the record left is posted (or
    // cancelled when unchanged). False, with the failure shown, when that
    // post is refused or the move fails; the current row stays then.
    bool moveToRow(int row);
    // Insert before the current record / append after the last. False, with
    // the failure shown, when refused.
    bool insertRecord();
    bool appendRecord();
    // Puts the current record into edit (the user started typing in a cell).
    // False, with the failure shown, when the dataset refuses.
    bool editCurrentRecord();

    // Whether rows are being inserted, removed or reset right now: a view's
    // current cell moves by itself then, which is no user's move.
    bool changingRows() const { return changingRows_; }

    // --- Rejected input ---------------------------------------------------------
    // The cell whose last input was refused (invalid when none); its edit text
    // is that input until cleared or replaced by accepted input.
    QModelIndex rejectedInput() const;
    void clearRejectedInput();

    // --- Row marks ---------------------------------------------------------------
    // Marks rows through `marker` (none by default); every cell is marked
    // changed so that views repaint. Marks follow the rows' texts at once,
    // typed edits of the current row included.
    void setRowMarker(RowMarker marker);
    // The mark of `row` (no text when unmarked or without a marker).
    RowMark rowMark(int row) const;

    // Called when the dataset asks the controls for their pending edits before
    // it posts; the view commits its open editor. Answering false stops the post.
    std::function<bool()> commitPendingEdit;

    // --- Measurement ------------------------------------------------------------
    struct ReadCounts {
        long long records = 0;  // records read into the cache
        int blocks = 0;         // block reads
    };
    ReadCounts readCounts() const { return counts_; }
    void resetReadCounts() { counts_ = {}; }
    int cachedBlocks() const { return cache_.blockCount(); }

    // --- QAbstractTableModel -------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    // The current record's row changed (-1: none).
    void currentRowChanged(int row);
    // Input for `index` was refused and kept as its rejected input.
    void inputRejected(const QModelIndex& index);
    // Input for `index` was accepted: written into its field (the record is
    // then in edit), or equal to what the field holds.
    void cellWritten(const QModelIndex& index);

  private:
    class Link;
    class ReadScope;
    friend class Link;

    struct Cell {
        QString display;
        QString full;  // the whole text when it differs from the display text (memo fields)
    };
    struct CachedRow {
        std::vector<Cell> cells;
        dataset::TBookmark bookmark;
    };
    struct Rejected {
        int row = -1, column = -1;
        QString text;
    };
    enum class PendingInsert { None, Insert, Append };

    // Notices from the link.
    void onActiveChanged();
    void onDataSetChanged();
    void onDataSetScrolled();
    void onRecordChanged(dataset::TField* field);
    void onEditingChanged();
    void onLayoutChanged();
    void onUpdateData();
    bool ignoringNotices() const;

    void bindFields();
    void resetAll();
    // Brings rows, insertion row and current row in line with the dataset.
    void synchronize(bool keepCache);
    void updateCurrentRow();
    int computeCurrentRow() const;
    int recordCount() const;  // shown records, the insertion row not counted
    // The record index (RecNo - 1) that `row` shows; -1 for the insertion row.
    int recordOfRow(int row) const;
    const CachedRow* cachedRow(int row) const;
    void readBlock(int block) const;
    bool canRead() const;
    Cell readCell(int column) const;
    Cell cellAt(int row, int column) const;
    QVariant cellData(const QModelIndex& index, int role) const;

    bool writeCell(const QModelIndex& index, const QVariant& value, int role);
    bool reject(const QModelIndex& index, const QString& text, const QString& message);
    // Shows the failure unless it is the silent abort; always answers false.
    bool fail(const std::exception& error) const;

    std::span<const ColumnDeclaration> columns_;
    RowMarker rowMarker_;
    std::unique_ptr<Link> link_;
    std::vector<dataset::TField*> fields_;  // by column
    bool editable_ = true;
    QPointer<QWidget> messageParent_;

    int rowCount_ = 0;
    int currentRow_ = -1;
    int insertRow_ = -1;
    PendingInsert pendingInsert_ = PendingInsert::None;
    bool moving_ = false;        // the model itself is moving the dataset
    bool changingRows_ = false;  // between begin/end of a row insertion, removal or reset
    Rejected rejected_;

    mutable RowBlockCache<CachedRow> cache_{kBlockRows, kMaxBlocks};
    mutable ReadCounts counts_;
    // Whether the dataset goes to a record number when asked (-1: not known yet);
    // asked once per opening, as asking costs as much as going there.
    mutable int seeksRecordNumbers_ = -1;
};

}  // namespace kvarnis::widgets::grid
