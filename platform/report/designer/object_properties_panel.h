#pragma once
// The properties of the selected object: the text with the list of the data
// source's fields ("Вставить поле" puts "[NAME]" at the text cursor), the
// rows of objectProperties() that apply to its kind, and for a picture the
// load button. Every change is one edit of the model; the panel follows the
// model through refresh().

#include <QWidget>
#include <vector>

#include "platform/report/designer/designer_model.h"
#include "platform/report/designer/field_list.h"

class QFormLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kvarnis::report::designer {

class ObjectPropertiesPanel : public QWidget {
    Q_OBJECT
  public:
    ObjectPropertiesPanel(DesignerModel& model, std::vector<FieldEntry> fields, QWidget* parent = nullptr);

    void refresh();
    // Inserts the reference of the field in row `row` of the list at the text
    // cursor (the selection replaced).
    void insertField(int row);

  private:
    void buildRows();
    void applyRow(std::size_t row, const QVariant& value);
    void applyText();
    void loadPicture();
    template <class F> void guarded(F&& command);

    DesignerModel& model_;
    std::vector<FieldEntry> fields_;
    QLabel* heading_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QListWidget* fieldList_ = nullptr;
    QPushButton* insertField_ = nullptr;
    QPushButton* loadPicture_ = nullptr;
    QFormLayout* form_ = nullptr;
    std::vector<QWidget*> editors_;  // one per objectProperties() row
    bool updating_ = false;
};

}  // namespace kvarnis::report::designer
