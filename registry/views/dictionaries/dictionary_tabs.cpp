#include "registry/views/dictionaries/dictionary_tabs.h"

#include <charconv>

namespace kvarnis::views {
namespace {

using widgets::grid::ColumnDeclaration;
using widgets::grid::GridDeclaration;
using P = DictionaryPanel;

constexpr ColumnDeclaration col(std::string_view field, int width, std::string_view title) {
    return {.field = field, .width = width, .title = title};
}

// The grids show one title line and end cut-off text in "…"; "multi" grids
// let several rows be picked with Shift.
constexpr GridDeclaration grid(std::string_view name, std::span<const ColumnDeclaration> columns,
                               bool multi = false) {
    return {.objectName = name,
            .columns = columns,
            .titleLines = 1,
            .multiSelect = multi,
            .ellipsis = true};
}

// A dictionary renumbered by `sequence` after every sort.
constexpr DictionaryGridDeclaration renumbered(P panel, std::string_view object,
                                               std::string_view table, std::string_view navigator,
                                               GridDeclaration g,
                                               std::string_view sequence = "НомерПП") {
    return {.panel = panel,
            .tableObject = object,
            .table = table,
            .navigator = navigator,
            .grid = g,
            .titleClick = TitleClick::Renumber,
            .sequenceField = sequence};
}

// --- Column lists (field, width in characters, title) ------------------------------
// Titles are the program's own, spelling included ("аппатуры", "Тип аппаратуры"
// over `ТипАрматуры`, the field name as the pipelines' title).

// Tab 1: heat-energy meters and meters of fuel and energy resources.
constexpr ColumnDeclaration kVidIzmeren[] = {col("N", 4, "Код"),
                                             col("VidIzmeren", 45, "Вид измерения")};
constexpr ColumnDeclaration kMestoUstanov[] = {col("Number", 5, "№ п.п."),
                                               col("Место установки", 40, "Место установки")};
constexpr ColumnDeclaration kMarki[] = {col("NRec", 5, "№ п.п."),
                                        col("NameMarki", 42, "Марки приборов")};
constexpr ColumnDeclaration kParametr[] = {col("НомерПП", 3, "№ п.п."),
                                           col("ИзмеряемыйПараметр", 44, "Измеряемый параметр")};
constexpr ColumnDeclaration kTruba[] = {
    col("НомерПП", 5, "№ п.п."), col("НаименованиеТрубопровода", 40, "НаименованиеТрубопровода")};
constexpr ColumnDeclaration kPotrbeotel[] = {col("НомерПП", 5, "№ п.п."),
                                             col("Потребитель", 42, "Потребитель")};

// Tab 2: main equipment with automatic regulators.
constexpr ColumnDeclaration kAru[] = {
    col("НомерПП", 3, "№ п.п."),
    col("НаименованиеАР", 44, "Наименование автоматических регуляторов")};
constexpr ColumnDeclaration kTipRegul[] = {col("НомерПП", 3, "№ п.п."),
                                           col("ТипРегулятора", 40, "Тип регулятора")};
constexpr ColumnDeclaration kRegParametr[] = {col("НомерПП", 3, "№ п.п."),
                                              col("РегулПараметры", 43, "Регулируемые параметры")};
constexpr ColumnDeclaration kOsnOborudov[] = {
    col("НомерПП", 3, "№ п.п."), col("ОсновноеОборудование", 44, "ОсновноеОборудование")};
constexpr ColumnDeclaration kFactory[] = {col("Завод - изготовитель", 45, "Завод - изготовитель")};

// Tab 3: boiler units with ignition and protection devices.
constexpr ColumnDeclaration kNameKotloagregat[] = {
    col("НомерПП", 3, "№ п.п."),
    col("НаименованиеКотлоагрегата", 44, "Наименование котлоагрегата")};
constexpr ColumnDeclaration kTipZzu[] = {col("НомерПП", 5, "№ п.п."), col("ТипЗЗУ", 40, "Тип ЗЗУ")};
constexpr ColumnDeclaration kTipZu[] = {col("НомерПП", 3, "Номер~п.п."),
                                        col("ТипЗУ", 42, "Тип ЗУ")};
constexpr ColumnDeclaration kTipArmaturi[] = {col("НомерПП", 5, "№ п.п."),
                                              col("ТипАрматуры", 44, "Тип аппаратуры")};
constexpr ColumnDeclaration kTipFakela[] = {col("НомерПП", 3, "№ п.п."),
                                            col("ТипФакела", 40, "Тип факела")};

// Tab 4: main equipment with technological protections.
constexpr ColumnDeclaration kNameTexZashiti[] = {
    col("НомерПП", 5, "№ п.п."),
    col("НаименованиеТехЗащиты", 44, "Наименование технологической защиты")};
constexpr ColumnDeclaration kTipTexZashit[] = {
    col("НомерПП", 3, "№ п.п."),
    col("ТипАрматурыТехЗащиты", 40, "Тип аппатуры технологической защиты")};
constexpr ColumnDeclaration kLogikaZashit[] = {col("НомерПП", 5, "№ п.п."),
                                               col("ЛогикаЗащиты", 43, "Логика работы защиты")};
constexpr ColumnDeclaration kDeapazon[] = {col("НомерПП", 5, "№ п.п."),
                                           col("Диапазон", 44, "Диапазон")};
constexpr ColumnDeclaration kUstavkaZashit[] = {
    col("НомерПП", 3, "№ п.п."), col("УставкаЗащиты", 40, "Уставка срабатывания защиты")};
constexpr ColumnDeclaration kUstavkaSegnal[] = {
    col("НомерПП", 3, "№ п.п."),
    col("УставкаСигнализации", 43, "Уставка срабатывания сигнализации")};

// Tab 5: the department's staff.
constexpr ColumnDeclaration kDolgnost[] = {col("НомерПП", 3, "№ п.п."),
                                           col("Должность", 44, "Должность")};
constexpr ColumnDeclaration kTipObrazov[] = {col("НомерПП", 3, "№ п.п."),
                                             col("ТипОбразования", 40, "Тип образования")};
constexpr ColumnDeclaration kOperRemont[] = {
    col("НомерПП", 3, "№ п.п."), col("ОперативныйРемонтный", 43, "Оперативный\\Ремонтный")};
constexpr ColumnDeclaration kObslujOborudov[] = {
    col("НомерПП", 3, "№ п.п."), col("КакоеОборОбслуживает", 44, "Какое оборудование обслуживает")};

// Tab 6: process-control systems.
constexpr ColumnDeclaration kNameAsutp[] = {col("НомерПП", 3, "№ п.п."),
                                            col("НаименованиеАСУТП", 44, "Наименование АСУ ТП")};
constexpr ColumnDeclaration kRazrabotAsutp[] = {col("НомерПП", 3, "№ п.п."),
                                                col("РазработчикАСУТП", 40, "Разработчик АСУ ТП")};
constexpr ColumnDeclaration kKontrolAsutp[] = {
    col("НомерПП", 3, "№ п.п."),
    col("КонтроллерыАСУТП", 43, "Контроллер (ы) среднего уровня АСУ ТП")};
constexpr ColumnDeclaration kTipVerhUrovny[] = {
    col("НомерПП", 3, "№ п.п."), col("ТипВерхнегоУровня", 44, "Тип ПО верхнего уровня")};

// --- Grids, tab after tab in panel order -------------------------------------------
// Grids and navigators are numbered 21..50 in this order, so that the places
// grid 22 (`MestoUstanov`) and grid 23 (`Marki`) hold fix the rest.

constexpr DictionaryGridDeclaration kGrids[] = {
    // Tab 1. The kinds of measurement keep their stored order: their grid
    // ignores title clicks (and it has no sequence field to renumber).
    {.panel = P::UpperLeft,
     .tableObject = "ABSTable1",
     .table = "VidIzmeren",
     .navigator = "wwDBNavigator21",
     .grid = grid("wwDBGrid21", kVidIzmeren, true),
     .titleClick = TitleClick::Ignored},
    renumbered(P::UpperMiddle, "ABSTable3", "MestoUstanov", "wwDBNavigator22",
               grid("wwDBGrid22", kMestoUstanov), "Number"),
    renumbered(P::UpperRight, "ABSTable2", "Marki", "wwDBNavigator23", grid("wwDBGrid23", kMarki),
               "NRec"),
    renumbered(P::LowerLeft, "ABSTable4", "Parametr", "wwDBNavigator24",
               grid("wwDBGrid24", kParametr, true)),
    renumbered(P::LowerMiddle, "ABSTable5", "Truba", "wwDBNavigator25", grid("wwDBGrid25", kTruba)),
    renumbered(P::LowerRight, "ABSTable6", "Potrbeotel", "wwDBNavigator26",
               grid("wwDBGrid26", kPotrbeotel)),
    // Tab 2.
    renumbered(P::UpperLeft, "ABSTable7", "ARU", "wwDBNavigator27", grid("wwDBGrid27", kAru, true)),
    renumbered(P::UpperMiddle, "ABSTable8", "TipRegul", "wwDBNavigator28",
               grid("wwDBGrid28", kTipRegul)),
    renumbered(P::UpperRight, "ABSTable9", "RegParametr", "wwDBNavigator29",
               grid("wwDBGrid29", kRegParametr)),
    renumbered(P::LowerLeft, "ABSTable10", "OsnOborudov", "wwDBNavigator30",
               grid("wwDBGrid30", kOsnOborudov, true)),
    // The manufacturers have no sequence field: a title click orders their own
    // table by the clicked field and renumbers nothing.
    {.panel = P::LowerMiddle,
     .tableObject = "ABSTable30",
     .table = "Factory",
     .navigator = "wwDBNavigator31",
     .grid = grid("wwDBGrid31", kFactory, true),
     .titleClick = TitleClick::OrderOnly},
    // Tab 3.
    renumbered(P::UpperLeft, "ABSTable11", "NameKotloagregat", "wwDBNavigator32",
               grid("wwDBGrid32", kNameKotloagregat, true)),
    renumbered(P::UpperMiddle, "ABSTable12", "TipZZU", "wwDBNavigator33",
               grid("wwDBGrid33", kTipZzu)),
    renumbered(P::UpperRight, "ABSTable13", "TipZU", "wwDBNavigator34", grid("wwDBGrid34", kTipZu)),
    renumbered(P::LowerLeft, "ABSTable14", "TipArmaturi", "wwDBNavigator35",
               grid("wwDBGrid35", kTipArmaturi, true)),
    renumbered(P::LowerMiddle, "ABSTable15", "TipFakela", "wwDBNavigator36",
               grid("wwDBGrid36", kTipFakela)),
    // Tab 4.
    renumbered(P::UpperLeft, "ABSTable16", "NameTexZashiti", "wwDBNavigator37",
               grid("wwDBGrid37", kNameTexZashiti, true)),
    renumbered(P::UpperMiddle, "ABSTable17", "TipTexZashit", "wwDBNavigator38",
               grid("wwDBGrid38", kTipTexZashit)),
    renumbered(P::UpperRight, "ABSTable18", "LogikaZashit", "wwDBNavigator39",
               grid("wwDBGrid39", kLogikaZashit)),
    renumbered(P::LowerLeft, "ABSTable19", "Deapazon", "wwDBNavigator40",
               grid("wwDBGrid40", kDeapazon, true)),
    renumbered(P::LowerMiddle, "ABSTable20", "UstavkaZashit", "wwDBNavigator41",
               grid("wwDBGrid41", kUstavkaZashit)),
    renumbered(P::LowerRight, "ABSTable21", "UstavkaSegnal", "wwDBNavigator42",
               grid("wwDBGrid42", kUstavkaSegnal)),
    // Tab 5.
    renumbered(P::UpperLeft, "ABSTable22", "Dolgnost", "wwDBNavigator43",
               grid("wwDBGrid43", kDolgnost, true)),
    renumbered(P::UpperMiddle, "ABSTable23", "TipObrazov", "wwDBNavigator44",
               grid("wwDBGrid44", kTipObrazov)),
    renumbered(P::UpperRight, "ABSTable24", "OperRemont", "wwDBNavigator45",
               grid("wwDBGrid45", kOperRemont)),
    renumbered(P::LowerLeft, "ABSTable25", "ObslujOborudov", "wwDBNavigator46",
               grid("wwDBGrid46", kObslujOborudov, true)),
    // Tab 6.
    renumbered(P::UpperLeft, "ABSTable26", "NameASUTP", "wwDBNavigator47",
               grid("wwDBGrid47", kNameAsutp, true)),
    renumbered(P::UpperMiddle, "ABSTable27", "RazrabotASUTP", "wwDBNavigator48",
               grid("wwDBGrid48", kRazrabotAsutp)),
    renumbered(P::UpperRight, "ABSTable28", "KontrolASUTP", "wwDBNavigator49",
               grid("wwDBGrid49", kKontrolAsutp)),
    renumbered(P::LowerLeft, "ABSTable29", "TipVerhUrovny", "wwDBNavigator50",
               grid("wwDBGrid50", kTipVerhUrovny, true)),
};

constexpr std::span<const DictionaryGridDeclaration> grids(std::size_t first, std::size_t count) {
    return std::span<const DictionaryGridDeclaration>(kGrids).subspan(first, count);
}

// The captions follow the register tabs the dictionaries feed.
constexpr DictionaryTabDeclaration kTabs[] = {
    {1, "tabDictionaries1", "Приборы учета тепловой энергии, топливо-энергетических ресурсов",
     grids(0, 6)},
    {2, "tabDictionaries2", "Оснащение основного оборудования автоматическими регуляторами",
     grids(6, 5)},
    {3, "tabDictionaries3", "Оснащение котлоагрегатов запально -защитными устройствами ЗЗУ (ЗУ)",
     grids(11, 5)},
    {4, "tabDictionaries4", "Оснащение основного оборудования техническими защитами", grids(16, 6)},
    {5, "tabDictionaries5", "Список персонала цеха ТАИ и АСУ ТП", grids(22, 4)},
    {6, "tabDictionaries6", "Автоматизированные системы управления технологическими процессами",
     grids(26, 4)},
};

}  // namespace

std::span<const DictionaryTabDeclaration> dictionaryTabs() { return kTabs; }

std::span<const DictionaryGridDeclaration> dictionaryGrids() { return kGrids; }

const DictionaryGridDeclaration* dictionaryGridOf(std::string_view tableObject) {
    for (const DictionaryGridDeclaration& g : kGrids)
        if (g.tableObject == tableObject) return &g;
    return nullptr;
}

int dictionaryObjectNumber(std::string_view tableObject) {
    constexpr std::string_view kPrefix = "ABSTable";
    if (!tableObject.starts_with(kPrefix)) return 0;
    const std::string_view digits = tableObject.substr(kPrefix.size());
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.starts_with('0'))
        return 0;
    return n >= 1 && n <= 30 ? n : 0;
}

}  // namespace kvarnis::views
