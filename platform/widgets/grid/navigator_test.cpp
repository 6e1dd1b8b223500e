// The navigator and the record-position label over one dataset.

#include <QTest>

#include "platform/dataset/dataset.h"
#include "platform/widgets/grid/db_navigator.h"
#include "platform/widgets/grid/grid_test_support.h"
#include "platform/widgets/grid/record_position_label.h"

namespace kvarnis::widgets::grid {
namespace {

using namespace testing;
using B = NavigatorButton;

// The navigator and the label share one data source and do not know each other. A click changes
// the dataset, and the label is expected to follow through the source. The table has 25 records,
// with IDs 1 to 25.
class NavigatorTest : public ::testing::Test {
  protected:
    NavigatorTest() {
        navigator.setDataSource(&people.source);
        label.setDataSource(&people.source);
    }
    void click(B which) { navigator.button(which)->click(); }
    bool enabled(B which) const { return navigator.button(which)->isEnabled(); }

    RecordedMessages messages;
    PeopleTable people{25};
    DBNavigator navigator;
    RecordPositionLabel label;
};

TEST_F(NavigatorTest, ButtonsCarryTheirHintsAsTooltipsAndAccessibleNames) {
    const QStringList hints{"Вернуться на первую запись",
                            "Вернуться назад на 10 записей",
                            "Вернуться к предыдущей записи",
                            "Перейти к следующей записи",
                            "Перейти вперед на 10 записей",
                            "Перейти на последнюю запись",
                            "Вставить новую запись",
                            "Удаление текущей записи",
                            "Изменение текущей записи",
                            "Сохранить изменения текущей записи",
                            "Отмена изменений, сделанных для текущей записи",
                            "Обновить набор данных"};
    // The hints stand in the order of the button enum, so i serves as both button and hint index.
    // The buttons up to Last move the record and repeat while held: after 500 ms, then every 100
    // ms.
    for (int i = 0; i < kNavigatorButtonCount; ++i) {
        const QToolButton* b = navigator.button(static_cast<B>(i));
        EXPECT_EQ(b->toolTip(), hints[i]);
        EXPECT_EQ(b->accessibleName(), hints[i]);
        const bool moves = i <= static_cast<int>(B::Last);
        EXPECT_EQ(b->autoRepeat(), moves) << i;
        if (moves) {
            EXPECT_EQ(b->autoRepeatDelay(), 500);
            EXPECT_EQ(b->autoRepeatInterval(), 100);
        }
    }
}

TEST_F(NavigatorTest, MovesByRecordsAndByPagesOfTen) {
    struct Step {
        B button;
        int recNo;
    };
    // Each step starts where the one before ended, so their order matters. From record 1 the page
    // step gives 11, Next 12 and the next page 22; another page would be 32 but stops at 25. Prior
    // gives 24 and PriorPage 14.
    const Step steps[] = {{B::NextPage, 11}, {B::Next, 12},  {B::NextPage, 22},
                          {B::NextPage, 25}, {B::Prior, 24}, {B::PriorPage, 14},
                          {B::First, 1},     {B::Last, 25}};
    for (const Step& step : steps) {
        click(step.button);
        EXPECT_EQ(people.table.RecNo(), step.recNo) << static_cast<int>(step.button);
        EXPECT_EQ(label.text(), QString("%1 / 25").arg(step.recNo));
    }
}

TEST_F(NavigatorTest, ButtonsAreEnabledWhenTheirActionMakesSense) {
    EXPECT_FALSE(enabled(B::First));
    EXPECT_FALSE(enabled(B::Prior));
    EXPECT_TRUE(enabled(B::Next));
    EXPECT_TRUE(enabled(B::Edit));
    EXPECT_FALSE(enabled(B::Post));
    EXPECT_FALSE(enabled(B::Cancel));
    click(B::Last);
    // The forward buttons are checked after a Next on the last record, where there is nowhere left
    // to go.
    click(B::Next);
    EXPECT_FALSE(enabled(B::Next));
    EXPECT_FALSE(enabled(B::NextPage));
    EXPECT_TRUE(enabled(B::Prior));
    // Edit swaps the buttons: Post and Cancel become available and Edit does not, until Cancel
    // ends the edit.
    click(B::Edit);
    EXPECT_FALSE(enabled(B::Edit));
    EXPECT_TRUE(enabled(B::Post));
    EXPECT_TRUE(enabled(B::Cancel));
    click(B::Cancel);
    EXPECT_TRUE(enabled(B::Edit));
    // With the dataset closed, each button is disabled and the label is empty rather than showing
    // zeros.
    people.table.Close();
    for (int i = 0; i < kNavigatorButtonCount; ++i)
        EXPECT_FALSE(navigator.button(static_cast<B>(i))->isEnabled()) << i;
    EXPECT_EQ(label.text(), "");
}

TEST_F(NavigatorTest, DeleteAsksFirstAndNoKeepsTheRecord) {
    click(B::NextPage);
    // The reply has to be set before the click, because the question is asked and answered inside
    // it.
    messages.answer(QMessageBox::No);
    click(B::Delete);
    EXPECT_EQ(messages->texts(), QStringList{"Удалить запись?"});
    EXPECT_EQ(people.table.RecordCount(), 25);
    EXPECT_EQ(people.table.FieldByName("ID").AsInteger(), 11);
    messages.answer(QMessageBox::Yes);
    click(B::Delete);
    EXPECT_EQ(people.table.RecordCount(), 24);
    // The record after the deleted one takes its place: ID 12 is now at position 11, so the label
    // reads "11 / 24".
    EXPECT_EQ(people.table.FieldByName("ID").AsInteger(), 12);
    EXPECT_EQ(label.text(), "11 / 24");
}

TEST_F(NavigatorTest, InsertPostAndTheirFailuresAreShown) {
    click(B::Insert);
    EXPECT_EQ(people.table.State(), dataset::dsInsert);
    // A record being inserted has no number yet and is not counted, hence the star and the old
    // total.
    EXPECT_EQ(label.text(), "* / 25");
    click(B::Post);  // the required ID is missing
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Field 'ID' must have a value");
    // A failed post leaves the insert open, so the missing ID can be filled in and Post clicked
    // again.
    EXPECT_EQ(people.table.State(), dataset::dsInsert);
    people.table.FieldByName("ID").SetAsInteger(99);
    click(B::Post);
    EXPECT_EQ(people.table.State(), dataset::dsBrowse);
    // The insert began at record 1, and the posted record takes that position in a total of 26.
    EXPECT_EQ(label.text(), "1 / 26");
}

TEST_F(NavigatorTest, TheLabelFollowsFiltersAndInsertsMadeElsewhere) {
    people.table.SetOnFilterRecord([](dataset::TDataSet& ds, bool& accept) {
        // Of the IDs 1 to 25, the filter accepts 5, 10, 15, 20 and 25. The label counts accepted
        // records only, so the last of them is "5 / 5", not "25 / 25".
        accept = ds.FieldByName("ID").AsInteger() % 5 == 0;
    });
    people.table.SetFiltered(true);
    EXPECT_EQ(label.text(), "1 / 5");
    people.table.Last();
    EXPECT_EQ(label.text(), "5 / 5");
    people.table.SetFiltered(false);
    // The position is set explicitly, so the check does not depend on where removing the filter
    // leaves the dataset.
    people.table.SetRecNo(7);
    EXPECT_EQ(label.text(), "7 / 25");
    people.table.AppendRecord({TFieldValue(26)});
    EXPECT_EQ(label.text(), "26 / 26");
    EXPECT_EQ(label.accessibleName(), label.text());
}

}  // namespace
}  // namespace kvarnis::widgets::grid
