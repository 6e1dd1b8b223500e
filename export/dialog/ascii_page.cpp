#include "export/dialog/ascii_page.h"

#include <QLabel>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "export/dialog/dialog_controls.h"

namespace kvarnis::qexport::dialog {
namespace {

QString charText(char c) { return c ? ansiText(std::string(1, c)) : QString(); }

char charOf(const QLineEdit* box) {
    const std::string text = ansiOf(box->text());
    return text.empty() ? '\0' : text[0];
}

}  // namespace

AsciiPage::AsciiPage(const TADO_QExport3Dialog& component, QWidget* parent)
    : QWidget(parent), defaultComma_(TCSVOptions().Comma) {
    named(this, QStringLiteral("ASCII"));
    auto* layout = new QVBoxLayout(this);
    auto* txt = named(new QGroupBox(QStringLiteral(" TXT "), this), QStringLiteral("TXT"));
    auto* txtForm = new QFormLayout(txt);
    autoWidth_ = checkBox(QStringLiteral("Вычислять ширину колонок"), txt);
    autoWidth_->setChecked(component.TXTOptions.AutoCalcColWidth);
    spacing_ = spinBox(QStringLiteral("Пропуск"), 0, 100, txt);
    spacing_->setValue(component.TXTOptions.ColSpacing);
    txtForm->addRow(autoWidth_);
    txtForm->addRow(label(QStringLiteral("Пропуск"), txt), spacing_);
    layout->addWidget(txt);

    auto* csv = named(new QGroupBox(QStringLiteral(" CSV "), this), QStringLiteral("CSV"));
    auto* csvForm = new QFormLayout(csv);
    quoteStrings_ = checkBox(QStringLiteral("Закавычить"), csv);
    quoteStrings_->setChecked(component.CSVOptions.QuoteStrings);
    comma_ = lineEdit(QStringLiteral("Разделитель"), csv);
    comma_->setMaxLength(1);
    comma_->setText(charText(component.CSVOptions.Comma));
    quote_ = lineEdit(QStringLiteral("Кавычка"), csv);
    quote_->setMaxLength(1);
    quote_->setText(charText(component.CSVOptions.Quote));
    csvForm->addRow(quoteStrings_);
    csvForm->addRow(label(QStringLiteral("Разделитель"), csv), comma_);
    csvForm->addRow(label(QStringLiteral("Кавычка"), csv), quote_);
    layout->addWidget(csv);
    layout->addStretch();
}

TTXTOptions AsciiPage::txtOptions() const {
    TTXTOptions o;
    o.AutoCalcColWidth = autoWidth_->isChecked();
    o.ColSpacing = spacing_->value();
    return o;
}

TCSVOptions AsciiPage::csvOptions() const {
    TCSVOptions o;
    o.QuoteStrings = quoteStrings_->isChecked();
    // A separator is needed between values: an emptied box keeps the regional one.
    const char comma = charOf(comma_);
    o.Comma = comma ? comma : defaultComma_;
    o.Quote = charOf(quote_);
    return o;
}

}  // namespace kvarnis::qexport::dialog
