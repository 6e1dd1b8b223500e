#include "export/dialog/rtf_page.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <functional>

#include "export/dialog/dialog_controls.h"
#include "export/dialog/qexport3_dialog.h"

namespace kvarnis::qexport::dialog {
namespace {

constexpr std::array<const char*, 4> kBaseNames{"HEADER", "CAPTION", "DATA", "FOOTER"};

// The style's switches, each a check box.
struct StyleSwitch {
    const char* caption;
    bool TrtfFont::*font;     // an emphasis of the font, or
    bool TrtfStyle::*style;   // a switch of the style
};
constexpr std::array<StyleSwitch, 6> kSwitches{{
    {"Жирный", &TrtfFont::Bold, nullptr},
    {"Наклонный", &TrtfFont::Italic, nullptr},
    {"Зачеркнутый", &TrtfFont::StrikeOut, nullptr},
    {"Подчеркнутый", &TrtfFont::Underline, nullptr},
    {"Разрешить фон", nullptr, &TrtfStyle::AllowBackground},
    {"Разрешить подсветку", nullptr, &TrtfStyle::AllowHighlight},
}};

constexpr std::array<Choice, 4> kAlignments{{
    {"Влево", talLeft}, {"По центру", talCenter}, {"Вправо", talRight}, {"Заполнить", talFill}}};
constexpr std::array<Choice, 3> kStripTypes{{{"Нет", stNone}, {"Клн", stCol}, {"Стр", stRow}}};
constexpr std::array<Choice, 2> kOrientations{{{"Portrait", poPortrait}, {"Landscape", poLandscape}}};

QColor qColor(TrtfColor c) { return QColor(c.Red, c.Green, c.Blue); }

}  // namespace

RtfPage::RtfPage(const TADO_QExport3Dialog& component, QWidget* parent)
    : QWidget(parent), options_(component.RTFOptions) {
    named(this, QStringLiteral("Word / RTF опции"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = named(new QTabWidget(this), QStringLiteral("Страницы Word / RTF опций"));
    layout->addWidget(tabs);

    auto* styles = named(new QWidget(tabs), QStringLiteral("Стили данных"));
    tabs->addTab(styles, QStringLiteral("Стили данных"));
    auto* stylesLayout = new QHBoxLayout(styles);
    auto* lists = new QVBoxLayout;
    lists->addWidget(label(QStringLiteral("Основные стили"), styles));
    base_ = named(new QListWidget(styles), QStringLiteral("Основные стили"));
    for (const char* name : kBaseNames) base_->addItem(QString::fromUtf8(name));
    lists->addWidget(base_);
    lists->addWidget(label(QStringLiteral("Стили полосы"), styles));
    strips_ = named(new QListWidget(styles), QStringLiteral("Стили полосы"));
    lists->addWidget(strips_);
    auto* stripCommands = new QHBoxLayout;
    struct Command {
        const char* caption;
        std::function<void(RtfPage&)> run;
    };
    const std::array<Command, 4> kCommands{{
        {"Добавить",
         [](RtfPage& p) {
             p.options_.StripStyles.push_back(p.options_.DataStyle);
             p.refreshStripNames();
             p.strips_->setCurrentRow(p.strips_->count() - 1);
         }},
        {"Удалить",
         [](RtfPage& p) {
             const int row = p.strips_->currentRow();
             if (row < 0) return;
             p.options_.StripStyles.erase(p.options_.StripStyles.begin() + row);
             p.refreshStripNames();
         }},
        {"Вверх",
         [](RtfPage& p) {
             const int row = p.strips_->currentRow();
             if (row <= 0) return;
             std::swap(p.options_.StripStyles[row], p.options_.StripStyles[row - 1]);
             p.refreshStripNames();
             p.strips_->setCurrentRow(row - 1);
         }},
        {"Вниз",
         [](RtfPage& p) {
             const int row = p.strips_->currentRow();
             if (row < 0 || row + 1 >= p.strips_->count()) return;
             std::swap(p.options_.StripStyles[row], p.options_.StripStyles[row + 1]);
             p.refreshStripNames();
             p.strips_->setCurrentRow(row + 1);
         }},
    }};
    for (const Command& c : kCommands) {
        QPushButton* b = button(QString::fromUtf8(c.caption), styles);
        auto run = c.run;
        connect(b, &QPushButton::clicked, this, [this, run] { run(*this); });
        stripCommands->addWidget(b);
        commands_.push_back(b);
    }
    lists->addLayout(stripCommands);
    stripType_ = new ChoiceBox(QStringLiteral(" Тип полосы "), kStripTypes, Qt::Horizontal, styles);
    stripType_->setValue(options_.StripType);
    connect(stripType_, &ChoiceBox::valueChanged, this,
            [this](int v) { options_.StripType = static_cast<TrtfStripType>(v); });
    lists->addWidget(stripType_);
    stylesLayout->addLayout(lists);

    auto* editor = named(new QGroupBox(QStringLiteral("Стиль"), styles), QStringLiteral("Стиль"));
    auto* form = new QFormLayout(editor);
    font_ = widgets::fontFamilyBox(QStringLiteral("Шрифт"), editor);
    form->addRow(label(QStringLiteral("Шрифт"), editor), font_);
    size_ = spinBox(QStringLiteral("Размер"), 1, 1638, editor);
    form->addRow(label(QStringLiteral("Размер"), editor), size_);
    auto* colours = new QHBoxLayout;
    auto colourButton = [&](const char* caption, std::function<void()> run) {
        QPushButton* b = button(QString::fromUtf8(caption), editor);
        connect(b, &QPushButton::clicked, this, run);
        colours->addWidget(b);
        commands_.push_back(b);
    };
    colourButton("Цвет шрифта", [this] { chooseFontColor(); });
    colourButton("Цвет фона", [this] { chooseColor(&TrtfStyle::BackgroundColor); });
    colourButton("Цвет подсветки", [this] { chooseColor(&TrtfStyle::HighlightColor); });
    form->addRow(colours);
    for (const StyleSwitch& s : kSwitches) {
        QCheckBox* box = checkBox(QString::fromUtf8(s.caption), editor);
        connect(box, &QCheckBox::toggled, this, [this, s](bool on) {
            edit([&](TrtfStyle& style) {
                if (s.font) style.Font.*s.font = on;
                else style.*s.style = on;
            });
        });
        form->addRow(box);
        checks_.push_back(box);
    }
    alignment_ = new ChoiceBox(QStringLiteral("Выравнивание"), kAlignments, Qt::Horizontal, editor);
    connect(alignment_, &ChoiceBox::valueChanged, this, [this](int v) {
        edit([v](TrtfStyle& style) { style.Alignment = static_cast<TrtfTextAlignment>(v); });
    });
    form->addRow(alignment_);
    sample_ = named(new QLabel(QStringLiteral("AaBbYyZz АаБбЯя"), editor), QStringLiteral("Образец"));
    sample_->setMinimumHeight(40);
    sample_->setAutoFillBackground(true);
    form->addRow(sample_);
    stylesLayout->addWidget(editor);
    connect(font_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        edit([&](TrtfStyle& style) { style.Font.Name = ansiOf(name); });
    });
    connect(size_, &QSpinBox::valueChanged, this,
            [this](int v) { edit([v](TrtfStyle& style) { style.Font.Size = v; }); });

    auto* advanced = named(new QWidget(tabs), QStringLiteral("Продвинутый"));
    tabs->addTab(advanced, QStringLiteral("Продвинутый"));
    auto* advancedLayout = new QVBoxLayout(advanced);
    orientation_ = new ChoiceBox(QStringLiteral(" Ориентация страницы "), kOrientations, Qt::Vertical, advanced);
    orientation_->setValue(options_.PageOrientation);
    connect(orientation_, &ChoiceBox::valueChanged, this,
            [this](int v) { options_.PageOrientation = static_cast<TrtfPageOrientation>(v); });
    advancedLayout->addWidget(orientation_);
    advancedLayout->addStretch();

    refreshStripNames();
    connect(base_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) selectBase();
    });
    connect(strips_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) selectStrip();
    });
    base_->setCurrentRow(2);  // DATA
}

