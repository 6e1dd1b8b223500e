// Painting and files of prepared reports, read back by real readers: the PDF
// through pdftotext (every row, in order, on its page, page numbers right,
// Cyrillic intact), prepared-report files through a save and load, and the
// search's hits.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/report/layout/prepared_report.h"
#include "platform/report/render/find_text.h"
#include "platform/report/render/pdf_output.h"
#include "platform/report/render/prepared_file.h"
#include "platform/report/template/report_template.h"

namespace kvarnis::report {
namespace {

using dataset::TFieldValue;

// Builds a register report from rows in memory and checks what the PDF writer, the prepared-file
// save and load and the text search make of it. prepareRegister joins the rows of nameOf with
// registerTemplate and lays out the pages; the tests then compare each output with that same
// PreparedReport. Files go to a directory named after the process id, so parallel runs do not
// overwrite each other.
std::filesystem::path tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("kvarnis_report_render_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string pngBytes() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The kind stays at its default, Text. The object gets a frame on all four sides, so stretched
// rows are drawn as a grid.
ReportObject text(RectMm rect, std::string t, bool stretch = false) {
    ReportObject o;
    o.rect = rect;
    o.text = std::move(t);
    o.stretch = stretch;
    o.frame = {true, true, true, true, 0.2};
    return o;
}

// An A4 register: header with the subdivision and a logo, numbered rows of
// Cyrillic names (some long enough to wrap), page numbers in the footer.
ReportTemplate registerTemplate() {
    ReportTemplate t;
    t.name = "Список сотрудников";
    t.sourceFile = "Список сотрудников.frf";
    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    // 170 + 20 = 190 mm, the printable width of the default A4 page (210 - 10 - 10). The header
    // text ends at 160, so the two do not overlap.
    logo.rect = {170, 0, 20, 10};
    logo.pictureData = pngBytes();
    t.bands.push_back({BandKind::PageHeader, 12, {text({0, 0, 160, 6}, "Подразделение: [SUBDIVISION], [DATE]"), logo}});
    t.bands.push_back({BandKind::ColumnHeader, 6, {text({0, 0, 20, 6}, "№"), text({20, 0, 120, 6}, "Фамилия")}});
    // Both cells stretch: when a long name wraps, the number cell grows to the same bottom. The x
    // positions and widths repeat those of the column header.
    t.bands.push_back({BandKind::MasterData, 6, {text({0, 0, 20, 6}, "[ID]", true), text({20, 0, 120, 6}, "[NAME]", true)}});
    t.bands.push_back({BandKind::PageFooter, 8, {text({0, 2, 190, 6}, "стр. [PAGE#] из [TOTALPAGES]")}});
    return t;
}

// Every seventh name gets the long tail, so 150 rows hold 21 of them (7, 14, ... 147). The tail
// comes last, so the start that the tests search for is the same in each row.
std::string nameOf(int i) {
    std::string n = "Иванов-" + std::to_string(i) + " Пётр Ёлкин";
    if (i % 7 == 0) n += " с очень длинной припиской, которая не помещается в одну строку ячейки таблицы отчета";
    return n;
}

PreparedReport prepareRegister(int rows) {
    dataset::TMemoryDataSet data;
    data.FieldDefs().Add("ID", dataset::ftInteger);
    data.FieldDefs().Add("NAME", dataset::ftString, 250);
    // The names go in through utf8ToAnsi while the tests expect UTF-8, so the conversion back is
    // covered as well.
    for (int i = 1; i <= rows; ++i) data.AddRow({TFieldValue(i), TFieldValue(os::utf8ToAnsi(nameOf(i)))});
    data.Open();
    const ReportTemplate t = registerTemplate();
    ReportPreparer preparer(t, data, {"Цех ТАИ", "05.03.2024"});
    preparer.prepareAll();
    return preparer.takeResult();
}

// Returns the command's standard output; its exit status is dropped. An empty result can mean a
// shell that did not start or a command that printed nothing, which is how the callers probe for a
// tool with "command -v".
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

TEST(ReportPdf, PdftotextReadsEveryRowInOrderOnItsPageWithPageNumbers) {
    if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
    const PreparedReport report = prepareRegister(150);
    ASSERT_GE(report.pageCount(), 3);
    const auto pdf = tempDir() / "Список.pdf";
    writePdf(report, pdf);
    const std::string txt = (tempDir() / "list.txt").string();
    run("pdftotext -layout '" + pdf.string() + "' '" + txt + "'");
    std::ifstream in(txt);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> pages;
    std::string page;
    // pdftotext ends a page with a form feed, so splitting at '\f' gives one string per page. A
    // last piece of mere blanks is removed below, or the page count would be one too high.
    for (std::istringstream s(all.str()); std::getline(s, page, '\f');) pages.push_back(page);
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
    ASSERT_EQ(static_cast<int>(pages.size()), report.pageCount());

    const int total = report.pageCount();
    int row = 1;
    for (int p = 0; p < total; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const std::string& content = pages[static_cast<std::size_t>(p)];
        EXPECT_NE(content.find("стр. " + std::to_string(p + 1) + " из " + std::to_string(total)), std::string::npos);
        EXPECT_NE(content.find("Подразделение: Цех ТАИ, 05.03.2024"), std::string::npos);
        // The rows this page holds, in order.
        std::size_t at = 0;
        int onPage = 0;
        // The prepared page says which rows to expect, and `row` runs on across pages, so a lost
        // or repeated row shifts the numbers and fails. Searching from `at`, behind the previous
        // hit, enforces the order. The expected text includes " Пётр" so that "Иванов-1" does not
        // match "Иванов-15".
        for (const PreparedItem& item : report.page(p).items) {
            if (item.lines.empty() || item.lines[0].rfind("Иванов-", 0) != 0) continue;
            const std::string expected = "Иванов-" + std::to_string(row) + " Пётр";
            const std::size_t found = content.find(expected, at);
            ASSERT_NE(found, std::string::npos) << expected;
            at = found + expected.size();
            ++row;
            ++onPage;
        }
        EXPECT_GT(onPage, 0);
    }
    // Starts at 1 and is raised once per row found: 150 rows give 151.
    EXPECT_EQ(row, 151);
    // The wrapped tail of a long row is there too.
    EXPECT_NE(all.str().find("отчета"), std::string::npos);

    // pdftoppm renders the pages.
    if (!run("command -v pdftoppm").empty()) {
        const std::string png = (tempDir() / "page").string();
        run("pdftoppm -r 40 -f 1 -l 1 -png '" + pdf.string() + "' '" + png + "'");
        // pdftoppm pads the page number to the digits of the page count, so the first page may be
        // -1, -01 or -001.
        QImage image(QString::fromStdString(png + "-1.png"));
        if (image.isNull()) image.load(QString::fromStdString(png + "-01.png"));
        if (image.isNull()) image.load(QString::fromStdString(png + "-001.png"));
        EXPECT_FALSE(image.isNull());
    }
}

TEST(ReportPdf, UnwritablePathIsReported) {
    const PreparedReport report = prepareRegister(1);
    // Nothing creates the folder "нет-папки", so the file cannot be opened for writing.
    EXPECT_THROW(writePdf(report, tempDir() / "нет-папки" / "x.pdf"), ReportError);
}

TEST(PreparedReportFile, SaveAndLoadGiveTheSamePages) {
    const PreparedReport report = prepareRegister(40);
    const auto path = tempDir() / "prepared.kvr";
    savePreparedReport(report, path);
    const PreparedReport back = loadPreparedReport(path);
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.title, report.title);
    EXPECT_EQ(back.pictures, report.pictures);
    // Must stop the test on a mismatch, since the loop below indexes both reports with one page
    // number.
    ASSERT_EQ(back.pageCount(), report.pageCount());
    for (int i = 0; i < report.pageCount(); ++i) EXPECT_TRUE(back.page(i) == report.page(i)) << "page " << i;

    // Damaged and foreign files are refused by name.
    std::ofstream(tempDir() / "bad.kvr") << "<kvarnis-prepared-report version=\"1\"><page width=\"x\"";
    // Well-formed XML, but version 9 where kPreparedFormatVersion is 1. The temporary stream
    // closes at the end of the statement, so the bytes are written before the load.
    std::ofstream(tempDir() / "new.kvr") << "<kvarnis-prepared-report version=\"9\"/>";
    for (const char* name : {"bad.kvr", "new.kvr", "absent.kvr"}) {
        try {
            loadPreparedReport(tempDir() / name);
            ADD_FAILURE() << name << " loaded";
        } catch (const ReportError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST(PreparedReportFind, HitsNameTheirPageAndLieOnTheirLine) {
    const PreparedReport report = prepareRegister(60);
    // The query is in lower case and the names begin with a capital, so the search has to ignore
    // case.
    const std::vector<TextHit> hits = findText(report, QStringLiteral("иванов-5"));
    // Rows 5 and 50..59.
    ASSERT_EQ(hits.size(), 11u);
    for (const TextHit& hit : hits) {
        const PreparedPage& page = report.page(hit.page);
        // A hit passes when its rectangle lies within an item whose first line starts with the
        // searched name. The 0.01 mm on the right and bottom edges allows for rounding.
        bool onItem = false;
        for (const PreparedItem& item : page.items)
            onItem |= !item.lines.empty() && hit.rect.x >= item.rect.x && hit.rect.right() <= item.rect.right() + 0.01 &&
                      hit.rect.y >= item.rect.y && hit.rect.bottom() <= item.rect.bottom() + 0.01 &&
                      QString::fromStdString(item.lines[0]).startsWith(QStringLiteral("Иванов-5"));
        EXPECT_TRUE(onItem) << hit.page << " " << hit.rect.x << "," << hit.rect.y;
        EXPECT_GT(hit.rect.width, 5);
    }
    // Rows 5 and 59 fall on different pages, so this also checks that hits come in page order.
    EXPECT_LT(hits.front().page, hits.back().page);
    EXPECT_TRUE(findText(report, QString()).empty());
    // The footer text is found after its page number is filled in, and on page 2 alone.
    EXPECT_EQ(findText(report, QStringLiteral("стр. 2 из")).size(), 1u);
}

}  // namespace
}  // namespace kvarnis::report
