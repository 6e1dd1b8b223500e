/*
 * Drives a shown DBGrid over an in-memory dataset with simulated keys and clicks, then compares
 * the view, the dataset's state and the stored rows. All tests but one share a fixture with a
 * three-column grid on 30 records; the remaining one builds its own dataset to check hints on a
 * text and a memo column. Model rows and StoredRow count from 0 while RecNo counts from 1, so row
 * 12 is record 13. Message boxes are recorded in `messages`, and a test sets the reply with
 * answer() before sending the key that raises the question.
 */
#include "platform/widgets/grid/db_grid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "platform/dataset/dataset.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/db_navigator.h"
#include "platform/widgets/grid/grid_test_support.h"
#include "platform/widgets/grid/grouped_header_view.h"

namespace kvarnis::widgets::grid {
namespace {

using namespace testing;

constexpr ColumnDeclaration kPeopleColumns[] = {
    {.field = "ID", .width = 5, .title = "№~п.п."},
    {.field = "NAME", .width = 20, .title = "Имя", .group = "Человек"},
    {.field = "CITY", .width = 10, .title = "Город", .group = "Человек"},
};
// The grid holds a reference to its declaration, so this constant has static storage and outlives
// each fixture. It asks for row selection but leaves multi-selection and the ellipsis at their
// defaults, which the multi-select test compares against.
constexpr GridDeclaration kPeopleGrid{
    .objectName = "wwDBGrid7", .columns = kPeopleColumns, .titleLines = 4, .rowSelect = true};

// The grid is attached, sized and shown before each test body, because visualRect, scrolling and
// mouse clicks need a laid-out widget. The helpers end in settle(), so a check placed after them
// reads the view once it has caught up with the dataset.
class DBGridTest : public ::testing::Test {
  protected:
    DBGridTest() : grid(kPeopleGrid) {
        grid.setDataSource(&people.source);
        grid.resize(600, 400);
        grid.show();
        settle();
    }
    dataset::TMemoryDataSet& table() { return people.table; }
    QModelIndex cell(int row, int column) const { return grid.model()->index(row, column); }
    // Moves through the view, not the dataset, so leaving a row takes the same posting path as a
    // user's move. When the post or the input is refused, the current cell afterwards is not the
    // one asked for.
    void goTo(int row, int column = 1) {
        grid.setCurrentIndex(cell(row, column));
        settle();
    }
    // The key goes to the grid itself. A key meant for an open cell editor has to be sent to that
    // editor, as typeInto does.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&grid, Qt::Key(key), modifiers);
        settle();
    }
    // Opens the cell's text editor, types `text` over its contents and presses `commitKey`.
    void typeInto(int row, int column, const QString& text, int commitKey = Qt::Key_Return) {
        // The move comes before the editor opens, since leaving another row may post or cancel the
        // record there. Within the same row it changes just the column, so a new record being
        // filled in is kept.
        goTo(row, column);
        grid.edit(cell(row, column));
        auto* editor = qobject_cast<QLineEdit*>(grid.openEditor());
        // A fatal assertion in a helper returns from the helper, not from the test, so the
        // caller's later checks still run and may fail as well.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key(commitKey));
        settle();
    }

    // Members are destroyed in reverse order: the grid goes first, while the source it is attached
    // to still exists, and the message recorder goes last. Keep `grid` below `people`.
    RecordedMessages messages;
    PeopleTable people{30, "ABSTable8"};
    DBGrid grid;
};

// Expected widths are worked out from the font in use, not written as pixels. With a digit 7
// pixels wide, the 5-character column is 5 * 7 + 8 = 43 pixels and the 20-character one 148.
TEST_F(DBGridTest, IsBuiltFromItsDeclaration) {
    EXPECT_EQ(grid.objectName(), "wwDBGrid7");
    EXPECT_FALSE(grid.accessibleName().isEmpty());
    const int digit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(grid.columnWidth(0), 5 * digit + DBGrid::kColumnMargin);
    EXPECT_EQ(grid.columnWidth(1), 20 * digit + DBGrid::kColumnMargin);
    // A date fills an 11-character column without being cut.
    EXPECT_LE(grid.fontMetrics().horizontalAdvance(QStringLiteral("14.05.2020")),
              grid.columnWidthFor(11));
    EXPECT_EQ(grid.groupedHeader()->titleLines(), 4);
    EXPECT_EQ(grid.horizontalHeader()->height(), grid.groupedHeader()->headerHeight());
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(grid.showGrid());
    EXPECT_TRUE(grid.wordWrap());
    EXPECT_TRUE(grid.tabKeyNavigation());
    EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toString(), kBrowseMark);