TrtfStyle* RtfPage::currentStyle() {
    if (strips_->currentRow() >= 0 && strips_->currentItem() && strips_->currentItem()->isSelected())
        return &options_.StripStyles[static_cast<std::size_t>(strips_->currentRow())];
    switch (base_->currentRow()) {
        case 0: return &options_.HeaderStyle;
        case 1: return &options_.CaptionStyle;
        case 2: return &options_.DataStyle;
        case 3: return &options_.FooterStyle;
        default: return nullptr;
    }
}

QCheckBox* RtfPage::styleBox(const QString& caption) const {
    for (QCheckBox* box : checks_)
        if (box->text() == caption) return box;
    return nullptr;
}

QPushButton* RtfPage::commandButton(const QString& caption) const {
    for (QPushButton* b : commands_)
        if (b->text() == caption) return b;
    return nullptr;
}

void RtfPage::selectBase() {
    strips_->setCurrentRow(-1);
    strips_->clearSelection();
    loadStyle();
}

void RtfPage::selectStrip() {
    base_->clearSelection();
    loadStyle();
}

void RtfPage::loadStyle() {
    TrtfStyle* style = currentStyle();
    if (!style) return;
    loading_ = true;
    font_->setCurrentText(ansiText(style->Font.Name));
    size_->setValue(style->Font.Size);
    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
        const StyleSwitch& s = kSwitches[i];
        checks_[i]->setChecked(s.font ? style->Font.*s.font : style->*s.style);
    }
    alignment_->setValue(style->Alignment);
    loading_ = false;
    refreshSample();
}

