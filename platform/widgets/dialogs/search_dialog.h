#pragma once
// SearchDialog: finds a record of one dataset by the value of one field.
//
// "Искать" searches from the first record, "Дальше" (the default button) from
// the record after the current one. Whole values and beginnings are found by
// the dataset's Locate (loPartialKey for a beginning, loCaseInsensitive unless
// "С учетом регистра"); any part of a value, and every "Дальше", by walking the
// records with a SearchMatcher. A field that is not text is located by the
// value the typed text stands for; its beginnings and parts are looked for in
// its display text. When nothing is found the dataset stays where it was and
// the dialog says "Совпадений не найдено" (Искать) or "Нет больше совпадений"
// (Дальше). An empty value searches nothing.
//
// The dialog stays open between searches. "Закрыть" leaves the dataset on the
// record found; "Отмена" (and Esc) first puts it back on the record it stood on
// when the dialog opened. Every opening starts from the settings: the default
// field, the match and the case; the typed text is kept only with keepText.
//
// A failure of the dataset while searching closes the dialog, and exec()
// raises it to the caller's command guard.

#include <QDialog>
#include <exception>
#include <string>

#include "platform/dataset/dataset.h"
#include "platform/widgets/dialogs/dialog_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvarnis::widgets::dialogs {

class SearchDialog : public QDialog {
    Q_OBJECT
  public:
    SearchDialog(dataset::TDataSet& dataSet, const SearchSettings& settings,
                 QWidget* parent = nullptr);

    // prepare(), then the dialog modally; raises what the dataset raised.
    int exec() override;
    // What every opening does: lists the dataset's fields sorted by label,
    // selects the default field, sets match and case from the settings, clears
    // the text unless keepText, and remembers the current record for "Отмена".
    void prepare();

    // "Искать" and "Дальше": whether a record was found (the dataset is on it).
    bool findFirst();
    bool findNext();

    // The selected field's name (UTF-8); false when the dataset has no such field.
    QString fieldName() const;
    bool setFieldName(const QString& name);
    // Labels in the order the field list shows them.
    QStringList fieldLabels() const;
    QString valueText() const;
    void setValueText(const QString& text);
    MatchType matchType() const;
    void setMatchType(MatchType match);
    bool caseSensitive() const;
    void setCaseSensitive(bool value);

  public slots:
    void reject() override;

  private:
    bool search(bool fromFirst);
    bool locate(const dataset::TField& field, const std::string& typed);
    bool walk(const dataset::TField& field, const std::string& typed, bool fromFirst);
    void notFound(const QString& text);
    void runGuarded(bool fromFirst);

    dataset::TDataSet& dataSet_;
    SearchSettings settings_;
    dataset::TBookmark openedOn_;
    std::exception_ptr failure_;

    QComboBox* fields_ = nullptr;
    QLineEdit* value_ = nullptr;
    QRadioButton* exact_ = nullptr;
    QRadioButton* fromStart_ = nullptr;
    QRadioButton* anyPart_ = nullptr;
    QCheckBox* caseSensitive_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* next_ = nullptr;
};

}  // namespace kvarnis::widgets::dialogs
