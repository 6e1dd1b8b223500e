#pragma once
// The properties of the selected band: its kind and its height, and the
// buttons that add a band and delete the selected one.

#include <QWidget>

#include "platform/report/designer/designer_model.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace kvarnis::report::designer {

class BandPropertiesPanel : public QWidget {
    Q_OBJECT
  public:
    explicit BandPropertiesPanel(DesignerModel& model, QWidget* parent = nullptr);
    void refresh();

  private:
    template <class F> void guarded(F&& command);

    DesignerModel& model_;
    QComboBox* kind_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    bool updating_ = false;
};

}  // namespace kvarnis::report::designer
