#include "export/dialog/dialog_controls.h"

#include <QInputDialog>
#include <QLineEdit>

namespace kvarnis::qexport::dialog {

namespace {
TextPromptHook& promptHook() {
    static TextPromptHook hook;
    return hook;
}
}  // namespace

std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& initial) {
    if (promptHook()) return promptHook()(parent, caption, label, initial);
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

TextPromptHook setTextPromptHook(TextPromptHook hook) {
    std::swap(hook, promptHook());
    return hook;
}

}  // namespace kvarnis::qexport::dialog
