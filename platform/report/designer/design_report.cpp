/*
 * Runs the designer modally on a template and copies the window's document back into it, whatever
 * way the dialog was closed.
 */
#include "platform/report/designer/design_report.h"

#include "platform/report/designer/designer_hooks.h"
#include "platform/report/designer/designer_window.h"

namespace kvarnis::report::designer {

void designReport(ReportTemplate& tmpl, const dataset::TDataSet* fields, QWidget* parent) {
    // Declared before the window, so it is destroyed after it and the previous help file returns
    // last.
    const HelpFileSwitch help(designerHooks());
    DesignerWindow window(tmpl, datasetFields(fields), parent);
    window.exec();
    tmpl = window.model().report();
}

}  // namespace kvarnis::report::designer
