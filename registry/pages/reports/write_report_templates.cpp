// kvarnis-report-templates FOLDER: writes the eight register report templates
// (register_report_template.h) into FOLDER under their delivered file names.
// app/Report holds what this writes; run it again after a register's grid
// columns change, and the reports page tests compare the two.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "registry/pages/reports/register_report_template.h"
#include "registry/views/report_captions.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvarnis-report-templates FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const auto& caption : kvarnis::views::registerReportCaptions()) {
            const std::filesystem::path file =
                folder / std::filesystem::path(std::string(caption.templateFile)).filename();
            kvarnis::report::writeReportTemplate(kvarnis::registry::registerReportTemplate(caption),
                                                 file);
            std::printf("%s\n", file.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvarnis-report-templates: %s\n", e.what());
        return 1;
    }
    return 0;
}
