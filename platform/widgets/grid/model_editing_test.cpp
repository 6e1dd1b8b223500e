// Editing through DataSetTableModel: writes through the fields, input the
// field refuses, and posts the dataset refuses (memory dataset and engine table).

#include <QSignalSpy>

#include "dbengine/access/components/components_test_support.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/dataset_test_support.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/grid_test_support.h"

namespace kvarnis::widgets::grid {
namespace {

using namespace testing;

// The columns stand in the same order as the table's fields, so one number serves both as model
// column and as index into StoredRow().
constexpr ColumnDeclaration kPeopleColumns[] = {
    {.field = "ID", .width = 5, .title = "Код"},
    {.field = "NAME", .width = 20, .title = "Имя"},
    {.field = "CITY", .width = 10, .title = "Город"},
    {.field = "BORN", .width = 10, .title = "Родился"},
};

// Reads one cell as text. A role without a value gives an empty string, so tests that must tell
// empty from absent call data() and isValid() themselves.
QString cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

// Six people behind one model. Rows are named Name1 to Name6 in order, which the duplicate test
// relies on. Members are destroyed in reverse order, so the model goes before the table and source
// it is attached to.
class ModelEditing : public ::testing::Test {
  protected:
    ModelEditing() { model.setDataSource(&people.source); }
    PeopleTable people{6};
    DataSetTableModel model{kPeopleColumns};
    RecordedMessages messages;
};

// Follows one edit from typing to storage: setData moves the dataset to the row and opens an edit,
// and the value reaches the stored row when moveToRow leaves it.
TEST_F(ModelEditing, WritesTheUsersTextIntoTheRowsFieldAndPostsOnLeavingTheRow) {
    ASSERT_TRUE(model.setData(model.index(2, 2), "Рейкьявик"));
    // Model rows count from 0 and RecNo from 1, so row 2 is record 3.
    EXPECT_EQ(people.table.RecNo(), 3);
    EXPECT_EQ(people.table.State(), dataset::dsEdit);
    EXPECT_EQ(people.table.FieldByName("CITY").AsString(), ansi("Рейкьявик"));
    EXPECT_EQ(cell(model, 2, 2), "Рейкьявик");
    // While the edit is open, the row's vertical header shows the edit mark.
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), kEditMark);

    ASSERT_TRUE(model.moveToRow(4));
    EXPECT_EQ(people.table.State(), dataset::dsBrowse);
    // StoredRow reads what the table holds, not the edit buffer, so this proves the post took
    // place.
    EXPECT_EQ(people.table.StoredRow(2)[2].String(), ansi("Рейкьявик"));
    EXPECT_EQ(cell(model, 2, 2), "Рейкьявик");
    EXPECT_TRUE(messages->shown.empty());
}

// Row 1 already holds Name2. The dataset still moves to that record, but stays in browse state, so
// leaving the row would have nothing to post.
TEST_F(ModelEditing, InputEqualToTheStoredValueStartsNoEdit) {
    ASSERT_TRUE(model.setData(model.index(1, 1), "Name2"));
    EXPECT_EQ(people.table.RecNo(), 2);
    EXPECT_EQ(people.table.State(), dataset::dsBrowse);
}

