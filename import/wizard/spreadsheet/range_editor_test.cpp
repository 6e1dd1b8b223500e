// The range editor: what each combination of its boxes makes, what it opens
// with, and how it refuses input (message, focus on the box, still open).

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "import/wizard/spreadsheet/range_editor.h"
#include "import/wizard/spreadsheet/test_print.h"
#include "import/xls/xls_error.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::import::wizard {
namespace {

// Searches the whole widget tree under `root` by type and accessible name. The first match wins,
// so two controls of the same type must not share a name.
template <class W>
W* byName(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>())
        if (w->accessibleName() == name) return w;
    ADD_FAILURE() << "no control " << name.toStdString();
    return nullptr;
}

// One set of entries for enter(). Null means a choice, not empty text: a null `start` presses "С
// начала", while "" would type an empty start.
struct Entry {
    const char* kind;           // "Столбец", "Строка", "Ячейка"
    const char* item;
    const char* start;          // nullptr: "С начала"
    const char* finish;         // nullptr: "До конца"
    const char* direction;      // the direction button to press, or nullptr
    const char* sheetChoice;    // nullptr, "Номер страницы" or "Имя страницы"
    const char* sheet;
};

// Fills the editor's boxes as a user would.
void enter(RangeEditor& editor, const Entry& e) {
    // The kind goes first because the end buttons are named after it: a row runs across columns,
    // so its start is "Со столбца"; a column runs along rows, so its start is "Со строки".
    byName<QRadioButton>(&editor, QString::fromUtf8(e.kind))->setChecked(true);
    byName<QLineEdit>(&editor, "Значение диапазона")->setText(QString::fromUtf8(e.item));
    const bool isRow = std::string(e.kind) == "Строка";
    // A single cell has no ends and no direction, so those entries are ignored for it.
    if (std::string(e.kind) != "Ячейка") {
        if (e.start) {
            byName<QRadioButton>(&editor, isRow ? "Со столбца" : "Со строки")->setChecked(true);
            byName<QLineEdit>(&editor, "Значение начала")->setText(QString::fromUtf8(e.start));
        } else {
            byName<QRadioButton>(&editor, "С начала")->setChecked(true);
        }
        if (e.finish) {
            byName<QRadioButton>(&editor, isRow ? "До столбца" : "До строки")->setChecked(true);
            byName<QLineEdit>(&editor, "Значение окончания")->setText(QString::fromUtf8(e.finish));
        } else {
            byName<QRadioButton>(&editor, "До конца")->setChecked(true);
        }
        if (e.direction) byName<QRadioButton>(&editor, QString::fromUtf8(e.direction))->setChecked(true);
    }
    if (e.sheetChoice) {
        byName<QRadioButton>(&editor, "Определяется пользователем")->setChecked(true);
        byName<QRadioButton>(&editor, QString::fromUtf8(e.sheetChoice))->setChecked(true);
        const bool byNumber = std::string(e.sheetChoice) == "Номер страницы";
        // setCurrentText can enter text that is not in the list only if the combo box is editable;
        // the refused cases with "a:b" and an empty sheet rely on that.
        byName<QComboBox>(&editor, byNumber ? "Номера страниц" : "Имена страниц")->setCurrentText(QString::fromUtf8(e.sheet));
    } else {
        byName<QRadioButton>(&editor, "По умолчанию")->setChecked(true);
    }
}

// "Данные" is the second sheet, so the cases can reach it both by name and as number 2.
const std::vector<std::string> kSheets = {"Sheet1", "Данные"};

