// The spreadsheet page over the three-sheet book: the preview grids, auto-fill
// on the active tab, cell picking with the mouse and keys, the skip counts and
// the range editor reached by a double-click.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "import/wizard/spreadsheet/range_editor.h"
#include "import/wizard/spreadsheet/sheet_grid.h"
#include "import/wizard/spreadsheet/spreadsheet_page.h"
#include "import/wizard/spreadsheet/test_print.h"
#include "import/wizard/spreadsheet/test_workbook.h"
#include "import/xls/xls_error.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::import::wizard {
namespace {

using Map = std::vector<std::pair<std::string, std::string>>;

// The page's field names and range texts are ANSI bytes while the literals here are UTF-8, so a
// Cyrillic name passes through this before it is given to the page or compared with map().
std::string ansi(const std::string& utf8) { return os::utf8ToAnsi(utf8); }

// Each test gets a new page with the three-sheet book loaded and the first of three fields
// focused, so an auto-fill or a picked cell has a field to go to without further steps.
class SpreadsheetPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::useTestRegionalSettings();
        // The cast is unchecked: the recording service must already be the installed one. Its list
        // is emptied because tests later compare texts() as a whole, and texts left by an earlier
        // test would break that.
        messages = static_cast<widgets::RecordingMessageBoxService*>(&widgets::messageBoxes());
        messages->shown.clear();
        page.setFields({ansi("Номер"), "F2", "F3"});
        page.resize(1200, 800);
        page.show();
        // The simulated clicks and the isVisible() checks need a window that is really on screen.
        // A failed assertion in SetUp also skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QElapsedTimer clock;
        clock.start();
        page.loadWorkbook(testing::threeSheetBook());
        loadMs = clock.elapsed();
        page.enterPage();
    }
    // Reads the mark through the model's role, where it travels as an int, so the tests check the
    // page's decision without looking at painted pixels. Rows and columns count from 0: (0, 3, 2)
    // is C4 of the first sheet.
    CellMark mark(int sheet, int row, int col) const {
        const QAbstractItemModel* model = page.grid(sheet)->model();
        return static_cast<CellMark>(model->data(model->index(row, col), SheetModel::kMarkRole).toInt());
    }
    QStringList items(const QListWidget* list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Aims at the middle of the section, away from the edges where a press would start resizing.
    // The event goes to the viewport because that child widget, not the header itself, receives
    // the mouse in Qt's scroll areas.
    void ctrlClickColumnHeader(int sheet, int col) {
        QHeaderView* header = page.grid(sheet)->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    }
    // visualRect() is in viewport coordinates, so the click must go to the viewport too, and the
    // cell has to be scrolled into view.
    void clickCell(int sheet, int row, int col, Qt::KeyboardModifiers modifiers) {
        SheetGrid* grid = page.grid(sheet);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(grid->model()->index(row, col)).center());
    }

    widgets::RecordingMessageBoxService* messages = nullptr;
    SpreadsheetPage page;
    qint64 loadMs = 0;
};

TEST_F(SpreadsheetPageTest, PreviewShowsEverySheetAndAutoFillUsesTheActiveTab) {
    EXPECT_GE(loadMs, 500);   // the "Загрузка..." window stays its minimum time
    QTabWidget* tabs = page.sheetTabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Sheet1");
    EXPECT_EQ(tabs->tabText(2), "Лист3");

    SheetGrid* grid = page.grid(0);
    const QAbstractItemModel* model = grid->model();
    // The preview's height is the default viewer row limit, not the used rows: Sheet1 has cells in
    // rows 1 to 4 only.
    EXPECT_EQ(model->rowCount(), 256);
    EXPECT_EQ(model->columnCount(), 256);   // with the header column, 257
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "A");
    // Index 255 lies 229 past the 26 single letters; 229 = 8 * 26 + 21, which gives I (8) and V
    // (21).
    EXPECT_EQ(model->headerData(255, Qt::Horizontal).toString(), "IV");
    EXPECT_EQ(model->headerData(255, Qt::Vertical).toString(), "256");
    EXPECT_EQ(model->data(model->index(3, 2)).toString(), "4");
    EXPECT_EQ(grid->columnWidth(0), 130);   // the long title, at most the maximum
    EXPECT_EQ(grid->columnWidth(1), 64);
    EXPECT_EQ(grid->rowHeight(0), 16);
    EXPECT_EQ(grid->verticalHeader()->width(), 30);

    EXPECT_FALSE(page.hasMappedCell());
    QSignalSpy changed(&page, &SpreadsheetPage::mappingChanged);
    // Sheet2 uses columns B and D. Auto-fill gives them to the fields in order, passing over the
    // empty C, and the third field gets no entry in map() because no used column remains.
    tabs->setCurrentIndex(1);
    page.tool("Автозаполнение по столбцам")->click();
    EXPECT_EQ(page.map(), (Map{{ansi("Номер"), "[Sheet2]B1-B3;"}, {"F2", "[Sheet2]D1-D2;"}}));
    EXPECT_TRUE(page.hasMappedCell());
    EXPECT_GE(changed.count(), 1);
    // The list shows one range although two fields were filled: the focus is still on the first
    // field.
    EXPECT_EQ(items(page.rangeList()), QStringList{"[Sheet2]B1-B3;"});
    EXPECT_EQ(mark(1, 2, 1), CellMark::Mapped);
    EXPECT_EQ(mark(1, 0, 3), CellMark::None);   // the second field's, not the focused one's
    EXPECT_EQ(mark(0, 2, 1), CellMark::None);   // the same cell on another sheet

    page.tool("Очистить все диапазоны")->click();
    EXPECT_TRUE(page.map().empty());
    EXPECT_FALSE(page.hasMappedCell());
}

