// The registers page over the delivered databases: the tabs as declared, the
// connection check, "Удалить все" with and without a filter, sorting by a
// column title, and the drop-down lists' record filter.

#include "registry/pages/registers_page.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QToolButton>
#include <filesystem>

#include "dbengine/access/components/abs_table.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"
#include "registry/schema/demo_rows.h"
#include "registry/pages/page_test_fixture.h"

using namespace kvarnis;

namespace {

// The refusal by the connection check comes first, and the message that ends a failed command
// comes second.
const QString kNoConnection = QStringLiteral("Нет связи с базой данных");
const QString kCreateOrOpen = QStringLiteral("Создайте или откройте базу данных");

// Holds a page over the fixture's workspace with no subdivision open. Tests that need rows call
// openSubdivision() first; the others see the unconnected state.
class RegistersPageTest : public registry::testing::PageTest {
  protected:
    void SetUp() override {
        // The base goes first because the page looks up table objects in its constructor, so the
        // workspace has to exist by then.
        PageTest::SetUp();
        registry::RegistersPageContext context;
        context.tableObject = [this](std::string_view name) -> dataset::TDataSet* {
            return workspace->tableObject(name);
        };
        context.connected = [this] { return connected(); };
        page = std::make_unique<registry::RegistersPage>(std::move(context));
    }
    void TearDown() override {
        // The page goes before the workspace, whose table objects its data sources still point to.
        page.reset();
        PageTest::TearDown();
    }
    void openSubdivision() {
        openCopy();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(workspace->registerTableActive());
    }

    std::unique_ptr<registry::RegistersPage> page;
};

}  // namespace

TEST_F(RegistersPageTest, EightTabsWithTheirCaptionsAndTabOneHints) {
    ASSERT_EQ(page->tabs()->count(), 8);
    EXPECT_EQ(page->tabs()->tabText(0),
              QStringLiteral("Пиборы учета тепловой энергии (технический учет)"));
    // QTabWidget counts from 0 and the page's own accessors from 1, so index 7 here is the tab
    // that commandButton(8, ...) reaches below.
    EXPECT_EQ(page->tabs()->tabText(7),
              QStringLiteral("Автоматизированные системы управления технологическими процессами"));
    EXPECT_EQ(page->commandButton(1, registry::RegistersPage::Import)->toolTip(),
              QStringLiteral("Импорт данных с помощью мастера из файлов MS Excel"));
    EXPECT_EQ(page->commandButton(1, registry::RegistersPage::Search)->objectName(),
              QStringLiteral("XPButton18"));
    // Tab 2 declares no import hint, which must leave the tooltip empty.
    EXPECT_TRUE(page->commandButton(2, registry::RegistersPage::Import)->toolTip().isEmpty());
    EXPECT_EQ(page->commandButton(8, registry::RegistersPage::DeleteAll)->text(),
              QStringLiteral("Удалить все"));
}

TEST_F(RegistersPageTest, WithoutASubdivisionEveryCommandGivesTheTwoMessagesInOrder) {
    for (int tab = 1; tab <= 8; ++tab) {
        for (int command = 0; command < 4; ++command) {
            // Cleared before each of the 32 clicks, so the comparison sees the messages of one
            // command alone.
            messages->shown.clear();
            // Clicking the button, not calling the method, also tests that it is wired to its tab
            // and command.
            page->commandButton(tab, command)->click();
            EXPECT_EQ(messages->texts(), (QStringList{kNoConnection, kCreateOrOpen}))
                << tab << ":" << command;
        }
    }
    // The list still holds the messages of the last click, tab 8's search, so index 0 is its
    // connection refusal.
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(messages->shown[0].icon, QMessageBox::Warning);
}

TEST_F(RegistersPageTest, DeleteAllAsksAndOnNoKeepsEveryRecord) {
    openSubdivision();
    dataset::TDataSet* uchet = page->table(1);
    const int before = uchet->RecordCount();
    // With an empty register the unchanged count at the end would prove nothing.
    ASSERT_GT(before, 0);
    // The recorder gives this answer in place of the user's click.
    messages->answer = QMessageBox::No;
    page->deleteAll(1);
    // Exactly one message: the question, with no failure text after the No.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("СООБЩЕНИЕ"));
    EXPECT_EQ(messages->shown[0].text,
              QStringLiteral("Внимание!\n\nВы действительно хотите удалить все записи?"));
    EXPECT_EQ(messages->shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(uchet->RecordCount(), before);
}

TEST_F(RegistersPageTest, DeleteAllUnderAFilterDeletesOnlyTheMatchingRows) {
    openSubdivision();
    dataset::TDataSet* uchet1 = page->table(2);
    const int before = uchet1->RecordCount();
    // The two assertions below make sure the filter splits the register, with rows on both sides;
    // otherwise the test could not tell a filtered delete from a full one.
    uchet1->SetFilter(os::utf8ToAnsi("УчетНомер <= 2"));
    uchet1->SetFiltered(true);
    const int matching = uchet1->RecordCount();
    ASSERT_GT(matching, 0);
    ASSERT_LT(matching, before);
    messages->answer = QMessageBox::Yes;
    page->deleteAll(2);
    // Zero is the count under the filter; the rows it hid are counted once it is off.
    EXPECT_EQ(uchet1->RecordCount(), 0);
    uchet1->SetFiltered(false);
    EXPECT_EQ(uchet1->RecordCount(), before - matching);
    // An empty register is asked about too, and nothing happens.
    messages->shown.clear();
    // The filter is still set and its matches are gone, so switching it on makes the register look
    // empty again without deleting the rest.
    uchet1->SetFiltered(true);
    page->deleteAll(2);
    // One message means the question was asked and the delete loop ended without a failure.
    EXPECT_EQ(messages->shown.size(), 1u);
}

TEST_F(RegistersPageTest, ATitleWithAnIndexSortsAndOneWithoutSaysSo) {
    openSubdivision();
    dataset::TDataSet* uchet = page->table(1);
    page->sortBy(1, QStringLiteral("ИзмерПараметр"));
    EXPECT_EQ(os::ansiToUtf8(uchet->IndexFieldNames()), "ИзмерПараметр");
    EXPECT_TRUE(messages->shown.empty());
    // This field has no index, so the sort is refused with the warning, and the order set by the
    // first call must survive.
    page->sortBy(1, QStringLiteral("Pp"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Это поле не сортируется")});
    EXPECT_EQ(os::ansiToUtf8(uchet->IndexFieldNames()), "ИзмерПараметр");
}

// The page sets the list filter in SetUp, before the subdivision is opened, so this also checks
// that the filter is still on after opening.
TEST_F(RegistersPageTest, TabOnesKindsOfMeasurementListOnlyTheFirstGroup) {
    openSubdivision();
    dataset::TDataSet* tabOneList = workspace->tableObject("ABSTable11");
    dataset::TDataSet* tabTwoList = workspace->tableObject("ABSTable14");
    ASSERT_TRUE(tabOneList->Filtered());
    // Tab 2 takes its list from a table object of its own, which tab 1's filter must leave alone.
    EXPECT_FALSE(tabTwoList->Filtered());
    // A list with no rows would let the loop below pass without checking anything; the next
    // comparison shows that the filter really hides some.
    EXPECT_GT(tabOneList->RecordCount(), 0);
    EXPECT_LT(tabOneList->RecordCount(), tabTwoList->RecordCount());
    for (tabOneList->First(); !tabOneList->Eof(); tabOneList->Next())
        EXPECT_EQ(tabOneList->FieldByName("Namber").AsInteger(), 1);
}