void RtfPage::edit(const std::function<void(TrtfStyle&)>& change) {
    if (loading_) return;
    if (TrtfStyle* style = currentStyle()) change(*style);
    refreshSample();
}

void RtfPage::chooseColor(TrtfColor TrtfStyle::*color) {
    TrtfStyle* style = currentStyle();
    if (!style) return;
    const QColor c = QColorDialog::getColor(qColor(style->*color), this);
    if (!c.isValid()) return;
    edit([&](TrtfStyle& s) {
        s.*color = TrtfColor{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                             static_cast<std::uint8_t>(c.blue())};
    });
}

void RtfPage::chooseFontColor() {
    TrtfStyle* style = currentStyle();
    if (!style) return;
    const QColor c = QColorDialog::getColor(qColor(style->Font.Color), this);
    if (!c.isValid()) return;
    edit([&](TrtfStyle& s) {
        s.Font.Color = TrtfColor{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                                 static_cast<std::uint8_t>(c.blue())};
    });
}

void RtfPage::refreshSample() {
    TrtfStyle* style = currentStyle();
    if (!style) return;
    QFont f(ansiText(style->Font.Name));
    f.setPointSize(std::max(1, style->Font.Size));
    f.setBold(style->Font.Bold);
    f.setItalic(style->Font.Italic);
    f.setUnderline(style->Font.Underline);
    f.setStrikeOut(style->Font.StrikeOut);
    sample_->setFont(f);
    QPalette p = sample_->palette();
    p.setColor(QPalette::WindowText, qColor(style->Font.Color));
    p.setColor(QPalette::Window, style->AllowBackground ? qColor(style->BackgroundColor)
                                 : style->AllowHighlight ? qColor(style->HighlightColor)
                                                         : QColor(Qt::white));
    sample_->setPalette(p);
    const Qt::Alignment align = style->Alignment == talCenter ? Qt::AlignHCenter
                                : style->Alignment == talRight ? Qt::AlignRight
                                : style->Alignment == talFill  ? Qt::AlignJustify
                                                               : Qt::AlignLeft;
    sample_->setAlignment(align | Qt::AlignVCenter);
}

void RtfPage::refreshStripNames() {
    const int row = strips_->currentRow();
    strips_->clear();
    for (std::size_t i = 0; i < options_.StripStyles.size(); ++i)
        strips_->addItem(QStringLiteral("STYLE_%1").arg(i + 1));
    if (row >= 0 && row < strips_->count()) strips_->setCurrentRow(row);
}

}  // namespace kvarnis::qexport::dialog
