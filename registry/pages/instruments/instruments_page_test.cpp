// The instrument parameters page over the delivered databases: its objects
// opened by the workspace, the totals with the progress bar, the replacement
// date routine, renumbering sorts, the replacement marks and their count,
// "Удалить все" without a connection.

#include "registry/pages/instruments/instruments_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QToolButton>
#include <filesystem>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/field.h"
#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/db_grid.h"
#include "platform/widgets/message_box.h"
#include "registry/pages/page_test_fixture.h"

using namespace kvarnis;
namespace fs = std::filesystem;
using widgets::grid::RowMarkRole;

namespace {

// Table text and non-ASCII field names are held in the ANSI code page while the literals here are
// UTF-8, so Cyrillic text is converted on the way in and back again before it is compared.
std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }
std::string utf8(const std::string& text) { return os::ansiToUtf8(text); }

dataset::TDateTime date(int year, int month, int day) {
    double value = 0;
    dataset::TryEncodeDate(year, month, day, value);
    return {value};
}

// The tests' today, 01.06.2024 (computed on first use: the calendar's own
// tables are not ready while statics are initialised).
dataset::TDateTime today() { return date(2024, 6, 1); }

// Gives each test a page wired to the base fixture's workspace but with no subdivision open; a
// test that needs data calls openSubdivision first, and the messages the page shows collect in the
// base's `messages`.
class InstrumentsPageTest : public registry::testing::PageTest {
  protected:
    // The base goes first because it provides the workspace used below. The progress bar must
    // exist before the page, which receives it as a raw pointer.
    void SetUp() override {
        PageTest::SetUp();
        progress = std::make_unique<QProgressBar>();
        // A maximum of 100 differs from the name counts used in the tests, so a range set by the
        // page can be told apart from this starting one.
        progress->setRange(0, 100);
        registry::InstrumentsPageContext context;
        // Evaluated at each call, so the page sees the connection state of that moment and not the
        // one at construction.
        context.connected = [this] { return workspace->subdivisionConnected(); };
        context.onHelp = [this](int topic) { helpShown.push_back(topic); };
        context.progressBar = progress.get();
        // A fixed date keeps the day counts in the mark texts the same whenever the tests run.
        context.today = [] { return today(); };
        page = std::make_unique<registry::InstrumentsPage>(std::move(context));
        workspace->setInstrumentFrame(page->tables(), [this] { page->openTables(); });
    }
    // The page is destroyed while the base fixture is still up, and the progress bar goes last
    // because the page's context points to it.
    void TearDown() override {
        page.reset();
        PageTest::TearDown();
        progress.reset();
    }

    // A failing ASSERT_TRUE returns only from this helper; the calling test records the failure
    // but carries on.
    void openSubdivision() {
        workspace->changeSequence("Копия");
        ASSERT_TRUE(page->instruments().Active());
    }
    // There is no Next in the loop because Delete leaves the cursor on the following record;
    // stepping as well would skip every second row.
    static void empty(dataset::TDataSet& data) {
        data.First();
        while (!data.Eof()) data.Delete();
    }
    void addName(int nrec, const char* name) {
        auto& names = page->names();
        names.Append();
        names.FieldByName("NRec").SetAsInteger(nrec);
        names.FieldByName("NameMarki").SetAsString(ansi(name));
        names.Post();
    }
    // Without `due` the replacement date is never assigned, so the row is posted with whatever
    // Append left there.
    void addInstrument(const char* name, const char* indicator,
                       std::optional<dataset::TDateTime> due = std::nullopt) {
        auto& data = page->instruments();
        data.Append();
        data.FieldByName(ansi("Наименование")).SetAsString(ansi(name));
        data.FieldByName(ansi("Индикатор")).SetAsString(ansi(indicator));
        if (due) data.FieldByName(ansi("Дата замены прибора на новый")).SetAsDateTime(*due);
        data.Post();
    }
    // Reads the rows in the table's current order, which is how a sort becomes visible. It leaves
    // the cursor at the end, so check RecNo before calling it.
    std::vector<std::pair<std::string, std::int64_t>> namesInOrder() {
        std::vector<std::pair<std::string, std::int64_t>> rows;
        auto& names = page->names();
        for (names.First(); !names.Eof(); names.Next())
            rows.emplace_back(utf8(names.FieldByName("NameMarki").AsString()),
                              names.FieldByName(ansi("NRec")).AsInteger());
        return rows;
    }

