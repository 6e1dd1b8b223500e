// The dictionaries page over the delivered databases: its tabs and table
// objects as declared, the renumbering sort (order and numbers, a refused
// number in the middle, an empty dictionary, a field without an index), the
// duplicate message with the edit kept open, and the kinds of measurement's
// record filter once the open-all-tables routine has run.

#include "registry/pages/dictionaries/dictionaries_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "dbengine/access/sessions/session_component.h"
#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/grid/db_grid.h"
#include "platform/widgets/grid/db_navigator.h"
#include "platform/widgets/message_box.h"
#include "registry/views/dictionaries/dictionary_tabs.h"
#include "registry/views/table_objects.h"
#include "registry/pages/page_test_fixture.h"

using namespace kvarnis;
namespace fs = std::filesystem;
using widgets::grid::NavigatorButton;

namespace {

// The tests compare whole strings, so this has to match what answerRefusedPostsAsDuplicates shows
// character for character, including the quoted Cyrillic letter.
const QString kDuplicate =
    QStringLiteral("Такая запись уже существует. Измените или отмените запись \"Х\"");
const QString kNotSortable = QStringLiteral("Это поле не сортируется");

// This source is UTF-8 while the engine takes table names, field names and values in the ANSI code
// page. Text goes in through this helper and comes back through os::ansiToUtf8 before it is
// compared.
std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// Puts the page on top of the workspace and message recorder that PageTest provides. The callbacks
// route the connection test to the fixture and collect help topics, so a test can read both
// without a main window.
class DictionariesPageTest : public registry::testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        registry::DictionariesPageContext context;
        context.connected = [this] { return connected(); };
        context.onHelp = [this](int topic) { helpTopics.push_back(topic); };
        page = std::make_unique<registry::DictionariesPage>(std::move(context));
        page->resize(1400, 900);
        // The workspace opens only the dictionary tables it has been handed. Without this call the
        // opening sequence would pass the page by and openSubdivision would fail its check.
        workspace->setDictionaryFrameTables(page->tables());
    }
    void TearDown() override {
        // The page owns table objects that work on the fixture's database, so it has to go before
        // the base class takes its own part down.
        page.reset();
        PageTest::TearDown();
    }
    // A confirmed pick of the copy: opens the main window's tables and the
    // page's, then stops at the instrument frame, which is not made here.
    void openSubdivision() {
        // The sequence ends in an exception at the missing instrument frame, so the throw itself
        // is expected and dropped. What counts is the check afterwards: ABSTable30 is the last one
        // opened, so its being active shows that the sequence got through the page's list.
        try {
            workspace->clickSequence("Копия");
        } catch (...) {
        }
        ASSERT_TRUE(table("ABSTable30").Active());
    }
    engine::TABSTable& table(std::string_view object) {
        engine::TABSTable* t = page->tableObject(object);
        EXPECT_NE(t, nullptr) << object;
        return *t;
    }
    // The values of `fields` ("A;B" as UTF-8) of every record in the current order, "|"-joined.
    std::vector<std::string> rows(std::string_view object, std::vector<std::string_view> fields) {
        engine::TABSTable& t = table(object);
        std::vector<std::string> out;
        // The walk below moves the cursor to the end. Putting it back lets a test call rows()
        // first and still check RecNo() afterwards, as the sort test does.
        const dataset::TBookmark here = t.GetBookmark();
        t.First();
        while (!t.Eof()) {
            std::string row;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i) row += '|';
                // Field names go in as ANSI and values come back as UTF-8, so expectations can be
                // written as plain literals such as "1|Давление пара".
                row += os::ansiToUtf8(t.FieldByName(ansi(fields[i])).AsString());
            }
            out.push_back(row);
            t.Next();
        }
        t.GotoBookmark(here);
        return out;
    }
    // Replaces every record of a dictionary by `values` (sequence, value).
    void refill(std::string_view object, std::string_view sequence, std::string_view value,
                const std::vector<std::pair<int, std::string_view>>& values) {
        engine::TABSTable& t = table(object);
        // Deleting the current record makes the following one current, so the loop needs no
        // Next(). It ends when the table is empty.
        t.First();
        while (!t.Eof()) t.Delete();
        for (const auto& [number, text] : values) {
            // Records are posted one by one with the numbers exactly as given, so a test can start
            // from a gapped or descending sequence such as 5, 3, 2.
            t.Append();
            t.FieldByName(ansi(sequence)).SetAsInteger(number);
            t.FieldByName(ansi(value)).SetAsString(ansi(text));
            t.Post();
        }
    }
    // Opens the copy on a session of its own, before the page does, to give
    // `table` a unique index over `fields` (an index can only be added while
    // no other cursor has the table open).
    void addUniqueIndex(std::string_view table, std::string_view fields) {
        // The table finds its database, and both find their session, by the names set here, so the
        // three spellings have to agree. Declared in the order session, database, table, the
        // objects are destroyed in reverse, the table first.
        engine::TABSSession session(nullptr, "FixtureSession");
        session.SetSessionName("fixture");
        session.SetActive(true);
        engine::TABSDatabase database(session, nullptr, "FixtureDatabase");
        database.SetDatabaseName("Fixture");
        database.SetDatabaseFileName(ansi((folder / "DataWork" / "Копия").string()));
        database.Open();
        engine::TABSTable t("FixtureTable");
        t.SetSessionName("fixture");
        t.SetDatabaseName("Fixture");
        t.SetTableName(ansi(table));
        t.Open();
        t.AddIndex("unique_fixture", ansi(fields), {dataset::ixUnique});
        // Closed explicitly so that nothing holds the table when the page's own objects open it
        // later.
        t.Close();
        database.Close();
    }
    void clickTitle(std::string_view object, std::string_view field) {
        // Emitting the grid's signal instead of calling titleClicked() also exercises the page's
        // connection to the grid. The length is passed because a string_view need not end in a
        // null character.
        emit page->grid(object)->titleButtonClicked(
            QString::fromUtf8(field.data(), static_cast<int>(field.size())));
    }

    // Held by pointer so that a test can destroy the page and make another one while the workspace
    // lives on.
    std::unique_ptr<registry::DictionariesPage> page;
    std::vector<int> helpTopics;
};

