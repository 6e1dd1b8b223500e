#pragma once
// The page "Word / RTF опции". "Стили данных": the four base styles
// (HEADER, CAPTION, DATA, FOOTER) and the strip styles (added, deleted and
// moved here) with " Тип полосы "; the style selected in either list is
// edited by the controls beside them (font, size, colours, emphasis,
// alignment, background and highlight switches) and drawn in a sample.
// "Продвинутый": the page orientation.

#include <QWidget>
#include <vector>

#include "export/text/rtf_style.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kvarnis::widgets {
class ChoiceBox;
}

namespace kvarnis::qexport::dialog {

using widgets::ChoiceBox;
class TADO_QExport3Dialog;

class RtfPage : public QWidget {
    Q_OBJECT
  public:
    RtfPage(const TADO_QExport3Dialog& component, QWidget* parent = nullptr);

    const TRTFOptions& options() const { return options_; }

    QListWidget* baseList() const { return base_; }
    QListWidget* stripList() const { return strips_; }
    // The style the controls edit; nullptr when none is selected.
    TrtfStyle* currentStyle();
    QComboBox* fontBox() const { return font_; }
    QSpinBox* sizeBox() const { return size_; }
    // The emphasis and switch boxes by caption ("Жирный", ..., "Разрешить подсветку").
    QCheckBox* styleBox(const QString& caption) const;
    ChoiceBox* alignmentBox() const { return alignment_; }
    ChoiceBox* stripTypeBox() const { return stripType_; }
    ChoiceBox* orientationBox() const { return orientation_; }
    QPushButton* commandButton(const QString& caption) const;
    QLabel* sample() const { return sample_; }

  private:
    void selectBase();
    void selectStrip();
    void loadStyle();
    void edit(const std::function<void(TrtfStyle&)>& change);
    void chooseColor(TrtfColor TrtfStyle::*color);
    void chooseFontColor();
    void refreshSample();
    void refreshStripNames();

    TRTFOptions options_;
    bool loading_ = false;
    QListWidget* base_ = nullptr;
    QListWidget* strips_ = nullptr;
    QComboBox* font_ = nullptr;
    QSpinBox* size_ = nullptr;
    std::vector<QCheckBox*> checks_;
    ChoiceBox* alignment_ = nullptr;
    ChoiceBox* stripType_ = nullptr;
    ChoiceBox* orientation_ = nullptr;
    std::vector<QPushButton*> commands_;
    QLabel* sample_ = nullptr;
};

}  // namespace kvarnis::qexport::dialog
