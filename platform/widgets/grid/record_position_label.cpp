#include "platform/widgets/grid/record_position_label.h"

#include "platform/dataset/data_source.h"
#include "platform/dataset/dataset.h"

namespace kvarnis::widgets::grid {

class RecordPositionLabel::Link : public dataset::TDataLink {
  public:
    explicit Link(RecordPositionLabel& owner) : owner_(owner) {}

  protected:
    void ActiveChanged() override { owner_.refresh(); }
    void DataSetChanged() override { owner_.refresh(); }
    void DataSetScrolled(int) override { owner_.refresh(); }
    void EditingChanged() override { owner_.refresh(); }
    void LayoutChanged() override { owner_.refresh(); }

  private:
    RecordPositionLabel& owner_;
};

RecordPositionLabel::RecordPositionLabel(QWidget* parent)
    : QLabel(parent), link_(std::make_unique<Link>(*this)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

RecordPositionLabel::~RecordPositionLabel() = default;

void RecordPositionLabel::setDataSource(dataset::TDataSource* source) {
    link_->SetDataSource(source);
    refresh();
}

dataset::TDataSource* RecordPositionLabel::dataSource() const { return link_->DataSource(); }

void RecordPositionLabel::refresh() {
    QString text;
    if (const dataset::TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr) {
        const int count = std::max(0, ds->RecordCount());
        QString number;
        if (ds->State() == dataset::dsInsert)
            number = QStringLiteral("*");
        else
            number = QString::number(ds->IsEmpty() ? 0 : std::max(0, ds->RecNo()));
        text = QStringLiteral("%1 / %2").arg(number).arg(count);
    }
    setText(text);
    setAccessibleName(text);
}

}  // namespace kvarnis::widgets::grid
