#pragma once
// The report platform's preview: a modal window over `parent` with the
// report's pages, zoom, open, save, print, find, help and close.
//
//   ReportPreparer preparer(tmpl, dataset, variables);   // checks the template
//   preview::showPreview(preparer, window);               // returns when closed
//
// The first page is laid out before the window opens (a failure of that is
// thrown to the caller as ReportError, and no window opens); the rest is laid
// out while the window is open, and a failure then is shown in the window.

#include "platform/report/layout/prepared_report.h"

class QWidget;

namespace kvarnis::report::preview {

void showPreview(ReportPreparer& preparer, QWidget* parent);
// A report already prepared (or loaded from a file).
void showPreview(PreparedReport report, QWidget* parent);

}  // namespace kvarnis::report::preview