TEST(RangeEditorTest, EntriesMakeTheirRanges) {
    struct Case {
        Entry entry;
        const char* text;
    };
    // The marker of an open end follows the direction. Upwards, an open start is COLFINISH and an
    // open finish is COLSTART, so finish 7 with "Вверх" gives COLFINISH-A7. With both ends open
    // only the line and the closing marker are written, as in A-COLSTART.
    const Case cases[] = {
        {{"Столбец", "b", "2", "9", nullptr, nullptr, nullptr}, "B2-B9;"},
        // Two given ends decide the direction, whatever is chosen.
        {{"Столбец", "B", "9", "2", "Вниз", nullptr, nullptr}, "B9-B2;"},
        // With an open end the chosen direction holds: down from row 5.
        {{"Столбец", "A", "5", nullptr, "Вниз", nullptr, nullptr}, "A5-COLFINISH;"},
        {{"Столбец", "A", nullptr, nullptr, "Вверх", nullptr, nullptr}, "A-COLSTART;"},
        {{"Столбец", "A", nullptr, "7", "Вверх", nullptr, nullptr}, "COLFINISH-A7;"},
        {{"Строка", "5", "c", nullptr, "Влево", nullptr, nullptr}, "C5-ROWSTART;"},
        {{"Строка", "5", nullptr, nullptr, "Вправо", nullptr, nullptr}, "5-ROWFINISH;"},
        {{"Ячейка", "b7", nullptr, nullptr, nullptr, "Имя страницы", "Данные"}, "[Данные]B7;"},
        {{"Ячейка", "IV65536", nullptr, nullptr, nullptr, "Номер страницы", "2"}, "[:2]IV65536;"},
    };
    for (const Case& c : cases) {
        RangeEditor editor(TMapRange{}, kSheets);
        enter(editor, c.entry);
        editor.accept();
        // The result of a new QDialog is Rejected, so this shows that accept() went through.
        EXPECT_EQ(editor.result(), QDialog::Accepted) << c.text;
        EXPECT_EQ(editor.range().text(), c.text);
    }
}

// A round trip: an untouched editor must give back the range it was opened with. The texts cover
// sheets by name and number, a single cell, an open start, an open finish and a range running
// upwards (E9-E2).
TEST(RangeEditorTest, OpensWithTheRangeItEdits) {
    for (const char* text : {"[Данные]C3-C9;", "[:2]7-ROWSTART;", "B7;", "COLSTART-D4;", "E9-E2;"}) {
        TMapRange range = parseRangeText(text).at(0);
        range.update();
        RangeEditor editor(range, kSheets);
        editor.accept();
        EXPECT_EQ(editor.range().text(), range.text());
    }
}

TEST(RangeEditorTest, RefusedInputKeepsTheEditorOpenWithTheBoxFocused) {
    // The cast is unchecked: a RecordingMessageBoxService must be the installed service.
    auto* messages = static_cast<widgets::RecordingMessageBoxService*>(&widgets::messageBoxes());
    struct Case {
        Entry entry;
        const char* message;
        const char* box;
    };
    // Positions in the messages count from 1: the colon of "a:b" is at 2, and "B" has already
    // ended at 2. IW is 9 * 26 + 23 = 257, one past IV.
    const Case cases[] = {
        {{"Столбец", "", nullptr, nullptr, nullptr, nullptr, nullptr}, "Col is empty", "Значение диапазона"},
        {{"Столбец", "IW", nullptr, nullptr, nullptr, nullptr, nullptr}, "Column 257 is out of range [A..IV]",
         "Значение диапазона"},
        {{"Столбец", "B", "2x", nullptr, nullptr, nullptr, nullptr}, "So long row definition", "Значение начала"},
        {{"Строка", "5", nullptr, "7", nullptr, nullptr, nullptr}, "Letter expected but 7 found (position 1)",
         "Значение окончания"},
        {{"Ячейка", "B", nullptr, nullptr, nullptr, nullptr, nullptr}, "Number expected but end of range found (position 2)",
         "Значение диапазона"},
        {{"Ячейка", "B2", nullptr, nullptr, nullptr, "Имя страницы", "a:b"},
         "Illegal char : in sheet name at position 2", "Имена страниц"},
        {{"Ячейка", "B2", nullptr, nullptr, nullptr, "Номер страницы", ""}, "Sheet is empty", "Номера страниц"},
        // The page's check (preparing against the workbook) refuses last.
        {{"Ячейка", "B2", nullptr, nullptr, nullptr, nullptr, nullptr}, "refused by the page", "Значение диапазона"},
    };
    for (const Case& c : cases) {
        // The check refuses any range, so the other cases also show that parsing comes first: had
        // their entries passed, the message would be "refused by the page".
        RangeEditor editor(TMapRange{}, kSheets,
                           [](const TMapRange&) { throw ExlsFileError("refused by the page"); });
        editor.show();
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        enter(editor, c.entry);
        // The whole list is compared below, so messages from earlier cases must go.
        messages->shown.clear();
        editor.accept();
        EXPECT_TRUE(editor.isVisible()) << c.message;
        EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(c.message)});
        QWidget* box = byName<QWidget>(&editor, QString::fromUtf8(c.box));
        // A combo box may hold the focus itself or through its inner line edit, so a descendant of
        // the box counts too.
        EXPECT_TRUE(editor.focusWidget() == box || (box && box->isAncestorOf(editor.focusWidget())))
            << c.message;
    }
}

}  // namespace
}  // namespace kvarnis::import::wizard