TEST_F(DictionariesPageTest, IsTheFrameWithItsSixTabsThirtyTablesAndHelp) {
    EXPECT_EQ(page->objectName(), "FmeButtons");
    ASSERT_EQ(page->tabs()->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(page->tabs()->tabText(i).toStdString(),
                  views::dictionaryTabs()[static_cast<std::size_t>(i)].caption);

    const auto tables = page->tables();
    ASSERT_EQ(tables.size(), 30u);
    // The vector counts from 0 and the object names from 1: index 0 must be ABSTable1 and index 29
    // ABSTable30. The same index picks the dictionary in dictionaryFrameTables(), so a swapped
    // pair fails here.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        auto* t = dynamic_cast<engine::TABSTable*>(tables[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Name(), "ABSTable" + std::to_string(i + 1));
        EXPECT_EQ(os::ansiToUtf8(t->TableName()), views::dictionaryFrameTables()[i]);
        EXPECT_EQ(t->DatabaseName(), "DataWork");
        EXPECT_EQ(t->SessionName(), "s2");
        // Making the page must not open anything; that is left to the workspace's sequences.
        EXPECT_FALSE(t->Active());
    }
    // Walks the declarations rather than the widgets, so a declared grid that was never built, or
    // one bound to the wrong table object, is caught under its table's name.
    for (const views::DictionaryGridDeclaration& g : views::dictionaryGrids()) {
        SCOPED_TRACE(std::string(g.table));
        ASSERT_NE(page->grid(g.tableObject), nullptr);
        EXPECT_EQ(page->grid(g.tableObject)->objectName().toStdString(), g.grid.objectName);
        EXPECT_EQ(page->grid(g.tableObject)->dataSet(), page->tableObject(g.tableObject));
        EXPECT_EQ(page->navigator(g.tableObject)->objectName().toStdString(), g.navigator);
    }
    // The navigator's constants and the declared values live in different places; these checks
    // keep them equal.
    EXPECT_EQ(widgets::grid::DBNavigator::kPageSize, views::kDictionaryNavigator.pageSize);
    EXPECT_EQ(widgets::grid::DBNavigator::kRepeatDelay, views::kDictionaryNavigator.repeatDelay);
    EXPECT_EQ(widgets::grid::DBNavigator::kRepeatInterval,
              views::kDictionaryNavigator.repeatInterval);

    // Every control can be told apart by a screen reader.
    for (auto* button : page->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty())
            << button->metaObject()->className() << " in "
            << button->parent()->metaObject()->className();
    for (auto* view : page->findChildren<QTableView*>())
        EXPECT_FALSE(view->accessibleName().isEmpty()) << view->objectName().toStdString();

    EXPECT_EQ(page->helpButton()->text(), "Справка");
    page->helpButton()->click();
    // Comparing the whole list also proves that one click asks for help once.
    EXPECT_EQ(helpTopics, std::vector<int>{50});
}

