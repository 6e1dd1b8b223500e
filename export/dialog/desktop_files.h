#pragma once
// What the export window asks of the desktop, behind replaceable hooks so
// that tests neither launch programs nor show file dialogs:
//  - opening an exported file with the desktop's default program for its
//    kind (QDesktopServices::openUrl);
//  - printing it: the desktop has no print verb, so the file goes to the
//    default printer through the CUPS command "lp" (started detached);
//  - the "Обзор..." save dialog, with the format's filter and default
//    extension.
// A launch that the desktop refuses fails with EQExportError.

#include <QString>
#include <functional>

class QWidget;

namespace kvarnis::qexport::dialog {

enum class DesktopAction { Open, Print };
using DesktopHook = std::function<void(DesktopAction action, const QString& file)>;

// Opens or prints `file` (the hook when one is installed).
void runDesktopAction(DesktopAction action, const QString& file);
// Installs `hook` (an empty one restores the desktop) and returns the previous one.
DesktopHook setDesktopHook(DesktopHook hook);

struct SaveDialogRequest {
    QString fileName;       // the current name, to start from
    QString filter;         // Qt form: "CSV files (*.csv)"
    QString defaultSuffix;  // without the dot
};
// Returns the chosen file, or an empty text when the user gave up.
using SaveDialogHook = std::function<QString(QWidget* parent, const SaveDialogRequest& request)>;
QString chooseSaveFile(QWidget* parent, const SaveDialogRequest& request);
SaveDialogHook setSaveDialogHook(SaveDialogHook hook);

}  // namespace kvarnis::qexport::dialog
