#pragma once
// The two sides of report-libreoffice.
//
// The rows: the delivered databases are written into a folder, and the demo
// subdivision's UCHET (heat meters, technical accounting) is filled with
// `rows` records made from its three demo records, each with its own
// accounting and serial numbers, so that every value is a real register value.
//
// This program's side (a child process): the register table opened with the
// fields its page exposes, the delivered UCHET template prepared over it as
// the preview prepares it (a few records per call of prepareNext, the first
// page noted when it exists), then the whole report written as PDF.
//
// LibreOffice's side: the same rows, as the register's display texts, in an
// HTML table with the grid's grouped titles (HTML written by this program,
// untimed), converted to PDF by soffice --headless with a profile folder of
// its own; and the same rows as CSV (";" between quoted values, a caption
// row of the titles) converted by Calc, LibreOffice's quicker path to a
// table on paper.

#include <filesystem>
#include <string>

namespace kvarnis::bench {

struct ReportBenchFiles {
    std::filesystem::path database;  // the demo subdivision with the rows in UCHET
    std::filesystem::path html;      // the same rows for LibreOffice Writer
    std::filesystem::path csv;       // and for LibreOffice Calc
};

// Writes the databases below `folder`, fills UCHET with `rows` records and
// writes the HTML table and the CSV file of them.
ReportBenchFiles WriteReportBenchFiles(const std::filesystem::path& folder, long rows);

// Runs in the child: prints the steps "open", "first-page", "prepare",
// "pdf" and "total", and the facts "pages" and "records".
void RunReportEngineSide(const std::filesystem::path& database,
                         const std::filesystem::path& templateFile,
                         const std::filesystem::path& pdf);

// The number of pages of a PDF (pdfinfo), 0 when it cannot be read.
int PdfPageCount(const std::filesystem::path& pdf);

}  // namespace kvarnis::bench
