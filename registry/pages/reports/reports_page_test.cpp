// The reports page over a copy of the demo subdivision, run from a current
// directory holding a copy of the delivered Report/ folder: every register
// caption prints its register through its template (read back from the PDF
// with pdftotext), rows across pages, the failure message for a missing
// template and for a directory without Report/, a register's filter reaching
// its report, the designer with its help file, help 80, and the hover colours.

#include "registry/pages/reports/reports_page.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QEnterEvent>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "platform/report/report.h"
#include "registry/pages/page_test_fixture.h"
#include "registry/pages/reports/hover_caption.h"
#include "registry/pages/reports/report_text_support.h"
#include "registry/views/register_tabs.h"
#include "registry/views/report_captions.h"

namespace kvarnis::registry {
namespace {

namespace fs = std::filesystem;
using testing::holdsInOrder;
using testing::pdfText;
using testing::registerRows;
using testing::squeezed;

const QString kFailure = QString::fromUtf8(views::kReportFailureMessage.data());

class ReportsPageTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        openCopy();
        ASSERT_TRUE(connected());
        previousDirectory = fs::current_path();
        runFolder = fs::temp_directory_path() /
                    ("kvarnis_reports_run_" + std::to_string(::getpid()));
        fs::remove_all(runFolder);
        fs::create_directories(runFolder);
        fs::copy(KVARNIS_REPORT_FILES_DIR, runFolder / "Report");
        fs::current_path(runFolder);

        ReportsPageContext context;
        context.tableObject = [this](std::string_view name) -> dataset::TDataSet* {
            return workspace->tableObject(name);
        };
        context.subdivisionName = [] { return std::string(kCopy); };
        context.onHelp = [this](int topic) { helpTopics.push_back(topic); };
        // Showing writes the prepared report as a PDF instead of opening the preview.
        context.showReport = [this](report::TfrReport& r, QWidget*) {
            lastPdf = runFolder / ("shown" + std::to_string(shown.size() + 1) + ".pdf");
            r.ExportToPdf(lastPdf);
            shown.push_back(&r);
        };
        context.designReport = [this](report::TfrReport& r, QWidget*) {
            designed.push_back(&r);
        };
        page = std::make_unique<ReportsPage>(std::move(context));
    }
    void TearDown() override {
        page.reset();
        fs::current_path(previousDirectory);
        fs::remove_all(runFolder);
        PageTest::TearDown();
    }

    void click(std::string_view label) {
        HoverCaption* caption = page->caption(label);
        ASSERT_NE(caption, nullptr) << label;
        caption->click();
    }
    engine::TABSTable& registerTable(std::string_view object) {
        return *workspace->tableObject(object);
    }

    fs::path previousDirectory, runFolder, lastPdf;
    std::unique_ptr<ReportsPage> page;
    std::vector<report::TfrReport*> shown, designed;
    std::vector<int> helpTopics;
};

// Each register caption prints its own register: the report object of the
// caption, over its data source's table object, every row in the table's
// order in the PDF, with the header's subdivision, date and page numbers.
TEST_F(ReportsPageTest, EveryRegisterCaptionPrintsItsRegister) {
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    int number = 0;
    for (const views::ReportCaptionDeclaration& c : views::registerReportCaptions()) {
        SCOPED_TRACE(std::string(c.label));
        ++number;
        click(c.label);
        ASSERT_EQ(messages->texts(), QStringList());
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(number));
        EXPECT_EQ(shown.back(), &page->report(number));
        const auto* source = views::findReportDataSource(c.dataSource);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(shown.back()->DataSet, workspace->tableObject(source->tableObject));

        const views::RegisterTabDeclaration& tab = *views::registerTab(c.registerTab);
        EXPECT_EQ(tab.table, source->table);
        const auto rows = registerRows(registerTable(source->tableObject), tab);
        ASSERT_FALSE(rows.empty());
        const std::string text = pdfText(lastPdf);
        const std::string flat = squeezed(text);
        EXPECT_TRUE(holdsInOrder(flat, rows)) << text;
        EXPECT_NE(flat.find(squeezed(std::string("Подразделение: ") + kCopy)), std::string::npos);
        EXPECT_NE(flat.find(squeezed("Дата печати: " + today.toStdString())), std::string::npos);
        EXPECT_NE(text.find("стр. 1 из 1"), std::string::npos) << text;
    }
    // A caption prints the register's current order.
    engine::TABSTable& staff = registerTable("ABSTable8");
    staff.SetIndexFieldNames(os::utf8ToAnsi("Фамилия"));
    click("RzLabel6");
    const auto byName = registerRows(staff, *views::registerTab(7));
    EXPECT_TRUE(holdsInOrder(squeezed(pdfText(lastPdf)), byName));
}