TEST_F(SpreadsheetPageTest, ViewerRowsOutsideTheLimitsShowEveryRow) {
    // Both limits are tried from each side: 1 and 65536 are kept, while 0 and 65537 give the full
    // 65536 rows. The new height applies to the loaded preview without another load.
    const std::pair<int, int> cases[] = {{0, 65536}, {-3, 65536}, {65537, 65536}, {1, 1}, {65536, 65536}, {300, 300}};
    for (const auto& [rows, shown] : cases) {
        page.setViewerRows(rows);
        EXPECT_EQ(page.grid(0)->model()->rowCount(), shown) << rows;
    }
}

TEST_F(SpreadsheetPageTest, CtrlClickOnAColumnHeaderThenEnterMapsTheWholeColumn) {
    // Column index 2 is C. A header click takes the used part of the column, C1 to C4, rather than
    // all 256 rows of the preview.
    ctrlClickColumnHeader(0, 2);
    ASSERT_TRUE(page.picking());
    EXPECT_EQ(items(page.selectionList()), QStringList{"[Sheet1]C1-C4;"});
    EXPECT_TRUE(page.selectionList()->isVisible());
    EXPECT_FALSE(page.rangeList()->isVisible());
    EXPECT_FALSE(page.tool("Добавить диапазон")->isVisible());
    EXPECT_EQ(mark(0, 3, 2), CellMark::Pending);
    // Pending cells do not count as mapped; that changes when Enter accepts them.
    EXPECT_FALSE(page.hasMappedCell());

    QTest::keyClick(page.grid(0), Qt::Key_Return);
    EXPECT_FALSE(page.picking());
    EXPECT_EQ(page.map(), (Map{{ansi("Номер"), "[Sheet1]C1-C4;"}}));
    EXPECT_TRUE(page.rangeList()->isVisible());
    EXPECT_EQ(mark(0, 3, 2), CellMark::Mapped);

    // Ctrl+click on a cell, then Esc or a plain click: nothing changes.
    const std::function<void()> discards[] = {[this] { QTest::keyClick(page.grid(0), Qt::Key_Escape); },
                                              [this] { clickCell(0, 5, 5, Qt::NoModifier); }};
    // Both ways out start from a new Ctrl+click on A1, which must lose its pending mark again. The
    // plain click lands on F6, away from the picked cell.
    for (const auto& discard : discards) {
        clickCell(0, 0, 0, Qt::ControlModifier);
        EXPECT_TRUE(page.picking());
        EXPECT_EQ(mark(0, 0, 0), CellMark::Pending);
        discard();
        EXPECT_FALSE(page.picking());
        EXPECT_EQ(mark(0, 0, 0), CellMark::None);
    }
    EXPECT_EQ(page.map(), (Map{{ansi("Номер"), "[Sheet1]C1-C4;"}}));

    // With the range selected, Enter replaces it by the run A2..A5 (Ctrl A2,
    // Shift A5).
    page.rangeList()->item(0)->setSelected(true);
    // The Ctrl+click sets the start of the run and the Shift+click extends it, so one range
    // results instead of two. Column A has a value in A1 only: single cells can be picked while
    // empty, unlike a whole empty column.
    clickCell(0, 1, 0, Qt::ControlModifier);
    clickCell(0, 4, 0, Qt::ShiftModifier);
    EXPECT_EQ(items(page.selectionList()), QStringList{"[Sheet1]A2-A5;"});
    // Key_Enter is the keypad's key; the earlier acceptance used Key_Return, and both must work.
    // C1-C4 goes away because it was selected when picking began.
    QTest::keyClick(page.grid(0), Qt::Key_Enter);
    EXPECT_EQ(page.map(), (Map{{ansi("Номер"), "[Sheet1]A2-A5;"}}));

    // An empty column cannot be picked: its message, no selection left.
    ctrlClickColumnHeader(0, 7);
    // Column index 7 is reported as 8, since the message counts from 1. Comparing the whole list
    // also proves that no earlier step of this test showed a message.
    EXPECT_EQ(messages->texts(), QStringList{"Col 8 not found in the sheet Sheet1"});
}

