/*
 * Chooses a file through an installed hook or, when there is none, through Qt's open or save
 * dialog.
 */
#include "import/wizard/wizard_file_dialogs.h"

#include <QFileDialog>

namespace kvarnis::import::wizard {
namespace {

FileDialogHook& current() {
    static FileDialogHook hook;
    return hook;
}

}  // namespace

QString chooseFile(QWidget* parent, const FileDialogRequest& request) {
    if (current()) return current()(parent, request);
    if (request.kind == FileDialogRequest::Save)
        return QFileDialog::getSaveFileName(parent, request.caption, request.fileName, request.filter);
    return QFileDialog::getOpenFileName(parent, request.caption, request.fileName, request.filter);
}

FileDialogHook setFileDialogHook(FileDialogHook hook) {
    // After the swap the parameter holds the previous hook, which a caller can keep and install
    // again later.
    std::swap(hook, current());
    return hook;
}

}  // namespace kvarnis::import::wizard
