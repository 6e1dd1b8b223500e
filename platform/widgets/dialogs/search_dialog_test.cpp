// The search dialog against a small dataset: what it asks of Locate, how
// "Дальше" walks on, and what it says when nothing is found.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QLayout>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "dbengine/access/components/components_test_support.h"
#include "platform/dataset/dataset_test_support.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/dialogs/search_dialog.h"
#include "platform/widgets/message_box.h"

using namespace kvarnis;
using namespace kvarnis::widgets::dialogs;
using dataset::TFieldValue;
using dataset::TLocateOptions;

namespace {

std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// A memory dataset that keeps every Locate it is asked for.
class LocateSpy : public dataset::TMemoryDataSet {
  public:
    struct Call {
        std::string fields;
        std::vector<TFieldValue> values;
        TLocateOptions options;
    };
    bool Locate(std::string_view fields, const std::vector<TFieldValue>& values,
                TLocateOptions options) override {
        // Recorded before the call is passed on, so a Locate that finds nothing or throws is still
        // counted.
        calls.push_back({std::string(fields), values, options});
        return TMemoryDataSet::Locate(fields, values, options);
    }
    std::vector<Call> calls;
};

class SearchDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataset::testing::UseTestRegionalSettings();
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        // The raw pointer is usable only while the service owns the recorder, until TearDown()
        // swaps the earlier service back in.
        messages = recorder.get();
        previous = widgets::setMessageBoxService(std::move(recorder));

        people.FieldDefs().Add("N", dataset::ftInteger);
        people.FieldDefs().Add(ansi("Фамилия"), dataset::ftString, 30);
        people.FieldDefs().Add(ansi("Должность"), dataset::ftString, 30);
        people.FieldDefs().Add(ansi("ГодРождения"), dataset::ftInteger);
        // A null name or an empty year becomes a default TFieldValue, the null that row 5 has in
        // both fields.
        auto row = [&](int n, const char* name, const char* post, std::optional<int> year) {
            people.AddRow({TFieldValue(n), name ? TFieldValue(ansi(name)) : TFieldValue(),
                           TFieldValue(ansi(post)), year ? TFieldValue(*year) : TFieldValue()});
        };
        // N equals the record number, so SetRecNo() and current() speak of the same row. "Иванов"
        // and "иванова" differ in case and length, which separates case-sensitive from insensitive
        // and whole from partial matches; 1985 appears twice, so a second match can be walked to.
        row(1, "Иванов", "Мастер", 1970);
        row(2, "Петров", "Слесарь КИП", 1985);
        row(3, "иванова", "Инженер", 1990);
        row(4, "Сидоров", "Мастер участка", 1985);
        row(5, nullptr, "Инженер КИП", {});
        people.Open();
        // The label now differs from the field name, so a mix-up of the two shows.
        people.FieldByName(ansi("ГодРождения")).SetDisplayLabel(ansi("Год рождения"));
    }
    void TearDown() override { widgets::setMessageBoxService(std::move(previous)); }

    int current() { return static_cast<int>(people.FieldByName("N").AsInteger()); }

    // Calls prepare() directly, so the dialog is ready to search without a modal loop; the
    // bookmark for cancelling is taken at this moment.
    std::unique_ptr<SearchDialog> dialog(SearchSettings settings) {
        auto d = std::make_unique<SearchDialog>(people, settings);
        d->prepare();
        return d;
    }

    static SearchSettings byName(MatchType match, bool caseSensitive = false) {
        SearchSettings s;
        s.defaultField = "Фамилия";
        s.match = match;
        s.caseSensitive = caseSensitive;
        return s;
    }

    QPushButton* button(QWidget& d, const QString& name) {
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->accessibleName() == name) return b;
        // Reports without returning, because gtest's fatal FAIL() is allowed only in functions
        // returning void.
        ADD_FAILURE() << name.toStdString();
        return nullptr;
    }

    LocateSpy people;
    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previous;
};

