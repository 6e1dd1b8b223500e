#include "registry/views/report_captions.h"

namespace kvarnis::views {
namespace {

constexpr ReportDataSourceDeclaration kDataSources[] = {
    {"frDBDataSet1", "ABSTable2", "UCHET"},  {"frDBDataSet2", "ABSTable3", "UCHET1"},
    {"frDBDataSet3", "ABSTable4", "UCHET2"}, {"frDBDataSet4", "ABSTable5", "UCHET3"},
    {"frDBDataSet5", "ABSTable6", "UCHET4"}, {"frDBDataSet6", "ABSTable7", "ZZU"},
    {"frDBDataSet7", "ABSTable8", "Personal"}, {"frDBDataSet8", "ABSTable9", "ASUTP"},
};

// The boiler units' report reads frDBDataSet6 (ZZU) and the protections'
// report frDBDataSet5 (UCHET4): the data sources follow the table objects,
// the captions follow the register tabs. "этергии" is the delivered spelling
// of the two heat-meter file names.
constexpr ReportCaptionDeclaration kCaptions[] = {
    {"RzLabel1", "RzLabel1Click", "Приборы учета тепловой энергии (технический учет)", "frReport1",
     "frDBDataSet1", "Report/Приборы учета тепловой этергии (техучет).frf", 1},
    {"RzLabel7", "RzLabel7Click", "Приборы учета тепловой энергии (коммерческий учет)",
     "frReport2", "frDBDataSet2", "Report/Приборы учета тепловой этергии (комучет).frf", 2},
    {"RzLabel2", "RzLabel2Click", "Приборы учета топливо-энергетических ресурсов", "frReport3",
     "frDBDataSet3", "Report/Приборы учета топливо-энергетических ресурсов.frf", 3},
    {"RzLabel3", "RzLabel3Click", "Оснащение основного оборудования автоматическими регуляторами",
     "frReport4", "frDBDataSet4",
     "Report/Оснащение основного оборудования автоматическими регуляторами.frf", 4},
    {"RzLabel4", "RzLabel4Click",
     "Оснащение котлоагрегатов запально-защитными устройствами ЗЗУ (ЗУ)", "frReport5",
     "frDBDataSet6", "Report/Оснащение котлоагрегатов ЗЗУ.frf", 5},
    {"RzLabel5", "RzLabel5Click", "Оснащение основного оборудования технологическими защитами",
     "frReport6", "frDBDataSet5", "Report/Оснащение технологическими защитами.frf", 6},
    {"RzLabel6", "RzLabel6Click", "Список персонала цеха ТАИ и АСУ ТП ", "frReport7",
     "frDBDataSet7", "Report/Список сотрудников.frf", 7},
    {"RzLabel8", "RzLabel8Click", "Автоматизированные системы управления технологическими процессами",
     "frReport8", "frDBDataSet8", "Report/АСУ ТП.frf", 8},
    {.label = "RzLabel9",
     .handler = "RzLabel9Click",
     .caption = "Генератор отчетов",
     .report = "frReport1",
     .opensDesigner = true},
};

}  // namespace

std::span<const ReportDataSourceDeclaration> reportDataSources() { return kDataSources; }

const ReportDataSourceDeclaration* findReportDataSource(std::string_view name) {
    for (const auto& source : kDataSources)
        if (source.name == name) return &source;
    return nullptr;
}

std::span<const ReportCaptionDeclaration> reportCaptions() { return kCaptions; }

std::span<const ReportCaptionDeclaration> registerReportCaptions() {
    return std::span(kCaptions).first(8);
}

}  // namespace kvarnis::views
