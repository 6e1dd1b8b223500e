// The cell editors: the dictionary drop-down, the 0.01 spin box and the check box.

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "platform/dataset/dataset.h"
#include "platform/dataset/dataset_test_support.h"
#include "platform/widgets/grid/check_box_delegate.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/db_grid.h"
#include "platform/widgets/grid/grid_test_support.h"
#include "platform/widgets/grid/lookup_delegate.h"
#include "platform/widgets/grid/lookup_editor.h"
#include "platform/widgets/grid/spin_delegate.h"

namespace kvarnis::widgets::grid {
namespace {

using namespace testing;

// The order of the entries is the column order of the drop-down's model, so index 1 in the tests
// means VidIzmeren. Its width of 50 returns in the check of the list's pixel width.
constexpr LookupColumn kKindColumns[] = {
    {.field = "N", .width = 3, .title = "Код"},
    {.field = "VidIzmeren", .width = 50, .title = "Вид измерения"},
};
// The tests address these columns by position: 0 is the drop-down, 1 the spin box and 2 the check
// box. Inserting or reordering entries means changing those indexes too.
constexpr ColumnDeclaration kRegisterColumns[] = {
    {.field = "КодВида",
     .width = 5,
     .title = "Код~вида",
     .editor = CellEditor::DropDown,
     .dropDown = {.lookupObject = "ABSTable11",
                  .table = "VidIzmeren",
                  .valueField = "VidIzmeren",
                  .columns = kKindColumns}},
    {.field = "Погрешность1", .width = 7, .title = "Класс~точности", .editor = CellEditor::Spin},
    {.field = "Поверен",
     .width = 4,
     .title = "Поверен",
     .editor = CellEditor::CheckBox,
     .checkedValue = "Да",
     .uncheckedValue = "Нет"},
};
constexpr GridDeclaration kRegisterGrid{
    .objectName = "wwDBGrid1", .columns = kRegisterColumns, .titleLines = 4};

// The dictionary of measurement kinds; Namber 1 marks the kinds of tab 1.
struct Kinds {
    // N counts from 1 while list rows count from 0, so "Расход" is N 2 but row 1. The search test
    // relies on the shared beginnings: rows 2, 3 and 4 start with "Те", rows 3 and 4 with "Тепло",
    // and only row 4 with "Теплот".
    Kinds() {
        table.FieldDefs().Add("N", dataset::ftInteger);
        table.FieldDefs().Add("VidIzmeren", dataset::ftString, 50);
        table.FieldDefs().Add("Namber", dataset::ftInteger);
        const std::pair<const char*, int> rows[] = {{"Давление", 1},
                                                    {"Расход", 2},
                                                    {"Температура", 1},
                                                    {"Тепловая энергия", 2},
                                                    {"Теплота сгорания", 1}};
        int n = 0;
        for (const auto& [name, namber] : rows)
            table.AddRow({TFieldValue(++n), TFieldValue(ansi(name)), TFieldValue(namber)});
        table.Open();
    }
    dataset::TMemoryDataSet table{"ABSTable11"};
};

// A register table of one record and its grid, shown.
class DelegatesTest : public ::testing::Test {
  protected:
    // The lambda answers with the address of kinds.table, which already exists because kinds is
    // declared before grid. For another object name it returns null.
    DelegatesTest()
        : grid(kRegisterGrid, [this](const DropDownDeclaration& declaration) -> dataset::TDataSet* {
              return declaration.lookupObject == "ABSTable11" ? &kinds.table : nullptr;
          }) {
        // Comes before the grid shows any values, since the seeded "0,5" and the expected "0,53"
        // are written with a decimal comma.
        dataset::testing::UseTestRegionalSettings();
        table.FieldDefs().Add(ansi("КодВида"), dataset::ftString, 50);
        table.FieldDefs().Add(ansi("Погрешность1"), dataset::ftString, 5);
        table.FieldDefs().Add(ansi("Поверен"), dataset::ftString, 3);
        table.AddRow({TFieldValue(ansi("Расход")), TFieldValue("0,5"), TFieldValue(ansi("Нет"))});
        // A second row without values gives the spin box test its empty cell at row 1.
        table.AddRow({});
        source.SetDataSet(&table);
        table.Open();
        grid.setDataSource(&source);
        grid.resize(700, 300);
        grid.show();
        settle();
    }
    // Reads the dataset's current record, not a chosen grid row, so a test must first make the
    // wanted row current. The name is converted because the fields were defined under ANSI names.
    std::string stored(const char* field) const {
        return table.FieldByName(ansi(field)).AsString();
    }
    // Opens the editor on row 0, whose stored kind is "Расход". Item views make their editors
    // children of the viewport, so it is looked up there; the result is null if no such editor
    // opened, which callers assert first.
    LookupEditor* openLookup() {
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.edit(grid.model()->index(0, 0));
        return grid.viewport()->findChild<LookupEditor*>();
    }

