/*
 * Moves text between a line edit and one dataset field, with a data link passing the dataset's
 * events on to the edit. Typing asks the dataset for edit state and then sets modified_, which
 * makes refresh keep its hands off until writeField has stored the text or editing ends.
 * refreshing_ stops refresh from being entered again while it sets the text or while the field is
 * being written.
 */
#include "platform/widgets/db_edit.h"

#include <QIntValidator>

#include "platform/dataset/data_source.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::widgets {

class DBEdit::Link : public dataset::TDataLink {
  public:
    explicit Link(DBEdit& owner) : owner_(owner) {}

  protected:
    void ActiveChanged() override { owner_.refresh(); }
    void RecordChanged(dataset::TField* field) override {
        // A null field refreshes too; otherwise only a change of the shown field counts, its name
        // compared exactly.
        if (!field || field->FieldName() == owner_.fieldName_) owner_.refresh();
    }
    void EditingChanged() override {
        // Once edit state ends, text still pending is given up, and the next refresh can show the
        // field's value again.
        if (!Editing()) owner_.modified_ = false;
    }
    void LayoutChanged() override { owner_.refresh(); }
    void UpdateData() override { owner_.writeField(); }

  private:
    DBEdit& owner_;
};

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_(std::make_unique<Link>(*this)) {
    // textEdited fires for the user's typing but not for setText, so a refresh never puts the
    // dataset into edit state.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!link_->Edit()) {
            refresh();  // a dataset that cannot be edited keeps its value on screen
            return;
        }
        modified_ = true;
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        try {
            writeField();
        } catch (const std::exception& e) {
            showError(this, e);
        }
    });
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataSource(dataset::TDataSource* source) {
    link_->SetDataSource(source);
    refresh();
}

void DBEdit::setDataField(std::string fieldName) {
    fieldName_ = std::move(fieldName);
    refresh();
}

void DBEdit::refresh() {
    if (modified_ || refreshing_) return;
    refreshing_ = true;
    dataset::TDataSet* ds = link_->DataSet();
    dataset::TField* field = ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
    setText(field ? QString::fromStdString(os::ansiToUtf8(field->AsString())) : QString());
    // An integer field takes only what it can hold: letters never reach it.
    const bool integer = field && (field->DataType() == dataset::ftSmallint ||
                                   field->DataType() == dataset::ftInteger ||
                                   field->DataType() == dataset::ftWord ||
                                   field->DataType() == dataset::ftAutoInc);
    if (integer && !validator()) setValidator(new QIntValidator(this));
    if (!integer && validator()) setValidator(nullptr);
    refreshing_ = false;
}

void DBEdit::writeField() {
    if (!modified_) return;
    dataset::TDataSet* ds = link_->DataSet();
    dataset::TField* field = ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
    if (!field) return;
    refreshing_ = true;
    try {
        if (text().isEmpty())
            field->Clear();
        else
            field->SetAsString(os::utf8ToAnsi(text().toStdString()));
    } catch (...) {
        refreshing_ = false;
        throw;  // the typed text stays for the user to correct
    }
    refreshing_ = false;
    // Cleared last: after a failed write the text is still pending, and the next editingFinished
    // or UpdateData tries again.
    modified_ = false;
}

}  // namespace kvarnis::widgets