// Runs each refusal through the same checks: setData answers false, one warning and one signal
// appear, the cell's edit role gives back the refused text, and the stored value is unchanged.
TEST_F(ModelEditing, RefusedInputIsKeptAsTheCellsInputAndNothingIsStored) {
    dataset::testing::UseTestRegionalSettings();
    struct Case {
        int column;
        QString input;
        QString message;
    };
    // The cases are a name of 26 characters where 20 fit, text that is no integer, an integer out
    // of range, and a day February does not have. Each message ends with the field's name.
    const Case cases[] = {
        {1, "Слишком длинное имя записи",
         "Слишком длинное значение: не более 20 символов. Поле: NAME"},
        {0, "12a", "«12a» не является целым числом. Поле: ID"},
        {0, "99999999999", "Значение «99999999999» выходит за допустимые пределы. Поле: ID"},
        {3, "31.02.2020",
         "«31.02.2020» не является датой. Введите дату в виде ДД.ММ.ГГГГ. Поле: BORN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        messages->shown.clear();
        QSignalSpy rejected(&model, &DataSetTableModel::inputRejected);
        const QModelIndex index = model.index(3, c.column);
        // Taken before the attempt, so the comparison below shows that the refusal left the stored
        // value alone.
        const std::string before = dataset::DebugString(people.table.StoredRow(3)[c.column]);
        EXPECT_FALSE(model.setData(index, c.input));
        ASSERT_EQ(messages->texts(), QStringList{c.message});
        EXPECT_EQ(messages->shown[0].caption, kWarningCaption);
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_EQ(model.rejectedInput(), index);
        // The edit role returns the refused text itself, so the user can correct it instead of
        // typing it again.
        EXPECT_EQ(cell(model, 3, c.column, Qt::EditRole), c.input);
        EXPECT_EQ(dataset::DebugString(people.table.StoredRow(3)[c.column]), before);
        // Both resets are needed before the next case: Cancel() ends any edit in the dataset,
        // while clearRejectedInput() drops the text the model keeps for the cell.
        people.table.Cancel();
        model.clearRejectedInput();
        EXPECT_FALSE(model.rejectedInput().isValid());
    }
}

// A post can fail after the field itself has accepted the value. The move is then refused, the row
// stays current and in edit, and the typed value is kept beside the unchanged stored one.
TEST_F(ModelEditing, ARefusedPostKeepsTheRowInEditWithTheInputAndShowsTheFailure) {
    // The index makes NAME unique, so the duplicate is found when the row is posted, not when the
    // text is set.
    people.table.IndexDefs().Add("ByName", "NAME", {dataset::ixUnique});
    std::vector<std::string> order;
    people.table.OnPostError = [&order](dataset::TDataSet&, dataset::EDatabaseError& e,
                                        dataset::TDataAction&) { order.push_back(e.what()); };
    ASSERT_TRUE(model.setData(model.index(2, 1), "Name1"));  // a duplicate of row 0
    EXPECT_FALSE(model.moveToRow(5));
    // One entry means the handler ran once for the failed post; the user is then shown the same
    // text, also once.
    EXPECT_EQ(order, std::vector<std::string>{"ABSTable2: Key violation"});
    EXPECT_EQ(messages->texts(), QStringList{"ABSTable2: Key violation"});
    EXPECT_EQ(people.table.State(), dataset::dsEdit);
    EXPECT_EQ(people.table.FieldByName("NAME").AsString(), "Name1");
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(cell(model, 2, 1), "Name1");
    // The field reads Name1 from the open edit while the stored row still has Name3.
    EXPECT_EQ(people.table.StoredRow(2)[1].String(), "Name3");

    // A handler that says what went wrong itself and aborts leaves nothing more to show.
    people.table.OnPostError = [](dataset::TDataSet&, dataset::EDatabaseError&,
                                  dataset::TDataAction& action) { action = dataset::daAbort; };
    messages->shown.clear();
    // The edit from above is still pending, so this move tries the same post again. daAbort
    // silences the message but does not let the post through: the move fails and the row stays in
    // edit.
    EXPECT_FALSE(model.moveToRow(5));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(people.table.State(), dataset::dsEdit);
}

// Spin and check box editors hand over numbers and check states, not text. The same number ends up
// as text in a string field and as a number in a float field.
TEST_F(ModelEditing, NumbersAndCheckStatesAreStoredThroughTheFieldsSetters) {
    dataset::testing::UseTestRegionalSettings();
    static constexpr ColumnDeclaration kColumns[] = {
        {.field = "CLASS", .width = 5, .title = "Класс", .editor = CellEditor::Spin},
        {.field = "VALUE", .width = 8, .title = "Значение", .editor = CellEditor::Spin},
        {.field = "MARK",
         .width = 3,
         .title = "Метка",
         .editor = CellEditor::CheckBox,
         .checkedValue = "Да",
         .uncheckedValue = "Нет"},
    };
    // The dataset and source are declared before the model, so they outlive it when the test ends.
    dataset::TMemoryDataSet table;
    table.FieldDefs().Add("CLASS", dataset::ftString, 5);
    table.FieldDefs().Add("VALUE", dataset::ftFloat);
    table.FieldDefs().Add("MARK", dataset::ftString, 3);
    table.AddRow({TFieldValue(), TFieldValue(), TFieldValue(ansi("Нет"))});
    dataset::TDataSource source;
    source.SetDataSet(&table);
    table.Open();
    DataSetTableModel numbers(kColumns);
    numbers.setDataSource(&source);

    ASSERT_TRUE(numbers.setData(numbers.index(0, 0), 0.25));
    ASSERT_TRUE(numbers.setData(numbers.index(0, 1), 1.5));
    EXPECT_EQ(numbers.data(numbers.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(numbers.setData(numbers.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    // CLASS is a string field, so 0.25 is stored as text, with the decimal comma of the test's
    // regional settings.
    EXPECT_EQ(table.FieldByName("CLASS").AsString(), "0,25");
    EXPECT_DOUBLE_EQ(table.FieldByName("VALUE").AsFloat(), 1.5);
    EXPECT_EQ(table.FieldByName("MARK").AsString(), ansi("Да"));
    EXPECT_EQ(numbers.data(numbers.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    // 1234.5 becomes "1234,5", which is six characters in a field of five. It is refused and the
    // earlier "0,25" stays.
    EXPECT_FALSE(numbers.setData(numbers.index(0, 0), 1234.5)) << "six characters for five";
    EXPECT_EQ(table.FieldByName("CLASS").AsString(), "0,25");
}

TEST_F(ModelEditing, FurtherCheckedValuesShowCheckedAndTheBoxWritesItsOwn) {
    static constexpr std::string_view kOlder[] = {"Yes"};
    static constexpr ColumnDeclaration kColumns[] = {
        {.field = "MARK",
         .width = 3,
         .title = "Метка",
         .editor = CellEditor::CheckBox,
         .checkedValue = "Да",
         .uncheckedValue = "Нет",
         .otherCheckedValues = kOlder},
    };
    dataset::TMemoryDataSet table;
    table.FieldDefs().Add("MARK", dataset::ftString, 3);
    // "Yes" counts as checked through otherCheckedValues and "Да" through checkedValue. "No" and
    // the empty string match neither of them and show unchecked, just as the declared "Нет" does.
    for (const char* value : {"Yes", "No", "Да", "Нет", ""})
        table.AddRow({TFieldValue(ansi(value))});
    dataset::TDataSource source;
    source.SetDataSet(&table);
    table.Open();
    DataSetTableModel marks(kColumns);
    marks.setDataSource(&source);
    const Qt::CheckState expected[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked,
                                       Qt::Unchecked};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(marks.data(marks.index(row, 0), Qt::CheckStateRole).toInt(), expected[row])
            << row;
    // Clearing and checking an older value writes the column's own spellings.
    ASSERT_TRUE(marks.setData(marks.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    // setData made row 0 the current record, so FieldByName reads the row that held "Yes".
    EXPECT_EQ(table.FieldByName("MARK").AsString(), ansi("Нет"));
    ASSERT_TRUE(marks.setData(marks.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(table.FieldByName("MARK").AsString(), ansi("Да"));
}

// A marker function decides from a row's cell texts whether the row is marked. The mark shows
// through several roles at once and is worked out from the text in the open edit, before any post.
TEST_F(ModelEditing, RowMarksCarryTheirTextAndFollowTypedEdits) {
    QSignalSpy written(&model, &DataSetTableModel::cellWritten);
    // Rows whose city is "Марк" are marked.
    model.setRowMarker([](const std::function<QString(int)>& cellText) {
        // cellText takes a column number, and 2 is CITY. An empty RowMark leaves the row unmarked.
        return cellText(2) == QStringLiteral("Марк")
                   ? RowMark{QColor(Qt::yellow), QStringLiteral("Отмечено")}
                   : RowMark{};
    });
    // An unmarked row gives empty mark text and no background or description at all, so a view
    // falls back to its normal look.
    EXPECT_EQ(model.data(model.index(1, 0), RowMarkRole).toString(), "");
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::AccessibleDescriptionRole).isValid());
    ASSERT_TRUE(model.setData(model.index(1, 2), "Марк"));
    EXPECT_EQ(written.count(), 1);
    // Still in edit: the mark follows what was typed, in every cell of the row.
    for (int column = 0; column < model.columnCount(); ++column) {
        EXPECT_EQ(model.data(model.index(1, column), RowMarkRole).toString(), "Отмечено");
        EXPECT_EQ(model.data(model.index(1, column), Qt::AccessibleDescriptionRole).toString(),
                  "Отмечено");
        EXPECT_EQ(model.data(model.index(1, column), Qt::BackgroundRole).value<QColor>(),
                  QColor(Qt::yellow));
    }
    // The tooltip puts the mark's text on its first line, with further text after the line break.
    EXPECT_TRUE(model.data(model.index(1, 2), Qt::ToolTipRole).toString().startsWith("Отмечено\n"));
    // The neighbouring row, whose city was not changed, stays unmarked.
    EXPECT_EQ(model.data(model.index(0, 2), RowMarkRole).toString(), "");
}

// The same over the engine's table: a duplicate under a unique index.
TEST(ModelEditingOnEngineTable, ADuplicateUnderAUniqueIndexKeepsTheRowInEdit) {
    RecordedMessages messages;
    engine::ComponentDatabase db;
    engine::CreateDevices(db);
    auto table = db.Table("Devices");
    table->Open();
    engine::AddDevices(*table,
                       {{"C1", "Bravo", 1995}, {"C2", "Alpha", 2005}, {"C3", "Delta", 1980}});
    // Adding rows moves the current record, so the test goes back to the first one before the
    // model is attached.
    table->First();
    static constexpr ColumnDeclaration kColumns[] = {
        {.field = "Code", .width = 10, .title = "Код"},
        {.field = "Name", .width = 30, .title = "Наименование"},
        {.field = "Made", .width = 6, .title = "Год"},
    };
    dataset::TDataSource source;
    source.SetDataSet(table.get());
    DataSetTableModel model(kColumns);
    model.setDataSource(&source);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 2, 1), "Delta");

    // Row 1 holds Alpha, and Delta already belongs to row 2. The field takes the value; the
    // refusal comes when moveToRow posts it.
    ASSERT_TRUE(model.setData(model.index(1, 1), "Delta"));
    EXPECT_FALSE(model.moveToRow(0));
    ASSERT_EQ(messages->shown.size(), 1u);
    // Only part of the engine's message is compared, unlike the memory table's, which is checked
    // in full.
    EXPECT_TRUE(messages->shown[0].text.contains("Duplicate found"))
        << messages->shown[0].text.toStdString();
    EXPECT_EQ(table->State(), dataset::dsEdit);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Delta");
    EXPECT_EQ(model.currentRow(), 1);

    // The row is still in edit, so a new value can replace the duplicate directly. The same move
    // now posts and succeeds, which shows that a failed post does not block the row.
    ASSERT_TRUE(model.setData(model.index(1, 1), "Echo"));
    ASSERT_TRUE(model.moveToRow(0));
    EXPECT_EQ(table->State(), dataset::dsBrowse);
    EXPECT_EQ(cell(model, 1, 1), "Echo");
    EXPECT_EQ(table->RecNo(), 1);
}

}  // namespace
}  // namespace kvarnis::widgets::grid