TEST_F(SearchDialogTest, ShowsItsTextsAndStartsFromTheSettings) {
    SearchSettings s = byName(MatchType::AnyPart, true);
    s.caption = "Locate Field Value";
    auto d = dialog(s);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Locate Field Value"));
    QStringList names;
    for (QWidget* w : d->findChildren<QWidget*>())
        if (!w->accessibleName().isEmpty()) names << w->accessibleName();
    for (const char* text : {"Значение поля", "Тип поиска", "С учетом регистра",
                             "Точное соответствие", "Частичное соотв. от начала",
                             "Частичное соответствие", "Поле", "Искать", "Дальше", "Отмена",
                             "Закрыть"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(text))) << text;
    // Every control carries its caption as its accessible name.
    for (QWidget* w : d->findChildren<QWidget*>()) {
        // Labels, the group box and helper widgets are left out; radio buttons, the check box and
        // push buttons all count as QAbstractButton.
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QComboBox*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
    EXPECT_TRUE(button(*d, QStringLiteral("Дальше"))->isDefault());
    EXPECT_FALSE(button(*d, QStringLiteral("Искать"))->isDefault());

    // All fields, sorted by label; the default field, match and case from the settings.
    // Russian collation puts Cyrillic before Latin.
    EXPECT_EQ(d->fieldLabels(), (QStringList{QStringLiteral("Год рождения"),
                                             QStringLiteral("Должность"),
                                             QStringLiteral("Фамилия"), QStringLiteral("N")}));
    EXPECT_EQ(d->fieldName(), QStringLiteral("Фамилия"));
    EXPECT_EQ(d->matchType(), MatchType::AnyPart);
    EXPECT_TRUE(d->caseSensitive());
}

TEST_F(SearchDialogTest, WholeValuesAndBeginningsAreLocated) {
    struct Case {
        MatchType match;
        bool caseSensitive;
        const char* typed;
        TLocateOptions options;
        int found;  // 0: none
    };
    using dataset::loCaseInsensitive;
    using dataset::loPartialKey;
    // The same text selects different rows by case: "иван" begins row 1 when case is ignored but
    // only row 3 when it counts. "ИВАНОВ" equals row 1 only without case, and "иван" is no whole
    // value at all.
    const Case cases[] = {
        {MatchType::FromStart, false, "иван", {loPartialKey, loCaseInsensitive}, 1},
        {MatchType::FromStart, true, "иван", {loPartialKey}, 3},
        {MatchType::Exact, false, "ИВАНОВ", {loCaseInsensitive}, 1},
        {MatchType::Exact, true, "ИВАНОВ", {}, 0},
        {MatchType::Exact, false, "иван", {loCaseInsensitive}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Row 2 matches none of the cases, so ending there shows that a failed search did not
        // move.
        people.SetRecNo(2);
        people.calls.clear();
        messages->shown.clear();
        auto d = dialog(byName(c.match, c.caseSensitive));
        d->setValueText(QString::fromUtf8(c.typed));
        button(*d, QStringLiteral("Искать"))->click();
        ASSERT_EQ(people.calls.size(), 1u);
        EXPECT_EQ(people.calls[0].fields, ansi("Фамилия"));
        EXPECT_EQ(people.calls[0].values, std::vector<TFieldValue>{TFieldValue(ansi(c.typed))});
        EXPECT_EQ(people.calls[0].options, c.options);
        if (c.found) {
            EXPECT_EQ(current(), c.found);
            EXPECT_TRUE(messages->shown.empty());
        } else {
            EXPECT_EQ(current(), 2);  // stays where it was
            EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Совпадений не найдено")});
        }
    }
    // Relies on the last case finding nothing, because shown is cleared at the start of each
    // round. byName() sets no caption, so the text is the default one in SearchSettings, handed on
    // as the window title.
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().caption, QStringLiteral("Поиск"));
}

TEST_F(SearchDialogTest, NextWalksOnFromTheRecordAfterTheCurrentOne) {
    struct Case {
        MatchType match;
        const char* typed;
        std::vector<int> steps;  // Искать, then Дальше until nothing more
    };
    // Each list is what the five rows yield in order: "ов" is in rows 1 to 4, and the null name in
    // row 5 never matches. "иванова" is whole only in row 3, so there the inner loop does not run
    // and findNext() fails at once.
    const Case cases[] = {
        {MatchType::AnyPart, "ов", {1, 2, 3, 4}},
        {MatchType::FromStart, "иван", {1, 3}},
        {MatchType::Exact, "иванова", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages->shown.clear();
        auto d = dialog(byName(c.match));
        d->setValueText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(d->findFirst());
        EXPECT_EQ(current(), c.steps[0]);
        // Taken after findFirst(), which uses Locate for two of the three cases; calls is not
        // cleared between rounds, so only the difference counts.
        const std::size_t locates = people.calls.size();
        for (std::size_t i = 1; i < c.steps.size(); ++i) {
            button(*d, QStringLiteral("Дальше"))->click();
            EXPECT_EQ(current(), c.steps[i]);
        }
        // The failed walk runs to the end and must come back to the last match.
        EXPECT_FALSE(d->findNext());
        EXPECT_EQ(current(), c.steps.back());
        EXPECT_EQ(people.calls.size(), locates);  // Дальше never starts over with Locate
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Нет больше совпадений")});
    }
}

TEST_F(SearchDialogTest, AnyPartWalksWithoutLocateAndHonoursTheCase) {
    people.calls.clear();
    auto d = dialog(byName(MatchType::AnyPart, true));
    d->setValueText(QStringLiteral("Иван"));
    EXPECT_TRUE(d->findFirst());
    EXPECT_EQ(current(), 1);
    EXPECT_FALSE(d->findNext());  // "иванова" differs in case
    EXPECT_TRUE(people.calls.empty());

    d->setFieldName(QStringLiteral("Должность"));
    d->setCaseSensitive(false);
    d->setValueText(QStringLiteral("кип"));
    // From row 3 the walk passes "Мастер участка" and stops at "Инженер КИП" in row 5; findFirst()
    // then starts at the top and meets "Слесарь КИП" in row 2.
    people.SetRecNo(3);
    EXPECT_TRUE(d->findNext());
    EXPECT_EQ(current(), 5);
    EXPECT_TRUE(d->findFirst());
    EXPECT_EQ(current(), 2);
}

TEST_F(SearchDialogTest, AFieldThatIsNotTextIsLocatedByItsValue) {
    auto d = dialog(byName(MatchType::Exact));
    ASSERT_TRUE(d->setFieldName(QStringLiteral("ГодРождения")));
    d->setValueText(QStringLiteral("1985"));
    people.calls.clear();
    EXPECT_TRUE(d->findFirst());
    ASSERT_EQ(people.calls.size(), 1u);
    // The value is handed over as a 64-bit integer, not as the typed string.
    EXPECT_EQ(people.calls[0].values, std::vector<TFieldValue>{TFieldValue(std::int64_t{1985})});
    EXPECT_EQ(current(), 2);
    // The walk compares numbers here: row 3 holds 1990, row 4 holds 1985 again.
    EXPECT_TRUE(d->findNext());
    EXPECT_EQ(current(), 4);

    // A beginning of a number is looked for in its text.
    d->setMatchType(MatchType::FromStart);
    d->setValueText(QStringLiteral("199"));
    // Rows 1 and 2 hold 1970 and 1985, so "199" first fits 1990 in row 3. This goes through
    // walk(), as a beginning in a non-text field does.
    EXPECT_TRUE(d->findFirst());
    EXPECT_EQ(current(), 3);

    // Text that is no number finds nothing and moves nothing.
    d->setMatchType(MatchType::Exact);
    d->setValueText(QStringLiteral("abc"));
    messages->shown.clear();
    // No integer can be read from the text, so locate() gives up before calling the dataset.
    EXPECT_FALSE(d->findFirst());
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Совпадений не найдено")});
}

TEST_F(SearchDialogTest, CancelGoesBackCloseStaysAndKeepTextKeepsTheValue) {
    // Must precede dialog(): prepare() bookmarks the record that cancelling returns to.
    people.SetRecNo(2);
    SearchSettings s = byName(MatchType::FromStart);
    s.keepText = true;
    auto d = dialog(s);
    d->setValueText(QStringLiteral("Сид"));
    EXPECT_TRUE(d->findFirst());
    EXPECT_EQ(current(), 4);
    // The dialog was never shown, but reject() still restores the record and sets the result.
    button(*d, QStringLiteral("Отмена"))->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(current(), 2);

    // A second opening starts from row 2, where the cancel left the dataset, and keepText leaves
    // "Сид" in place.
    d->prepare();
    EXPECT_EQ(d->valueText(), QStringLiteral("Сид"));
    EXPECT_TRUE(d->findFirst());
    button(*d, QStringLiteral("Закрыть"))->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(current(), 4);

    auto forgetful = dialog(byName(MatchType::FromStart));
    forgetful->setValueText(QStringLiteral("Сид"));
    forgetful->prepare();
    EXPECT_TRUE(forgetful->valueText().isEmpty());
}

TEST(SearchDialogOnEngineTable, LocatesCyrillicTextInAnEngineTable) {
    // No fixture here, so the recorder is swapped in by hand and the earlier service put back at
    // the end.
    auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
    auto* messages = recorder.get();
    auto previous = widgets::setMessageBoxService(std::move(recorder));
    engine::ComponentDatabase db;
    engine::TABSAdvFieldDefs fields;
    fields.Add(ansi("Фамилия"), engine::DeclaredType::String, 30);
    db.Create("Personal", fields);
    auto table = db.Table("Personal");
    table->Open();
    // The order matters: the later findNext() must pass from "Иванов" to "Сидоров" without meeting
    // "Петров", which also contains "ов".
    for (const char* name : {"Петров", "Иванов", "Сидоров"}) {
        table->Append();
        table->FieldByName(ansi("Фамилия")).SetAsString(ansi(name));
        table->Post();
    }
    SearchSettings s;
    s.defaultField = "Фамилия";
    SearchDialog d(*table, s);
    d.prepare();
    d.setValueText(QStringLiteral("иван"));
    EXPECT_TRUE(d.findFirst());
    EXPECT_EQ(table->FieldByName(ansi("Фамилия")).AsString(), ansi("Иванов"));
    d.setValueText(QStringLiteral("ов"));
    d.setMatchType(MatchType::AnyPart);
    EXPECT_TRUE(d.findNext());
    EXPECT_EQ(table->FieldByName(ansi("Фамилия")).AsString(), ansi("Сидоров"));
    // "Сидоров" is the last record, so this is the only search that leaves a message.
    EXPECT_FALSE(d.findNext());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Нет больше совпадений")});
    widgets::setMessageBoxService(std::move(previous));
}

}  // namespace

namespace {

TEST_F(SearchDialogTest, TheCaseOptionSitsBesideOrBelowTheMatchTypes) {
    for (bool below : {false, true}) {
        SearchSettings s = byName(MatchType::FromStart);
        s.caseOptionBelow = below;
        auto d = dialog(s);
        d->adjustSize();
        // The dialog is never shown, so the layout has to be run by hand before geometry() holds
        // real positions.
        d->layout()->activate();
        const QRect group = d->findChild<QGroupBox*>()->geometry();
        const QRect option = d->findChild<QCheckBox*>()->geometry();
        // Both rectangles are in the dialog's coordinates, as both widgets are its direct
        // children. Comparing with below checks both directions: an option placed beside must also
        // not be below.
        EXPECT_EQ(option.top() >= group.bottom(), below);
        EXPECT_EQ(option.left() >= group.right(), !below);
    }
}

// Locate that fails as a dataset may when its table is gone.
class FailingLocate : public LocateSpy {
  public:
    bool Locate(std::string_view, const std::vector<TFieldValue>&, TLocateOptions) override {
        Error("table gone");
    }
};

TEST(SearchDialogFailure, AFailingSearchEndsTheDialogAndExecRaisesIt) {
    FailingLocate data;
    // With a single field, prepare() selects it even if the settings name no field that exists.
    data.FieldDefs().Add("Name", dataset::ftString, 10);
    data.AddRow({TFieldValue("x")});
    data.Open();
    SearchSettings s;
    // exec() runs prepare(), which would otherwise clear the text set below and leave nothing to
    // search.
    s.keepText = true;
    SearchDialog d(data, s);
    d.setValueText(QStringLiteral("x"));
    // exec() blocks, so the click is queued and runs once its event loop starts. front() is
    // "Искать", the first push button the constructor creates.
    QTimer::singleShot(0, &d, [&] { d.findChildren<QPushButton*>().front()->click(); });
    EXPECT_THROW(d.exec(), dataset::EDatabaseError);
    EXPECT_FALSE(d.isVisible());
}

}  // namespace
