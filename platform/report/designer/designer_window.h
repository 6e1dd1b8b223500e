#pragma once
// The report designer's window: the tool bar, the bands with their objects
// and the properties of the selected band and object. It edits a
// DesignerModel; "Сохранить" writes the template to its file (asking for one
// when it has none), "Сохранить как" always asks, "Открыть" loads another
// template. Closing, or opening another template, with unsaved changes asks
// whether to save them: Yes saves first (a failed or cancelled save keeps the
// window), No goes on without saving, Cancel keeps the window as it is.

#include <QDialog>
#include <map>
#include <vector>

#include "platform/report/designer/designer_model.h"
#include "platform/report/designer/field_list.h"

class QAction;
class QToolBar;

namespace kvarnis::report::designer {

class BandPropertiesPanel;
class DesignerCanvas;
class ObjectPropertiesPanel;

class DesignerWindow : public QDialog {
    Q_OBJECT
  public:
    DesignerWindow(ReportTemplate tmpl, std::vector<FieldEntry> fields, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    DesignerModel& model() { return model_; }
    DesignerCanvas* canvas() const { return canvas_; }
    // The tool bar's action for a command key ("open", "save", "text", ...).
    QAction* action(const QString& key) const;

    // The commands; each shows its own failure and tells whether it was done.
    bool openTemplate();
    bool save();
    bool saveAs();
    void addObject(ObjectKind kind);
    void deleteSelection();
    void undo();
    void showHelp();

    // Asks about unsaved changes; true when the window may go on (saved, or
    // the user chose not to save).
    bool confirmDiscard();

    void reject() override;

  private:
    void buildToolBar(QToolBar* bar);
    void refresh();
    bool writeTo(const QString& path);
    void commitPendingEdit();

    DesignerModel model_;
    DesignerCanvas* canvas_ = nullptr;
    BandPropertiesPanel* bandPanel_ = nullptr;
    ObjectPropertiesPanel* objectPanel_ = nullptr;
    std::map<QString, QAction*> actions_;
};

}  // namespace kvarnis::report::designer
