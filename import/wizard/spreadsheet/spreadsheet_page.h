#pragma once
// SpreadsheetPage: the import wizard's page where spreadsheet ranges are mapped
// to the destination fields.
//
// Left, one tab per worksheet with its preview grid (sheet_grid.h); right, the
// "Поля" list of destination fields and the "Диапазоны" list of the focused
// field's ranges with their tools, the auto-fill and clear tools, the skip
// counts "Проп. столбцов" / "Проп. строк" and the hint. The grid of a sheet
// marks the focused field's cells, the pending selection and the skipped rows
// and columns.
//
// Cell picking: Ctrl or Shift with a click in a grid starts a pending selection
// (pending_selection.h), shown instead of the ranges list while the range tools
// hide; Enter removes the field's ranges that were selected when picking began
// and appends the pending ones; Esc, a plain click, leaving the grid or another
// tab drops it.
//
// Texts: field names and the range texts of map()/setMap() are ANSI, as the
// engine has them; the file name is the file system's (UTF-8).

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "import/engine/import_formats.h"
#include "import/wizard/spreadsheet/field_mapping.h"
#include "import/wizard/spreadsheet/pending_selection.h"
#include "import/wizard/spreadsheet/sheet_model.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTabWidget;

namespace kvarnis::import::wizard {

class SheetGrid;

class SpreadsheetPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDefaultViewerRows = 256;
    static constexpr int kMaxViewerRows = 65536;
    static constexpr int kDefaultMaxColumnWidth = 130;
    static inline const QString kHint = QStringLiteral(
        "Используйте редактор диапазонов чтобы добавить или изменить диапазоны или кликайте по отдельным "
        "ячейкам с нажатыми клавишами Shift или Ctrl. Нажмите Enter чтобы принять изменения или Esc для "
        "отмены.");

    explicit SpreadsheetPage(QWidget* parent = nullptr);
    ~SpreadsheetPage() override;

    // The destination fields in table order (ANSI names, as the engine has them).
    void setFields(const std::vector<std::string>& fieldNames);
    // ExcelViewerRows [256]; not in 1..65536 -> 65536.
    void setViewerRows(int rows);
    int viewerRows() const { return viewerRows_; }
    // ExcelMaxColWidth [130], in pixels.
    void setMaxColumnWidth(int pixels);
    // How date cells show in the preview.
    void setFormats(const TQImportFormats& formats);

    // Loads the workbook for the preview (showing the small "Загрузка..." window
    // for at least 500 ms) and binds the field rows to it. Throws the reader's
    // ExlsFileError; the preview is then empty and the ranges stay unbound.
    void loadWorkbook(const std::string& fileName);
    // A new file was chosen: drops the preview, every range and the skip counts.
    void clearWorkbook();
    bool workbookLoaded() const;

    // One entry per field that has ranges: (field name, range text), both ANSI.
    std::vector<std::pair<std::string, std::string>> map() const;
    // Replaces every field's ranges (e.g. from a template). Throws the range
    // language's ExlsFileError for a text it refuses, changing nothing.
    void setMap(const std::vector<std::pair<std::string, std::string>>& map);
    void clearAllRanges();
    int skipCols() const;
    int skipRows() const;
    void setSkipCounts(int cols, int rows);
    // Some field's ranges hold at least one cell (enables "&Далее >" and "&Выполнить").
    bool hasMappedCell() const;
    // Called when the window enters the page: focuses the first field.
    void enterPage();

    // The parts of the page, for the window and for tests.
    QTabWidget* sheetTabs() const { return tabs_; }
    SheetGrid* grid(int sheet) const;
    QListWidget* fieldList() const { return fields_; }
    QListWidget* rangeList() const { return ranges_; }
    QListWidget* selectionList() const { return selection_; }
    QAbstractButton* tool(const QString& text) const;
    bool picking() const { return pending_.active(); }

  signals:
    // Ranges or skip counts changed.
    void mappingChanged();

  private:
    int focusedField() const;
    void buildTabs();
    void removeTabs();
    CellMark markOf(int sheet, int row, int col) const;
    void refreshRanges();
    void refreshMarks();
    void changed();
    void skipEdited();

    // Tools.
    void addRange();
    void editRange();
    void editRangeAt(int index);
    void deleteRanges();
    void moveRange(int delta);
    void moveUp() { moveRange(-1); }
    void moveDown() { moveRange(1); }
    void autoFill(FillAxis axis);
    void autoFillColumns() { autoFill(FillAxis::Columns); }
    void autoFillRows() { autoFill(FillAxis::Rows); }
    void clearFieldRanges();

    // Cell picking.
    bool beginPicking(int sheet);
    void endPicking();
    void refreshSelection();
    void cellPicked(int sheet, int row, int col, bool run, int fromRow, int fromCol);
    void linePicked(int sheet, bool column, int index);
    void acceptPicking();

    TxlsFile file_;
    FieldMapping mapping_;
    PendingSelection pending_;
    std::vector<int> replaced_;   // the ranges selected when picking began
    TQImportFormats formats_;
    int viewerRows_ = kDefaultViewerRows;
    int maxColumnWidth_ = kDefaultMaxColumnWidth;

    QTabWidget* tabs_ = nullptr;
    QListWidget* fields_ = nullptr;
    QListWidget* ranges_ = nullptr;
    QListWidget* selection_ = nullptr;
    QStackedWidget* rangeViews_ = nullptr;
    QWidget* rangeTools_ = nullptr;
    QLineEdit* skipCols_ = nullptr;
    QLineEdit* skipRows_ = nullptr;
    std::vector<QAbstractButton*> tools_;
};

}  // namespace kvarnis::import::wizard
