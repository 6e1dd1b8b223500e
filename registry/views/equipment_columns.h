/*
 * Declares at compile time which columns three register grids show, with their widths, titles and
 * group headers, and what their drop-downs list. A pick() entry links a register field to a table
 * object, a dictionary table, the field in that table and a LookupColumn array for the list. Those
 * arrays and the group headers stand before the register columns, since an initialiser can only
 * use names already declared. Register and dictionary often spell the same thing differently, so
 * the first name in a pick() follows the register and the names in its braces and list follow the
 * dictionary.
 */
#pragma once
// Internal: the column lists of the three equipment registers — tab 4 `UCHET3`
// (main equipment with automatic regulators), tab 5 `ZZU` (boiler units with
// ignition and protection devices) and tab 6 `UCHET4` (main equipment with
// technological protections).
//
// Drop-downs and the main window's objects that serve them:
//   tab 4  ОсновноеОборудование ABSTable28, АвтоРегулятор ABSTable29,
//          ТипРегулятора ABSTable30, РегулируемыеПараметры ABSTable31, Тип1 ABSTable20
//   tab 5  НаименованиеКотлоагрегата ABSTable32, ТипЗЗУ ABSTable33, ТипЗУ ABSTable34,
//          ТипЗГА ABSTable35, ТипЗФакела ABSTable36
//   tab 6  ОсновноеОборудование ABSTable37, НаименТехЗащиты ABSTable38,
//          ТипТехЗащиты ABSTable39, Логика ABSTable40, Тип1 ABSTable21,
//          Тип2 ABSTable22, УставкаСрабЗащиты ABSTable41, УставкаСрабСигнал ABSTable42

#include "registry/views/column_helpers.h"

