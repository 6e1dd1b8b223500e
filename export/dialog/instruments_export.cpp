#include "export/dialog/instruments_export.h"

#include "export/dialog/qexport3_dialog.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport::dialog {

int pointsOfPixelHeight(int pixels) { return (pixels * 72 + 48) / 96; }

void setUpInstrumentsExport(TADO_QExport3Dialog& d) {
    d.AllowedExports = {aeXLS, aeAccess, aeWord, aeRTF, aeDBF, aeTXT, aeCSV};
    d.FileName = "instruments";
    d.CSVOptions.Comma = ';';
    d.AccessOptions.TableName = os::utf8ToAnsi("Введите_имя_таблицы_без_пробелов");
    d.XLSOptions.PageFooter = "Page &P of &N";
    d.XLSOptions.SheetTitle = "Sheet 1";
    exportxls::TxlsFormat& note = d.XLSOptions.NoteFormat;
    note.font.name = "Tahoma";
    note.font.size = 8;
    note.font.style.bold = true;
    note.alignment.horizontal = exportxls::TxlsHorizontalAlignment::halLeft;
    note.alignment.vertical = exportxls::TxlsVerticalAlignment::valTop;
    const int points = pointsOfPixelHeight(13);
    for (TrtfStyle* style : {&d.RTFOptions.HeaderStyle, &d.RTFOptions.CaptionStyle, &d.RTFOptions.DataStyle,
                             &d.RTFOptions.FooterStyle}) {
        style->Font.Name = "Arial";
        style->Font.Size = points;
    }
    d.RTFOptions.CaptionStyle.Font.Bold = true;
    d.RTFOptions.CaptionStyle.Alignment = talCenter;
}

}  // namespace kvarnis::qexport::dialog
