#include "registry/views/table_objects.h"

namespace kvarnis::views {
namespace {

using schema::Page;

constexpr Page kRegister = Page::Register;
constexpr Page kDropDown = Page::RegisterDropDowns;

// Open order of the main window. After the eight registers come the objects
// behind the register drop-downs, roughly in tab order; which drop-down each
// one serves is declared with the column lists (the *_columns.h files).
constexpr TableObjectDeclaration kMainWindow[] = {
    {"ABSTable2", "UCHET", kRegister},
    {"ABSTable3", "UCHET1", kRegister},
    {"ABSTable4", "UCHET2", kRegister},
    {"ABSTable5", "UCHET3", kRegister},
    {"ABSTable6", "UCHET4", kRegister},
    {"ABSTable7", "ZZU", kRegister},
    {"ABSTable8", "Personal", kRegister},
    {"ABSTable9", "ASUTP", kRegister},
    {"ABSTable10", "MestoUstanov", kDropDown},
    {"ABSTable11", "VidIzmeren", kDropDown},
    {"ABSTable12", "Marki", kDropDown},
    {"ABSTable13", "Marki", kDropDown},
    {"ABSTable14", "VidIzmeren", kDropDown},
    {"ABSTable15", "VidIzmeren", kDropDown},
    {"ABSTable16", "Marki", kDropDown},
    {"ABSTable17", "Marki", kDropDown},
    {"ABSTable18", "Marki", kDropDown},
    // Bound to the export dialog; its only field object is `NameMarki`, which
    // is all a `Marki` drop-down needs, so it serves one as well.
    {"ABSTable19", "Marki", Page::ExportDialog},
    {"ABSTable20", "Marki", kDropDown},
    {"ABSTable21", "Marki", kDropDown},
    {"ABSTable22", "Marki", kDropDown},
    {"ABSTable23", "Parametr", kDropDown},
    {"ABSTable24", "Truba", kDropDown},
    {"ABSTable25", "Potrbeotel", kDropDown},
    {"ABSTable26", "Parametr", kDropDown},
    {"ABSTable27", "MestoUstanov", kDropDown},
    {"ABSTable28", "OsnOborudov", kDropDown},
    {"ABSTable29", "ARU", kDropDown},
    {"ABSTable30", "TipRegul", kDropDown},
    {"ABSTable31", "RegParametr", kDropDown},
    {"ABSTable32", "NameKotloagregat", kDropDown},
    {"ABSTable33", "TipZZU", kDropDown},
    {"ABSTable34", "TipZU", kDropDown},
    {"ABSTable35", "TipArmaturi", kDropDown},
    {"ABSTable36", "TipFakela", kDropDown},
    {"ABSTable37", "OsnOborudov", kDropDown},
    {"ABSTable38", "NameTexZashiti", kDropDown},
    {"ABSTable39", "TipTexZashit", kDropDown},
    {"ABSTable40", "LogikaZashit", kDropDown},
    {"ABSTable41", "UstavkaZashit", kDropDown},
    {"ABSTable42", "UstavkaSegnal", kDropDown},
    {"ABSTable43", "Dolgnost", kDropDown},
    {"ABSTable44", "TipObrazov", kDropDown},
    {"ABSTable45", "OperRemont", kDropDown},
    {"ABSTable46", "ObslujOborudov", kDropDown},
    {"ABSTable47", "NameASUTP", kDropDown},
    {"ABSTable48", "RazrabotASUTP", kDropDown},
    {"ABSTable49", "KontrolASUTP", kDropDown},
    {"ABSTable50", "TipVerhUrovny", kDropDown},
};

constexpr std::string_view kExportObject = "ABSTable19";

// The dictionaries frame opens `VidIzmeren` first and switches its record
// filter on right after; `Deapazon` and `Factory` are edited there only.
constexpr std::string_view kDictionaryFrame[] = {
    "VidIzmeren",       "Marki",         "MestoUstanov", "Parametr",      "Truba",
    "Potrbeotel",       "ARU",           "TipRegul",     "RegParametr",   "OsnOborudov",
    "NameKotloagregat", "TipZZU",        "TipZU",        "TipArmaturi",   "TipFakela",
    "NameTexZashiti",   "TipTexZashit",  "LogikaZashit", "Deapazon",      "UstavkaZashit",
    "UstavkaSegnal",    "Dolgnost",      "TipObrazov",   "OperRemont",    "ObslujOborudov",
    "NameASUTP",        "RazrabotASUTP", "KontrolASUTP", "TipVerhUrovny", "Factory",
};

// `Instrument` and the first `Marki` are the frame's ABSTable1 and ABSTable2,
// which the click sequence opens ahead of the rest.
constexpr std::string_view kInstrumentFrame[] = {
    "Instrument", "Marki",        "Kategor",  "VidIzmeren", "TipPribora",
    "Marki",      "MestoUstanov", "SrokSluj", "Factory",    "TekSostojn",
};

}  // namespace

std::span<const TableObjectDeclaration> mainWindowTableObjects() { return kMainWindow; }
std::span<const std::string_view> dictionaryFrameTables() { return kDictionaryFrame; }
std::span<const std::string_view> instrumentFrameTables() { return kInstrumentFrame; }

const TableObjectDeclaration* findTableObject(std::string_view name) {
    for (const TableObjectDeclaration& declaration : kMainWindow) {
        if (declaration.name == name) return &declaration;
    }
    return nullptr;
}

const TableObjectDeclaration& exportDialogTableObject() { return *findTableObject(kExportObject); }

}  // namespace kvarnis::views
