#pragma once
// The reports page as declared data: the main window's eight report data
// sources over the register table objects, and the page's captions in order,
// each with its label, click handler, report object, data source, template
// file and the register tab whose grid the template follows. The last caption
// opens the designer. Names are UTF-8; Qt-free. The page and the template
// generator are built from this.

#include <span>
#include <string_view>

namespace kvarnis::views {

// A report data source of the main window: it hands its register table
// object to a report as it is (order, filter and exposed fields included).
struct ReportDataSourceDeclaration {
    std::string_view name;         // "frDBDataSet1" ...
    std::string_view tableObject;  // "ABSTable2" ...
    std::string_view table;        // "UCHET" ...
};

struct ReportCaptionDeclaration {
    std::string_view label;    // "RzLabel1" ...
    std::string_view handler;  // "RzLabel1Click" ...
    std::string_view caption;  // the text, exactly as shown (trailing blanks included)
    std::string_view report;   // "frReport1" ...
    // "" for the designer caption, which has neither a source nor a file.
    std::string_view dataSource = {};
    // Relative to the current directory, "/" between folder and name.
    std::string_view templateFile = {};
    // The register tab (1..8) whose grid columns the template lists; 0 for
    // the designer caption.
    int registerTab = 0;
    bool opensDesigner = false;
};

// frDBDataSet1 .. frDBDataSet8.
std::span<const ReportDataSourceDeclaration> reportDataSources();
const ReportDataSourceDeclaration* findReportDataSource(std::string_view name);

// The nine captions in order: eight registers, then "Генератор отчетов".
std::span<const ReportCaptionDeclaration> reportCaptions();
// The eight register captions only.
std::span<const ReportCaptionDeclaration> registerReportCaptions();

// The folder of the templates, relative to the current directory.
inline constexpr std::string_view kReportFolder = "Report";
// The message of a caption whose report could not be loaded or prepared.
inline constexpr std::string_view kReportFailureMessage =
    "После импорта данных из файлов MS Excel или редактирования отчетов, необходимо "
    "перезапустить программу";
inline constexpr int kReportsHelpContext = 80;

}  // namespace kvarnis::views
