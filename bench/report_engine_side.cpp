// This program's side of report-libreoffice (report_sides.h).

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/report_sides.h"
#include "bench/side_process.h"
#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/os/code_page.h"
#include "platform/report/layout/prepared_report.h"
#include "platform/report/render/pdf_output.h"
#include "registry/schema/schema.h"
#include "registry/workspace/workspace.h"

namespace kvarnis::bench {

namespace fs = std::filesystem;

void RunReportEngineSide(const fs::path& database, const fs::path& templateFile,
                         const fs::path& pdf) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "kvarnis-bench";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    StepTimer total;
    StepTimer step;
    engine::TABSDatabase db(nullptr, "ReportBenchDatabase");
    db.SetDatabaseName("ReportBench");
    db.SetDatabaseFileName(os::utf8ToAnsi(database.string()));
    db.Open();
    engine::TABSTable table("ABSTable2");
    table.SetDatabaseName("ReportBench");
    table.SetTableName("UCHET");
    registry::declareExposedFields(table, *schema::findTable("UCHET"), schema::Page::Register);
    table.Open();
    const report::ReportTemplate tmpl = report::readReportTemplate(templateFile);
    step.Print("open");

    // As the preview runs it: a slice of records at a time, the window shown
    // as soon as the first page is laid out.
    step.Restart();
    report::ReportPreparer preparer(tmpl, table, {"Котельный цех", ""});
    bool more = true;
    while (more && preparer.result().pageCount() == 0)
        more = preparer.prepareNext(std::chrono::milliseconds(5));
    step.Print("first-page");
    while (more) more = preparer.prepareNext(std::chrono::milliseconds(50));
    step.Print("prepare");

    step.Restart();
    report::writePdf(preparer.result(), pdf);
    step.Print("pdf");
    total.Print("total");
    PrintFact("pages", std::to_string(preparer.result().pageCount()));
    PrintFact("records", std::to_string(preparer.recordsDone()));
    table.Close();
    PrintPeak();
}

int PdfPageCount(const fs::path& pdf) {
    FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return 0;
    char line[512];
    int pages = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr)
        if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    ::pclose(pipe);
    return pages;
}

}  // namespace kvarnis::bench
