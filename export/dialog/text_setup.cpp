#include "export/dialog/writer_setup.h"

namespace kvarnis::qexport::dialog {

void configureRtfWriter(TQExport3RTF& writer, const TRTFOptions& options) {
    writer.Options.HeaderStyle = options.HeaderStyle;
    writer.Options.CaptionStyle = options.CaptionStyle;
    writer.Options.DataStyle = options.DataStyle;
    writer.Options.FooterStyle = options.FooterStyle;
    writer.Options.StripStyles = options.StripStyles;
    writer.Options.StripType = options.StripType;
    writer.Options.PageOrientation = options.PageOrientation;
}

void configureAsciiWriter(TQExport3ASCII& writer, TAllowedExport format, const TTXTOptions& txt,
                          const TCSVOptions& csv) {
    if (format == aeCSV) {
        writer.ExportType = etCSV;
        writer.CSVQuoteStrings = csv.QuoteStrings;
        writer.CSVComma = csv.Comma;
        writer.CSVQuote = csv.Quote;
    } else {
        writer.ExportType = etTXT;
        writer.AutoCalcColWidth = txt.AutoCalcColWidth;
        writer.TXTSpacing = txt.ColSpacing;
    }
}

}  // namespace kvarnis::qexport::dialog
