#include "platform/widgets/grid/data_set_table_model.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableView>
#include <iostream>

#include "platform/dataset/dataset.h"
#include "platform/widgets/grid/grid_test_support.h"

namespace kvarnis::widgets::grid {
namespace {

using namespace testing;

constexpr ColumnDeclaration kPeopleColumns[] = {
    {.field = "ID", .width = 5, .title = "Код~записи"},
    {.field = "NAME", .width = 20, .title = "Имя", .group = "Человек~в списке"},
    {.field = "CITY", .width = 10, .title = "Город", .group = "Человек~в списке"},
};

QString cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

// A view over the model, painted once so that it asks for what it shows.
struct ShownView {
    explicit ShownView(DataSetTableModel& model) {
        view.setModel(&model);
        view.resize(500, 400);
        view.show();
        paint();
    }
    void paint() { (void)view.grab(); }
    void showRow(int row) {
        view.scrollTo(view.model()->index(row, 0));
        paint();
    }
    QTableView view;
};

TEST(DataSetTableModel, ShowsTheDatasetsRecordsAsRows) {
    PeopleTable people(5);
    DataSetTableModel model(kPeopleColumns);
    model.setDataSource(&people.source);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(cell(model, 0, 0), "1");
    EXPECT_EQ(cell(model, 3, 1), "Name4");
    EXPECT_EQ(cell(model, 1, 2), "Берген");
    EXPECT_EQ(model.currentRow(), 0);
    people.table.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
}

TEST(DataSetTableModel, ReadsOnlyTheBlocksAViewShowsOfAHundredThousandRecords) {
    constexpr int kRows = 100000;
    PeopleTable people(kRows);
    DataSetTableModel model(kPeopleColumns);
    model.setDataSource(&people.source);
    people.table.reads = 0;

    QElapsedTimer clock;
    clock.start();
    ShownView shown(model);
    const qint64 firstPageMs = clock.elapsed();
    const long long firstPageReads = people.table.reads;
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.readCounts().blocks, 1);
    EXPECT_EQ(model.readCounts().records, DataSetTableModel::kBlockRows);
    // The block's records plus the return to the current record.
    EXPECT_LE(firstPageReads, DataSetTableModel::kBlockRows + 2);

    people.table.reads = 0;
    model.resetReadCounts();
    clock.restart();
    ASSERT_TRUE(model.moveToRow(kRows - 1));
    shown.showRow(kRows - 1);
    const qint64 lastRowMs = clock.elapsed();
    const long long lastRowReads = people.table.reads;
    EXPECT_EQ(people.table.RecNo(), kRows);
    EXPECT_EQ(cell(model, kRows - 1, 1), "Name100000");
    EXPECT_LE(model.readCounts().blocks, 2);
    EXPECT_LE(lastRowReads, 2 * DataSetTableModel::kBlockRows + 4);
    std::cout << "[ measure  ] first page: " << firstPageReads << " records, " << firstPageMs
              << " ms; last row: " << lastRowReads << " records, " << lastRowMs << " ms\n";

    // Looking all over the table keeps at most kMaxBlocks blocks.
    for (int row = 0; row < kRows; row += 997) (void)cell(model, row, 0);
    EXPECT_LE(model.cachedBlocks(), DataSetTableModel::kMaxBlocks);
}

TEST(DataSetTableModel, ReadingLeavesTheDatasetWhereItWasAndTellsNoOneElse) {
    PeopleTable people(300);
    int scrolls = 0;
    people.table.AfterScroll = [&scrolls](dataset::TDataSet&) { ++scrolls; };
    struct Changes : dataset::TDataLink {
        int count = 0;
        void DataSetChanged() override { ++count; }
    };
    people.table.Last();
    ASSERT_TRUE(people.table.Eof());
    scrolls = 0;

    DataSetTableModel model(kPeopleColumns);
    model.setDataSource(&people.source);
    EXPECT_EQ(model.currentRow(), 299);
    EXPECT_EQ(cell(model, 10, 1), "Name11");  // a block far from the current record
    EXPECT_EQ(cell(model, 150, 1), "Name151");
    EXPECT_EQ(model.readCounts().blocks, 2);
    EXPECT_EQ(people.table.RecNo(), 300);
    EXPECT_TRUE(people.table.Eof());
    EXPECT_EQ(scrolls, 0);

    people.table.First();
    ASSERT_TRUE(people.table.Bof());
    (void)cell(model, 200, 1);
    EXPECT_EQ(people.table.RecNo(), 1);
    EXPECT_TRUE(people.table.Bof());
}

TEST(DataSetTableModel, ScrollingTheDatasetMovesOnlyTheCurrentRow) {
    PeopleTable people(100);
    DataSetTableModel model(kPeopleColumns);
    model.setDataSource(&people.source);
    QSignalSpy current(&model, &DataSetTableModel::currentRowChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    ASSERT_TRUE(model.moveToRow(40));
    EXPECT_EQ(people.table.RecNo(), 41);
    EXPECT_EQ(model.currentRow(), 40);
    (void)cell(model, 10, 0);
    const int blocks = model.readCounts().blocks;
    ASSERT_TRUE(model.moveToRow(12));
    (void)cell(model, 40, 0);
    EXPECT_EQ(model.readCounts().blocks, blocks) << "a move of the model's own keeps the cache";
    EXPECT_EQ(resets.count(), 0);
    ASSERT_GE(current.count(), 2);
    EXPECT_EQ(current.last().at(0).toInt(), 12);

    // A move made elsewhere (a navigator) is followed too.
    people.table.MoveBy(5);
    EXPECT_EQ(model.currentRow(), 17);
    EXPECT_EQ(current.last().at(0).toInt(), 17);
}

TEST(DataSetTableModel, FilterOrderDeleteAndPostShowTheNewRows) {
    PeopleTable people(9);
    DataSetTableModel model(kPeopleColumns);
    model.setDataSource(&people.source);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    ASSERT_EQ(cell(model, 0, 2), "Осло");

    // Order by city: same count, every cell may have changed.
    people.table.SetIndexFieldNames("CITY;ID");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(cell(model, 0, 2), "Берген");
    EXPECT_EQ(cell(model, 0, 0), "2");

    // Filter: fewer rows, the model starts over.
    people.table.SetOnFilterRecord([](dataset::TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("CITY").AsString() == ansi("Тромсё");
    });
    people.table.SetFiltered(true);
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 0, 0), "3");
    EXPECT_EQ(cell(model, 2, 0), "9");

