#pragma once
// Small building blocks of forms (the import wizard's and the export
// dialog's pages): screen texts of the engine's ANSI strings, controls that
// carry their accessible name from the start, and groups of radio buttons
// built from declared tables of texts.

#include <QButtonGroup>
#include <QGroupBox>
#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace kvarnis::widgets {

// Engine texts (field names, formats, values) are ANSI; the screen is Unicode.
QString ansiText(std::string_view ansi);
std::string ansiOf(const QString& text);
// The caption without its mnemonic marks and edge blanks ("&Шрифт" -> "Шрифт").
QString plainCaption(const QString& caption);

// Gives `widget` an accessible and object name and returns it, so that
// controls are named where they are made.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setAccessibleName(plainCaption(name));
    widget->setObjectName(plainCaption(name));
    return widget;
}

QLabel* label(const QString& text, QWidget* parent = nullptr);
QPushButton* button(const QString& text, QWidget* parent = nullptr);
QCheckBox* checkBox(const QString& text, QWidget* parent = nullptr);
// A line edit / spin box named `name` (the text of the label beside it).
QLineEdit* lineEdit(const QString& name, QWidget* parent = nullptr);
// An editable drop-down of the installed font families, named `name`; its
// text box carries the same name for screen readers.
QComboBox* fontFamilyBox(const QString& name, QWidget* parent = nullptr);
QSpinBox* spinBox(const QString& name, int minimum, int maximum, QWidget* parent = nullptr);

// "h:mm:ss" of a number of seconds, as progress windows show the time gone.
QString elapsedText(int seconds);

// One radio button of a declared group: its caption and the value it stands for.
struct Choice {
    const char* text;  // UTF-8
    int value;
};

// A titled box of radio buttons, one per declared choice; the checked one
// gives the value.
class ChoiceBox : public QGroupBox {
    Q_OBJECT
  public:
    ChoiceBox(const QString& title, std::span<const Choice> choices, Qt::Orientation orientation = Qt::Vertical,
              QWidget* parent = nullptr);
    int value() const;
    // Checks the button of `value`; nothing changes for an unknown value.
    void setValue(int value);
    QRadioButton* buttonOf(int value) const;
    const std::vector<QRadioButton*>& buttons() const { return buttons_; }

  signals:
    void valueChanged(int value);

  private:
    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace kvarnis::widgets