    std::unique_ptr<QProgressBar> progress;
    std::unique_ptr<registry::InstrumentsPage> page;
    std::vector<int> helpShown;
};

}  // namespace

// The names are checked before anything is opened, so the table objects must exist from the page's
// construction; opening the subdivision then has to activate all ten.
TEST_F(InstrumentsPageTest, TheWorkspaceOpensTheTenObjectsThroughThePagesRoutine) {
    EXPECT_EQ(page->objectName(), "FmeTabs");
    const auto tables = page->tables();
    ASSERT_EQ(tables.size(), 10u);
    EXPECT_EQ(tables[0]->Name(), "ABSTable1");
    EXPECT_EQ(tables[9]->Name(), "ABSTable10");
    openSubdivision();
    for (dataset::TDataSet* t : tables) EXPECT_TRUE(t->Active()) << t->Name();
    EXPECT_EQ(page->instruments().DatabaseName(), "DataWork");
}

TEST_F(InstrumentsPageTest, EveryControlHasAnAccessibleNameAndTheButtonsTheirHints) {
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Buttons are kept even when they take no keyboard focus, since they can still be clicked.
        if (!w->focusPolicy() && !qobject_cast<QAbstractButton*>(w)) continue;
        // Qt gives its internal helper widgets names starting with "qt_"; the page does not label
        // those.
        if (w->objectName().startsWith(QStringLiteral("qt_"))) continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
    EXPECT_EQ(page->commandButton("XPButton88")->toolTip(),
              "Производится расчет количества приборов по наименованию ");
    EXPECT_EQ(page->commandButton("XPButton3")->text(), "Удалить все");
    page->helpButton()->click();
    EXPECT_EQ(helpShown, std::vector<int>{70});
}

// The rows of one name differ only in their indicator: "А" has two instruments and a total of 1,
// "В" has three and a total of 2, so one row of each is left out of the count.
TEST_F(InstrumentsPageTest, TotalsSetTheProgressRangeToTheNumberOfNames) {
    openSubdivision();
    empty(page->instruments());
    empty(page->names());
    const char* names[] = {"Б", "А", "В", "Г", "Д", "Е", "Ж"};
    int n = 1;
    for (const char* name : names) addName(n++, name);
    addInstrument("А", "Нет");
    addInstrument("А", "Да");
    addInstrument("В", "No");
    addInstrument("В", "");
    addInstrument("В", "Yes");
    std::vector<int> maxima;
    // The maximum is sampled at every value change, so a range set only after counting had begun
    // would show up as a number other than 7.
    QObject::connect(progress.get(), &QProgressBar::valueChanged,
                     [&](int) { maxima.push_back(progress->maximum()); });
    page->computeTotals();
    ASSERT_FALSE(maxima.empty());
    for (int m : maxima) EXPECT_EQ(m, 7);
    EXPECT_EQ(progress->value(), 0);
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('|').toStdString();
    std::map<std::string, std::int64_t> totals;
    auto& data = page->names();
    for (data.First(); !data.Eof(); data.Next())
        totals[utf8(data.FieldByName("NameMarki").AsString())] =
            data.FieldByName(ansi("Всего")).AsInteger();
    EXPECT_EQ(totals["А"], 1);
    EXPECT_EQ(totals["В"], 2);
    EXPECT_EQ(totals["Б"], 0);
    // The loop above ran the names to their end, hence this First. The instruments are not moved
    // here: adding them left the cursor on the last row, so position 1 and the cleared filter must
    // come from computeTotals.
    data.First();
    EXPECT_EQ(page->names().RecNo(), 1);
    EXPECT_EQ(page->instruments().RecNo(), 1);
    EXPECT_FALSE(page->instruments().Filtered());
}