TEST_F(DictionariesPageTest, TheOpenSequencesOpenThePagesTablesWithTheirFieldsOnly) {
    openSubdivision();
    for (dataset::TDataSet* t : page->tables()) EXPECT_TRUE(t->Active()) << t->Name();
    engine::TABSTable& marki = table("ABSTable2");
    EXPECT_NE(marki.FindField("NRec"), nullptr);
    EXPECT_NE(marki.FindField("NameMarki"), nullptr);
    EXPECT_EQ(marki.FindField(ansi("Всего")), nullptr);  // the instrument page's field
    // These are the nine names that the sort test below lists in order.
    EXPECT_EQ(page->grid("ABSTable2")->model()->rowCount(), 9);
}

struct SortCase {
    std::string_view object, field, sequence, value;
    std::vector<std::string> after;  // "number|value" in the new order
};

TEST_F(DictionariesPageTest, ATitleClickOrdersByTheFieldAndRenumbersOneToN) {
    // One dictionary sorts by a field with a Cyrillic name and the other by a Latin one, so the
    // name conversion is covered along with the numbering.
    const SortCase cases[] = {
        {"ABSTable4",
         "ИзмеряемыйПараметр",
         "НомерПП",
         "ИзмеряемыйПараметр",
         {"1|Давление пара", "2|Давление сетевой воды", "3|Расход пара", "4|Расход природного газа",
          "5|Расход сетевой воды", "6|Температура пара", "7|Температура сетевой воды"}},
        {"ABSTable2",
         "NameMarki",
         "NRec",
         "NameMarki",
         {"1|ВЗЛЕТ ЭР", "2|Диск-250", "3|Метран-100-ДИ", "4|Метран-150-CD", "5|МП4-У",
          "6|Сапфир-22М-ДД", "7|ТСМ-50М", "8|ТСП-100П", "9|ТЭМ-104"}},
    };
    openSubdivision();
    for (const SortCase& c : cases) {
        SCOPED_TRACE(std::string(c.object));
        engine::TABSTable& t = table(c.object);
        // Moves from the first record to the fourth. If the cursor already stood on the first, the
        // later check for RecNo() 1 could not tell a return to the top from never having moved.
        t.MoveBy(3);
        clickTitle(c.object, c.field);
        EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('/').toStdString();
        EXPECT_EQ(rows(c.object, {c.sequence, c.value}), c.after);
        EXPECT_EQ(t.IndexFieldNames(), ansi(c.field));
        EXPECT_EQ(t.State(), dataset::dsBrowse);
        EXPECT_FALSE(t.ControlsDisabled());
        EXPECT_EQ(t.RecNo(), 1);
        EXPECT_EQ(page->grid(c.object)->currentIndex().row(), 0);
        // Reads the value column through the grid's model, so it also shows that the grid caught
        // up after its controls were off. The expected text is the part after the bar: "1|ВЗЛЕТ
        // ЭР" gives "ВЗЛЕТ ЭР".
        EXPECT_EQ(page->grid(c.object)->model()->index(0, 1).data().toString().toStdString(),
                  c.after.front().substr(c.after.front().find('|') + 1));

        // Sorting by the sequence field itself keeps the order and the numbers.
        clickTitle(c.object, c.sequence);
        EXPECT_TRUE(messages->shown.empty());
        // The numbers already run 1..n in the present order, so ordering by them and numbering
        // again has to give the same rows.
        EXPECT_EQ(rows(c.object, {c.sequence, c.value}), c.after);
    }
}

