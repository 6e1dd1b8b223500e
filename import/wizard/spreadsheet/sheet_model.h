#pragma once
// SheetModel: one worksheet of the preview as a table model. Cells are read
// from the workbook when the view asks for them, so a grid of 65536 rows and
// 256 columns costs nothing until it is painted. Headers are the column
// letters and the row numbers. A marker function, set by the page, tells which
// cells are mapped to the focused field, pending or skipped; the model paints
// them by background and reports the mark under kMarkRole.

#include <QAbstractTableModel>
#include <functional>

#include "import/wizard/spreadsheet/preview_text.h"

namespace kvarnis::import::wizard {

enum class CellMark { None = 0, Skipped = 1, Mapped = 2, Pending = 3 };

class SheetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = 256;   // A .. IV
    static constexpr int kMarkRole = Qt::UserRole + 1;
    // The mark of a sheet cell: row and column 1-based.
    using Marker = std::function<CellMark(int row, int col)>;

    SheetModel(const TxlsFile& file, const TxlsWorkSheet& sheet, int rows, QObject* parent = nullptr);

    void setFormats(const TQImportFormats& formats);
    void setMarker(Marker marker) { marker_ = std::move(marker); }
    // The marks changed: the view repaints what it shows.
    void refreshMarks();

    const TxlsWorkSheet& sheet() const { return sheet_; }
    // The preview text of a cell (0-based); "" for an empty cell. An evaluation
    // failure shows its message.
    QString cellText(int row, int col) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const TxlsWorkSheet& sheet_;
    int rows_;
    mutable PreviewText text_;
    Marker marker_;
};

}  // namespace kvarnis::import::wizard
