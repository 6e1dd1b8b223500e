#pragma once
// The settings of the registers page's export dialog, which exports the
// instrument names table: every format the program writes or will write
// (spreadsheet, Access, Word, RTF, dBASE, text, CSV), the file
// "instruments", ";" between CSV values, the Access table name to be typed
// over, the spreadsheet's page footer and sheet title, and the RTF styles
// in Arial 13 pixels high with bold centred captions. The caller sets
// DataSet to its table object before Execute.

namespace kvarnis::qexport::dialog {

class TADO_QExport3Dialog;

void setUpInstrumentsExport(TADO_QExport3Dialog& dialog);

// Points of a font given by its height in pixels on a 96 dots-per-inch
// display, rounded as the desktop rounds them (13 pixels -> 10 points).
int pointsOfPixelHeight(int pixels);

}  // namespace kvarnis::qexport::dialog