// The exact one-element list matters: a step that went on to the next name after failing would
// repeat the message.
TEST_F(InstrumentsPageTest, NameStepWithoutOpenNamesSaysThereIsNoConnectionOnce) {
    page->nameStep();
    EXPECT_EQ(messages->texts(), QStringList{"Нет связи с базой данных"});
}

TEST_F(InstrumentsPageTest, SortingTheNamesRenumbersThemInTheNewOrder) {
    openSubdivision();
    empty(page->names());
    page->sortNames(QStringLiteral("NameMarki"));  // an empty list: nothing to number
    EXPECT_TRUE(messages->shown.empty());
    addName(10, "Весы");
    addName(20, "Амперметр");
    addName(30, "Барометр");
    // The rows were entered as 10, 20, 30 in non-alphabetical order; sorting must both reorder
    // them and rewrite NRec, so "Амперметр" goes from 20 to 1 and "Весы" from 10 to 3.
    page->sortNames(QStringLiteral("NameMarki"));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(page->names().RecNo(), 1);
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"Амперметр", 1}, {"Барометр", 2}, {"Весы", 3}};
    EXPECT_EQ(namesInOrder(), expected);
    // Controls left disabled after renumbering would stop the grid from following the table.
    EXPECT_FALSE(page->names().ControlsDisabled());

    // An unknown field gives one message and still leaves the cursor on the first row.
    page->sortNames(QStringLiteral("Нет такого поля"));
    EXPECT_EQ(messages->texts(), QStringList{"Это поле не сортируется"});
    EXPECT_EQ(page->names().RecNo(), 1);
}

// Unlike the names grid, the instruments grid stays silent when a field cannot be sorted.
TEST_F(InstrumentsPageTest, SortingInstrumentsByAnUnindexedFieldSaysNothing) {
    openSubdivision();
    page->sortInstruments(QStringLiteral("Состояние"));
    EXPECT_TRUE(messages->shown.empty());
    // The delivered table may hold no rows, in which case the record number is 0.
    EXPECT_EQ(page->instruments().RecNo(), page->instruments().IsEmpty() ? 0 : 1);
}

