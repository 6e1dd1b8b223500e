#pragma once
// DBEdit: a line edit over one field of a dataset's current record. It shows
// the field's text and follows the dataset as it moves; typing puts the
// dataset into edit state (through its data source) and the typed text goes
// into the field when the edit loses focus, on Enter, and whenever the
// dataset asks its controls for their pending edits (before a post). An empty
// text makes the field null.

#include <QLineEdit>
#include <memory>
#include <string>

namespace kvarnis::dataset {
class TDataSource;
}

namespace kvarnis::widgets {

class DBEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    void setDataSource(dataset::TDataSource* source);
    void setDataField(std::string fieldName);
    const std::string& dataField() const { return fieldName_; }

    // Re-reads the field unless the user's typing is pending.
    void refresh();
    // Writes the typed text into the field; raises the field's error.
    void writeField();

  private:
    class Link;
    std::unique_ptr<Link> link_;
    std::string fieldName_;
    bool modified_ = false;
    bool refreshing_ = false;
};

}  // namespace kvarnis::widgets
