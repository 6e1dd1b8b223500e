#pragma once
// TQImport2XLS: the spreadsheet source of the import engine. Each Map value is
// a range text of the range language (import/xls/map_range.h) naming the cells
// that feed its field; source row n takes the n-th cell of every field's range
// row. With qirMax there are as many rows as the longest field row has cells
// (shorter fields give ""), with qirMin as many as the shortest.
//
// The whole workbook is read before the first row: a missing, damaged,
// truncated, encrypted or non-BIFF8 file, or a range that does not parse or
// does not resolve, fails Execute (ExlsFileError from the reader) before any
// row is written. Cell texts are made with the run's Formats (numbers with
// its decimal separator, date cells in its date and time formats).

#include <memory>
#include <string>
#include <vector>

#include "import/engine/qimport.h"
#include "import/xls/map_range.h"
#include "import/xls/xls_workbook.h"

namespace kvarnis::import {

enum TQImportRange { qirMax, qirMin };
enum TQSheetIDType { qstNumber, qstName };

class TQImport2XLS : public TQImport2 {
  public:
    TQImport2XLS();
    ~TQImport2XLS() override;

    std::string FileName;   // a file-system path
    int SkipFirstRows = 0;
    int SkipFirstCols = 0;
    TQImportRange ImportRange = qirMax;
    // The wizard's sheet choice; ranges without a sheet selector use the first sheet.
    TQSheetIDType DefaultSheetIDType = qstNumber;
    int DefaultSheetNumber = 1;
    std::string DefaultSheetName;

  protected:
    void CheckSource() override;
    void PrepareSource() override;
    void StartSource() override;
    bool SourceEof() const override { return position_ > last_; }
    std::string SourceText(int mapIndex) const override;
    void NextSourceRow() override { ++position_; }
    int SkippedRows() const override { return SkipFirstRows; }
    void FinishSource() override;

  private:
    std::unique_ptr<TxlsFile> file_;
    std::unique_ptr<TMapRowList> list_;
    std::vector<int> rowOfMapLine_;   // Map line -> field row of list_, -1 when none
    int count_ = 0;
    int position_ = 0;
    int last_ = -1;
};

// Text of a cell as the import reads it: date-times in the settings' formats,
// numbers in general format with the settings' decimal separator, other cells
// as the reader shows them. UTF-8; "" for no cell.
std::string importCellText(const TxlsFile& file, const TMapRow& row, int n, const os::RegionalSettings& settings);

}  // namespace kvarnis::import
