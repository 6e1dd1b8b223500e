#pragma once
// DBText: a label that shows one field of a dataset's current record and
// follows the dataset as it moves (the data-aware label). ANSI field text is
// shown converted to the screen's text.

#include <QLabel>
#include <memory>
#include <string>

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
}

namespace kvarnis::widgets {

class DBText : public QLabel {
    Q_OBJECT
  public:
    explicit DBText(QWidget* parent = nullptr);
    ~DBText() override;

    void setDataSource(dataset::TDataSource* source);
    void setDataField(std::string fieldName);
    const std::string& dataField() const { return fieldName_; }

    // Re-reads the field (the data link calls it on every change of the record).
    void refresh();

  private:
    class Link;
    std::unique_ptr<Link> link_;
    std::string fieldName_;
};

// The text of `fieldName` in `dataSet`'s current record as UTF-8 for the
// screen; empty when the dataset is closed, empty, or has no such field.
QString currentFieldText(const dataset::TDataSet* dataSet, const std::string& fieldName);

}  // namespace kvarnis::widgets
