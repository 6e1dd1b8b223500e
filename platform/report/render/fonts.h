#pragma once
// Fonts of a report as Qt sets them. Templates name Windows fonts; each is
// mapped to an installed font of the same metrics (Arial to Liberation Sans,
// Times New Roman to Liberation Serif, Courier New to Liberation Mono), and
// anything unknown to DejaVu Sans, which holds Cyrillic. The PDF embeds them.

#include <QFont>
#include <QString>

#include "platform/report/template/report_template.h"

namespace kvarnis::report {

// The installed family a template's family is drawn with.
QString mappedFontFamily(const std::string& family);
// A QFont for the template font, sized in points (the painter's device decides pixels).
QFont toQFont(const ReportFont& font);

}  // namespace kvarnis::report
