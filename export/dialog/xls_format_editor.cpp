#include "export/dialog/xls_format_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "export/dialog/dialog_controls.h"
#include "export/dialog/xls_choices.h"

namespace kvarnis::qexport::dialog {

using namespace exportxls;

namespace {

struct Emphasis {
    const char* caption;
    bool TxlsFontStyles::*flag;
};
constexpr std::array<Emphasis, 3> kEmphasis{{
    {"Жирный", &TxlsFontStyles::bold},
    {"Наклонный", &TxlsFontStyles::italic},
    {"Зачеркнутый", &TxlsFontStyles::strikeOut},
}};

struct Side {
    const char* caption;
    TxlsBorder TxlsBorders::*border;
};
constexpr std::array<Side, 4> kSides{{
    {"Слева", &TxlsBorders::left},
    {"Справа", &TxlsBorders::right},
    {"Сверху", &TxlsBorders::top},
    {"Снизу", &TxlsBorders::bottom},
}};

}  // namespace

XlsFormatEditor::XlsFormatEditor(QWidget* parent) : QTabWidget(parent) {
    named(this, QStringLiteral("Редактор формата"));

    auto* font = named(new QWidget(this), QStringLiteral("Шрифт"));
    addTab(font, QStringLiteral("&Шрифт"));
    auto* fontForm = new QFormLayout(font);
    fontName_ = widgets::fontFamilyBox(QStringLiteral("Имя шрифта"), font);
    fontForm->addRow(label(QStringLiteral("Шрифт"), font), fontName_);
    size_ = spinBox(QStringLiteral("Размер"), 1, 409, font);
    fontForm->addRow(label(QStringLiteral("Размер"), font), size_);
    fontColor_ = xlsColorBox(QStringLiteral("Цвет шрифта"), font);
    fontForm->addRow(label(QStringLiteral("Цвет"), font), fontColor_);
    auto* emphasisRow = new QHBoxLayout;
    for (const Emphasis& e : kEmphasis) {
        QCheckBox* box = checkBox(QString::fromUtf8(e.caption), font);
        connect(box, &QCheckBox::toggled, this,
                [this, e](bool on) { edit([&](TxlsFormat& f) { f.font.style.*e.flag = on; }); });
        emphasisRow->addWidget(box);
        emphasis_.push_back(box);
    }
    fontForm->addRow(emphasisRow);
    underline_ = new ChoiceBox(QStringLiteral("Подчеркивание"), underlineChoices(), Qt::Horizontal, font);
    horizontal_ = new ChoiceBox(QStringLiteral("По горизонтали"), horizontalChoices(), Qt::Horizontal, font);
    vertical_ = new ChoiceBox(QStringLiteral("По вертикали"), verticalChoices(), Qt::Horizontal, font);
    fontForm->addRow(underline_);
    fontForm->addRow(horizontal_);
    fontForm->addRow(vertical_);
    connect(fontName_, &QComboBox::currentTextChanged, this,
            [this](const QString& n) { edit([&](TxlsFormat& f) { f.font.name = ansiOf(n); }); });
    connect(size_, &QSpinBox::valueChanged, this, [this](int v) { edit([v](TxlsFormat& f) { f.font.size = v; }); });
    connect(fontColor_, &QComboBox::currentIndexChanged, this,
            [this] { edit([c = xlsColorOf(fontColor_)](TxlsFormat& f) { f.font.color = c; }); });
    connect(underline_, &ChoiceBox::valueChanged, this, [this](int v) {
        edit([v](TxlsFormat& f) { f.font.underline = static_cast<TxlsFontUnderline>(v); });
    });
    connect(horizontal_, &ChoiceBox::valueChanged, this, [this](int v) {
        edit([v](TxlsFormat& f) { f.alignment.horizontal = static_cast<TxlsHorizontalAlignment>(v); });
    });
    connect(vertical_, &ChoiceBox::valueChanged, this, [this](int v) {
        edit([v](TxlsFormat& f) { f.alignment.vertical = static_cast<TxlsVerticalAlignment>(v); });
    });

    auto* borders = named(new QWidget(this), QStringLiteral("Границы"));
    addTab(borders, QStringLiteral("&Границы"));
    auto* bordersGrid = new QGridLayout(borders);
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        const Side side = kSides[i];
        const QString caption = QString::fromUtf8(side.caption);
        const int row = static_cast<int>(i);
        bordersGrid->addWidget(label(caption, borders), row, 0);
        QComboBox* style = codeBox(caption + QStringLiteral(": линия"), borderStyleNames(), borders);
        QComboBox* colour = xlsColorBox(caption + QStringLiteral(": цвет"), borders);
        bordersGrid->addWidget(style, row, 1);
        bordersGrid->addWidget(colour, row, 2);
        connect(style, &QComboBox::currentIndexChanged, this, [this, side](int v) {
            edit([&](TxlsFormat& f) { (f.borders.*side.border).style = static_cast<TxlsBorderStyle>(v); });
        });
        connect(colour, &QComboBox::currentIndexChanged, this, [this, side, colour] {
            edit([&](TxlsFormat& f) { (f.borders.*side.border).color = xlsColorOf(colour); });
        });
        borderStyles_.push_back(style);
        borderColors_.push_back(colour);
    }
    bordersGrid->setRowStretch(static_cast<int>(kSides.size()), 1);

