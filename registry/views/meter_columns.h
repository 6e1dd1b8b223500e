#pragma once
// Internal: the column lists of the three meter registers — tab 1 `UCHET`
// (heat meters, technical accounting), tab 2 `UCHET1` (heat meters, commercial
// accounting) and tab 3 `UCHET2` (fuel and energy meters). The columns follow
// the page, not the stored field order.
//
// Drop-downs and the main window's objects that serve them:
//   tab 1  КодВида ABSTable11 (kinds with Namber = 1), ИзмерПараметр ABSTable23,
//          ГдеИзмеряется ABSTable10, Тип1 ABSTable12, Тип2 ABSTable13
//   tab 2  КодВида ABSTable14, Трубопровод ABSTable24, Потребитель ABSTable25,
//          Тип1 ABSTable16, Тип2 ABSTable17
//   tab 3  КодВида ABSTable15, ИзмерПараметр ABSTable26, ГдеИзмеряется ABSTable27,
//          Тип1 ABSTable18, Тип2 ABSTable19 (also the export dialog's object)

#include "registry/views/column_helpers.h"

namespace kvarnis::views::columns {

inline constexpr LookupColumn kMarkedKindsWithCode[] = {
    {"N", 3, "Код"},
    {"VidIzmeren", 50, "Вид измерения"},
};
inline constexpr LookupColumn kUchetParameters[] = {
    {"ИзмеряемыйПараметр", 50, "Измеряемый параметр"}};
inline constexpr LookupColumn kUchetPlaces[] = {
    {"Место установки", 50, "На каком оборудовании измеряется параметр"}};
inline constexpr LookupColumn kPipelines[] = {
    {"НаименованиеТрубопровода", 50, "Наименование трубопровода"}};
inline constexpr LookupColumn kConsumers[] = {{"Потребитель", 50, "Потребитель"}};
inline constexpr LookupColumn kUchet2Parameters[] = {
    {"ИзмеряемыйПараметр", 50, "Измеряемый~параметр"}};
inline constexpr LookupColumn kUchet2Places[] = {{"Место установки", 50, "Место установки"}};

// Tab 1, `UCHET`.
inline constexpr ColumnDeclaration kUchetColumns[] = {
    pick("КодВида", 5, "Код~вида~изме-~рений", {},
         {"ABSTable11", "VidIzmeren", "N", kMarkedKindsWithCode, kMarkedKindsOnly}),
    pick("ИзмерПараметр", 30, "Наименование измеряемого параметра", {},
         {"ABSTable23", "Parametr", "ИзмеряемыйПараметр", kUchetParameters}),
    pick("ГдеИзмеряется", 30, "На каком оборудовании измеряется параметр", {},
         {"ABSTable10", "MestoUstanov", "Место установки", kUchetPlaces}),
    plain("ПределИзмерения", 15, "Предел~измерения~параметра"),
    pick("Тип1", 20, "Тип", kPrimary, {"ABSTable12", "Marki", "NameMarki", kInstrumentNames}),
    spin("Погрешность1", 7, "Класс~точности~погреш-~ность", kPrimary),
    plain("Завод№1", 8, "Завод. №", kPrimary),
    plain("ДатаИзготовления1", 11, "Дата~изготовления~прибора", kPrimary),
    pick("Тип2", 20, "Тип", kSecondary, {"ABSTable13", "Marki", "NameMarki", kInstrumentNames}),
    spin("Погрешность2", 7, "Класс~точности~погреш-~ность", kSecondary),
    plain("Завод№2", 8, "Завод. №", kSecondary),
    plain("ДатаИзготовления2", 11, "Дата~изготовления~прибора", kSecondary),
    plain("УчетНомер", 7, "Учетный~номер", kSecondary),
    plain("Pp", 12, "Pp~кПа", kWorkingValues),
    plain("Tp", 12, "Tp~C*", kWorkingValues),
    plain("P", 12, "P~кПа", kWorkingValues),
};

// Tab 2, `UCHET1`: pipelines and consumers instead of parameters and places,
// plus the pipe's inner diameter and the secondary instrument's range.
inline constexpr ColumnDeclaration kUchet1Columns[] = {
    pick("КодВида", 5, "Код~вида~изме-~рений", {},
         {"ABSTable14", "VidIzmeren", "N", kMeasurementKinds}),
    pick("Трубопровод", 30, "Наименование~трубопровода", {},
         {"ABSTable24", "Truba", "НаименованиеТрубопровода", kPipelines}),
    plain("ВнутрДиаметрТруб", 7, "Внутрнний~диаметр~трубо-~провода"),
    pick("Потребитель", 30, "Потребитель", {},
         {"ABSTable25", "Potrbeotel", "Потребитель", kConsumers}),
    pick("Тип1", 20, "Тип", kPrimary, {"ABSTable16", "Marki", "NameMarki", kInstrumentNames}),
    spin("Погрешность1", 7, "Класс~точности~погреш-~ность", kPrimary),
    plain("Завод№1", 8, "Завод. №", kPrimary),
    plain("ДатаИзготовления1", 11, "Дата~изготовления~прибора", kPrimary),
    pick("Тип2", 20, "Тип", kSecondary, {"ABSTable17", "Marki", "NameMarki", kInstrumentNames}),
    spin("Погрешность2", 7, "Класс~точности~погреш-~ность", kSecondary),
    plain("Завод№2", 8, "Завод. №", kSecondary),
    plain("Диапазон", 9, "Диапазон~измерения", kSecondary),
    plain("ДатаИзготовления2", 11, "Дата~изготовления~прибора", kSecondary),
    plain("УчетНомер", 7, "Учетный~номер", kSecondary),
    plain("Pp", 15, "Pp~кПа", kWorkingValues),
    plain("Tp", 15, "Tp~C*", kWorkingValues),
    plain("P", 15, "P~кПа", kWorkingValues),
};

// Tab 3, `UCHET2`.
inline constexpr ColumnDeclaration kUchet2Columns[] = {
    pick("КодВида", 3, "Код~вида~изме-~рений", {},
         {"ABSTable15", "VidIzmeren", "N", kMeasurementKinds}),
    pick("ИзмерПараметр", 30, "Наименование~измеряемого~параметра", {},
         {"ABSTable26", "Parametr", "ИзмеряемыйПараметр", kUchet2Parameters}),
    pick("ГдеИзмеряется", 30, "На каком оборудовании~измеряется параметр", {},
         {"ABSTable27", "MestoUstanov", "Место установки", kUchet2Places}),
    plain("ПределИзмерения", 12, "Предел~измерения~параметра"),
    pick("Тип1", 15, "Тип", kPrimary, {"ABSTable18", "Marki", "NameMarki", kInstrumentNames}),
    spin("Погрешность1", 7, "Класс~точности~погреш-~ность", kPrimary),
    plain("Завод№1", 8, "Завод. №", kPrimary),
    plain("ДатаИзготовления1", 11, "Дата~изготовления~прибора", kPrimary),
    pick("Тип2", 15, "Тип", kSecondary, {"ABSTable19", "Marki", "NameMarki", kInstrumentNames}),
    spin("Погрешность2", 7, "Класс~точности~погреш-~ность", kSecondary),
    plain("Завод№2", 8, "Завод. №", kSecondary),
    plain("ДатаИзготовления2", 11, "Дата~изготовления~прибора", kSecondary),
    plain("УчетНомер", 7, "Учетный~номер", kSecondary),
    plain("Pp", 15, "Pp~кПа", kWorkingValues),
    plain("Tp", 15, "Tp~C*", kWorkingValues),
    plain("P", 15, "P~кПа", kWorkingValues),
};

}  // namespace kvarnis::views::columns
