#include <QLabel>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/lookup_combo_dialog.h"
#include "registry/workspace/subdivision_selector.h"

using namespace kvarnis;

namespace {

struct PredTable {
    dataset::TMemoryDataSet table{"ABSTable1"};
    PredTable() {
        table.FieldDefs().Add("ID", dataset::ftAutoInc);
        table.FieldDefs().Add("Name", dataset::ftString, 50);
        for (const char* name : {"Котельный цех", "Турбинный цех", "Цех ТАИ"})
            table.AddRow({dataset::TFieldValue(), dataset::TFieldValue(os::utf8ToAnsi(name))});
        table.Open();
    }
};

}  // namespace

TEST(SubdivisionSelector, StartsUnloadedAndListsThePredNames) {
    PredTable pred;
    registry::SubdivisionSelector strip;
    EXPECT_EQ(strip.caption()->text(), QStringLiteral("База данных не загружена   -->"));
    strip.setPredTable(&pred.table);
    EXPECT_EQ(strip.selector()->values(),
              (QStringList{QStringLiteral("Котельный цех"), QStringLiteral("Турбинный цех"),
                           QStringLiteral("Цех ТАИ")}));
    EXPECT_EQ(strip.selector()->toolTip(), QStringLiteral("Выбор базы данных подразделения"));
    EXPECT_EQ(strip.caption()->text(), QStringLiteral("База данных не загружена   -->"));
}

TEST(SubdivisionSelector, PickRunsBothSequencesAndTheLabelShowsTheNameEvenWhenOpeningFails) {
    PredTable pred;
    registry::SubdivisionSelector strip;
    strip.setPredTable(&pred.table);
    std::vector<QString> seen;
    strip.onChangeSequence = [&] {
        seen.push_back(QStringLiteral("change ") + strip.caption()->text());
        throw std::runtime_error("file missing");
    };
    strip.onClickSequence = [&] { seen.push_back(QStringLiteral("click")); };

    strip.selector()->values();
    ASSERT_TRUE(strip.selector()->pick(2));
    emit strip.selector()->clicked();

    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("change Цех ТАИ"), QStringLiteral("click")}));
    EXPECT_EQ(strip.caption()->text(), QStringLiteral("Цех ТАИ"));
    EXPECT_EQ(strip.currentName(), QStringLiteral("Цех ТАИ"));
    EXPECT_EQ(os::ansiToUtf8(pred.table.FieldByName("Name").AsString()), "Цех ТАИ");
}
