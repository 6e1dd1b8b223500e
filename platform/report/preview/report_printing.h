#pragma once
// Printing a prepared report on a QPrinter: every page painted through
// paintPage at the printer's resolution, from the paper's corner.

#include <QPrinter>

#include "platform/report/layout/prepared_report.h"

namespace kvarnis::report::preview {

// Sets the printer up for the report before the print dialog: the paper of
// the first page (landscape when it is wider than tall), painted from the
// paper's corner, and the document name.
void setUpPrinter(QPrinter& printer, const PreparedReport& report);

// Prints the pages the printer's range asks for (all, from..to, or
// `currentPage` for the current-page choice; 0-based). Throws ReportError
// naming the printer when printing cannot start or the printer fails.
void printReport(const PreparedReport& report, QPrinter& printer, int currentPage);

}  // namespace kvarnis::report::preview
