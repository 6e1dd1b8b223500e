#pragma once
// Text search in a prepared report, for the preview's find: every occurrence
// of a text (ignoring letter case) in the lines of the pages, with the
// rectangle of the occurrence itself so it can be highlighted.

#include <QString>
#include <vector>

#include "platform/report/layout/prepared_report.h"

namespace kvarnis::report {

struct TextHit {
    int page = 0;  // index from 0
    RectMm rect;   // mm on the page, around the found characters
};

// Hits in page order, top to bottom within a page (in item order). An empty
// `text` finds nothing.
std::vector<TextHit> findText(const PreparedReport& report, const QString& text);

}  // namespace kvarnis::report
