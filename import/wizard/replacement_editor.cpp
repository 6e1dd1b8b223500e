/*
 * Builds a small dialog around the three values of a TQImportReplacement and converts between its
 * ANSI texts and the Unicode edits. The caller fills it with setReplacement and reads replacement
 * back once the dialog was accepted; accept holds the one check on the input.
 */
#include "import/wizard/replacement_editor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "import/engine/qimport.h"
#include "import/wizard/wizard_controls.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::import::wizard {

ReplacementEditor::ReplacementEditor(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Замена"));
    named(this, QStringLiteral("Замена"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    find_ = lineEdit(QStringLiteral("Найти"), this);
    replace_ = lineEdit(QStringLiteral("Заменить на"), this);
    form->addRow(label(QStringLiteral("Найти"), this), find_);
    form->addRow(label(QStringLiteral("Заменить на"), this), replace_);
    layout->addLayout(form);
    ignoreCase_ = checkBox(QStringLiteral("Без учета регистра"), this);
    layout->addWidget(ignoreCase_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = named(buttons->button(QDialogButtonBox::Ok), QStringLiteral("OK"));
    named(buttons->button(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    // OK has to reach the override in this class, or the check for an empty search text would be
    // skipped.
    connect(buttons, &QDialogButtonBox::accepted, this, &ReplacementEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReplacementEditor::reject);
}

void ReplacementEditor::setReplacement(const TQImportReplacement& r) {
    find_->setText(ansiText(r.TextToFind));
    replace_->setText(ansiText(r.ReplaceWith));
    ignoreCase_->setChecked(r.IgnoreCase);
}

// Reads the edits as they stand, without trimming, so spaces count as part of either text.
TQImportReplacement ReplacementEditor::replacement() const {
    return {ansiOf(find_->text()), ansiOf(replace_->text()), ignoreCase_->isChecked()};
}

void ReplacementEditor::accept() {
    try {
        // Only the text to find is required; an empty replacement passes. The throw is caught just
        // below, so the refusal is shown through showError and the focus returns to the edit.
        if (find_->text().isEmpty()) throw EQImportError("Текст для замены должен быть определен");
    } catch (const std::exception& e) {
        widgets::showError(this, e);
        find_->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace kvarnis::import::wizard