TEST_F(DictionariesPageTest, AFieldWithoutAnIndexIsNotSortedAndTheCursorGoesToTheFirstRecord) {
    openSubdivision();
    engine::TABSTable& places = table("ABSTable3");  // MestoUstanov: no index on Number
    // Sets an order that does have an index, so there is a known order for the failed sort to
    // leave in place.
    places.SetIndexFieldNames(ansi("Место установки"));
    const auto before = rows("ABSTable3", {"Number", "Место установки"});
    places.MoveBy(4);
    clickTitle("ABSTable3", "Number");
    // A single message: the sort fails on choosing the order, before any number is posted, so the
    // duplicate message does not appear.
    EXPECT_EQ(messages->texts(), QStringList{kNotSortable});
    EXPECT_EQ(messages->shown.front().caption, "Внимание");
    EXPECT_EQ(messages->shown.front().icon, QMessageBox::Warning);
    EXPECT_EQ(rows("ABSTable3", {"Number", "Место установки"}), before);
    EXPECT_EQ(places.IndexFieldNames(), ansi("Место установки"));
    EXPECT_EQ(places.RecNo(), 1);
    EXPECT_FALSE(places.ControlsDisabled());
}

TEST_F(DictionariesPageTest, AUsersEditThatCannotBePostedStaysOpenThroughASort) {
    openSubdivision();
    engine::TABSTable& marki = table("ABSTable2");
    const auto before = rows("ABSTable2", {"NRec", "NameMarki"});
    marki.Last();
    marki.Edit();
    // The name belongs to another record, so the post that the sort forces when it changes the
    // order is refused. That gives the duplicate message first and the sorting message second.
    marki.FieldByName("NameMarki").SetAsString(ansi("ТСМ-50М"));  // another row's name
    clickTitle("ABSTable2", "NameMarki");
    EXPECT_EQ(messages->texts(), (QStringList{kDuplicate, kNotSortable}));
    EXPECT_EQ(marki.State(), dataset::dsEdit);
    // Read straight from the open record. rows() would move the cursor, and moving would try to
    // post the edit again.
    EXPECT_EQ(os::ansiToUtf8(marki.FieldByName("NameMarki").AsString()), "ТСМ-50М");
    EXPECT_FALSE(marki.ControlsDisabled());
    // The edit has to be dropped before rows() walks the table. Afterwards the stored rows equal
    // those taken at the start, so neither the edit nor any new number was written.
    marki.Cancel();
    EXPECT_EQ(rows("ABSTable2", {"NRec", "NameMarki"}), before);
}