    auto* fill = named(new QWidget(this), QStringLiteral("Заливка"));
    addTab(fill, QStringLiteral("Заливка"));
    auto* fillForm = new QFormLayout(fill);
    background_ = xlsColorBox(QStringLiteral("Цвет фона"), fill);
    pattern_ = codeBox(QStringLiteral("Узор"), patternNames(), fill);
    patternColor_ = xlsColorBox(QStringLiteral("Цвет узора"), fill);
    fillForm->addRow(label(QStringLiteral("Цвет фона"), fill), background_);
    fillForm->addRow(label(QStringLiteral("Узор"), fill), pattern_);
    fillForm->addRow(label(QStringLiteral("Цвет узора"), fill), patternColor_);
    connect(background_, &QComboBox::currentIndexChanged, this,
            [this] { edit([c = xlsColorOf(background_)](TxlsFormat& f) { f.fill.background = c; }); });
    connect(pattern_, &QComboBox::currentIndexChanged, this,
            [this](int v) { edit([v](TxlsFormat& f) { f.fill.pattern = static_cast<TxlsPattern>(v); }); });
    connect(patternColor_, &QComboBox::currentIndexChanged, this,
            [this] { edit([c = xlsColorOf(patternColor_)](TxlsFormat& f) { f.fill.foreground = c; }); });

    functions_ = named(new QWidget(this), QStringLiteral("Функции"));
    addTab(functions_, QStringLiteral("&Функции"));
    auto* functionsLayout = new QVBoxLayout(functions_);
    aggregate_ = new ChoiceBox(QStringLiteral("Функция"), aggregateChoices(), Qt::Vertical, functions_);
    functionsLayout->addWidget(aggregate_);
    connect(aggregate_, &ChoiceBox::valueChanged, this, [this](int v) {
        if (!loading_ && onAggregate) onAggregate(static_cast<TxlsAggregate>(v));
    });

    sample_ = named(new QLabel(QStringLiteral("AaBbYyZz АаБбЯя")), QStringLiteral("Образец"));
    sample_->setAutoFillBackground(true);
    sample_->setMinimumHeight(32);
    sample_->setFrameShape(QFrame::Box);
    load(TxlsFormat{}, std::nullopt);
}

void XlsFormatEditor::load(const TxlsFormat& format, std::optional<TxlsAggregate> aggregate) {
    loading_ = true;
    shown_ = format;
    fontName_->setCurrentText(ansiText(format.font.name));
    size_->setValue(format.font.size);
    setXlsColor(fontColor_, format.font.color);
    for (std::size_t i = 0; i < kEmphasis.size(); ++i) emphasis_[i]->setChecked(format.font.style.*kEmphasis[i].flag);
    underline_->setValue(static_cast<int>(format.font.underline));
    horizontal_->setValue(static_cast<int>(format.alignment.horizontal));
    vertical_->setValue(static_cast<int>(format.alignment.vertical));
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        const TxlsBorder& b = format.borders.*kSides[i].border;
        borderStyles_[i]->setCurrentIndex(static_cast<int>(b.style));
        setXlsColor(borderColors_[i], b.color);
    }
    setXlsColor(background_, format.fill.background);
    pattern_->setCurrentIndex(static_cast<int>(format.fill.pattern));
    setXlsColor(patternColor_, format.fill.foreground);
    functions_->setEnabled(aggregate.has_value());
    aggregate_->setValue(static_cast<int>(aggregate.value_or(TxlsAggregate::aggNone)));
    loading_ = false;
    showSample();
}

QCheckBox* XlsFormatEditor::emphasisBox(const QString& caption) const {
    for (QCheckBox* box : emphasis_)
        if (box->text() == caption) return box;
    return nullptr;
}

void XlsFormatEditor::edit(const std::function<void(TxlsFormat&)>& change) {
    if (loading_) return;
    change(shown_);
    if (onEdit) onEdit(change);
    showSample();
}

void XlsFormatEditor::showSample() {
    QFont f(ansiText(shown_.font.name));
    f.setPointSize(std::max(1, shown_.font.size));
    f.setBold(shown_.font.style.bold);
    f.setItalic(shown_.font.style.italic);
    f.setStrikeOut(shown_.font.style.strikeOut);
    f.setUnderline(shown_.font.underline != TxlsFontUnderline::fulNone);
    sample_->setFont(f);
    QPalette p = sample_->palette();
    p.setColor(QPalette::WindowText, xlsScreenColor(shown_.font.color));
    p.setColor(QPalette::Window, xlsScreenColor(shown_.fill.pattern == TxlsPattern::ptNone
                                                    ? TxlsColor::clrWhite
                                                    : shown_.fill.background));
    sample_->setPalette(p);
    Qt::Alignment align = Qt::AlignLeft;
    switch (shown_.alignment.horizontal) {
        case TxlsHorizontalAlignment::halCenter: align = Qt::AlignHCenter; break;
        case TxlsHorizontalAlignment::halRight: align = Qt::AlignRight; break;
        default: break;
    }
    switch (shown_.alignment.vertical) {
        case TxlsVerticalAlignment::valTop: align |= Qt::AlignTop; break;
        case TxlsVerticalAlignment::valCenter: align |= Qt::AlignVCenter; break;
        default: align |= Qt::AlignBottom; break;
    }
    sample_->setAlignment(align);
}

}  // namespace kvarnis::qexport::dialog
