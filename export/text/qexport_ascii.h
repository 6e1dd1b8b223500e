#pragma once
// TQExport3ASCII: plain text with aligned columns (etTXT) and delimited text
// (etCSV). Bytes are written as the engine holds its texts: ANSI
// (windows-1251 for the program's Russian users, the code page the
// spreadsheet and word processors of their desktops read such files in).
//
// etTXT layout, every line ending with CR LF:
//   the Header lines as they are
//   the caption row (with AllowCaptions)
//   one line per record
//   the Footer lines as they are
// A row is, per column, its text (caption or formatted value) fitted to the
// column's width -- left-aligned columns padded with blanks on the right,
// right-aligned on the left, centred on both sides with the odd blank on the
// right, a longer text cut to the width -- followed by TXTSpacing blanks.
// With AutoCalcColWidth the widths first grow to the widest caption and value
// (one extra pass over the records).
//
// etCSV layout:
//   the Header lines as they are, each + CR LF
//   the caption row, then one line per record
//   each Footer line followed by one CSVComma, + CR LF
// In a row every text, captions and values alike, is enclosed in CSVQuote
// with each CSVQuote inside doubled (when CSVQuoteStrings is on and CSVQuote
// is not '\0') and followed by CSVComma; the final separator is dropped and
// CR LF ends the row. Widths do not apply. A cancelled run writes its
// footer once, at the end, as every run does.
//
// etDIF and etSYLK are not written by this program (EQExportError).

#include "export/engine/qexport_text.h"

namespace kvarnis::qexport {

enum TQExportType { etTXT, etCSV, etDIF, etSYLK };

class TQExport3ASCII : public TQExport3FormatText {
  public:
    TQExport3ASCII();

    TQExportType ExportType = etTXT;
    char CSVComma;               // the regional list separator by default
    char CSVQuote = '"';
    bool CSVQuoteStrings = true;
    int TXTSpacing = 1;
    bool AutoCalcColWidth = true;  // etTXT only

  protected:
    void BeginExport() override;
    void EndExport() override;
    void WriteCaptionRow() override;
    void WriteDataRow() override;
    bool NeedsAutoCalcColWidth() const override { return AutoCalcColWidth && ExportType == etTXT; }
    bool UsesColumnsAlign() const override { return true; }

  private:
    // The TXT or CSV line of `texts` (one per column).
    std::string RowLine(const std::vector<std::string>& texts) const;
    std::string Quoted(const std::string& text) const;
};

}  // namespace kvarnis::qexport
