#include "platform/report/preview/preview_hooks.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/report/preview/preview_texts.h"

namespace kvarnis::report::preview {

PreviewHooks& previewHooks() {
    static PreviewHooks hooks;
    return hooks;
}

bool defaultChoosePrinter(QPrinter& printer, int pageCount, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<SaveChoice> defaultChooseSaveFile(QWidget* parent) {
    QString filter = kPreparedFilter;
    const QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить отчет"), {},
                                     kPreparedFilter + QStringLiteral(";;") + kPdfFilter, &filter);
    if (path.isEmpty()) return std::nullopt;
    SaveChoice choice;
    choice.format = filter == kPdfFilter ? SaveFormat::Pdf : SaveFormat::Prepared;
    choice.path = path;
    // The filter decides the format; a name typed without an extension gets the filter's.
    if (QFileInfo(path).suffix().isEmpty())
        choice.path +=
            QLatin1Char('.') + (choice.format == SaveFormat::Pdf ? kPdfSuffix : kPreparedSuffix);
    return choice;
}

std::optional<QString> defaultChooseOpenFile(QWidget* parent) {
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть отчет"), {},
                                     kPreparedFilter + QStringLiteral(";;Все файлы (*)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace kvarnis::report::preview