namespace kvarnis::views::columns {

// Tab 4's lists show the dictionary's sequence number before the value.
inline constexpr LookupColumn kNumberedEquipment[] = {
    {"НомерПП", 3, "№ п.п."},
    {"ОсновноеОборудование", 50, "Основное оборудование"},
};
// Serves the register field АвтоРегулятор, while the list itself reads НаименованиеАР from ARU.
// The value field has to stay the same here and in the pick() of kUchet3Columns.
inline constexpr LookupColumn kNumberedRegulators[] = {
    {"НомерПП", 3, "№ п.п."},
    {"НаименованиеАР", 50, "Наименование~автоматического регулятора"},
};
// Register and dictionary both call this field ТипРегулятора, so a rename in one of them must not
// be carried over to the other by a plain text replacement.
inline constexpr LookupColumn kNumberedRegulatorTypes[] = {
    {"НомерПП", 3, "№ п.п."},
    {"ТипРегулятора", 50, "Тип регулятора"},
};
// Serves РегулируемыеПараметры, which the dictionary RegParametr shortens to РегулПараметры. The
// list width of 30 is set apart from the grid column's 12, so long values can be read in the list.
inline constexpr LookupColumn kNumberedRegulatedParameters[] = {
    {"НомерПП", 3, "№ п.п."},
    {"РегулПараметры", 30, "Регулируемые параметры"},
};

// Tab 5's lists have the value alone, with no sequence number before it. The list is 50 wide under
// a grid column of 24.
inline constexpr LookupColumn kBoilerUnits[] = {
    {"НаименованиеКотлоагрегата", 50, "Наименование котлоагрегата"}};
// Reads from TipZZU, and fills the type column of the first group only.
inline constexpr LookupColumn kIgnitionProtectionTypes[] = {{"ТипЗЗУ", 30, "Тип ЗЗУ"}};
// One letter apart from the list above, yet a different dictionary, TipZU. All these lists have
// the same element type, so the compiler would not notice a swap.
inline constexpr LookupColumn kIgnitionTypes[] = {{"ТипЗУ", 30, "Тип ЗУ"}};
// Serves the register field ТипЗГА; the dictionary TipArmaturi names the value ТипАрматуры.
inline constexpr LookupColumn kValveTypes[] = {{"ТипАрматуры", 30, "Тип арматуры"}};
// Serves ТипЗФакела, whose value comes from the field ТипФакела of TipFakela.
inline constexpr LookupColumn kFlameTypes[] = {{"ТипФакела", 30, "Тип факела"}};

// Shows the same field of OsnOborudov as kNumberedEquipment but without its number. Tab 6 uses
// this one and tab 4 the other, so merging them would change one tab's list.
inline constexpr LookupColumn kEquipment[] = {
    {"ОсновноеОборудование", 50, "Основное оборудование"}};
// The register shortens the field to НаименТехЗащиты; the dictionary NameTexZashiti has the long
// name used here.
inline constexpr LookupColumn kProtections[] = {
    {"НаименованиеТехЗащиты", 50, "Наименование технологической защиты"}};
// Field name and title differ on purpose of use: the first must match the dictionary TipTexZashit
// letter by letter, the second is only text for the user.
inline constexpr LookupColumn kProtectionEquipment[] = {
    {"ТипАрматурыТехЗащиты", 50, "Тип аппатуры технологической защиты"}};
// Serves the register field Логика, with values from ЛогикаЗащиты in LogikaZashit.
inline constexpr LookupColumn kProtectionLogic[] = {{"ЛогикаЗащиты", 50, "Логика работы защиты"}};
// Used by УставкаСрабЗащиты, in the secondary group of tab 6. The list is 50 wide under a column
// of 11.
inline constexpr LookupColumn kTripSettings[] = {
    {"УставкаЗащиты", 50, "Уставка срабатывания защиты"}};
// The counterpart for УставкаСрабСигнал, with its own dictionary UstavkaSegnal, so trip and alarm
// values are never offered in one list.
inline constexpr LookupColumn kAlarmSettings[] = {
    {"УставкаСигнализации", 50, "Уставка срабатывания сигнализации"}};

// Tab 4, `UCHET3`.
inline constexpr ColumnDeclaration kUchet3Columns[] = {
    plain("НомерПП", 3, "№~п.п."),
    pick("ОсновноеОборудование", 20, "Наименование основного~оборудования", {},
         {"ABSTable28", "OsnOborudov", "ОсновноеОборудование", kNumberedEquipment}),
    pick("АвтоРегулятор", 30, "Наименование~автоматического~регулятора", {},
         {"ABSTable29", "ARU", "НаименованиеАР", kNumberedRegulators}),
    pick("ТипРегулятора", 15, "Тип ~регулятора", {},
         {"ABSTable30", "TipRegul", "ТипРегулятора", kNumberedRegulatorTypes}),
    plain("ГодВвода", 7, "Год~ввода в~эксплуа-~тацию"),
    plain("КолКонурРрегулирования", 9, "Количество~контуров~регули-~рования"),
    pick("РегулируемыеПараметры", 12, "Регулируемые~параметры", {},
         {"ABSTable31", "RegParametr", "РегулПараметры", kNumberedRegulatedParameters}),
    pick("Тип1", 20, "Тип", kPrimary, {"ABSTable20", "Marki", "NameMarki", kInstrumentNames}),
    plain("Количество", 5, "Кол-во", kPrimary),
    plain("ДатаИзготовления1", 11, "Дата~изготовления~прибора", kPrimary),
    plain("Завод№1", 8, "Завод-~ской~номер", kPrimary),
    plain("Примечание", 10, "Примечание"),
};

// Group headers of tab 5.
inline constexpr std::string_view kIgnitionProtection = "Установленные ЗЗУ";
// Each of the four groups repeats the titles "Тип", "Кол-во" and "Год~установки", so the group
// header is what tells the user whose count or year a column holds.
inline constexpr std::string_view kIgnition = "Установленные ЗУ";
// Heads the three ЗГА columns. They share this one constant, so the header text cannot come to
// differ between columns of the same group.
inline constexpr std::string_view kValveTightness =
    "Система контроля~герметичности запорной~газовой арматуры";
// Heads the three ЗФакела columns, the last group before the ungrouped Примечание.
inline constexpr std::string_view kFlameFailure = "Защита по погасанию~факела каждой горелки";

// Tab 5, `ZZU`: four groups of type, count and year of installation.
inline constexpr ColumnDeclaration kZzuColumns[] = {
    plain("НомерПП", 3, "№~п.п."),
    pick("НаименованиеКотлоагрегата", 24, "Наименование котлоагрегата", {},
         {"ABSTable32", "NameKotloagregat", "НаименованиеКотлоагрегата", kBoilerUnits}),
    plain("ГолелокКотла", 5, "Коли-~чество~горе-~лок~котла"),
    plain("РастопочныхГорелок", 6, "Коли-~чество~расто-~почных~горелок"),
    pick("ТипЗЗУ", 10, "Тип", kIgnitionProtection,
         {"ABSTable33", "TipZZU", "ТипЗЗУ", kIgnitionProtectionTypes}),
    plain("КоличествоЗЗУ", 5, "Кол-во", kIgnitionProtection),
    plain("ГодУстановкиЗЗУ", 8, "Год~установки", kIgnitionProtection),
    pick("ТипЗУ", 10, "Тип", kIgnition, {"ABSTable34", "TipZU", "ТипЗУ", kIgnitionTypes}),
    plain("КоличествоЗУ", 5, "Кол-во", kIgnition),
    plain("ГодУстановкиЗУ", 8, "Год~установки", kIgnition),
    pick("ТипЗГА", 10, "Тип", kValveTightness,
         {"ABSTable35", "TipArmaturi", "ТипАрматуры", kValveTypes}),
    plain("КоличествоЗГА", 5, "Кол-во", kValveTightness),
    plain("ГодУстановкиЗГА", 8, "Год~установки", kValveTightness),
    pick("ТипЗФакела", 10, "Тип", kFlameFailure,
         {"ABSTable36", "TipFakela", "ТипФакела", kFlameTypes}),
    plain("КоличествоЗФакела", 5, "Кол-во", kFlameFailure),
    plain("ГодУстановкиЗФакела", 8, "Год~установки", kFlameFailure),
    plain("Примечание", 17, "Примечание"),
};

// Tab 6, `UCHET4`.
inline constexpr ColumnDeclaration kUchet4Columns[] = {
    plain("НомерПП", 3, "№~п.п."),
    pick("ОсновноеОборудование", 22, "Наименование основного~оборудования", {},
         {"ABSTable37", "OsnOborudov", "ОсновноеОборудование", kEquipment}),
    pick("НаименТехЗащиты", 27, "Наименование технологической~защиты", {},
         {"ABSTable38", "NameTexZashiti", "НаименованиеТехЗащиты", kProtections}),
    pick("ТипТехЗащиты", 28, "Тип аппаратуры технологической~защиты", {},
         {"ABSTable39", "TipTexZashit", "ТипАрматурыТехЗащиты", kProtectionEquipment}),
    plain("ГодВвода", 9, "Год~ввода в~эксплуата-~цию"),
    pick("Логика", 12, "Логика работы~защиты", {},
         {"ABSTable40", "LogikaZashit", "ЛогикаЗащиты", kProtectionLogic}),
    pick("Тип1", 18, "Тип", kPrimary, {"ABSTable21", "Marki", "NameMarki", kInstrumentNames}),
    plain("Количество", 5, "Кол-во", kPrimary),
    plain("ДатаИзготовления1", 11, "Дата~изготовления~прибора", kPrimary),
    plain("Завод№1", 8, "Завод. №", kPrimary),
    pick("Тип2", 18, "Тип", kSecondary, {"ABSTable22", "Marki", "NameMarki", kInstrumentNames}),
    plain("Диапазон", 8, "Диапазон~измерения", kSecondary),
    plain("ДатаИзготовления2", 11, "Дата~изготовления~прибора", kSecondary),
    plain("Завод№2", 8, "Завод. №", kSecondary),
    pick("УставкаСрабЗащиты", 11, "Уставка~срабатывания~защиты", kSecondary,
         {"ABSTable41", "UstavkaZashit", "УставкаЗащиты", kTripSettings}),
    pick("УставкаСрабСигнал", 11, "Уставка~срабатывания~сигнализации", kSecondary,
         {"ABSTable42", "UstavkaSegnal", "УставкаСигнализации", kAlarmSettings}),
    plain("Примечание", 10, "Примечание"),
};

}  // namespace kvarnis::views::columns