TEST_F(DictionariesPageTest, ARefusedNumberStopsTheRenumberingWithBothMessages) {
    // A unique index on the sequence field: giving "Б" the number 2 clashes with "В".
    addUniqueIndex("Parametr", "НомерПП");
    openSubdivision();
    // In the order А, Б, В the sort writes 1 over 5, which clashes with nothing, and then 2 over
    // 3, which В still holds. That post is refused, so В is never reached.
    refill("ABSTable4", "НомерПП", "ИзмеряемыйПараметр", {{5, "А"}, {3, "Б"}, {2, "В"}});
    engine::TABSTable& t = table("ABSTable4");
    t.Last();
    clickTitle("ABSTable4", "ИзмеряемыйПараметр");
    EXPECT_EQ(messages->texts(), (QStringList{kDuplicate, kNotSortable}));
    EXPECT_EQ(messages->shown.front().caption, "СООБЩЕНИЕ");
    EXPECT_EQ(messages->shown.front().buttons, QMessageBox::Ok);
    // "А" kept the number written before the clash; the rest are as they were.
    EXPECT_EQ(rows("ABSTable4", {"НомерПП", "ИзмеряемыйПараметр"}),
              (std::vector<std::string>{"1|А", "3|Б", "2|В"}));
    // The refused number must have been cancelled. A record left in edit would carry the unsaved 2
    // and block the move to the first record.
    EXPECT_EQ(t.State(), dataset::dsBrowse);
    EXPECT_FALSE(t.ControlsDisabled());
    EXPECT_EQ(t.RecNo(), 1);
}

TEST_F(DictionariesPageTest, SortingAnEmptyDictionaryChangesNothingAndSaysNothing) {
    openSubdivision();
    // The empty list makes refill only delete, so the dictionary has no first record to stand on
    // or return to when the sort runs.
    refill("ABSTable19", "НомерПП", "Диапазон", {});  // Deapazon
    clickTitle("ABSTable19", "Диапазон");
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('/').toStdString();
    // Setting a number without a current record could have started a new one; the count shows that
    // none was added.
    EXPECT_EQ(table("ABSTable19").RecordCount(), 0);
    EXPECT_EQ(table("ABSTable19").State(), dataset::dsBrowse);
    EXPECT_FALSE(table("ABSTable19").ControlsDisabled());
}

TEST_F(DictionariesPageTest,
       TheKindsOfMeasurementIgnoreTitleClicksAndTheManufacturersAreOnlyOrdered) {
    openSubdivision();
    engine::TABSTable& kinds = table("ABSTable1");
    kinds.MoveBy(2);
    clickTitle("ABSTable1", "VidIzmeren");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(kinds.IndexFieldNames(), "");
    // Still the third record, where MoveBy(2) left it. A sort that ran and failed would also have
    // gone to the first record, so this tells an ignored click from a failed one.
    EXPECT_EQ(kinds.RecNo(), 3);

    // Taken before the click, in the table's own order, to show later both that the order changed
    // and that the names did not.
    const auto unsorted = rows("ABSTable30", {"Завод - изготовитель"});
    table("ABSTable30").MoveBy(2);
    clickTitle("ABSTable30", "Завод - изготовитель");
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('/').toStdString();
    EXPECT_EQ(table("ABSTable30").IndexFieldNames(), ansi("Завод - изготовитель"));
    EXPECT_EQ(table("ABSTable30").RecNo(), 1);
    auto sorted = rows("ABSTable30", {"Завод - изготовитель"});
    EXPECT_NE(sorted, unsorted);
    // The database's collation need not match the byte order of std::sort, so the test does not
    // predict the sorted order. It sorts both lists the same way and compares their contents.
    std::sort(sorted.begin(), sorted.end());
    auto expected = unsorted;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);  // the same names, none renumbered or lost
}

TEST_F(DictionariesPageTest, ATitleClickWithoutASubdivisionGivesTheConnectionMessages) {
    // openSubdivision() is left out on purpose, so the connection check stops the click before it
    // reaches the closed table.
    clickTitle("ABSTable2", "NameMarki");
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Нет связи с базой данных"),
                           QStringLiteral("Создайте или откройте базу данных")}));
}

struct DuplicateCase {
    const char* name;
    bool insert;  // a new row, or an existing one changed
};

