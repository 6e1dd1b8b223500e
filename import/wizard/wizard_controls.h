#pragma once
// Small building blocks shared by the wizard's pages: screen texts of the
// engine's ANSI strings, controls that carry their accessible name from the
// start, and groups of radio buttons or check boxes built from declared
// tables of texts.

#include <QButtonGroup>
#include <QGroupBox>
#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kvarnis::import::wizard {

// Engine texts (field names, formats, values) are ANSI; the screen is Unicode.
QString ansiText(std::string_view ansi);
std::string ansiOf(const QString& text);
// The caption without its mnemonic marks ("&Далее >" -> "Далее >").
QString plainCaption(const QString& caption);

// Gives `widget` an accessible name and returns it, so that controls are
// named where they are made.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setAccessibleName(plainCaption(name));
    widget->setObjectName(plainCaption(name));
    return widget;
}

QLabel* label(const QString& text, QWidget* parent = nullptr);
QPushButton* button(const QString& text, QWidget* parent = nullptr);
QCheckBox* checkBox(const QString& text, QWidget* parent = nullptr);
// A line edit named `name` (the text of the label beside it).
QLineEdit* lineEdit(const QString& name, QWidget* parent = nullptr);

// One radio button of a declared group: its caption and the value it stands for.
struct Choice {
    const char* text;   // UTF-8
    int value;
};

// A titled box of radio buttons, one per declared choice, laid out top to
// bottom (or left to right); the checked one gives the value.
class ChoiceBox : public QGroupBox {
    Q_OBJECT
  public:
    ChoiceBox(const QString& title, std::span<const Choice> choices, Qt::Orientation orientation = Qt::Vertical,
              QWidget* parent = nullptr);
    int value() const;
    // Checks the button of `value`; nothing is checked for an unknown value.
    void setValue(int value);
    QRadioButton* buttonOf(int value) const;
    const std::vector<QRadioButton*>& buttons() const { return buttons_; }

  signals:
    void valueChanged(int value);

  private:
    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace kvarnis::import::wizard
