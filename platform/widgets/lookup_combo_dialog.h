#pragma once
// LookupComboDialog: a lookup field with a pick dialog. It offers the values
// of one field over the shown records of a lookup dataset, in the dataset's
// order: in a drop-down list (at most MaxDropDownHeight pixels tall) and in a
// modal pick dialog with one titled column and OK/Cancel. It is bound to no
// data field of its own: picking a record moves the lookup dataset onto that
// record, so the controls that follow the lookup dataset show it, and then
// emits changed(). Opening the list or the dialog emits clicked() once the
// user has picked; Cancel (or closing the list without a pick) changes nothing.

#include <QWidget>
#include <string>
#include <vector>

#include "platform/dataset/dataset_types.h"

class QComboBox;
class QToolButton;

namespace kvarnis::dataset {
class TDataSet;
}

namespace kvarnis::widgets {

class LookupComboDialog : public QWidget {
    Q_OBJECT
  public:
    explicit LookupComboDialog(QWidget* parent = nullptr);

    void setLookupTable(dataset::TDataSet* table) { table_ = table; }
    dataset::TDataSet* lookupTable() const { return table_; }
    void setLookupField(std::string fieldName) { field_ = std::move(fieldName); }
    void setDialogCaption(QString caption);
    QString dialogCaption() const { return caption_; }
    // The dialog's one column: its title and its width in characters.
    void setColumn(QString title, int widthInCharacters);
    QString columnTitle() const { return columnTitle_; }
    int columnWidth() const { return columnWidth_; }
    void setMaxDropDownHeight(int pixels) { maxDropDownHeight_ = pixels; }
    int maxDropDownHeight() const { return maxDropDownHeight_; }

    // The lookup field's values over the shown records, in order (UTF-8). The
    // lookup dataset ends where it was and its controls see no movement.
    QStringList values();
    // Moves the lookup dataset onto the value at `row` of values(), shows it
    // and emits changed(); false (nothing changes) for a row that is gone.
    bool pick(int row);
    // The text the field shows: the last picked value.
    QString text() const;

    // Opens the pick dialog; a pick emits changed() then clicked().
    void openDialog();

  signals:
    void changed();
    void clicked();

  protected:
    // Names the list after the control's accessible name or hint.
    bool event(QEvent* e) override;

  private:
    void refreshList();

    dataset::TDataSet* table_ = nullptr;
    std::string field_;
    QString caption_;
    QString columnTitle_;
    int columnWidth_ = 20;
    int maxDropDownHeight_ = 209;
    QComboBox* combo_;
    QToolButton* button_;
    std::vector<dataset::TBookmark> bookmarks_;  // the record of each listed value
    bool filling_ = false;
};

}  // namespace kvarnis::widgets
