#pragma once
// The file dialogs of the wizard (source file, template load and save, error
// log), behind one replaceable hook so that tests answer them without a
// dialog. The default shows Qt's file dialogs.

#include <QString>
#include <functional>

class QWidget;

namespace kvarnis::import::wizard {

struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString caption;
    QString fileName;   // the current name, to start from
    QString filter;     // Qt form: "Files (*.ext)"
};

// Returns the chosen file, or an empty text when the user gave up.
using FileDialogHook = std::function<QString(QWidget* parent, const FileDialogRequest& request)>;

QString chooseFile(QWidget* parent, const FileDialogRequest& request);
// Installs `hook` (an empty one restores Qt's dialogs) and returns the previous one.
FileDialogHook setFileDialogHook(FileDialogHook hook);

}  // namespace kvarnis::import::wizard