TEST_F(InstrumentsPageTest, TheServiceLifeSetsTheReplacementDateAndPosts) {
    openSubdivision();
    empty(page->instruments());
    auto& data = page->instruments();
    struct Case {
        const char* serviceLife;  // "" leaves the field empty
        dataset::TDateTime expected;
    };
    // This date lies before the manufacture date, so no service life could produce it; finding it
    // afterwards proves the field was left alone.
    const dataset::TDateTime kept = date(1999, 9, 9);
    // From 01.01.2000, a life of 5 lands 1827 days later, on the calendar anniversary, but a life
    // of 1 lands 365 days later, on 31.12.2000, because 2000 has 366 days. Zero and an empty field
    // change nothing.
    const Case cases[] = {
        {"5", date(2005, 1, 1)}, {"1", date(2000, 12, 31)}, {"0", kept}, {"", kept}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serviceLife);
        data.Append();
        data.FieldByName(ansi("Дата изгот-ния")).SetAsDateTime(date(2000, 1, 1));
        data.FieldByName(ansi("Дата замены прибора на новый")).SetAsDateTime(kept);
        if (*c.serviceLife)
            data.FieldByName(ansi("Средний срок службы")).SetAsString(c.serviceLife);
        // Posting first means applyServiceLife starts from browse state and has to enter edit mode
        // and post by itself.
        data.Post();
        page->applyServiceLife();
        EXPECT_EQ(data.State(), dataset::dsBrowse);
        EXPECT_EQ(data.FieldByName(ansi("Дата замены прибора на новый")).AsDateTime().value,
                  c.expected.value);
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(InstrumentsPageTest, OverdueAndDueSoonRowsAreMarkedWithTextAndFollowEdits) {
    openSubdivision();
    empty(page->instruments());
    addInstrument("Прошедший", "Нет", date(2024, 4, 17));  // 45 days ago
    addInstrument("Скорый", "Нет", date(2024, 7, 1));      // in 30 days
    addInstrument("Далёкий", "Нет", date(2030, 1, 1));
    page->instruments().First();
    // Edits only schedule a recount, so it is run directly here instead of waiting for the event
    // loop.
    page->recountReplacements();
    EXPECT_EQ(page->overdueCount(), 1);
    EXPECT_EQ(page->dueSoonCount(), 1);

    auto* model = page->instrumentGrid()->dataModel();
    ASSERT_EQ(model->rowCount(), 3);
    // Column 0 is enough to read, as a mark belongs to the whole row.
    auto mark = [&](int row, int role) { return model->index(row, 0).data(role); };
    EXPECT_EQ(mark(0, RowMarkRole).toString(), "Просрочено на 45 дн.");
    EXPECT_EQ(mark(1, RowMarkRole).toString(), "Замена через 30 дн.");
    EXPECT_EQ(mark(2, RowMarkRole).toString(), "");
    EXPECT_EQ(mark(0, Qt::AccessibleDescriptionRole).toString(), "Просрочено на 45 дн.");
    // Only the start is compared, which lets the tooltip carry more text after the mark.
    EXPECT_TRUE(mark(0, Qt::ToolTipRole).toString().startsWith("Просрочено на 45 дн."));
    EXPECT_FALSE(mark(2, Qt::AccessibleDescriptionRole).isValid());
    const QColor overdue = mark(0, Qt::BackgroundRole).value<QColor>();
    const QColor soon = mark(1, Qt::BackgroundRole).value<QColor>();
    EXPECT_TRUE(overdue.isValid());
    EXPECT_TRUE(soon.isValid());
    EXPECT_NE(overdue, soon);
    EXPECT_FALSE(mark(2, Qt::BackgroundRole).isValid());

    // Typing a past date into the far row marks it at once; posting counts it.
    int announced = -1;
    QObject::connect(page.get(), &registry::InstrumentsPage::overdueCountChanged,
                     [&](int count) { announced = count; });
    const int dueColumn = model->columnOfField("Дата замены прибора на новый");
    ASSERT_GE(dueColumn, 0);
    // The cursor is on the first row, so this also covers editing a row other than the current
    // one. From 22.05 to 01.06 is 10 days.
    ASSERT_TRUE(model->setData(model->index(2, dueColumn), QStringLiteral("22.05.2024")));
    // Checked before Post: the mark follows the value being edited, while the count waits for the
    // posted row.
    EXPECT_EQ(mark(2, RowMarkRole).toString(), "Просрочено на 10 дн.");
    page->instruments().Post();
    // Lets the scheduled recount run; until then overdueCount() still holds the earlier 1.
    QApplication::processEvents();
    EXPECT_EQ(page->overdueCount(), 2);
    EXPECT_EQ(announced, 2);
}

// The exact list also shows that the confirmation question is not asked when there is nothing to
// delete from.
TEST_F(InstrumentsPageTest, DeleteAllWithoutASubdivisionGivesTheTwoMessages) {
    page->deleteAll();
    EXPECT_EQ(messages->texts(),
              (QStringList{"Нет связи с базой данных", "Создайте или откройте базу данных"}));
}

TEST_F(InstrumentsPageTest, DeleteAllEmptiesTheInstrumentsOnYes) {
    openSubdivision();
    // Makes sure there is at least one row to delete, whatever the delivered table holds.
    addInstrument("Один", "Нет");
    // Must be set before deleteAll, which asks its question and reads the answer within the call.
    messages->answer = QMessageBox::Yes;
    page->deleteAll();
    EXPECT_EQ(messages->texts(),
              QStringList{"Внимание!\n\nВы действительно хотите удалить все записи?"});
    EXPECT_TRUE(page->instruments().IsEmpty());
}
