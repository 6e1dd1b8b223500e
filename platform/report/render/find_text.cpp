// Search of the prepared pages' text lines, ignoring letter case; a hit's
// rectangle spans the found characters of its line, measured as painted.

#include "platform/report/render/find_text.h"

#include "platform/report/layout/text_measure.h"
#include "platform/report/render/line_geometry.h"

namespace kvarnis::report {

std::vector<TextHit> findText(const PreparedReport& report, const QString& text) {
    std::vector<TextHit> hits;
    // An empty text would match at every position, and the loop below, which moves on by
    // text.size(), would never end.
    if (text.isEmpty()) return hits;
    TextMeasure& measure = defaultTextMeasure();
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const PreparedItem& item : report.page(p).items) {
            if (item.kind != ObjectKind::Text) continue;
            for (std::size_t i = 0; i < item.lines.size(); ++i) {
                // Lines are searched one by one as painted, with the page total filled in, so a
                // phrase broken over two lines is not found.
                const QString line = QString::fromStdString(report.resolvedLine(item, item.lines[i]));
                qsizetype at = line.indexOf(text, 0, Qt::CaseInsensitive);
                if (at < 0) continue;
                const double lineWidth = measure.textWidth(item.font, line.toStdString());
                const double left = lineLeft(item, lineWidth);
                // Continuing after the match keeps hits from overlapping: "aa" in "aaaa" is found
                // at 0 and 2, not at 1.
                for (; at >= 0; at = line.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
                    // The width of the text before the match shifts the hit from the line's
                    // aligned left edge.
                    const double before = measure.textWidth(item.font, line.left(at).toStdString());
                    const double found = measure.textWidth(item.font, line.mid(at, text.size()).toStdString());
                    hits.push_back({p, RectMm{left + before, lineTop(item, i), found, item.lineHeight}});
                }
            }
        }
    }
    return hits;
}

}  // namespace kvarnis::report
