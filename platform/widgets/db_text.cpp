#include "platform/widgets/db_text.h"

#include "platform/dataset/data_source.h"
#include "platform/os/code_page.h"

namespace kvarnis::widgets {

class DBText::Link : public dataset::TDataLink {
  public:
    explicit Link(DBText& owner) : owner_(owner) {}

  protected:
    void ActiveChanged() override { owner_.refresh(); }
    void RecordChanged(dataset::TField*) override { owner_.refresh(); }
    void LayoutChanged() override { owner_.refresh(); }

  private:
    DBText& owner_;
};

QString currentFieldText(const dataset::TDataSet* dataSet, const std::string& fieldName) {
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty() || fieldName.empty()) return {};
    const dataset::TField* field = dataSet->FindField(fieldName);
    if (!field) return {};
    return QString::fromStdString(os::ansiToUtf8(field->DisplayText()));
}

DBText::DBText(QWidget* parent) : QLabel(parent), link_(std::make_unique<Link>(*this)) {}

DBText::~DBText() = default;

void DBText::setDataSource(dataset::TDataSource* source) {
    link_->SetDataSource(source);
    refresh();
}

void DBText::setDataField(std::string fieldName) {
    fieldName_ = std::move(fieldName);
    refresh();
}

void DBText::refresh() { setText(currentFieldText(link_->DataSet(), fieldName_)); }

}  // namespace kvarnis::widgets
