#include "export/dialog/qt_text_measure.h"

#include <QFont>
#include <QFontMetrics>

#include "export/dialog/dialog_controls.h"

namespace kvarnis::qexport::dialog {

int QtTextMeasure::TextWidth(std::string_view text, const TextFont& font) const {
    QFont f(ansiText(font.Name));
    f.setPointSize(font.Size > 0 ? font.Size : 10);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    return QFontMetrics(f).horizontalAdvance(ansiText(text));
}

ScopedQtTextMeasure::ScopedQtTextMeasure() : previous_(&defaultTextMeasure()) {
    setDefaultTextMeasure(&measure_);
}

ScopedQtTextMeasure::~ScopedQtTextMeasure() { setDefaultTextMeasure(previous_); }

}  // namespace kvarnis::qexport::dialog
