#pragma once
// The writers' text measurement over the display's own fonts: QFontMetrics
// of the named font at its point size, bold and italic as asked. The export
// window installs it for the length of each run, so that column widths in
// RTF and spreadsheet files follow what the desktop draws.

#include "export/engine/text_measure.h"

namespace kvarnis::qexport::dialog {

class QtTextMeasure : public TextMeasure {
  public:
    int TextWidth(std::string_view text, const TextFont& font) const override;
};

// Installs a QtTextMeasure while it lives and puts back the one before.
class ScopedQtTextMeasure {
  public:
    ScopedQtTextMeasure();
    ~ScopedQtTextMeasure();
    ScopedQtTextMeasure(const ScopedQtTextMeasure&) = delete;
    ScopedQtTextMeasure& operator=(const ScopedQtTextMeasure&) = delete;

  private:
    QtTextMeasure measure_;
    const TextMeasure* previous_;
};

}  // namespace kvarnis::qexport::dialog
