// The filter dialog over an engine table: its texts, its field list, the
// criteria it keeps, and the record filter its OK sets.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "dbengine/access/components/components_test_support.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/dialogs/filter_dialog.h"
#include "platform/widgets/message_box.h"

using namespace kvarnis;
using namespace kvarnis::widgets::dialogs;

namespace {

// Drives a FilterDialog through its own widgets and checks what that does to the dataset behind
// it. The fixture fills a four-row engine table, puts a recording message service in place of the
// real one and calls prepare() directly, so its tests run without a modal loop. Input then goes
// through the controls, found by accessible name, and the results are read from the dialog, the
// table and the recorded messages. Names and values handed to the table are converted to the ANSI
// code page, while the dialog is addressed in Unicode. A separate test runs exec() over a dataset
// that refuses its filter.
std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

class FilterDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        // The service takes ownership of the recorder in the next step, so this raw pointer is
        // valid until TearDown installs the previous service again.
        messages = recorder.get();
        previous = widgets::setMessageBoxService(std::move(recorder));

        engine::TABSAdvFieldDefs fields;
        fields.Add(ansi("Место"), engine::DeclaredType::String, 40);
        fields.Add("Pp", engine::DeclaredType::Double);
        fields.Add(ansi("Годен"), engine::DeclaredType::Logical);
        fields.Add(ansi("Бак"), engine::DeclaredType::String, 10);
        db.Create("Devices", fields);
        table = db.Table("Devices");
        table->Open();
        struct Row {
            const char* place;
            double pp;
            bool fit;
        };
        // The rows differ in letter case and in where a word stands: "тэц" starts "ТЭЦ-1 котел"
        // and "тэц-2 насос", so a prefix criterion that ignores case finds two of the four.
        for (const Row& r : {Row{"ТЭЦ-1 котел", 2.5, true}, Row{"Котел №2", 4.0, false},
                             Row{"тэц-2 насос", 7.25, true}, Row{"Вода", 1.0, false}}) {
            table->Append();
            table->FieldByName(ansi("Место")).SetAsString(ansi(r.place));
            table->FieldByName("Pp").SetAsFloat(r.pp);
            table->FieldByName(ansi("Годен")).SetAsBoolean(r.fit);
            table->Post();
        }
        settings.caption = "Фильтрация";
        settings.defaultField = "Место";
        dialog = std::make_unique<FilterDialog>(*table, settings);
        // Lists the fields, selects the default one and remembers the criteria, as an opening
        // does, but without showing the dialog. Tests call it again to stand for a second opening.
        dialog->prepare();
    }
    void TearDown() override {
        // The dialog goes first, while the table it refers to and the recording service still
        // exist. The service is global, so the previous one has to come back before other tests
        // run.
        dialog.reset();
        widgets::setMessageBoxService(std::move(previous));
    }

    // The widget type is part of the lookup, because one caption can name two controls: "По
    // значению" is found as a line edit by type() and as a button by click(). A name without a
    // match is reported as a test failure and gives null.
    template <class W>
    W* control(const QString& name) {
        for (W* w : dialog->findChildren<W*>())
            if (w->accessibleName() == name) return w;
        ADD_FAILURE() << "no control " << name.toStdString();
        return nullptr;
    }
    void click(const char* name) { control<QAbstractButton>(QString::fromUtf8(name))->click(); }
    void type(const char* edit, const char* text) {
        QLineEdit* e = control<QLineEdit>(QString::fromUtf8(edit));
        // Empties the edit first, so typing replaces a criterion kept from an earlier step instead
        // of adding to it.
        e->clear();
        // Key by key as a user types (QTest's key clicks know ASCII only).
        for (QChar c : QString::fromUtf8(text)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
        }
    }

    FilterSettings settings;
    // The order of these three matters: members are destroyed in reverse, so the dialog goes
    // before the table it refers to, and the table before its database.
    engine::ComponentDatabase db;
    std::unique_ptr<engine::TABSTable> table;
    std::unique_ptr<FilterDialog> dialog;
    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previous;
};

