#include "platform/report/preview/report_printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <algorithm>

#include "platform/report/render/paint_page.h"
#include "platform/report/report_error.h"

namespace kvarnis::report::preview {
namespace {

// The printer as the user knows it: its name, or the file it prints to.
QString printerLabel(const QPrinter& printer) {
    if (!printer.printerName().isEmpty()) return printer.printerName();
    if (!printer.outputFileName().isEmpty()) return printer.outputFileName();
    return QStringLiteral("по умолчанию");
}

[[noreturn]] void fail(const QString& text) { throw ReportError(text.toStdString()); }

[[noreturn]] void failed(const QPrinter& printer) {
    fail(QStringLiteral("Ошибка печати на принтере «%1»: отчет не напечатан")
             .arg(printerLabel(printer)));
}

}  // namespace

void setUpPrinter(QPrinter& printer, const PreparedReport& report) {
    printer.setDocName(QString::fromStdString(report.title));
    printer.setFullPage(true);
    if (report.pageCount() > 0) {
        const auto& first = report.page(0);
        const bool landscape = first.width > first.height;
        const QSizeF upright =
            landscape ? QSizeF(first.height, first.width) : QSizeF(first.width, first.height);
        const QPageLayout layout(QPageSize(upright, QPageSize::Millimeter),
                                 landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 QMarginsF());
        printer.setPageLayout(layout);
    }
}

void printReport(const PreparedReport& report, QPrinter& printer, int currentPage) {
    const int count = report.pageCount();
    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(printer.toPage() > 0 ? printer.toPage() - 1 : last, count - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = std::clamp(currentPage, 0, count - 1);
    }
    if (count == 0 || first > last) return;

    QPainter painter;
    if (!painter.begin(&printer))
        fail(
            QStringLiteral("Не удалось начать печать на принтере «%1»").arg(printerLabel(printer)));
    const double scale = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first && !printer.newPage()) failed(printer);
        if (printer.printerState() == QPrinter::Aborted) return;
        paintPage(painter, report.page(i), report, scale);
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error) failed(printer);
}

}  // namespace kvarnis::report::preview
