#include "platform/report/preview/preview_texts.h"

#include <QStringList>

#include "platform/report/layout/prepared_report.h"

namespace kvarnis::report::preview {

QString pageCaption(int current, const PreparedReport& report, bool interrupted) {
    if (report.pageCount() == 0) {
        if (report.complete) return QStringLiteral("Нет страниц");
        return interrupted ? QStringLiteral("Подготовка прервана") : QStringLiteral("Подготовка…");
    }
    QString text = QStringLiteral("Страница %1 из %2").arg(current + 1).arg(report.pageCount());
    if (!report.complete)
        text +=
            interrupted ? QStringLiteral(", подготовка прервана") : QStringLiteral(", подготовка…");
    return text;
}

QString pageText(const PreparedReport& report, int page) {
    if (page < 0 || page >= report.pageCount()) return {};
    QStringList lines;
    for (const auto& item : report.page(page).items) {
        if (item.kind != ObjectKind::Text) continue;
        for (const auto& line : item.lines) {
            const std::string resolved =
                item.needsTotalPages ? report.resolvedLine(item, line) : line;
            if (!resolved.empty()) lines << QString::fromStdString(resolved);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kvarnis::report::preview
