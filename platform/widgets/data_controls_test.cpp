#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/dataset/data_source.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/db_text.h"
#include "platform/widgets/lookup_combo_dialog.h"

using namespace kvarnis;
using namespace kvarnis::widgets;

namespace {

// A Pred-like table of subdivision names, stored as engine text (ANSI).
struct NamesTable {
    dataset::TMemoryDataSet table{"ABSTable1"};
    dataset::TDataSource source;
    NamesTable(std::initializer_list<const char*> names) {
        table.FieldDefs().Add("Name", dataset::ftString, 50);
        for (const char* name : names) table.AddRow({dataset::TFieldValue(os::utf8ToAnsi(name))});
        table.Open();
        source.SetDataSet(&table);
    }
    std::string current() const { return os::ansiToUtf8(table.FieldByName("Name").AsString()); }
};

// Runs `answer` on the modal dialog as soon as it shows.
void whenDialogShows(std::function<void(QDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

}  // namespace

TEST(DBText, FollowsTheCurrentRecordAndClosing) {
    NamesTable pred{"Котельный цех", "Турбинный цех"};
    DBText label;
    label.setDataSource(&pred.source);
    label.setDataField("Name");
    EXPECT_EQ(label.text(), QStringLiteral("Котельный цех"));
    pred.table.Next();
    EXPECT_EQ(label.text(), QStringLiteral("Турбинный цех"));
    pred.table.Close();
    EXPECT_EQ(label.text(), QString());
}

TEST(LookupComboDialog, ListsEveryNameAndLeavesTheTableWhereItWas) {
    NamesTable pred{"Котельный цех", "Турбинный цех", "Химический цех"};
    DBText label;
    label.setDataSource(&pred.source);
    label.setDataField("Name");
    pred.table.Next();
    int scrolls = 0;
    pred.table.AfterScroll = [&](dataset::TDataSet&) { ++scrolls; };

    LookupComboDialog combo;
    combo.setLookupTable(&pred.table);
    combo.setLookupField("Name");
    EXPECT_EQ(combo.values(),
              (QStringList{QStringLiteral("Котельный цех"), QStringLiteral("Турбинный цех"),
                           QStringLiteral("Химический цех")}));
    EXPECT_EQ(pred.current(), "Турбинный цех");
    EXPECT_EQ(label.text(), QStringLiteral("Турбинный цех"));

    int changed = 0;
    QObject::connect(&combo, &LookupComboDialog::changed, [&] { ++changed; });
    EXPECT_TRUE(combo.pick(2));
    EXPECT_EQ(pred.current(), "Химический цех");
    EXPECT_EQ(label.text(), QStringLiteral("Химический цех"));
    EXPECT_EQ(combo.text(), QStringLiteral("Химический цех"));
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(combo.pick(3));
    EXPECT_EQ(changed, 1);
    EXPECT_GT(scrolls, 0);
}

TEST(LookupComboDialog, DialogPicksOnOkAndChangesNothingOnCancel) {
    NamesTable pred{"Котельный цех", "Турбинный цех"};
    LookupComboDialog combo;
    combo.setLookupTable(&pred.table);
    combo.setLookupField("Name");
    combo.setDialogCaption(QStringLiteral("Выбор подразделения"));
    combo.setColumn(QStringLiteral("Наименование подразделений"), 40);
    int changed = 0, clicked = 0;
    QObject::connect(&combo, &LookupComboDialog::changed, [&] { ++changed; });
    QObject::connect(&combo, &LookupComboDialog::clicked, [&] { ++clicked; });

    whenDialogShows([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор подразделения"));
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("lookupGrid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(),
                  QStringLiteral("Наименование подразделений"));
        EXPECT_EQ(grid->currentRow(), 0);  // the record the table stands on
        grid->selectRow(1);
        dialog.accept();
    });
    combo.openDialog();
    EXPECT_EQ(pred.current(), "Турбинный цех");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(clicked, 1);

    whenDialogShows([](QDialog& dialog) {
        dialog.findChild<QTableWidget*>(QStringLiteral("lookupGrid"))->selectRow(0);
        dialog.reject();
    });
    combo.openDialog();
    EXPECT_EQ(pred.current(), "Турбинный цех");
    EXPECT_EQ(changed, 1);
}

TEST(LookupComboDialog, ClosedOrMissingTableOffersNothing) {
    NamesTable pred{"Котельный цех"};
    pred.table.Close();
    LookupComboDialog combo;
    combo.setLookupField("Name");
    EXPECT_TRUE(combo.values().isEmpty());
    combo.setLookupTable(&pred.table);
    EXPECT_TRUE(combo.values().isEmpty());
    EXPECT_FALSE(combo.pick(0));
}
