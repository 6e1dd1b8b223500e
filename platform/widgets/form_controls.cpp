#include "platform/widgets/form_controls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/os/code_page.h"

namespace kvarnis::widgets {

QString ansiText(std::string_view ansi) { return QString::fromStdString(os::ansiToUtf8(ansi)); }

std::string ansiOf(const QString& text) { return os::utf8ToAnsi(text.toStdString()); }

QString plainCaption(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;  // "&&" is one "&"
        out += caption[i];
    }
    return out.trimmed();
}

QLabel* label(const QString& text, QWidget* parent) { return named(new QLabel(text, parent), text); }

QPushButton* button(const QString& text, QWidget* parent) { return named(new QPushButton(text, parent), text); }

QCheckBox* checkBox(const QString& text, QWidget* parent) { return named(new QCheckBox(text, parent), text); }

QLineEdit* lineEdit(const QString& name, QWidget* parent) { return named(new QLineEdit(parent), name); }

QComboBox* fontFamilyBox(const QString& name, QWidget* parent) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->addItems(QFontDatabase::families());
    box->lineEdit()->setAccessibleName(plainCaption(name));
    return box;
}

QSpinBox* spinBox(const QString& name, int minimum, int maximum, QWidget* parent) {
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(minimum, maximum);
    return box;
}

QString elapsedText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

ChoiceBox::ChoiceBox(const QString& title, std::span<const Choice> choices, Qt::Orientation orientation,
                     QWidget* parent)
    : QGroupBox(title, parent) {
    named(this, title);
    auto* layout = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                                  this);
    for (const Choice& choice : choices) {
        const QString text = QString::fromUtf8(choice.text);
        auto* radio = named(new QRadioButton(text, this), text);
        group_.addButton(radio, choice.value);
        buttons_.push_back(radio);
        layout->addWidget(radio);
    }
    layout->addStretch();
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) emit valueChanged(id);
    });
}

int ChoiceBox::value() const { return group_.checkedId(); }

void ChoiceBox::setValue(int value) {
    if (QAbstractButton* b = group_.button(value)) b->setChecked(true);
}

QRadioButton* ChoiceBox::buttonOf(int value) const { return qobject_cast<QRadioButton*>(group_.button(value)); }

}  // namespace kvarnis::widgets