// A register longer than a page: the column header and page header on every
// page, "стр. N из M" counting right, every row once, whole on one page, in
// order.
TEST_F(ReportsPageTest, LongRegisterSpreadsOverNumberedPages) {
    engine::TABSTable& staff = registerTable("ABSTable8");
    for (int i = 1; i <= 70; ++i) {
        staff.Append();
        staff.FieldByName(os::utf8ToAnsi("НомерПП")).SetAsString(std::to_string(100 + i));
        staff.FieldByName(os::utf8ToAnsi("Фамилия"))
            .SetAsString(os::utf8ToAnsi("Сотрудник номер " + std::to_string(i)));
        staff.FieldByName(os::utf8ToAnsi("Должность")).SetAsString(os::utf8ToAnsi("Слесарь по КИП и А"));
        staff.Post();
    }
    click("RzLabel6");
    ASSERT_EQ(messages->texts(), QStringList());
    const int pages = shown.back()->Prepared().pageCount();
    ASSERT_GE(pages, 2);
    const auto rows = registerRows(staff, *views::registerTab(7));
    std::vector<std::string> pageTexts;
    std::string all;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const std::string text = pdfText(lastPdf, p);
        EXPECT_NE(text.find("стр. " + std::to_string(p) + " из " + std::to_string(pages)),
                  std::string::npos)
            << text;
        EXPECT_NE(squeezed(text).find(squeezed("Фамилия")), std::string::npos);
        pageTexts.push_back(squeezed(text));
        all += pageTexts.back();
    }
    EXPECT_TRUE(holdsInOrder(all, rows));
    for (const std::string& row : rows) {
        int holding = 0;
        for (const std::string& text : pageTexts)
            if (text.find(row) != std::string::npos) ++holding;
        EXPECT_EQ(holding, 1) << row;
    }
}

// The failure message: a removed template fails its caption only; without
// Report/ in the current directory every register caption fails.
TEST_F(ReportsPageTest, MissingTemplatesShowTheMessage) {
    fs::remove(fs::path("Report") / "Список сотрудников.frf");
    click("RzLabel6");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, kFailure);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(messages->shown[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(shown.empty());
    click("RzLabel8");
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(shown.size(), 1u);

    messages->shown.clear();
    fs::current_path(fs::temp_directory_path());
    for (const views::ReportCaptionDeclaration& c : views::registerReportCaptions()) click(c.label);
    EXPECT_EQ(messages->texts(), QStringList(QList<QString>(8, kFailure)));
    EXPECT_EQ(shown.size(), 1u);
}

// A template whose field the table lacks fails while preparing: the same message.
TEST_F(ReportsPageTest, TemplateThatCannotBePreparedShowsTheMessage) {
    const fs::path file = fs::path("Report") / "АСУ ТП.frf";
    report::ReportTemplate broken = report::readReportTemplate(file);
    broken.bands.back().objects.front().text = "[НетТакогоПоля]";
    report::writeReportTemplate(broken, file);
    click("RzLabel8");
    EXPECT_EQ(messages->texts(), QStringList(kFailure));
    EXPECT_TRUE(shown.empty());
}

// A filter set on a register reaches its report: only the matching rows print.
TEST_F(ReportsPageTest, RegisterFilterReachesTheReport) {
    engine::TABSTable& protections = registerTable("ABSTable6");
    protections.SetFilter(os::utf8ToAnsi("ОсновноеОборудование = 'Котел ст. №2 БКЗ-75-39ГМА'"));
    protections.SetFiltered(true);
    click("RzLabel5");
    ASSERT_EQ(messages->texts(), QStringList());
    const std::string flat = squeezed(pdfText(lastPdf));
    EXPECT_NE(flat.find(squeezed("Падение давл. газа")), std::string::npos);
    EXPECT_EQ(flat.find(squeezed("Упуск воды")), std::string::npos);
    EXPECT_EQ(flat.find(squeezed("Перепитка котла")), std::string::npos);
}

// "Генератор отчетов" designs frReport1 as it stands (the designer switches
// the help file itself); "Справка" asks for topic 80.
TEST_F(ReportsPageTest, DesignerAndHelp) {
    click("RzLabel9");
    ASSERT_EQ(designed.size(), 1u);
    EXPECT_EQ(designed[0], &page->report(1));
    page->helpButton()->click();
    EXPECT_EQ(helpTopics, std::vector<int>{80});
    EXPECT_EQ(page->helpButton()->accessibleName(), QStringLiteral("Справка"));
}

// Captions light up under the mouse; the designer's turns green.
TEST_F(ReportsPageTest, CaptionsHighlightWhenHovered) {
    page->show();
    for (const views::ReportCaptionDeclaration& c : views::reportCaptions()) {
        SCOPED_TRACE(std::string(c.label));
        HoverCaption* caption = page->caption(c.label);
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.caption.data(), c.caption.size()));
        EXPECT_FALSE(caption->accessibleName().isEmpty());
        const QColor normal = caption->textColor();
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(caption, &enter);
        EXPECT_TRUE(caption->highlighted());
        EXPECT_NE(caption->textColor(), normal);
        if (c.opensDesigner) {
            EXPECT_EQ(caption->textColor(), QColor(0, 128, 0));
        }
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(caption, &leave);
        EXPECT_EQ(caption->textColor(), normal);
    }
}

}  // namespace
}  // namespace kvarnis::registry
