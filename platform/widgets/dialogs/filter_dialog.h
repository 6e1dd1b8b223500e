#pragma once
// FilterDialog: criteria for the fields of one dataset, ended as the dataset's
// record filter (Filter text + Filtered), so that its record count and every
// walk over it see only the matching records.
//
// The "Поля" list shows the dataset's fields that can take a criterion, in
// field order or sorted by label ("Порядок полей" / "Алфавит."), all of them or
// only those with a criterion ("Все" / "С критерием"). The selected field's
// criterion is entered "По значению" (the smart value text of filter_text.h) or
// "По диапазону" ("Начало диапазона", "Конец диапазона"); "Очист." clears it,
// "Новый поиск" clears every criterion. "Введенные критерии" lists the criteria
// entered, "НЕТ" when there are none. "Несоответствующие критериям записи"
// keeps the records that do not match instead.
//
// OK builds the filter text (filter_text.h) and sets it (record_filter.h). Input
// a field cannot take is reported by its message and nothing is applied; the
// dialog stays open. OK without any criterion says "Введите критерии для
// поиска" and stays open, unless the dataset is filtered by this dialog: then it
// takes the filter off and closes, which is how a user shows every record again.
// "Отмена" closes and puts the criteria back as they were when the dialog opened.
//
// One dialog serves one dataset for the whole run: criteria stay between
// showings, kept by field name, and each opening selects the default field.
// A failure of the dataset when the filter is set closes the dialog, and exec()
// raises it to the caller's command guard.

#include <QDialog>
#include <exception>
#include <string>
#include <vector>

#include "platform/dataset/dataset.h"
#include "platform/widgets/dialogs/dialog_settings.h"
#include "platform/widgets/dialogs/filter_text.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kvarnis::widgets::dialogs {

class FilterDialog : public QDialog {
    Q_OBJECT
  public:
    FilterDialog(dataset::TDataSet& dataSet, const FilterSettings& settings,
                 QWidget* parent = nullptr);

    // prepare(), then the dialog modally; raises what the dataset raised.
    int exec() override;
    // What every opening does: lists the dataset's fields (keeping the criteria
    // of those still there), selects the default field and remembers the
    // criteria for "Отмена".
    void prepare();

    // The filter text of the current criteria (UTF-8, empty when none); throws
    // FilterInputError for input a field cannot take.
    std::string filterText() const;
    // What OK does before closing: true when the filter was set or taken off,
    // false after a message (no criteria, bad input).
    bool applyFilter();

    // The selected field's name (UTF-8); empty when none.
    QString currentField() const;
    bool selectField(const QString& name);
    // Labels in the order the "Поля" list shows them.
    QStringList listedFields() const;
    // The lines of "Введенные критерии".
    QStringList summary() const;
    // The criteria with input, in field order.
    std::vector<FilterCriterion> criteria() const;

  public slots:
    void accept() override;
    void reject() override;

  private:
    struct Entry {
        FilterCriterion criterion;  // fieldName, fieldLabel, fieldType and the input
        int fieldIndex = 0;          // place in the dataset's field order
    };

    Entry* current();
    void loadFields();
    void fillList();
    void showCriterion();
    void takeInput();
    void clearCurrent();
    void clearAll();
    void fillSummary();

    dataset::TDataSet& dataSet_;
    FilterSettings settings_;
    std::vector<Entry> entries_;
    std::vector<Entry> openedWith_;
    bool openedNonMatching_ = false;
    bool prepared_ = false;
    std::string appliedText_;  // the Filter this dialog last set, as the dataset holds it
    bool loading_ = false;
    std::exception_ptr failure_;

    QRadioButton* fieldOrder_ = nullptr;
    QRadioButton* alphabetical_ = nullptr;
    QRadioButton* allFields_ = nullptr;
    QRadioButton* withCriterion_ = nullptr;
    QListWidget* fields_ = nullptr;
    QLabel* fieldCaption_ = nullptr;
    QLabel* logical_ = nullptr;
    QRadioButton* byValue_ = nullptr;
    QRadioButton* byRange_ = nullptr;
    QLineEdit* value_ = nullptr;
    QLineEdit* rangeStart_ = nullptr;
    QLineEdit* rangeEnd_ = nullptr;
    QCheckBox* nonMatching_ = nullptr;
    QListWidget* summary_ = nullptr;
};

}  // namespace kvarnis::widgets::dialogs
