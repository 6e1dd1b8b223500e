// kvarnis-db report DB TEMPLATE --table TABLE --pdf OUT.pdf [--filter EXPR]
//                   [--index NAME] [--password P]
//   prepares the report of TEMPLATE (a .frf report template) over a table, as
//   the reports page prepares it, and writes it as PDF without a window. A
//   register table declares the fields its register page exposes, with the
//   page's labels and formats, so the report prints what the program prints;
//   any other table shows all its fields. [SUBDIVISION] is the database
//   file's name (a subdivision's database is named after it), [DATE] today.
//
//   --filter sets the table's filter expression (the engine's filter
//   language) and --index the index that orders it, before the table opens.
//   Without a display Qt's offscreen platform is used. The last line is
//   "wrote N pages".

#include "tools/report_command.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/database_error.h"
#include "platform/report/layout/prepared_report.h"
#include "platform/report/render/pdf_output.h"
#include "registry/schema/schema.h"
#include "registry/workspace/workspace.h"
#include "tools/table_command_line.h"

namespace kvarnis::tools {
namespace {

// A Qt application for painting, unless the process has one already; it is
// kept to the end of the process, since the report platform keeps font
// metrics made under it. Without a display the offscreen platform serves.
void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    const bool display =
        std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!display && std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kvarnis-db";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

int writeReport(std::span<const std::string_view> args) {
    const TableCommandLine line =
        ParseTableCommandLine(args, {"--table", "--pdf", "--filter", "--index"}, {}, 2, 2);
    const auto tableName = line.Value("--table");
    if (!tableName || tableName->empty()) throw std::invalid_argument("--table TABLE is required");
    const auto pdf = line.Value("--pdf");
    if (!pdf || pdf->empty()) throw std::invalid_argument("--pdf OUT.pdf is required");
    const std::filesystem::path databaseFile = line.positional[0];
    const std::filesystem::path templateFile = line.positional[1];

    ensureGuiApplication();
    const report::ReportTemplate tmpl = report::readReportTemplate(templateFile);

    auto session = OpenDatabase(databaseFile.string(), line.password);
    engine::TABSTable table("ReportTable");
    table.SetEngineSession(session.get());
    table.SetDatabaseName(session->databaseName);
    table.SetTableName(ToAnsi(*tableName));
    if (const schema::Table* description = schema::findTable(*tableName);
        description != nullptr && description->role == schema::TableRole::Register)
        registry::declareExposedFields(table, *description, schema::Page::Register);
    if (const auto index = line.Value("--index")) table.SetIndexName(ToAnsi(*index));
    if (const auto filter = line.Value("--filter")) {
        table.SetFilter(ToAnsi(*filter));
        table.SetFiltered(true);
    }
    try {
        table.Open();
    } catch (const dataset::EDatabaseError& e) {
        // The dataset's own messages carry ANSI names.
        throw std::runtime_error(ToUtf8(e.what()));
    }
    report::ReportVariables variables;
    variables.subdivision = databaseFile.filename().string();
    report::ReportPreparer preparer(tmpl, table, variables);
    preparer.prepareAll();
    report::writePdf(preparer.result(), std::filesystem::absolute(*pdf));
    const int pages = preparer.result().pageCount();
    table.Close();
    std::printf("wrote %d pages\n", pages);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int runReport(std::span<const std::string_view> args) {
    return RunWithReadableErrors([&] { return writeReport(args); });
}

}  // namespace kvarnis::tools
