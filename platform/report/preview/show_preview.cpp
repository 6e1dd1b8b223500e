/*
 * Both overloads put a window on the stack, give it its report source before exec(), and return
 * once that modal loop ends.
 */
#include "platform/report/preview/show_preview.h"

#include "platform/report/preview/preview_window.h"

namespace kvarnis::report::preview {

void showPreview(ReportPreparer& preparer, QWidget* parent) {
    PreviewWindow window(parent);
    window.setPreparer(preparer);
    window.exec();
}

void showPreview(PreparedReport report, QWidget* parent) {
    PreviewWindow window(parent);
    window.setReport(std::move(report));
    window.exec();
}

}  // namespace kvarnis::report::preview
