#pragma once
// TextMeasure over QFontMetricsF: widths of report texts as the painter draws
// them. Metrics are made once per font (family, size, style) and kept, and
// widths of recently measured texts are cached, since reports measure the same
// values again and again. Fonts are measured at 720 dpi (fine enough for
// exact millimetres) through a device-independent QFont size.

#include <memory>

#include "platform/report/layout/text_measure.h"

namespace kvarnis::report {

class QtTextMeasure : public TextMeasure {
  public:
    QtTextMeasure();
    ~QtTextMeasure() override;
    double textWidth(const ReportFont& font, std::string_view utf8) override;
    double lineHeight(const ReportFont& font) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvarnis::report