TEST_F(DictionariesPageTest, ARefusedPostShowsTheDuplicateMessageAndKeepsTheEditOpen) {
    const DuplicateCase cases[] = {{"new row", true}, {"changed row", false}};
    openSubdivision();
    engine::TABSTable& marki = table("ABSTable2");
    widgets::grid::DBNavigator* navigator = page->navigator("ABSTable2");
    const int count = marki.RecordCount();
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps messages across cases, and each case counts its own from zero.
        messages->shown.clear();
        marki.First();
        if (c.insert) {
            navigator->run(NavigatorButton::Insert);
        } else {
            marki.Next();
            navigator->run(NavigatorButton::Edit);
        }
        marki.FieldByName("NameMarki").SetAsString(ansi("ТСМ-50М"));  // exists
        navigator->run(NavigatorButton::Post);
        ASSERT_EQ(messages->texts(), QStringList{kDuplicate});
        EXPECT_EQ(messages->shown.front().caption, "СООБЩЕНИЕ");
        EXPECT_EQ(messages->shown.front().buttons, QMessageBox::Ok);
        // The abort must leave the state that the navigator started. Falling back to browse would
        // lose what the user typed.
        EXPECT_EQ(marki.State(), c.insert ? dataset::dsInsert : dataset::dsEdit);
        EXPECT_EQ(os::ansiToUtf8(marki.FieldByName("NameMarki").AsString()), "ТСМ-50М");
        // Posting again says it again; cancelling leaves the dictionary as it was.
        navigator->run(NavigatorButton::Post);
        EXPECT_EQ(messages->shown.size(), 2u);
        navigator->run(NavigatorButton::Cancel);
        EXPECT_EQ(marki.State(), dataset::dsBrowse);
        // For the new row this shows that the cancelled insert left nothing behind.
        EXPECT_EQ(marki.RecordCount(), count);
    }
    // Every object of the page answers a refused post so.
    for (dataset::TDataSet* t : page->tables()) EXPECT_TRUE(t->OnPostError) << t->Name();
}

TEST_F(DictionariesPageTest, TheOpenAllTablesRoutineLeavesOnlyTheMarkedKindsOfMeasurement) {
    openSubdivision();
    engine::TABSTable& kinds = table("ABSTable1");
    EXPECT_FALSE(kinds.Filtered());
    // The page has installed the filter by now, but it only takes effect once Filtered is switched
    // on.
    EXPECT_EQ(kinds.RecordCount(), 6);  // until then all rows show
    try {
        workspace->openAllTables();
    } catch (...) {  // stops at the instrument frame, which is not made here
    }
    EXPECT_TRUE(kinds.Filtered());
    EXPECT_EQ(rows("ABSTable1", {"N", "Namber"}), (std::vector<std::string>{"1|1", "2|1", "3|1"}));
    // The grid has to follow the filter: 3 rows of the 6 remain, those whose Namber is 1.
    EXPECT_EQ(page->grid("ABSTable1")->model()->rowCount(), 3);
    // The main window's own objects on the table are not filtered by it.
    EXPECT_EQ(workspace->tableObject("ABSTable14")->RecordCount(), 6);
}

TEST_F(DictionariesPageTest, AFrameMadeAfterASubdivisionWasOpenedGetsItsTablesFromTheRoutine) {
    page.reset();
    // The old page took its tables with it, so the workspace is given an empty list before the
    // next sequence runs; otherwise it would go through pointers to destroyed objects.
    workspace->setDictionaryFrameTables({});
    try {
        workspace->changeSequence("Копия");
    } catch (...) {
    }
    // The callbacks stay empty because this test clicks neither a title nor the help button.
    registry::DictionariesPageContext context;
    page = std::make_unique<registry::DictionariesPage>(std::move(context));
    workspace->setDictionaryFrameTables(page->tables());
    try {
        workspace->openAllTables();
    } catch (...) {
    }
    for (dataset::TDataSet* t : page->tables()) EXPECT_TRUE(t->Active()) << t->Name();
    // Three rows instead of six: the record filter works on a page made late as well.
    EXPECT_EQ(table("ABSTable1").RecordCount(), 3);
}

}  // namespace