TEST_F(SpreadsheetPageTest, SkipCountsAreDigitsAndSkippedCellsAreMarked) {
    page.setMap({{ansi("Номер"), "C1-C4;"}});
    EXPECT_TRUE(page.hasMappedCell());
    QSignalSpy changed(&page, &SpreadsheetPage::mappingChanged);
    auto* rows = page.findChild<QLineEdit*>();
    // The page has more than one edit box, so the right one is found by its accessible name; the
    // first box found merely gives the pointer a starting value.
    for (QLineEdit* box : page.findChildren<QLineEdit*>())
        if (box->accessibleName() == "Проп. строк") rows = box;
    // Selecting the old text makes the typed 4 replace it instead of joining it. The x is refused,
    // and the count takes effect while typing, without Enter or leaving the box.
    rows->selectAll();
    QTest::keyClicks(rows, "4x");
    EXPECT_EQ(rows->text(), "4");
    EXPECT_EQ(page.skipRows(), 4);
    EXPECT_FALSE(page.hasMappedCell());   // every mapped row is skipped
    EXPECT_GE(changed.count(), 1);
    // With 4 rows skipped, row index 3 is the last skipped one and index 4 the first that stays.
    // F4 is empty and is marked all the same.
    EXPECT_EQ(mark(0, 3, 5), CellMark::Skipped);
    EXPECT_EQ(mark(0, 4, 5), CellMark::None);

    page.clearWorkbook();
    EXPECT_EQ(page.skipRows(), 0);
    EXPECT_EQ(rows->text(), "0");
    EXPECT_TRUE(page.map().empty());
    EXPECT_EQ(page.sheetTabs()->count(), 0);
}

TEST_F(SpreadsheetPageTest, AFailedLoadLeavesNoPreviewAndKeepsTheRanges) {
    page.setMap({{ansi("Номер"), "C1-C4;"}});
    const std::string missing = (testing::testFolder() / "missing.xls").string();
    try {
        // SetUp has already loaded a good book, so this also checks that a failed load drops the
        // old preview instead of leaving it beside the new file name.
        page.loadWorkbook(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const ExlsFileError& e) {
        EXPECT_EQ(std::string(e.what()), "File " + missing + " does not exist");
    }
    EXPECT_FALSE(page.workbookLoaded());
    EXPECT_EQ(page.sheetTabs()->count(), 0);
    // The text comes back exactly as set, without a sheet name added, though no workbook is there
    // to resolve it.
    EXPECT_EQ(page.map(), (Map{{ansi("Номер"), "C1-C4;"}}));
}

TEST_F(SpreadsheetPageTest, DoubleClickOnARangeEditsItUntilTheInputIsGood) {
    page.setMap({{ansi("Номер"), "C1-C3;"}});
    QListWidget* list = page.rangeList();
    ASSERT_EQ(list->count(), 1);

    QStringList refusals;
    bool stayedOpen = false;
    // The editor is modal and holds up the double-click below until it closes. Its steps are
    // therefore queued first and run inside the editor's own event loop.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<RangeEditor*>(QApplication::activeModalWidget());
        // Inside the lambda this leaves the lambda only, not the test; stayedOpen then remains
        // false and the check after the double-click fails as well.
        ASSERT_NE(editor, nullptr);
        QLineEdit* item = nullptr;
        QLineEdit* start = nullptr;
        for (QLineEdit* box : editor->findChildren<QLineEdit*>()) {
            if (box->accessibleName() == "Значение диапазона") item = box;
            if (box->accessibleName() == "Значение начала") start = box;
        }
        EXPECT_EQ(item->text(), "C");
        EXPECT_EQ(start->text(), "1");
        // Column E has no cells: the workbook refuses it.
        item->setText("E");
        editor->accept();
        // The column is set back to C so that the bad start row is the one thing left to refuse.
        start->setText("2x");
        item->setText("C");
        editor->accept();
        // Both results are copied while the editor is still open, because the checks run after it
        // has closed.
        stayedOpen = editor->isVisible();
        refusals = messages->texts();
        // Only the start changes from 1 to 2; the end keeps its 3, so C1-C3 becomes C2-C3.
        start->setText("2");
        editor->accept();
        // If good input were refused, the modal loop would never end and the test would hang.
        // Rejecting turns that into an ordinary failure.
        if (editor->isVisible()) editor->reject();
    });
    QSignalSpy doubleClicks(list, &QListWidget::itemDoubleClicked);
    // A double-click as the system delivers it: a click, then the second press.
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubleClicks.count(), 1);

    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusals, (QStringList{"Col 5 not found in the sheet Sheet1", "So long row definition"}));
    EXPECT_EQ(items(list), QStringList{"C2-C3;"});
    EXPECT_EQ(page.map(), (Map{{ansi("Номер"), "C2-C3;"}}));
}

}  // namespace
}  // namespace kvarnis::import::wizard
