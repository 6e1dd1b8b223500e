#include "export/dialog/desktop_files.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

#include "export/engine/export_error.h"

namespace kvarnis::qexport::dialog {
namespace {

DesktopHook& desktopHook() {
    static DesktopHook hook;
    return hook;
}

SaveDialogHook& saveHook() {
    static SaveDialogHook hook;
    return hook;
}

}  // namespace

void runDesktopAction(DesktopAction action, const QString& file) {
    if (desktopHook()) {
        desktopHook()(action, file);
        return;
    }
    if (action == DesktopAction::Open) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            throw EQExportError(QStringLiteral("Не удается открыть файл \"%1\"").arg(file).toStdString());
        return;
    }
    if (!QProcess::startDetached(QStringLiteral("lp"), {file}))
        throw EQExportError(QStringLiteral("Не удается напечатать файл \"%1\"").arg(file).toStdString());
}

DesktopHook setDesktopHook(DesktopHook hook) {
    std::swap(hook, desktopHook());
    return hook;
}

QString chooseSaveFile(QWidget* parent, const SaveDialogRequest& request) {
    if (saveHook()) return saveHook()(parent, request);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

SaveDialogHook setSaveDialogHook(SaveDialogHook hook) {
    std::swap(hook, saveHook());
    return hook;
}

}  // namespace kvarnis::qexport::dialog