    // Members are destroyed in reverse order: the grid goes first, then the source and the tables
    // it uses. The message recorder, declared first, is in place before the grid is built and
    // stays until after it is gone.
    RecordedMessages messages;
    Kinds kinds;
    dataset::TMemoryDataSet table{"ABSTable2"};
    dataset::TDataSource source;
    DBGrid grid;
};

TEST_F(DelegatesTest, EachColumnGetsTheEditorItDeclares) {
    EXPECT_NE(qobject_cast<LookupDelegate*>(grid.itemDelegateForColumn(0)), nullptr);
    EXPECT_NE(qobject_cast<SpinDelegate*>(grid.itemDelegateForColumn(1)), nullptr);
    EXPECT_NE(qobject_cast<CheckBoxDelegate*>(grid.itemDelegateForColumn(2)), nullptr);
    // Without a dictionary the drop-down column edits plain text.
    DBGrid plain(kRegisterGrid);
    // The cast gives null both for a delegate of another class and for no delegate at all, so
    // either outcome passes.
    EXPECT_EQ(qobject_cast<LookupDelegate*>(plain.itemDelegateForColumn(0)), nullptr);
}

TEST_F(DelegatesTest, TheDropDownListsTheDictionaryInItsColumns) {
    LookupEditor* editor = openLookup();
    ASSERT_NE(editor, nullptr);
    // The declared title is "Код~вида"; the accessible name has a blank where the header has a
    // line break.
    EXPECT_EQ(editor->accessibleName(), "Код вида");
    EXPECT_EQ(editor->text(), "Расход");
    editor->showDropDown();
    QTableView* list = editor->dropDown();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 5);
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Вид измерения");
    EXPECT_EQ(list->model()->data(list->model()->index(2, 1)).toString(), "Температура");
    EXPECT_TRUE(list->showGrid());
    // The declared 50 characters are taken at the font's average width, with 8 pixels added.
    EXPECT_EQ(list->columnWidth(1), 50 * list->fontMetrics().averageCharWidth() + 8);
    EXPECT_EQ(editor->selectedRow(), 1) << "the cell's value is selected";
    const int height = list->height();
    editor->hideDropDown();
    editor->showDropDown();
    EXPECT_EQ(list->height(), height) << "the drop-down height is fixed";
}

TEST_F(DelegatesTest, TypingSearchesIncrementallyAndPickingCopiesTheValueField) {
    LookupEditor* editor = openLookup();
    ASSERT_NE(editor, nullptr);
    // With the old "Расход" selected, the first typed letter replaces it instead of being added to
    // it.
    editor->selectAll();
    struct Step {
        const char* keys;  // typed; "\b" is Backspace
        int row;           // selected afterwards
    };
    // The steps build on each other: "т" finds row 2, "теп" row 3 and "теплота" row 4. Four
    // Backspaces leave "теп", row 3 again; two more leave "т", row 2; then "тx" matches nothing
    // and gives -1. The lower-case input also shows that the search ignores case.
    const Step steps[] = {{"т", 2},        {"еп", 3},   {"лота", 4},
                          {"\b\b\b\b", 3}, {"\b\b", 2}, {"x", -1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        // Decoding to QString first makes the loop go by characters; the Cyrillic letters take two
        // bytes each in UTF-8.
        for (const QChar ch : QString::fromUtf8(step.keys)) {
            if (ch == '\b')
                QTest::keyClick(editor, Qt::Key_Backspace);
            else
                typeText(editor, QString(ch));
        }
        EXPECT_EQ(editor->selectedRow(), step.row);
    }
    EXPECT_TRUE(editor->isDropDownShown());
    // Removes the "x", so "т" selects row 2 again. Down then moves to row 3 and Return picks
    // "Тепловая энергия".
    QTest::keyClick(editor, Qt::Key_Backspace);
    ASSERT_EQ(editor->selectedRow(), 2);
    QTest::keyClick(editor->dropDown(), Qt::Key_Down);
    QTest::keyClick(editor->dropDown(), Qt::Key_Return);
    EXPECT_FALSE(editor->isDropDownShown());
    EXPECT_EQ(stored("КодВида"), ansi("Тепловая энергия"));
    // Picking changes the field but leaves the record in edit state, not posted.
    EXPECT_EQ(table.State(), dataset::dsEdit);
}

TEST_F(DelegatesTest, AFilteredDictionaryListsOnlyTheRowsItAccepts) {
    // Accepts the rows with N 1, 3 and 5. The filter is switched on before the editor opens, so
    // the list is filled from the filtered table.
    kinds.table.SetOnFilterRecord([](dataset::TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("Namber").AsInteger() == 1;
    });
    kinds.table.SetFiltered(true);
    LookupEditor* editor = openLookup();
    ASSERT_NE(editor, nullptr);
    QStringList listed;
    for (int row = 0; row < editor->dropDown()->model()->rowCount(); ++row)
        listed << editor->valueAt(row);
    EXPECT_EQ(listed, (QStringList{"Давление", "Температура", "Теплота сгорания"}));
    editor->setText({});
    typeText(editor, "Тепл");
    // Unfiltered, "Тепл" would stop at "Тепловая энергия". That row has Namber 2 and is left out,
    // so the match is "Теплота сгорания", the third listed row.
    ASSERT_EQ(editor->selectedRow(), 2);
    editor->pick(editor->selectedRow());
    EXPECT_EQ(stored("КодВида"), ansi("Теплота сгорания"));
}

TEST_F(DelegatesTest, TheSpinBoxStepsByAHundredthAndStoresTheNumberAsTheFieldsText) {
    SpinDelegate* delegate = qobject_cast<SpinDelegate*>(grid.itemDelegateForColumn(1));
    ASSERT_NE(delegate, nullptr);
    const QModelIndex index = grid.model()->index(0, 1);
    grid.setCurrentIndex(index);
    // The test calls the delegate directly and owns the editor itself. The pointer is released
    // before the fixture's grid is destroyed, so the viewport does not delete the box a second
    // time.
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid.viewport(), {}, index));
    auto* box = qobject_cast<QDoubleSpinBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->singleStep(), 0.01);
    EXPECT_EQ(box->accessibleName(), "Класс точности");
    delegate->setEditorData(box, index);
    EXPECT_DOUBLE_EQ(box->value(), 0.5);
    // Three steps of 0.01 take 0.5 to 0.53.
    box->stepBy(3);
    EXPECT_DOUBLE_EQ(box->value(), 0.53);
    delegate->setModelData(box, grid.model(), index);
    EXPECT_EQ(stored("Погрешность1"), "0,53");

    // An empty cell left at zero stays empty.
    table.Post();
    const QModelIndex empty = grid.model()->index(1, 1);
    grid.setCurrentIndex(empty);
    // stored() below reads the current record, so the move to row 1 has to be finished first.
    settle();
    delegate->setEditorData(box, empty);
    delegate->setModelData(box, grid.model(), empty);
    // The post above ended the earlier edit, so browse state here shows that writing back an
    // untouched zero started no new one.
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_EQ(stored("Погрешность1"), "");
}

TEST_F(DelegatesTest, TheCheckBoxTogglesBetweenTheDeclaredValues) {
    const QModelIndex index = grid.model()->index(0, 2);
    grid.setCurrentIndex(index);
    const QPoint centre = grid.visualRect(index).center();
    // The record starts with "Нет": the click turns it into "Да", and the Space key below turns it
    // back.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(stored("Поверен"), ansi("Да"));
    EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(stored("Поверен"), ansi("Нет"));
    // Grabbing paints the whole grid, check box column included; only the existence of an image is
    // checked.
    EXPECT_FALSE(grid.grab().isNull());
}

}  // namespace
}  // namespace kvarnis::widgets::grid