    // Static for the same reason as kPeopleGrid. It sets neither rowSelect nor multiSelect, so the
    // grid selects single cells, and `editable = false` removes all edit triggers.
    static constexpr GridDeclaration kReadOnly{.columns = kPeopleColumns, .editable = false};
    DBGrid readOnly(kReadOnly);
    EXPECT_EQ(readOnly.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(readOnly.selectionBehavior(), QAbstractItemView::SelectItems);
}

// Starts with the fixture's plain grid to show the defaults, then builds a second grid on the same
// source with both options on.
TEST_F(DBGridTest, AMultiSelectGridSelectsARunOfRowsWithShiftAndCutTextEndsInAnEllipsis) {
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.textElideMode(), Qt::ElideNone);

    // rowSelect is left out on purpose: multiSelect alone is enough for selectsRows(), so whole
    // rows are still expected below.
    static constexpr GridDeclaration kMulti{.objectName = "wwDBGrid21",
                                            .columns = kPeopleColumns,
                                            .multiSelect = true,
                                            .ellipsis = true};
    DBGrid multi(kMulti);
    multi.setDataSource(&people.source);
    multi.resize(600, 400);
    multi.show();
    settle();
    EXPECT_EQ(multi.selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(multi.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(multi.verticalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(multi.textElideMode(), Qt::ElideRight);

    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(multi.viewport(), Qt::LeftButton, modifiers,
                          multi.visualRect(multi.model()->index(row, 1)).center());
        settle();
    };
    // The plain click sets the anchor at row 2 and the Shift click extends to row 5, giving rows 2
    // to 5, four in all. The current record follows the end of the run, so RecNo is 6. The next
    // plain click drops the run and leaves row 7, record 8.
    click(2, Qt::NoModifier);
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(multi.selectionModel()->selectedRows().size(), 4);
    EXPECT_EQ(table().RecNo(), 6);
    click(7, Qt::NoModifier);
    EXPECT_EQ(multi.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table().RecNo(), 8);
}

// Checks both directions. MoveBy(7) from the first record lands on row 7, with no settle() needed
// for the view to follow. Going to row 12 makes record 13 current, and Up makes it 12. Last() must
// also scroll row 29 into view.
TEST_F(DBGridTest, TheCurrentRowIsTheDatasetsCurrentRecord) {
    table().MoveBy(7);
    EXPECT_EQ(grid.currentIndex().row(), 7);
    goTo(12);
    EXPECT_EQ(table().RecNo(), 13);
    key(Qt::Key_Up);
    EXPECT_EQ(table().RecNo(), 12);
    table().Last();
    EXPECT_EQ(grid.currentIndex().row(), 29);
    EXPECT_TRUE(grid.visualRect(cell(29, 0)).intersects(grid.viewport()->rect()));
}

TEST_F(DBGridTest, TabMovesBetweenCellsAndOnToTheNextRow) {
    goTo(3, 0);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex(), cell(3, 1));
    key(Qt::Key_Backtab);
    EXPECT_EQ(grid.currentIndex(), cell(3, 0));
    // Column 2 is the last one, so Tab wraps to row 4 and the dataset moves to record 5.
    goTo(3, 2);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(table().RecNo(), 5);
}

// Return closes the cell editor but does not post: the record stays in dsEdit with the edit mark
// until the current row changes.
TEST_F(DBGridTest, AnEditIsPostedWhenTheUserLeavesTheRow) {
    typeInto(2, 1, "Сольвейг");
    EXPECT_EQ(table().State(), dataset::dsEdit);
    EXPECT_EQ(grid.model()->headerData(2, Qt::Vertical).toString(), kEditMark);
    goTo(5);
    EXPECT_EQ(table().State(), dataset::dsBrowse);
    EXPECT_EQ(people.table.StoredRow(2)[1].String(), ansi("Сольвейг"));
    EXPECT_TRUE(messages->shown.empty());
}

// Here the editor is left open, with no commit key. Typing alone must put the dataset into edit,
// or the Post button would stay disabled; posting must then pull the text out of the open editor
// and close it.
TEST_F(DBGridTest, TypingStartsTheEditAndTheNavigatorsPostTakesTheOpenEditorsText) {
    DBNavigator navigator;
    navigator.setDataSource(&people.source);
    goTo(3, 1);
    grid.edit(cell(3, 1));
    auto* editor = qobject_cast<QLineEdit*>(grid.openEditor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, "Ингрид");
    EXPECT_EQ(table().State(), dataset::dsEdit);
    EXPECT_EQ(grid.model()->headerData(3, Qt::Vertical).toString(), kEditMark);
    // Fatal because click() does nothing on a disabled button, and the checks after it would then
    // fail for a misleading reason.
    ASSERT_TRUE(navigator.button(NavigatorButton::Post)->isEnabled());
    navigator.button(NavigatorButton::Post)->click();
    settle();
    EXPECT_EQ(table().State(), dataset::dsBrowse);
    EXPECT_EQ(people.table.StoredRow(3)[1].String(), ansi("Ингрид"));
    EXPECT_EQ(grid.openEditor(), nullptr);
    EXPECT_TRUE(messages->shown.empty());

    // The navigator's insert puts the new row before the current one.
    navigator.button(NavigatorButton::Insert)->click();
    settle();
    EXPECT_EQ(grid.model()->rowCount(), 31);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    // The record with ID 4 was at row 3 and is pushed to row 4 by the inserted row. Cancel removes
    // that row, so record 4 is current at row 3 again.
    EXPECT_EQ(grid.model()->data(cell(4, 0)).toString(), "4");
    navigator.button(NavigatorButton::Cancel)->click();
    settle();
    EXPECT_EQ(grid.model()->rowCount(), 30);
    EXPECT_EQ(table().RecNo(), 4);
    EXPECT_EQ(grid.dataModel()->currentRow(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 3);
}

// Row 0 already holds "Name1", so the unique index refuses the same name on row 2. The cell
// accepts the text; the refusal comes when goTo(6) posts. The view must return to row 2 with the
// typed value still pending.
TEST_F(DBGridTest, ARefusedPostKeepsTheViewOnTheRowInEdit) {
    table().IndexDefs().Add("ByName", "NAME", {dataset::ixUnique});
    typeInto(2, 1, "Name1");
    goTo(6);
    EXPECT_EQ(messages->texts(), QStringList{"ABSTable8: Key violation"});
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(table().State(), dataset::dsEdit);
    EXPECT_EQ(grid.model()->data(cell(2, 1)).toString(), "Name1");
}

// Unlike a refused post, this refusal comes when the cell commits: the 25-character text never
// reaches the record, and row 4 still stores "Name5". The editor has to open again with the text
// so that the user can shorten it.
TEST_F(DBGridTest, RefusedInputReopensTheEditorWithTheUsersText) {
    const QString tooLong = "Имя длиннее двадцати букв";
    typeInto(4, 1, tooLong);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.startsWith("Слишком длинное значение"));
    auto* editor = qobject_cast<QLineEdit*>(grid.openEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), tooLong);
    EXPECT_EQ(grid.currentIndex(), cell(4, 1));
    EXPECT_EQ(people.table.StoredRow(4)[1].String(), "Name5");