    people.table.SetFiltered(false);
    people.table.SetIndexFieldNames("");
    ASSERT_EQ(model.rowCount(), 9);
    people.table.SetRecNo(3);
    people.table.Delete();
    ASSERT_EQ(model.rowCount(), 8);
    EXPECT_EQ(cell(model, 2, 0), "4");

    people.table.SetRecNo(1);
    people.table.Edit();
    people.table.FieldByName("NAME").SetAsString("Changed");
    EXPECT_EQ(cell(model, 0, 1), "Changed") << "the current row shows the edit as it is made";
    people.table.Post();
    people.table.SetRecNo(5);
    EXPECT_EQ(cell(model, 0, 1), "Changed");
}

TEST(DataSetTableModel, AnInsertedRecordStandsAtItsPlaceUntilPostedOrCancelled) {
    PeopleTable people(6);
    DataSetTableModel model(kPeopleColumns);
    model.setDataSource(&people.source);
    for (int row = 0; row < 6; ++row) (void)cell(model, row, 0);
    const int blocks = model.readCounts().blocks;

    ASSERT_TRUE(model.moveToRow(2));
    ASSERT_TRUE(model.insertRecord());
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.insertionRow(), 2);
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(cell(model, 2, 0), "");
    EXPECT_EQ(cell(model, 3, 0), "3");
    EXPECT_EQ(cell(model, 6, 0), "6");
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), kInsertMark);

    people.table.Cancel();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.insertionRow(), -1);
    EXPECT_EQ(cell(model, 2, 0), "3");
    EXPECT_EQ(model.readCounts().blocks, blocks) << "cancelling changed no stored record";

    ASSERT_TRUE(model.appendRecord());
    EXPECT_EQ(model.insertionRow(), 6);
    EXPECT_EQ(model.currentRow(), 6);
    people.table.FieldByName("ID").SetAsInteger(70);
    people.table.Post();
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.insertionRow(), -1);
    EXPECT_EQ(cell(model, 6, 0), "70");
}

TEST(DataSetTableModel, HeaderDataComesFromTheColumns) {
    PeopleTable people(3);
    DataSetTableModel model(kPeopleColumns);
    model.setDataSource(&people.source);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Код\nзаписи");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, GroupTitleRole).toString(), "");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, GroupTitleRole).toString(), "Человек\nв списке");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, FieldNameRole).toString(), "CITY");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
              "Человек\nв списке\nГород");
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), kBrowseMark);
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), "");
    EXPECT_EQ(cell(model, 1, 1, Qt::ToolTipRole), "Name2");
    people.table.Edit();
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), kEditMark);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST(DataSetTableModel, AMemoCellsHintIsItsWholeText) {
    static constexpr ColumnDeclaration kNotes[] = {
        {.field = "NOTE", .width = 10, .title = "Примечание"}};
    dataset::TMemoryDataSet notes;
    notes.FieldDefs().Add("NOTE", dataset::ftMemo);
    notes.AddRow({TFieldValue(ansi("Длинный текст примечания"))});
    dataset::TDataSource source;
    source.SetDataSet(&notes);
    notes.Open();
    DataSetTableModel model(kNotes);
    model.setDataSource(&source);
    EXPECT_EQ(cell(model, 0, 0), "(MEMO)");
    EXPECT_EQ(cell(model, 0, 0, Qt::ToolTipRole), "Длинный текст примечания");
}

TEST(DataSetTableModel, TwoViewsOfOneDatasetDoNotMakeEachOtherReadAgain) {
    PeopleTable people(1000);
    DataSetTableModel first(kPeopleColumns), second(kPeopleColumns);
    first.setDataSource(&people.source);
    second.setDataSource(&people.source);
    ShownView a(first), b(second);
    a.showRow(500);
    b.showRow(800);
    settle();
    const int blocksA = first.readCounts().blocks, blocksB = second.readCounts().blocks;
    a.paint();
    b.paint();
    settle();
    EXPECT_EQ(first.readCounts().blocks, blocksA);
    EXPECT_EQ(second.readCounts().blocks, blocksB);
}

}  // namespace
}  // namespace kvarnis::widgets::grid
