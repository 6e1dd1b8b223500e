#pragma once
// Opening the report designer on a template: the call a report object makes
// for "design the report".

class QWidget;

namespace kvarnis::dataset { class TDataSet; }
namespace kvarnis::report { struct ReportTemplate; }

namespace kvarnis::report::designer {

// Opens the designer window modally on `tmpl` and returns when it is closed;
// the template is edited in place (it holds the designer's last document,
// saved or not, and its sourceFile is the file last saved or opened).
// `fields`, when given, lists the fields a text may refer to (it need not be
// open: its field definitions serve then). While the window is open the
// application's help file is the designer's own (designerHooks()).
void designReport(ReportTemplate& tmpl, const dataset::TDataSet* fields, QWidget* parent);

}  // namespace kvarnis::report::designer