    // Leaving the row does not lose the input either.
    goTo(8);
    EXPECT_EQ(grid.currentIndex(), cell(4, 1));
    // Escape gives the input up; the stored value shows again.
    editor = qobject_cast<QLineEdit*>(grid.openEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), tooLong);
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(grid.dataModel()->rejectedInput().isValid());
    EXPECT_EQ(grid.model()->data(cell(4, 1)).toString(), "Name5");
}

TEST_F(DBGridTest, CtrlDeleteAsksBeforeDeleting) {
    struct Case {
        QMessageBox::StandardButton answer;
        int rowsAfter;
    };
    // No runs first because it must leave all 30 records for the Yes pass. The recorded messages
    // are cleared each time so that exactly one question is expected per pass.
    for (const Case c : {Case{QMessageBox::No, 30}, Case{QMessageBox::Yes, 29}}) {
        messages->shown.clear();
        messages.answer(c.answer);
        goTo(3);
        key(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(messages->texts(), QStringList{"Удалить запись?"});
        EXPECT_EQ(messages->shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(table().RecordCount(), c.rowsAfter);
        EXPECT_EQ(grid.model()->rowCount(), c.rowsAfter);
    }
    // Row 3 held ID 4; after the deletion the next record, ID 5, has moved up into its place.
    EXPECT_EQ(grid.model()->data(cell(3, 0)).toString(), "5");
}

// The first Escape is answered No and leaves the record in dsEdit, so the second one asks again
// and, on Yes, brings "Name2" back.
TEST_F(DBGridTest, EscapeAsksBeforeDroppingChangesAndDropsUntouchedOnesAtOnce) {
    typeInto(1, 1, "Грета");
    messages.answer(QMessageBox::No);
    key(Qt::Key_Escape);
    EXPECT_EQ(messages->texts(), QStringList{"Отменить изменения для этой записи?"});
    EXPECT_EQ(table().State(), dataset::dsEdit);
    messages.answer(QMessageBox::Yes);
    key(Qt::Key_Escape);
    EXPECT_EQ(table().State(), dataset::dsBrowse);
    EXPECT_EQ(grid.model()->data(cell(1, 1)).toString(), "Name2");

    messages->shown.clear();
    // Puts the record into edit without changing a value; Escape then cancels with no question.
    table().Edit();
    key(Qt::Key_Escape);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(table().State(), dataset::dsBrowse);
}

// Down on row 29 creates row 30 in dsInsert. A second Down must not add another row while this one
// is untouched, and Up cancels it, returning to 30 records. Once a value is typed, leaving the row
// posts it as record 31.
TEST_F(DBGridTest, DownOnTheLastRowAppendsAndAnUntouchedNewRowGoesWhenLeft) {
    goTo(29);
    key(Qt::Key_Down);
    EXPECT_EQ(table().State(), dataset::dsInsert);
    EXPECT_EQ(grid.model()->rowCount(), 31);
    EXPECT_EQ(grid.currentIndex().row(), 30);
    EXPECT_EQ(grid.model()->headerData(30, Qt::Vertical).toString(), kInsertMark);
    key(Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 31) << "one new row at a time";
    key(Qt::Key_Up);
    EXPECT_EQ(table().State(), dataset::dsBrowse);
    EXPECT_EQ(grid.model()->rowCount(), 30);
    EXPECT_EQ(table().RecordCount(), 30);
    EXPECT_EQ(grid.currentIndex().row(), 29);

    // A new row that was filled in is posted.
    key(Qt::Key_Down);
    typeInto(30, 0, "31");
    goTo(10);
    EXPECT_EQ(table().RecordCount(), 31);
    EXPECT_EQ(grid.model()->data(cell(30, 0)).toString(), "31");
}

TEST_F(DBGridTest, CellHintsAreSizedByTheHook) {
    std::vector<QString> asked;
    grid.onCreateHintWindow = [&asked](const CellHintRequest& request, CellHintSettings& settings) {
        asked.push_back(request.text);
        // The default runs first, so that the 80-pixel limit set after it is not overwritten.
        defaultCellHintSizing(request, settings);
        settings.maxWidth = 80;
    };
    grid.showCellHint(grid.visualRect(cell(2, 1)).center());
    ASSERT_EQ(asked, std::vector<QString>{"Name3"});
    EXPECT_TRUE(grid.hintWindow()->isVisible());
    EXPECT_EQ(grid.hintWindow()->text(), "Name3");
    EXPECT_TRUE(grid.hintWindow()->wordWrap());
    EXPECT_LE(grid.hintWindow()->width(), 80);
    key(Qt::Key_Down);
    EXPECT_FALSE(grid.hintWindow()->isVisible());
}

// Both columns hold the same 65-character text in cells 8 characters wide, so a difference in
// sizing can come just from the field type. The text column gets maxWidth 0 and the memo column
// 100.
TEST(DBGridHints, TheDefaultSizingWrapsAndKeepsLargeObjectHintsNarrow) {
    dataset::TMemoryDataSet notes;
    notes.FieldDefs().Add("NAME", dataset::ftString, 100);
    notes.FieldDefs().Add("NOTE", dataset::ftMemo);
    const QString text = "Очень длинное примечание к записи, которое не помещается в ячейку";
    notes.AddRow({TFieldValue(ansi(text.toStdString())), TFieldValue(ansi(text.toStdString()))});
    notes.Open();
    dataset::TDataSource source;
    source.SetDataSet(&notes);
    static constexpr ColumnDeclaration kColumns[] = {
        {.field = "NAME", .width = 8, .title = "Имя"},
        {.field = "NOTE", .width = 8, .title = "Примечание"}};
    static constexpr GridDeclaration kGrid{.columns = kColumns};
    DBGrid grid(kGrid);
    grid.setDataSource(&source);
    grid.resize(400, 200);
    grid.show();
    // A fixed screen rectangle makes the expected maxHeight of 800 independent of the machine's
    // display.
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        int column;
        int maxWidth;
    };
    for (const Case c : {Case{0, 0}, Case{1, 100}}) {
        const QModelIndex index = grid.model()->index(0, c.column);
        CellHintSettings settings;
        defaultCellHintSizing({index, grid.dataModel()->field(c.column), text, screen}, settings);
        EXPECT_TRUE(settings.wordWrap);
        EXPECT_EQ(settings.maxWidth, c.maxWidth);
        EXPECT_EQ(settings.maxHeight, 800);
        grid.showCellHint(grid.visualRect(index).center());
        EXPECT_EQ(grid.hintWindow()->text(), text);
        if (c.maxWidth > 0) {
            EXPECT_LE(grid.hintWindow()->width(), c.maxWidth);
            // More than two lines high shows that the text was wrapped into the narrow width and
            // not cut off.
            EXPECT_GT(grid.hintWindow()->height(), 2 * grid.hintWindow()->fontMetrics().height());
        }
    }
}

TEST_F(DBGridTest, TitleClicksNameTheField) {
    QSignalSpy clicks(&grid, &DBGrid::titleButtonClicked);
    // Five pixels inside the third column and four above the header's bottom edge. CITY shares a
    // group with NAME, so the signal must name the column's own field.
    const int x = grid.horizontalHeader()->sectionViewportPosition(2) + 5;
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(x, grid.horizontalHeader()->height() - 4));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0].at(0).toString(), "CITY");
}

TEST_F(DBGridTest, CellsAndRowsAreExposedToAssistiveTechnology) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), 30);
    EXPECT_EQ(table->tableInterface()->columnCount(), 3);
    // Row 4, column 2: the accessible name of a cell is its displayed value.
    QAccessibleInterface* name = table->tableInterface()->cellAt(4, 2);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(QAccessible::Name), "Берген");
    // So is every button of the view, the corner over the record indicator included.
    for (auto* button : grid.findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->metaObject()->className();
}

}  // namespace
}  // namespace kvarnis::widgets::grid
