// The files of report-libreoffice (report_sides.h): the subdivision database
// with the register rows, and the HTML table of the same rows.

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/report_sides.h"
#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "registry/schema/demo_rows.h"
#include "registry/schema/schema.h"
#include "registry/views/register_tabs.h"
#include "registry/workspace/workspace.h"
#include "tools/datagen/program_databases.h"

namespace kvarnis::bench {
namespace {

namespace fs = std::filesystem;
using dataset::TFieldValue;

std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

std::unique_ptr<engine::TABSDatabase> openDatabase(const fs::path& file) {
    auto db = std::make_unique<engine::TABSDatabase>(nullptr, "ReportBenchDatabase");
    db->SetDatabaseName("ReportBench");
    db->SetDatabaseFileName(ansi(file.string()));
    db->Open();
    return db;
}

std::unique_ptr<engine::TABSTable> openUchet() {
    auto t = std::make_unique<engine::TABSTable>("ReportBenchTable");
    t->SetDatabaseName("ReportBench");
    t->SetTableName("UCHET");
    return t;
}

// UCHET's demo records made into `rows` records: record i is demo record
// i mod 3 with its accounting number i and serial numbers of its own.
void fillUchet(const fs::path& file, long rows) {
    const auto db = openDatabase(file);
    const auto table = openUchet();
    table->Open();
    std::vector<std::vector<TFieldValue>> demo;
    for (table->First(); !table->Eof(); table->Next()) {
        std::vector<TFieldValue> values;
        for (int i = 0; i < table->Fields().Count(); ++i) values.push_back(table->Fields()[i].Value());
        demo.push_back(std::move(values));
    }
    if (demo.empty()) throw std::runtime_error("the demo subdivision has no UCHET rows");
    table->EmptyTable();
    dataset::TField& number = table->FieldByName(ansi("УчетНомер"));
    dataset::TField& serial1 = table->FieldByName(ansi("Завод№1"));
    dataset::TField& serial2 = table->FieldByName(ansi("Завод№2"));
    for (long i = 0; i < rows; ++i) {
        const auto& base = demo[static_cast<std::size_t>(i) % demo.size()];
        table->Append();
        for (int f = 0; f < table->Fields().Count(); ++f)
            table->Fields()[f].SetValue(base[static_cast<std::size_t>(f)]);
        number.SetAsInteger(i + 1);
        serial1.SetAsString(std::to_string(200000 + i));
        serial2.SetAsString(std::to_string(500000 + i));
        table->Post();
    }
    table->Close();
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '~': out += "<br>"; break;
            default: out += c;
        }
    }
    return out;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c == '~' ? ' ' : c;
    }
    return out + "\"";
}

// The register's rows as the page shows them, under the grid's two rows of
// titles, on landscape A4 pages with the header repeated; and as CSV under
// one row of titles.
void writeHtmlAndCsv(const fs::path& databaseFile, const fs::path& html, const fs::path& csvFile) {
    const views::RegisterTabDeclaration& tab = *views::registerTab(1);
    const auto db = openDatabase(databaseFile);
    const auto table = openUchet();
    registry::declareExposedFields(*table, *schema::findTable("UCHET"), schema::Page::Register);
    table->Open();

    std::ofstream out(html, std::ios::binary);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
        << escaped(std::string(tab.caption)) << "</title>\n"
        << "<style>@page { size: 297mm 210mm; margin: 10mm; } "
           "body { font-family: Arial; font-size: 8pt; } "
           "table { border-collapse: collapse; width: 100%; } "
           "th, td { border: 0.2mm solid black; font-size: 8pt; vertical-align: top; } "
           "th { background: #e8e8e8; font-size: 7.5pt; }</style></head><body>\n"
        << "<p>Подразделение: " << escaped(std::string(schema::demoSubdivision().name))
        << "</p>\n<h3 align=\"center\">Приборы учета тепловой энергии (технический учет)</h3>\n"
        << "<table>\n<thead>\n<tr>";
    const auto columns = tab.grid.columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].group.empty()) {
            out << "<th rowspan=\"2\">" << escaped(std::string(columns[i].title)) << "</th>";
        } else if (i == 0 || columns[i - 1].group != columns[i].group) {
            std::size_t span = 0;
            while (i + span < columns.size() && columns[i + span].group == columns[i].group) ++span;
            out << "<th colspan=\"" << span << "\">" << escaped(std::string(columns[i].group))
                << "</th>";
        }
    }
    out << "</tr>\n<tr>";
    for (const auto& c : columns)
        if (!c.group.empty()) out << "<th>" << escaped(std::string(c.title)) << "</th>";
    out << "</tr>\n</thead>\n<tbody>\n";
    std::ofstream csv(csvFile, std::ios::binary);
    for (std::size_t i = 0; i < columns.size(); ++i)
        csv << (i ? ";" : "") << quoted(std::string(columns[i].title));
    csv << "\n";
    std::vector<dataset::TField*> fields;
    for (const auto& c : columns) fields.push_back(&table->FieldByName(ansi(c.field)));
    for (table->First(); !table->Eof(); table->Next()) {
        out << "<tr>";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string text = os::ansiToUtf8(fields[i]->DisplayText());
            out << "<td>" << escaped(text) << "</td>";
            csv << (i ? ";" : "") << quoted(text);
        }
        out << "</tr>\n";
        csv << "\n";
    }
    out << "</tbody>\n</table>\n</body></html>\n";
    if (!out) throw std::runtime_error("cannot write " + html.string());
    if (!csv) throw std::runtime_error("cannot write " + csvFile.string());
}

}  // namespace

ReportBenchFiles WriteReportBenchFiles(const fs::path& folder, long rows) {
    datagen::writeProgramDatabases(folder);
    ReportBenchFiles files;
    files.database = datagen::demoSubdivisionPath(folder);
    files.html = folder / "uchet.html";
    files.csv = folder / "uchet_calc.csv";
    fillUchet(files.database, rows);
    writeHtmlAndCsv(files.database, files.html, files.csv);
    return files;
}

}  // namespace kvarnis::bench
