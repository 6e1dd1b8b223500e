// PDF output: every prepared page painted through paintPage onto a
// QPdfWriter page of the same size. The writer draws into a file opened here,
// so a folder that cannot be written is reported rather than ignored.

#include "platform/report/render/pdf_output.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/render/paint_page.h"

namespace kvarnis::report {
namespace {

constexpr int kResolution = 600;  // dpi of the PDF's coordinates

QPageLayout layoutFor(const PreparedPage& page) {
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void writePdf(const PreparedReport& report, const std::filesystem::path& path) {
    const std::string failure = "Не удалось записать файл PDF «" + path.string() + "»";
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(failure + ": " + file.errorString().toStdString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("Kvarnis"));
        writer.setTitle(QString::fromStdString(report.title));
        if (report.pageCount() > 0) writer.setPageLayout(layoutFor(report.page(0)));
        QPainter painter;
        if (!painter.begin(&writer)) throw ReportError(failure);
        const double scale = kResolution / 25.4;
        for (int i = 0; i < report.pageCount(); ++i) {
            const PreparedPage& page = report.page(i);
            if (i > 0) {
                writer.setPageLayout(layoutFor(page));
                writer.newPage();
            }
            paintPage(painter, page, report, scale);
        }
        painter.end();
    }
    file.close();
    if (file.error() != QFileDevice::NoError) throw ReportError(failure + ": " + file.errorString().toStdString());
}

}  // namespace kvarnis::report
