#pragma once
// Internal: the column lists of tab 7 `Personal` (the department's staff) and
// tab 8 `ASUTP` (process-control systems). Both follow the stored field order;
// `Personal`.`Образование` is stored but has no column.
//
// Drop-downs and the main window's objects that serve them:
//   tab 7  Должность ABSTable43, Тип ABSTable44, ОператРемонтный ABSTable45,
//          Оборудование ABSTable46
//   tab 8  Наименование ABSTable47, Разработчик ABSTable48, КонтрСрУровень ABSTable49,
//          ТипПО ABSTable50

#include "registry/views/column_helpers.h"

namespace kvarnis::views::columns {

inline constexpr LookupColumn kPositions[] = {{"Должность", 50, "Должность"}};
inline constexpr LookupColumn kEducationKinds[] = {{"ТипОбразования", 35, "Тип образования"}};
inline constexpr LookupColumn kDuties[] = {{"ОперативныйРемонтный", 50, "Оперативный, ремонтный"}};
inline constexpr LookupColumn kServicedEquipment[] = {
    {"КакоеОборОбслуживает", 50, "Какое оборудование обслуживает"}};

inline constexpr LookupColumn kSystemNames[] = {{"НаименованиеАСУТП", 50, "Наименование АСУ ТП"}};
inline constexpr LookupColumn kSystemDevelopers[] = {
    {"РазработчикАСУТП", 50, "Разработчик АСУ ТП"}};
inline constexpr LookupColumn kControllers[] = {
    {"КонтроллерыАСУТП", 50, "Контроллер(ы) среднего уровня АСУ ТП"}};
inline constexpr LookupColumn kTopLevelSoftware[] = {
    {"ТипВерхнегоУровня", 50, "Тип ПО верхнего уровня"}};

inline constexpr std::string_view kEducation = "Образование";

// Tab 7, `Personal`.
inline constexpr ColumnDeclaration kPersonalColumns[] = {
    plain("НомерПП", 3, "№~п.п."),
    plain("Фамилия", 33, "Фамилия"),
    plain("ГодРождения", 8, "Год~рождения"),
    pick("Должность", 27, "Должность", {}, {"ABSTable43", "Dolgnost", "Должность", kPositions}),
    pick("Тип", 16, "Тип", kEducation,
         {"ABSTable44", "TipObrazov", "ТипОбразования", kEducationKinds}),
    plain("УчЗаведение", 11, "Учебное~заведение", kEducation),
    plain("Специальность", 13, "Специальность", kEducation),
    plain("ГодОкончания", 9, "Год~окончания", kEducation),
    plain("ДатаПоступления", 9, "Год~приема~на работу"),
    pick("ОператРемонтный", 13, "Оператативный~или~ремонтный", {},
         {"ABSTable45", "OperRemont", "ОперативныйРемонтный", kDuties}),
    pick("Оборудование", 20, "Какое~оборудование~обслуживает", {},
         {"ABSTable46", "ObslujOborudov", "КакоеОборОбслуживает", kServicedEquipment}),
    plain("ТелефонРабочий", 10, "Телефон~рабочий~(городской)"),
    plain("ТелефонМобильный", 9, "Телефон~мобильный"),
};

// Tab 8, `ASUTP`: the counts of signals, protections, interlocks and
// workstations are plain numbers.
inline constexpr ColumnDeclaration kAsutpColumns[] = {
    plain("НомерПП", 3, "№~п.п."),
    pick("Наименование", 25, "Наименование~АСУ ТП", {},
         {"ABSTable47", "NameASUTP", "НаименованиеАСУТП", kSystemNames}),
    pick("Разработчик", 30, "Разработчик~АСУ ТП", {},
         {"ABSTable48", "RazrabotASUTP", "РазработчикАСУТП", kSystemDevelopers}),
    plain("ГодВвода", 10, "Год ввода в~пром.~эксплуата-~цию"),
    pick("КонтрСрУровень", 12, "Контроллер(ы)~среднего~уровеня~АСУ ТП", {},
         {"ABSTable49", "KontrolASUTP", "КонтроллерыАСУТП", kControllers}),
    plain("ВхАналог", 7, "Кол-во~входных~анало-~говых~сигналов"),
    plain("ВыхАналог", 8, "Кол-во~выходных~анало-~говых~сигналов"),
    plain("ВхДискрет", 7, "Кол-во~входных~дискрет-~ных~сигналов"),
    plain("ВыхДискрет", 8, "Кол-во~выходных~дискрет-~ных~сигналов"),
    plain("ТехЗащит", 7, "Кол-во~техно-~логичес-~ких~защит"),
    plain("ТехБлокировок", 7, "Кол-во~техно-~логичес-~ких~блокиро-~вок"),
    plain("АвтоРегуляторов", 7, "Кол-во~автома-~тических~блокиро~вок"),
    pick("ТипПО", 14, "Тип ПО~верхнего~уровня~", {},
         {"ABSTable50", "TipVerhUrovny", "ТипВерхнегоУровня", kTopLevelSoftware}),
    plain("КоличАРМ", 8, "Кол-во~АРМ для~АСУ ТП"),
};

}  // namespace kvarnis::views::columns
