#pragma once
// One run of the import from the wizard window: a TQImport2XLS filled from
// the window's setup, the component's table as destination, the error log
// where the setup's name may go, and the engine's events passed to the
// progress window (when there is one) and then to the component's events.
// The engine's cancel question is asked here. Failures that end the run
// before its rows (settings, workbook, ranges) are shown with the standard
// error box and leave the progress window "Aborted".

#include "import/setup/import_setup.h"

class QWidget;

namespace kvarnis::import::wizard {

class ProgressWindow;
class TQImport2Wizard;

// The pause between two lets of the event loop during a run: often enough
// for ten repaints a second, rare enough not to slow the rows down.
inline constexpr int kProcessEventsIntervalMs = 50;

// Runs the import; `progress` may be null (no progress window). Returns when
// the engine is done.
void runImport(const TQImport2Wizard& wizard, const ImportSetup& setup, ProgressWindow* progress, QWidget* parent);

}  // namespace kvarnis::import::wizard
