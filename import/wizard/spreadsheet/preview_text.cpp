/*
 * Turns a sheet cell into preview text: formulas go through the calculator, date cells through the
 * import's own formats, and other cells give their own text. setFormats() replaces the regional
 * settings that date texts are built from, so it has to run before text() for the import's formats
 * to show.
 */
#include "import/wizard/spreadsheet/preview_text.h"

#include <cmath>

#include "import/xls/cell_text.h"
#include "platform/os/code_page.h"
#include "platform/os/date_time_format.h"

namespace kvarnis::import::wizard {

void PreviewText::setFormats(const TQImportFormats& formats) {
    // The formats are engine texts; the date formatter reads UTF-8.
    settings_ = formats.Settings();
    // These four patterns are set after the whole-structure assignment, which would otherwise
    // overwrite them.
    settings_.shortDateFormat = os::ansiToUtf8(formats.ShortDateFormat);
    settings_.longDateFormat = os::ansiToUtf8(formats.LongDateFormat);
    settings_.shortTimeFormat = os::ansiToUtf8(formats.ShortTimeFormat);
    settings_.longTimeFormat = os::ansiToUtf8(formats.LongTimeFormat);
}

std::string PreviewText::dateTimeText(double serial) const {
    const CivilDateTime c = serialToCivil(serial);
    const os::DateTimeParts parts{c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond};
    // The whole part is the day: 0.75 gives time alone, 39448 date alone, 39448.5 both.
    const double days = std::trunc(serial);
    if (serial == 0 || days == 0) return os::formatDateTime(settings_.shortTimeFormat, parts, settings_);
    if (serial == days) return os::formatDateTime(settings_.shortDateFormat, parts, settings_);
    return os::formatDateTime(settings_.shortDateFormat, parts, settings_) + " " +
           os::formatDateTime(settings_.shortTimeFormat, parts, settings_);
}

std::string PreviewText::text(const TbiffCell& cell) {
    if (cell.isFormula()) {
        if (cell.formulaTokens().empty()) return cell.text();
        return previewText(calculator_.evaluate(cell));
    }
    if (cell.kind() == CellKind::DateTime) return dateTimeText(cell.asDateTime());
    return cell.text();
}

}  // namespace kvarnis::import::wizard
