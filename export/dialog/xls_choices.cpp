#include "export/dialog/xls_choices.h"

#include <QComboBox>
#include <QPixmap>
#include <array>

#include "export/xls/globals_records.h"

namespace kvarnis::qexport::dialog {

using exportxls::TxlsColor;

namespace {

constexpr std::array<XlsColorChoice, 56> kColors{{
    {TxlsColor::clrBlack, "Черный"},          {TxlsColor::clrBrown, "Коричневый"},
    {TxlsColor::clrOliveGreen, "Оливковый"},  {TxlsColor::clrDarkGreen, "Темно-зеленый"},
    {TxlsColor::clrDarkTeal, "Темно-сизый"},  {TxlsColor::clrDarkBlue, "Темно-синий"},
    {TxlsColor::clrIndigo, "Индиго"},         {TxlsColor::clrGray80Percent, "Серый 80%"},
    {TxlsColor::clrDarkRed, "Темно-красный"}, {TxlsColor::clrOrange, "Оранжевый"},
    {TxlsColor::clrDarkYellow, "Коричнево-желтый"}, {TxlsColor::clrGreen, "Зеленый"},
    {TxlsColor::clrTeal, "Сине-зеленый"},     {TxlsColor::clrBlue, "Синий"},
    {TxlsColor::clrBlueGray, "Сизый"},        {TxlsColor::clrGray50Percent, "Серый 50%"},
    {TxlsColor::clrRed, "Красный"},           {TxlsColor::clrLightOrange, "Светло-оранжевый"},
    {TxlsColor::clrLime, "Травяной"},         {TxlsColor::clrSeaGreen, "Цвет морской волны"},
    {TxlsColor::clrAqua, "Аквамарин"},        {TxlsColor::clrLightBlue, "Светло-синий"},
    {TxlsColor::clrViolet, "Фиолетовый"},     {TxlsColor::clrGray40Percent, "Серый 40%"},
    {TxlsColor::clrPink, "Розовый"},          {TxlsColor::clrGold, "Золотистый"},
    {TxlsColor::clrYellow, "Желтый"},         {TxlsColor::clrBrightGreen, "Ярко-зеленый"},
    {TxlsColor::clrTurquoise, "Бирюзовый"},   {TxlsColor::clrSkyBlue, "Голубой"},
    {TxlsColor::clrPlum, "Вишневый"},         {TxlsColor::clrGray25Percent, "Серый 25%"},
    {TxlsColor::clrRose, "Светло-розовый"},   {TxlsColor::clrTan, "Светло-коричневый"},
    {TxlsColor::clrLightYellow, "Светло-желтый"}, {TxlsColor::clrLihtGreen, "Светло-зеленый"},
    {TxlsColor::clrLightTurquoise, "Светло-бирюзовый"}, {TxlsColor::clrPaleBlue, "Бледно-голубой"},
    {TxlsColor::clrLavender, "Сиреневый"},    {TxlsColor::clrWhite, "Белый"},
    {TxlsColor::clrColor1, "Цвет 1"},   {TxlsColor::clrColor2, "Цвет 2"},   {TxlsColor::clrColor3, "Цвет 3"},
    {TxlsColor::clrColor4, "Цвет 4"},   {TxlsColor::clrColor5, "Цвет 5"},   {TxlsColor::clrColor6, "Цвет 6"},
    {TxlsColor::clrColor7, "Цвет 7"},   {TxlsColor::clrColor8, "Цвет 8"},   {TxlsColor::clrColor9, "Цвет 9"},
    {TxlsColor::clrColor10, "Цвет 10"}, {TxlsColor::clrColor11, "Цвет 11"}, {TxlsColor::clrColor12, "Цвет 12"},
    {TxlsColor::clrColor13, "Цвет 13"}, {TxlsColor::clrColor14, "Цвет 14"}, {TxlsColor::clrColor15, "Цвет 15"},
    {TxlsColor::clrColor16, "Цвет 16"},
}};

constexpr std::array<const char*, 14> kBorderStyles{
    "Нет",           "Тонкая",          "Средняя",          "Штриховая",
    "Пунктирная",    "Толстая",         "Двойная",          "Волосяная",
    "Средняя штриховая", "Штрих-пунктир", "Средняя штрих-пунктир", "Штрих-две точки",
    "Средняя штрих-две точки", "Наклонная штрих-пунктир"};

constexpr std::array<const char*, 19> kPatterns{
    "Нет",          "Сплошной",          "Шахматы",          "Белые точки",       "Черные точки",
    "Толстые горизонтальные", "Толстые вертикальные", "Толстые диагональные вправо",
    "Толстые диагональные влево", "Крупные шахматы", "Кольчуга", "Тонкие горизонтальные",
    "Тонкие вертикальные", "Тонкие диагональные влево", "Тонкие диагональные вправо", "Клетки",
    "Диагональная сетка", "Мелкие точки", "Очень мелкие точки"};

constexpr std::array<Choice, 5> kUnderlines{{{"Нет", 0},
                                             {"Одинарное", 1},
                                             {"Двойное", 2},
                                             {"Одинарное бухгалтерское", 3},
                                             {"Двойное бухгалтерское", 4}}};
constexpr std::array<Choice, 5> kHorizontal{
    {{"Обычное", 0}, {"Влево", 1}, {"По центру", 2}, {"Вправо", 3}, {"Заполнить", 4}}};
constexpr std::array<Choice, 4> kVertical{{{"Вверху", 0}, {"По центру", 1}, {"Внизу", 2}, {"По высоте", 3}}};
constexpr std::array<Choice, 5> kAggregates{
    {{"Нет", 0}, {"СУММА", 1}, {"СРЕДНЕЕ", 2}, {"МИН", 3}, {"МАКС", 4}}};

}  // namespace

std::span<const XlsColorChoice> xlsColors() { return kColors; }

QColor xlsScreenColor(TxlsColor color) {
    return QColor::fromRgb(exportxls::defaultPaletteColor(exportxls::paletteIndex(color)));
}

QComboBox* xlsColorBox(const QString& name, QWidget* parent) {
    auto* box = named(new QComboBox(parent), name);
    for (const XlsColorChoice& c : kColors) {
        QPixmap swatch(12, 12);
        swatch.fill(xlsScreenColor(c.color));
        box->addItem(QIcon(swatch), QString::fromUtf8(c.name), static_cast<int>(c.color));
    }
    return box;
}

void setXlsColor(QComboBox* box, TxlsColor color) { box->setCurrentIndex(box->findData(static_cast<int>(color))); }

TxlsColor xlsColorOf(const QComboBox* box) {
    const QVariant data = box->currentData();
    return data.isValid() ? static_cast<TxlsColor>(data.toInt()) : TxlsColor::clrBlack;
}

QComboBox* codeBox(const QString& name, std::span<const char* const> names, QWidget* parent) {
    auto* box = named(new QComboBox(parent), name);
    for (const char* n : names) box->addItem(QString::fromUtf8(n));
    return box;
}

std::span<const char* const> borderStyleNames() { return kBorderStyles; }
std::span<const char* const> patternNames() { return kPatterns; }
std::span<const Choice> underlineChoices() { return kUnderlines; }
std::span<const Choice> horizontalChoices() { return kHorizontal; }
std::span<const Choice> verticalChoices() { return kVertical; }
std::span<const Choice> aggregateChoices() { return kAggregates; }

}  // namespace kvarnis::qexport::dialog
