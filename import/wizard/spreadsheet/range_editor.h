#pragma once
// RangeEditor: the "Диапазон" dialog that adds or edits one range of a field.
//
// " Вид диапазона " chooses a column, a row or a cell and takes its column
// letters, row number or cell reference; " Начало " and " Окончание " give the
// ends along the line ("С начала" / "До конца" leave an end open);
// " Направление " the reading direction when the ends do not decide it;
// " Страница " the sheet selector: none, by number or by name, each offered
// from the workbook's sheets.
//
// OK parses every entry with the range language's single-item parsers; a
// failure shows its message, puts the focus on the offending box and keeps the
// dialog open. The page's check (preparing the range against the workbook) is
// run last under the same rule.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "import/xls/map_range.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace kvarnis::import::wizard {

class RangeEditor : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kCaption = QStringLiteral("Диапазон");

    // Throws to refuse the range (its message is shown).
    using Check = std::function<void(const TMapRange&)>;

    // `sheetNames` are UTF-8, in workbook order.
    RangeEditor(const TMapRange& range, const std::vector<std::string>& sheetNames, Check check = {},
                QWidget* parent = nullptr);

    // The range as entered; valid once the dialog was accepted.
    const TMapRange& range() const { return range_; }

    void accept() override;

  private:
    void load(const TMapRange& range);
    void updateControls();
    RangeKind kind() const;
    TMapRange parse(QWidget*& failed) const;

    Check check_;
    TMapRange range_;
    QRadioButton* kinds_[3] = {};
    QLineEdit* item_ = nullptr;
    QGroupBox* startBox_ = nullptr;
    QGroupBox* finishBox_ = nullptr;
    QGroupBox* directionBox_ = nullptr;
    QRadioButton* fromStart_ = nullptr;
    QRadioButton* fromItem_ = nullptr;
    QLineEdit* start_ = nullptr;
    QRadioButton* toEnd_ = nullptr;
    QRadioButton* toItem_ = nullptr;
    QLineEdit* finish_ = nullptr;
    QRadioButton* forward_ = nullptr;
    QRadioButton* backward_ = nullptr;
    QRadioButton* defaultSheet_ = nullptr;
    QRadioButton* userSheet_ = nullptr;
    QRadioButton* byNumber_ = nullptr;
    QRadioButton* byName_ = nullptr;
    QComboBox* numbers_ = nullptr;
    QComboBox* names_ = nullptr;
};

}  // namespace kvarnis::import::wizard
