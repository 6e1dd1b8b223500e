// The register report templates: the delivered files are what the builder
// makes now; each lists exactly the fields its register page exposes, under
// the grid's titles and group titles laid across the printable width, and
// every title fits its cell in the fonts the reports are painted with.

#include "registry/pages/reports/register_report_template.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>

#include "platform/report/layout/band_layout.h"
#include "platform/report/layout/text_measure.h"
#include "registry/schema/schema.h"
#include "registry/views/register_tabs.h"
#include "registry/views/report_captions.h"

namespace kvarnis::registry {
namespace {

namespace fs = std::filesystem;
using report::BandKind;

// The words of a text, split at blanks and line breaks.
std::size_t words(const std::string& text) {
    std::size_t count = 0;
    bool inWord = false;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank && !inWord) ++count;
        inWord = !blank;
    }
    return count;
}

class RegisterReportTemplates : public ::testing::TestWithParam<int> {
  protected:
    const views::ReportCaptionDeclaration& caption() const {
        return views::registerReportCaptions()[static_cast<std::size_t>(GetParam())];
    }
};

TEST_P(RegisterReportTemplates, DeliveredFileIsTheBuiltTemplate) {
    const fs::path file =
        fs::path(KVARNIS_REPORT_FILES_DIR) / fs::path(std::string(caption().templateFile)).filename();
    const report::ReportTemplate delivered = report::readReportTemplate(file);
    EXPECT_TRUE(delivered.sameContent(registerReportTemplate(caption())))
        << "run kvarnis-report-templates app/Report after changing the register grids";
}

TEST_P(RegisterReportTemplates, ListsTheExposedFieldsUnderTheGridTitles) {
    const report::ReportTemplate t = registerReportTemplate(caption());
    const views::RegisterTabDeclaration& tab = *views::registerTab(caption().registerTab);
    const schema::Table& table = *schema::findTable(tab.table);

    std::set<std::string> exposed, printed;
    for (const schema::Field* f : schema::exposedFields(table, schema::Page::Register))
        exposed.insert(std::string(f->name));
    const report::ReportBand* data = t.findBand(BandKind::MasterData);
    ASSERT_NE(data, nullptr);
    double right = 0;
    for (const report::ReportObject& o : data->objects) {
        ASSERT_GE(o.text.size(), 2u);
        printed.insert(o.text.substr(1, o.text.size() - 2));
        EXPECT_NEAR(o.rect.x, right, 1e-6) << o.text;  // columns side by side
        right = o.rect.right();
    }
    EXPECT_EQ(printed, exposed);
    EXPECT_NEAR(right, t.printableWidth(), 1e-6);

    // Every group title spans exactly its columns' cells.
    const report::ReportBand* header = t.findBand(BandKind::ColumnHeader);
    ASSERT_NE(header, nullptr);
    for (std::size_t i = 0; i < tab.grid.columns.size(); ++i) {
        const auto& column = tab.grid.columns[i];
        if (column.group.empty() || (i > 0 && tab.grid.columns[i - 1].group == column.group))
            continue;
        double spanRight = data->objects[i].rect.x;
        for (std::size_t k = i; k < tab.grid.columns.size() && tab.grid.columns[k].group == column.group; ++k)
            spanRight = data->objects[k].rect.right();
        bool found = false;
        for (const report::ReportObject& o : header->objects)
            if (std::abs(o.rect.x - data->objects[i].rect.x) < 1e-6 && std::abs(o.rect.y) < 1e-6 &&
                std::abs(o.rect.right() - spanRight) < 1e-6)
                found = true;
        EXPECT_TRUE(found) << column.group;
    }
}

// The titles are measured with the painter's fonts: none is cut at its
// cell's bottom, and no word is broken inside.
TEST_P(RegisterReportTemplates, TitlesFitTheirCells) {
    const report::ReportTemplate t = registerReportTemplate(caption());
    report::TextMeasure& measure = report::defaultTextMeasure();
    for (BandKind kind : {BandKind::ColumnHeader, BandKind::ReportTitle, BandKind::PageHeader}) {
        for (const report::ReportObject& o : t.findBand(kind)->objects) {
            if (o.kind != report::ObjectKind::Text) continue;
            // As preparation breaks them: inside the text's padding.
            const auto lines = report::breakLines(
                measure, o.font, o.text, o.rect.width - 2 * report::kTextPaddingX, true);
            std::string joined;
            for (const std::string& line : lines) joined += line + " ";
            EXPECT_EQ(words(joined), words(o.text)) << o.text;  // no word cut in two
            EXPECT_LE(static_cast<double>(lines.size()) * measure.lineHeight(o.font) +
                          2 * report::kTextPaddingY,
                      o.rect.height)
                << o.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EightRegisters, RegisterReportTemplates, ::testing::Range(0, 8));

}  // namespace
}  // namespace kvarnis::registry
