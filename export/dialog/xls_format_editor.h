#pragma once
// The spreadsheet cell-format editor of the "&Excel" page: "&Шрифт" (font,
// size, colour, bold, italic, strike-out, underline, horizontal and vertical
// alignment), "&Границы" (the four sides, each a line style and a colour),
// "Заливка" (background colour, pattern, pattern colour) and "&Функции"
// (the field's aggregate), with a sample cell. It shows one format; each
// change the user makes is handed to onEdit as a change to apply, so that
// the page can apply it to every selected item.

#include <QTabWidget>
#include <functional>
#include <optional>
#include <vector>

#include "export/xls/xls_format.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace kvarnis::widgets {
class ChoiceBox;
}

namespace kvarnis::qexport::dialog {

using widgets::ChoiceBox;

class XlsFormatEditor : public QTabWidget {
    Q_OBJECT
  public:
    explicit XlsFormatEditor(QWidget* parent = nullptr);

    // Shows `format`; `aggregate` is given for field items only ("&Функции"
    // is enabled then).
    void load(const exportxls::TxlsFormat& format, std::optional<exportxls::TxlsAggregate> aggregate);

    std::function<void(const std::function<void(exportxls::TxlsFormat&)>& change)> onEdit;
    std::function<void(exportxls::TxlsAggregate aggregate)> onAggregate;

    QComboBox* fontNameBox() const { return fontName_; }
    QSpinBox* sizeBox() const { return size_; }
    QComboBox* fontColorBox() const { return fontColor_; }
    QCheckBox* emphasisBox(const QString& caption) const;
    ChoiceBox* underlineBox() const { return underline_; }
    ChoiceBox* horizontalBox() const { return horizontal_; }
    ChoiceBox* verticalBox() const { return vertical_; }
    QComboBox* borderStyleBox(int side) const { return borderStyles_.at(static_cast<std::size_t>(side)); }
    QComboBox* borderColorBox(int side) const { return borderColors_.at(static_cast<std::size_t>(side)); }
    QComboBox* backgroundBox() const { return background_; }
    QComboBox* patternBox() const { return pattern_; }
    QComboBox* patternColorBox() const { return patternColor_; }
    ChoiceBox* aggregateBox() const { return aggregate_; }
    QLabel* sample() const { return sample_; }

  private:
    void edit(const std::function<void(exportxls::TxlsFormat&)>& change);
    void showSample();

    exportxls::TxlsFormat shown_;
    bool loading_ = false;
    QComboBox* fontName_ = nullptr;
    QSpinBox* size_ = nullptr;
    QComboBox* fontColor_ = nullptr;
    std::vector<QCheckBox*> emphasis_;
    ChoiceBox* underline_ = nullptr;
    ChoiceBox* horizontal_ = nullptr;
    ChoiceBox* vertical_ = nullptr;
    std::vector<QComboBox*> borderStyles_, borderColors_;
    QComboBox* background_ = nullptr;
    QComboBox* pattern_ = nullptr;
    QComboBox* patternColor_ = nullptr;
    ChoiceBox* aggregate_ = nullptr;
    QWidget* functions_ = nullptr;
    QLabel* sample_ = nullptr;
};

}  // namespace kvarnis::qexport::dialog
