#include "export/dialog/qexport3_dialog.h"

#include "export/dialog/export_window.h"
#include "export/engine/export_error.h"
#include "export/engine/qexport.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::qexport::dialog {

TCSVOptions::TCSVOptions() : Comma(os::regionalSettings().listSeparator) {}

void TADO_QExport3Dialog::Execute(QWidget* parent) {
    if (!DataSet) throw EQExportError(formatMessage(messages::kSourceMissing, {TQExport3::kSourceKind}));
    bool offered = false;
    for (const ExportKind& kind : offeredKinds()) offered = offered || AllowedExports.contains(kind.format);
    if (!offered) throw EQExportError(kAllowedExportsMissing);
    TADO_QExport3DialogF window(*this, parent);
    window.exec();
}

}  // namespace kvarnis::qexport::dialog
