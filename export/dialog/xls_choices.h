#pragma once
// The spreadsheet writer's enumerations as the window offers them: the 56
// palette colours, the border line styles, the fill patterns, alignments,
// underlines and aggregates, each with its screen text, in the writer's
// code order.

#include <QColor>
#include <QString>
#include <span>

#include "export/dialog/dialog_controls.h"
#include "export/xls/xls_format.h"

class QComboBox;

namespace kvarnis::qexport::dialog {

struct XlsColorChoice {
    exportxls::TxlsColor color;
    const char* name;
};
std::span<const XlsColorChoice> xlsColors();
// The colour the palette shows at `color`'s index.
QColor xlsScreenColor(exportxls::TxlsColor color);
// A drop-down of the palette colours named `name`; the item data is the index.
QComboBox* xlsColorBox(const QString& name, QWidget* parent);
void setXlsColor(QComboBox* box, exportxls::TxlsColor color);
exportxls::TxlsColor xlsColorOf(const QComboBox* box);

// A drop-down of `names` (code order) named `name`.
QComboBox* codeBox(const QString& name, std::span<const char* const> names, QWidget* parent);
std::span<const char* const> borderStyleNames();
std::span<const char* const> patternNames();

std::span<const Choice> underlineChoices();
std::span<const Choice> horizontalChoices();
std::span<const Choice> verticalChoices();
std::span<const Choice> aggregateChoices();

}  // namespace kvarnis::qexport::dialog
