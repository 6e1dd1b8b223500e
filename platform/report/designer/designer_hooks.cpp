/*
 * Holds the one DesignerHooks object of the process, the default file dialogs and the temporary
 * switch of the help file. The dialogs turn an empty path, Qt's sign of a cancel, into nullopt, so
 * callers test for a value and not for an empty string.
 */
#include "platform/report/designer/designer_hooks.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kvarnis::report::designer {

namespace {
const QString kTemplateFilter = QStringLiteral("Шаблоны отчетов (*.frf);;Все файлы (*)");
}

DesignerHooks& designerHooks() {
    static DesignerHooks hooks;
    return hooks;
}

std::optional<QString> defaultChooseOpenFile(QWidget* parent, const QString& folder) {
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть шаблон отчета"), folder, kTemplateFilter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> defaultChooseSaveFile(QWidget* parent, const QString& suggested) {
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить шаблон отчета"),
                                                suggested, kTemplateFilter);
    if (path.isEmpty()) return std::nullopt;
    // A name without an extension gets one: "sales" becomes "sales.frf", while "sales.txt" stays.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".frf");
    return path;
}

std::optional<QString> defaultChoosePictureFile(QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Загрузить рисунок"), {},
        QStringLiteral("Рисунки (*.png *.jpg *.jpeg);;Все файлы (*)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

HelpFileSwitch::HelpFileSwitch(const DesignerHooks& hooks) {
    // Both hooks are needed: without the getter there would be nothing to put back. restore_ then
    // stays empty and the destructor does nothing.
    if (!hooks.helpFile || !hooks.setHelpFile) return;
    previous_ = hooks.helpFile();
    // A copy of the hook, so the destructor uses the same setter even if the hooks are replaced
    // meanwhile.
    restore_ = hooks.setHelpFile;
    restore_(kDesignerHelpFile);
}

HelpFileSwitch::~HelpFileSwitch() {
    if (restore_) restore_(previous_);
}

}  // namespace kvarnis::report::designer