// Captions are gathered from button texts, label texts and accessible names alike, so a caption
// passes wherever it appears. The second loop is the stricter one: it requires a name on each
// button, edit and list, which control() depends on.
TEST_F(FilterDialogTest, ShowsItsTextsAndEveryControlHasItsCaptionAsName) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Фильтрация"));
    QStringList texts;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (!w->accessibleName().isEmpty()) texts << w->accessibleName();
    }
    for (const char* text :
         {"Критерии", "Новый поиск", "Порядок полей", "Алфавит.", "Логический", "Все",
          "С критерием", "Начало диапазона", "Конец диапазона", "Очист.", "По значению",
          "По диапазону", "Несоответствующие критериям записи", "Введенные критерии", "Поля",
          "OK", "Отмена"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QListWidget*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST_F(FilterDialogTest, OkWithoutCriteriaAsksForThemAndSummarySaysNone) {
    EXPECT_EQ(dialog->summary(), QStringList{QStringLiteral("НЕТ")});
    click("OK");
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Введите критерии для поиска")});
    EXPECT_EQ(messages->shown[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(table->Filtered());
    // The dialog was never shown or closed, so the result still has its initial value; Accepted
    // would mean that OK had closed it.
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(FilterDialogTest, ListsFieldsInFieldOrderOrAlphabeticallyAndPreselectsTheDefault) {
    EXPECT_EQ(dialog->listedFields(), (QStringList{QStringLiteral("Место"), QStringLiteral("Pp"),
                                                   QStringLiteral("Годен"), QStringLiteral("Бак")}));
    EXPECT_EQ(dialog->currentField(), QStringLiteral("Место"));
    click("Алфавит.");
    // Russian collation puts Cyrillic before Latin.
    EXPECT_EQ(dialog->listedFields(), (QStringList{QStringLiteral("Бак"), QStringLiteral("Годен"),
                                                   QStringLiteral("Место"), QStringLiteral("Pp")}));
    // Sorting rebuilds the order of the list, yet the selection has to follow the field and not
    // the row: "Место" moves from first to third place and stays selected.
    EXPECT_EQ(dialog->currentField(), QStringLiteral("Место"));
    click("Порядок полей");
    EXPECT_EQ(dialog->listedFields().front(), QStringLiteral("Место"));

    // The logical-field mark shows for logical fields only.
    EXPECT_TRUE(control<QLabel>(QStringLiteral("Логический"))->isHidden());
    dialog->selectField(QStringLiteral("Годен"));
    // isHidden() reads the label's own flag. isVisible() would be false here in either case,
    // because the dialog itself is not on screen.
    EXPECT_FALSE(control<QLabel>(QStringLiteral("Логический"))->isHidden());
}

TEST_F(FilterDialogTest, OkSetsTheRecordFilterOfTheTypedCriteria) {
    // The text goes to the selected field, which is "Место" after prepare(). Selecting "Pp" next
    // must store it, as the summary below shows.
    type("По значению", "тэц or вода");
    dialog->selectField(QStringLiteral("Pp"));
    click("По диапазону");
    type("Начало диапазона", "2");
    type("Конец диапазона", "7,25");
    EXPECT_EQ(dialog->summary(), (QStringList{QStringLiteral("Место: тэц or вода"),
                                              QStringLiteral("Pp: от 2 до 7,25")}));
    click("С критерием");
    EXPECT_EQ(dialog->listedFields(), (QStringList{QStringLiteral("Место"), QStringLiteral("Pp")}));

    // A plain word becomes a prefix match. Numbers are widened by half a unit of the fourth
    // decimal: 2 starts at 2 - 0.00005 = 1.99995, and 7,25 ends below 7.25 + 0.00005 = 7.25005, so
    // a stored 7.25 is included.
    EXPECT_EQ(dialog->filterText(),
              "([Место] LIKE 'тэц%' OR [Место] LIKE 'вода%') AND "
              "([Pp] >= 1.99995 AND [Pp] < 7.25005)");
    click("OK");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(table->Filtered());
    // The place criterion accepts "ТЭЦ-1 котел", "тэц-2 насос" and "Вода"; the range then drops
    // "Вода" with its 1.0. "Котел №2" has 4.0, inside the range, but fails on the place.
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_TRUE(table->FilterOptions().Contains(dataset::foCaseInsensitive));
    EXPECT_TRUE(table->FilterOptions().Contains(dataset::foNoPartialCompare));

    // The records that do not match instead.
    control<QCheckBox>(QStringLiteral("Несоответствующие критериям записи"))->setChecked(true);
    click("OK");
    // The complement of two records out of four is again two, so the count alone would not show
    // the change. The check for a text starting with "NOT (" does.
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(dialog->filterText().rfind("NOT (", 0), 0u);
}

TEST_F(FilterDialogTest, InputAFieldCannotTakeIsReportedAndNothingIsApplied) {
    dialog->selectField(QStringLiteral("Pp"));
    type("По значению", "abc");
    click("OK");
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Значение «abc» не является числом. Поле: Pp")});
    EXPECT_FALSE(table->Filtered());
    // The text is checked besides the Filtered flag, since a filter could be stored without being
    // switched on.
    EXPECT_TRUE(table->Filter().empty());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(FilterDialogTest, CriteriaStayBetweenShowingsAndCancelPutsThemBack) {
    type("По значению", "тэц");
    click("OK");
    // An assertion that stops the test, because the later steps rely on the filter being set.
    ASSERT_EQ(table->RecordCount(), 2);

    // The second opening remembers "тэц" as the state to return to. The typed "вода" is dropped by
    // "Отмена", and the table keeps its two records because cancelling leaves the applied filter
    // alone.
    dialog->prepare();
    EXPECT_EQ(dialog->currentField(), QStringLiteral("Место"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("По значению"))->text(), QStringLiteral("тэц"));
    type("По значению", "вода");
    click("Отмена");
    EXPECT_EQ(dialog->summary(), QStringList{QStringLiteral("Место: тэц")});
    EXPECT_EQ(table->RecordCount(), 2);

    // "Очист." clears one criterion, "Новый поиск" all of them.
    dialog->prepare();
    dialog->selectField(QStringLiteral("Бак"));
    type("По значению", "x");
    // Clears the selected field "Бак" only; the criterion of "Место" has to survive.
    click("Очист.");
    EXPECT_EQ(dialog->summary(), QStringList{QStringLiteral("Место: тэц")});
    click("Новый поиск");
    EXPECT_EQ(dialog->summary(), QStringList{QStringLiteral("НЕТ")});

    // OK with no criteria takes off the filter this dialog set.
    click("OK");
    // With no criteria left, OK would ask for some on an unfiltered dataset. Here the filter in
    // force is the one this dialog set, so it is taken off silently.
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(table->Filtered());
    EXPECT_EQ(table->RecordCount(), 4);
}

}  // namespace

namespace {

// A dataset that refuses every filter text it is given.
class RefusingDataSet : public dataset::TMemoryDataSet {
  protected:
    void FilterChanged() override {
        TMemoryDataSet::FilterChanged();
        // Refuses only a non-empty text that is switched on. Clearing or switching off the filter
        // passes, so the state before the attempt can be put back.
        if (Filtered() && !Filter().empty()) Error("filter refused");
    }
};

TEST(FilterDialogFailure, ARefusedFilterEndsTheDialogAndExecRaisesIt) {
    RefusingDataSet data;
    data.FieldDefs().Add("Name", dataset::ftString, 10);
    data.AddRow({dataset::TFieldValue("x")});
    data.Open();
    FilterDialog dialog(data, {});
    // The call is queued now but runs inside the loop that exec() starts. By then exec() has done
    // its prepare(), so a field is selected to receive the text.
    QTimer::singleShot(0, &dialog, [&] {
        for (auto* edit : dialog.findChildren<QLineEdit*>())
            if (edit->accessibleName() == QStringLiteral("По значению"))
                edit->setText(QStringLiteral("x"));
        dialog.accept();
    });
    // The failure happens in accept(), called from the event loop. The dialog keeps it as an
    // exception pointer, closes, and exec() throws it again once the loop has ended, so it reaches
    // the caller and does not pass through Qt's event handling.
    EXPECT_THROW(dialog.exec(), dataset::EDatabaseError);
    EXPECT_FALSE(dialog.isVisible());
    // The dataset is back to its state before the attempt: neither the flag nor the refused text
    // remains.
    EXPECT_FALSE(data.Filtered());
    EXPECT_TRUE(data.Filter().empty());
}

}  // namespace
