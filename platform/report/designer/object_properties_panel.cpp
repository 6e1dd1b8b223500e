/*
 * Shows the model's selected object in editors and turns what the user enters into model commands.
 * Besides the fixed widgets for text, fields and picture, there is one editor for each row of
 * objectProperties(), kept in editors_ under the same index. An edit goes through applyRow or
 * applyText to the model, and refresh copies the model back into the widgets. While refresh
 * writes, updating_ is set, so that its own changes are not taken for the user's. Commands run
 * inside guarded, which shows a failure and restores the editors.
 */
#include "platform/report/designer/object_properties_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/report/designer/band_captions.h"
#include "platform/report/designer/designer_error.h"
#include "platform/report/designer/designer_hooks.h"
#include "platform/report/designer/object_property_table.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::report::designer {

namespace {

QString uiText(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// buildRows has to come before refresh, which expects an editor for each row of the property
// table.
ObjectPropertiesPanel::ObjectPropertiesPanel(DesignerModel& model, std::vector<FieldEntry> fields, QWidget* parent)
    : QWidget(parent), model_(model), fields_(std::move(fields)) {
    setObjectName(QStringLiteral("objectProperties"));
    setAccessibleName(QStringLiteral("Свойства объекта"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("objectHeading"));
    heading_->setAccessibleName(QStringLiteral("Выбранный объект"));
    layout->addWidget(heading_);

    auto* textLabel = new QLabel(QStringLiteral("Текст"), this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setAccessibleName(QStringLiteral("Текст"));
    // Tab moves on to the next control instead of typing a tab, so the keyboard user is not caught
    // in the text.
    text_->setTabChangesFocus(true);
    text_->setMaximumHeight(90);
    textLabel->setBuddy(text_);
    layout->addWidget(textLabel);
    layout->addWidget(text_);
    // textChanged is also sent when refresh sets the text; applyText tells the two apart by
    // updating_.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { applyText(); });

    auto* fieldsLabel = new QLabel(QStringLiteral("Поля"), this);
    fieldList_ = new QListWidget(this);
    fieldList_->setObjectName(QStringLiteral("fields"));
    fieldList_->setAccessibleName(QStringLiteral("Поля"));
    fieldList_->setMaximumHeight(120);
    // The items are added in the order of fields_ and not sorted, because insertField uses the
    // list's row as an index into fields_.
    for (const FieldEntry& f : fields_) {
        const QString name = QString::fromStdString(f.name);
        const QString label = QString::fromStdString(f.label);
        auto* item = new QListWidgetItem(label == name ? name : QStringLiteral("%1 [%2]").arg(label, name));
        item->setToolTip(name);
        fieldList_->addItem(item);
    }
    fieldsLabel->setBuddy(fieldList_);
    layout->addWidget(fieldsLabel);
    layout->addWidget(fieldList_);
    insertField_ = new QPushButton(QStringLiteral("Вставить поле"), this);
    insertField_->setObjectName(QStringLiteral("insertField"));
    insertField_->setAccessibleName(QStringLiteral("Вставить поле"));
    layout->addWidget(insertField_);
    connect(insertField_, &QPushButton::clicked, this, [this] { insertField(fieldList_->currentRow()); });
    connect(fieldList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { insertField(fieldList_->row(item)); });

    loadPicture_ = new QPushButton(QStringLiteral("Загрузить рисунок..."), this);
    loadPicture_->setObjectName(QStringLiteral("loadPicture"));
    loadPicture_->setAccessibleName(QStringLiteral("Загрузить рисунок"));
    layout->addWidget(loadPicture_);
    connect(loadPicture_, &QPushButton::clicked, this, [this] { loadPicture(); });

    form_ = new QFormLayout;
    layout->addLayout(form_);
    buildRows();
    layout->addStretch(1);
    refresh();
}

void ObjectPropertiesPanel::buildRows() {
    const auto& rows = objectProperties();
    // The handlers capture the index by value. It names the row in the property table as well as
    // the editor in editors_, so both must keep the same order.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ObjectProperty& row = rows[i];
        QWidget* editor = nullptr;
        switch (row.editor) {
            case PropertyEditor::Number: {
                auto* spin = new QDoubleSpinBox(this);
                spin->setRange(row.minimum, row.maximum);
                spin->setSingleStep(row.step);
                spin->setDecimals(row.decimals);
                // Reports a typed number when it is finished, not at each key: typing 125 would
                // otherwise apply 1, 12 and 125 in turn.
                spin->setKeyboardTracking(false);
                connect(spin, &QDoubleSpinBox::valueChanged, this, [this, i](double v) { applyRow(i, v); });
                editor = spin;
                break;
            }
            case PropertyEditor::Check: {
                auto* check = new QCheckBox(this);
                connect(check, &QCheckBox::toggled, this, [this, i](bool v) { applyRow(i, v); });
                editor = check;
                break;
            }
            case PropertyEditor::Choice:
            case PropertyEditor::Font: {
                auto* combo = new QComboBox(this);
                for (const char* choice : row.choices) combo->addItem(uiText(choice));
                if (row.editor == PropertyEditor::Font) {
                    combo->setEditable(true);
                    connect(combo, &QComboBox::textActivated, this,
                            [this, i](const QString& v) { applyRow(i, v); });
                    // A font may be picked from the list or typed freely, and textActivated alone
                    // would miss a typed name when the user just leaves the field.
                    connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                            [this, i, combo] { applyRow(i, combo->currentText()); });
                } else {
                    // activated is sent for the user's choices only, so setting the index in
                    // refresh does not come back as an edit.
                    connect(combo, &QComboBox::activated, this, [this, i](int v) { applyRow(i, v); });
                }
                editor = combo;
                break;
            }
            case PropertyEditor::Line: {
                auto* line = new QLineEdit(this);
                connect(line, &QLineEdit::editingFinished, this, [this, i, line] { applyRow(i, line->text()); });
                editor = line;
                break;
            }
        }
        editor->setObjectName(QString::fromLatin1(row.key));
        editor->setAccessibleName(uiText(row.caption));
        form_->addRow(uiText(row.caption), editor);
        editors_.push_back(editor);
    }
}

// On a failure the message is shown first, then refresh replaces the refused input with what the
// model still holds.
template <class F>
void ObjectPropertiesPanel::guarded(F&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        widgets::showError(this, error);
        refresh();
    }
}

void ObjectPropertiesPanel::applyRow(std::size_t row, const QVariant& value) {
    if (updating_) return;
    const ReportObject* current = model_.selectedObject();
    if (!current) return;
    guarded([&] {
        // The row's setter works on a copy, and the model gets the whole object in one command.
        // The selected object itself is not touched, so a setter that throws leaves the model as
        // it was.
        ReportObject changed = *current;
        objectProperties()[row].set(changed, value);
        model_.setObject(model_.selection(), std::move(changed));
    });
    // A value the model kept to its rules shows as kept.
    refresh();
}

// Runs at each change of the text and, unlike applyRow, does not refresh after success. Texts of
// other kinds of object are not edited here, so those are ignored.
void ObjectPropertiesPanel::applyText() {
    if (updating_) return;
    const ReportObject* current = model_.selectedObject();
    if (!current || current->kind != ObjectKind::Text) return;
    guarded([&] { model_.setText(model_.selection(), text_->toPlainText().toStdString()); });
}

void ObjectPropertiesPanel::insertField(int row) {
    // The row is -1 when the list has no current item, as when the button is pressed before a
    // field was chosen.
    if (row < 0 || row >= static_cast<int>(fields_.size())) return;
    const ReportObject* current = model_.selectedObject();
    if (!current || current->kind != ObjectKind::Text) return;
    // Inserting through the cursor replaces a selection, if there is one, and sends textChanged.
    // applyText then carries the new text to the model, so there is no model call here.
    text_->textCursor().insertText(QString::fromStdString(fieldReference(fields_[static_cast<std::size_t>(row)].name)));
    text_->setFocus(Qt::OtherFocusReason);
}

void ObjectPropertiesPanel::loadPicture() {
    const ReportObject* current = model_.selectedObject();
    if (!current || current->kind != ObjectKind::Picture) return;
    const auto& hooks = designerHooks();
    const auto path = hooks.choosePictureFile ? hooks.choosePictureFile(this) : defaultChoosePictureFile(this);
    // No path means the user cancelled the choice, which is not a failure and shows nothing.
    if (!path) return;
    // The file is read inside guarded so that an unreadable one is reported like any other failed
    // command. The bytes are stored as they are, without a check that they form a picture; the
    // painter shows a caption for data it cannot decode.
    guarded([&] {
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            throw DesignerError("Не удалось прочитать файл рисунка «" + path->toStdString() + "»");
        const QByteArray bytes = file.readAll();
        ReportObject changed = *current;
        changed.pictureData.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        model_.setObject(model_.selection(), std::move(changed));
    });
}

void ObjectPropertiesPanel::refresh() {
    // The former value is put back at the end instead of false, so that a refresh started inside
    // another one does not lift the protection early.
    const bool wasUpdating = updating_;
    updating_ = true;
    const ReportObject* object = model_.selectedObject();
    setEnabled(object != nullptr);
    const bool text = object && object->kind == ObjectKind::Text;
    heading_->setText(object ? QStringLiteral("Объект: %1").arg(uiText(objectCaption(object->kind)))
                             : QStringLiteral("Объект не выбран"));
    text_->setEnabled(text);
    fieldList_->setEnabled(text && !fields_.empty());
    insertField_->setEnabled(text && !fields_.empty());
    loadPicture_->setVisible(object && object->kind == ObjectKind::Picture);
    const QString wanted = text ? QString::fromStdString(object->text) : QString();
    // setPlainText would move the cursor to the start and drop the editor's own undo history.
    // While the user types, the texts are already equal and the editor is left alone.
    if (text_->toPlainText() != wanted) text_->setPlainText(wanted);

    const auto& rows = objectProperties();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ObjectProperty& row = rows[i];
        QWidget* editor = editors_[i];
        // kinds is a set of bits, one for each kind of object the property belongs to. With no
        // object selected, all the rows stay visible but disabled, so the panel does not collapse.
        const bool applies = object && (row.kinds & kindBit(object->kind));
        form_->setRowVisible(editor, applies || !object);
        if (!applies) continue;
        const QVariant value = row.get(*object);
        // Keeps the editor from reporting the value written here. The line edit inside the font
        // drop-down is a separate object that this does not block; for that one updating_ is the
        // protection.
        const QSignalBlocker block(editor);
        switch (row.editor) {
            case PropertyEditor::Number: static_cast<QDoubleSpinBox*>(editor)->setValue(value.toDouble()); break;
            case PropertyEditor::Check: static_cast<QCheckBox*>(editor)->setChecked(value.toBool()); break;
            case PropertyEditor::Choice: static_cast<QComboBox*>(editor)->setCurrentIndex(value.toInt()); break;
            // Sets the text and not an index, because the font's name need not be among the listed
            // choices.
            case PropertyEditor::Font: static_cast<QComboBox*>(editor)->setEditText(value.toString()); break;
            case PropertyEditor::Line: static_cast<QLineEdit*>(editor)->setText(value.toString()); break;
        }
    }
    updating_ = wasUpdating;
}

}  // namespace kvarnis::report::designer
