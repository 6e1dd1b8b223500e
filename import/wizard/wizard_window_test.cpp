// The wizard window: creation from the component, page enabling and the checks
// of leaving the source page, a run with its progress window, cancel, closing
// and templates.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "import/wizard/formats_page.h"
#include "import/wizard/base_formats_panel.h"
#include "import/wizard/key_columns_chooser.h"
#include "import/wizard/options_page.h"
#include "import/wizard/source_page.h"
#include "import/wizard/spreadsheet/spreadsheet_page.h"
#include "import/wizard/wizard_controls.h"
#include "import/wizard/wizard_test_fixture.h"

namespace kvarnis::import::wizard::testing {
namespace {

using Map = std::vector<std::pair<std::string, std::string>>;

// Message texts of the error boxes shown.
QStringList texts(const widgets::RecordingMessageBoxService& m) { return m.texts(); }

// Each case breaks one property of a new component that otherwise has a table, so the exact
// message shows which check refused. The fixture's own component stays unchanged.
TEST_F(WizardTest, ExecuteRefusesAnEmptySourceSetAndAMissingTable) {
    struct Case {
        std::function<void(TQImport2Wizard&)> change;
        const char* message;
    };
    const std::vector<Case> cases{
        {[](TQImport2Wizard& w) { w.AllowedImports.clear(); },
         "Свойство AllowedImports не может быть пустым множеством."},
        {[](TQImport2Wizard& w) { w.DataSet = nullptr; }, "Свойство DataSet не определено"},
    };
    for (const Case& c : cases) {
        TQImport2Wizard w;
        w.DataSet = &table;
        c.change(w);
        try {
            w.Execute(nullptr);
            // Without this, an Execute that returned normally would let the case pass unnoticed.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EQImportError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The properties are set before window() because the constructor spreads them over the pages. The
// file need not exist: nothing is read until the source page is left.
TEST_F(WizardTest, WindowStartsFromTheComponent) {
    wizard.FileName = (dir / "data.xls").string();
    wizard.KeyColumns = {"NAME"};
    wizard.ImportMode = qimInsertNew;
    wizard.AddType = qatInsert;
    wizard.CommitAfterDone = false;
    wizard.CommitRecCount = 10000;
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Мастер импорта данных - Импорт из data.xls"));
    EXPECT_FALSE(w->helpButton()->isVisible());
    EXPECT_TRUE(w->loadTemplateButton()->isVisible());
    EXPECT_TRUE(w->saveTemplateButton()->isVisible());
    EXPECT_EQ(w->nextButton()->text(), QStringLiteral("&Далее >"));
    EXPECT_EQ(w->backButton()->text(), QStringLiteral("< &Назад"));

    ChoiceBox* kinds = w->sourcePage()->kindBox();
    EXPECT_TRUE(kinds->buttonOf(aiXLS)->isEnabled());
    EXPECT_TRUE(kinds->buttonOf(aiXLS)->isChecked());
    // The fixture allows aiXLS alone, so the other kinds must be visible as choices but not
    // selectable.
    for (TAllowedImport other : {aiDBF, aiXML, aiTXT, aiCSV}) EXPECT_FALSE(kinds->buttonOf(other)->isEnabled());

    OptionsPage* options = w->optionsPage();
    EXPECT_TRUE(options->modeBox()->buttonOf(qimInsertNew)->isChecked());
    EXPECT_TRUE(options->addTypeBox()->buttonOf(qatInsert)->isChecked());
    // With CommitAfterDone off, the record count must select the "some" choice and fill its spin
    // box.
    EXPECT_TRUE(options->commit().some->isChecked());
    EXPECT_EQ(options->commit().count->value(), 10000);
    // The table's two fields are split between the lists: NAME is the key column, which leaves ID
    // as the one still available.
    EXPECT_EQ(options->keyColumns()->keyList()->count(), 1);
    EXPECT_EQ(options->keyColumns()->allList()->count(), 1);
    EXPECT_EQ(options->keyColumns()->allList()->item(0)->text(), QStringLiteral("ID"));
    EXPECT_FALSE(options->errorLogFileEdit()->isEnabled());   // logging is off

    // Every control of the wizard's own pages is named for screen readers.
    QStringList unnamed;
    // Walks the whole widget tree, so a control added later without an accessible name fails here
    // and is listed by class and object name.
    for (QWidget* child : w->findChildren<QWidget*>()) {
        bool inSpreadsheet = false;
        // Climbs the parent chain to find out whether the widget lies anywhere inside the
        // spreadsheet page, which this check leaves out.
        for (QWidget* p = child; p; p = p->parentWidget()) inSpreadsheet = inSpreadsheet || p == w->spreadsheetPage();
        const bool control = qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
                             qobject_cast<QComboBox*>(child) || qobject_cast<QListWidget*>(child) ||
                             qobject_cast<QTreeWidget*>(child) || qobject_cast<QSpinBox*>(child) ||
                             qobject_cast<QPlainTextEdit*>(child) || qobject_cast<QTabWidget*>(child);
        // The edit inside a spin box and the direct children of a tab widget are parts that Qt
        // creates itself, so they are not expected to carry names.
        if (control && !inSpreadsheet && child->accessibleName().isEmpty() &&
            !child->inherits("QSpinBoxLineEdit") && child->parentWidget() &&
            !qobject_cast<QSpinBox*>(child->parentWidget()) && !qobject_cast<QTabWidget*>(child->parentWidget()))
            unnamed << QString::fromLatin1(child->metaObject()->className()) + u' ' + child->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", ").toStdString();
}

TEST_F(WizardTest, ChangingTheKindChangesTheExtension) {
    // Both kinds must be allowed, or the CSV button would be disabled and its click would do
    // nothing.
    wizard.AllowedImports = {aiXLS, aiCSV};
    wizard.FileName = "/data/book.xls";
    auto w = window();
    w->sourcePage()->kindBox()->buttonOf(aiCSV)->click();
    EXPECT_EQ(w->sourcePage()->fileName(), QStringLiteral("/data/book.csv"));
    // The constructor hands this flag to the source page, so a second window is needed to see it.
    // That window starts from "book.xls" again, since the first one changed its own page and not
    // the component.
    wizard.AutoChangeExtension = false;
    auto fixed = window();
    fixed->sourcePage()->kindBox()->buttonOf(aiCSV)->click();
    EXPECT_EQ(fixed->sourcePage()->fileName(), QStringLiteral("/data/book.xls"));
}

// Each refusal must keep the window on the source page and show exactly one critical box.
TEST_F(WizardTest, LeavingTheSourcePageChecksFileTypeAndTable) {
    const std::string xls = threeRows();
    // The content is a real workbook under another extension, so the refusal has to come from the
    // file name.
    const std::string csv = book({{0, 0, 1.0}}, "book.csv");
    const std::string missing = (dir / "missing.xls").string();
    struct Case {
        std::string file;
        bool open;
        QString message;
    };
    const std::vector<Case> cases{
        {missing, true, QStringLiteral("Файл %1 не существует").arg(QString::fromStdString(missing))},
        {csv, true, QStringLiteral("Неверный тип файла, должен быть \".xls\"")},
        {xls, false, QStringLiteral("DataSet закрыт. Выполнение запрошеной операции невозможно.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Closes the table for the last case alone, whose file is valid, so that the closed table
        // is the one thing left to refuse.
        if (!c.open) table.Close();
        auto w = window();
        // Cleared after the window is built, so the count below covers the click and nothing from
        // construction.
        messages->shown.clear();
        w->sourcePage()->setFileName(QString::fromStdString(c.file));
        // A click on a disabled button does nothing, and the page check below would then pass for
        // the wrong reason.
        ASSERT_TRUE(w->nextButton()->isEnabled());
        w->nextButton()->click();
        EXPECT_EQ(w->currentPage(), TQImport2WizardF::kSourcePage);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, c.message);
        EXPECT_EQ(messages->shown[0].icon, QMessageBox::Critical);
        // Runs after every case, also when the table was not closed, so that each pass begins with
        // an open table.
        table.Open();
    }
}

TEST_F(WizardTest, ButtonsFollowThePagesAndTheMapping) {
    auto w = window();
    // Encodes the enabled state of Back, Next and Execute in that order, with a dash for a
    // disabled one: "B-E" means that Next alone is off.
    auto buttons = [&] {
        return QString("%1%2%3")
            .arg(w->backButton()->isEnabled() ? 'B' : '-')
            .arg(w->nextButton()->isEnabled() ? 'N' : '-')
            .arg(w->executeButton()->isEnabled() ? 'E' : '-');
    };
    EXPECT_EQ(buttons(), "---");   // no file name yet
    EXPECT_FALSE(w->stepLabel()->isVisible());
    w->sourcePage()->setFileName(QString::fromStdString(threeRows()));
    EXPECT_EQ(buttons(), "-N-");
    w->nextButton()->click();
    ASSERT_EQ(w->currentPage(), TQImport2WizardF::kSpreadsheetPage);
    // Leaving the source page is what loads the workbook; setting the file name merely marked the
    // preview stale.
    EXPECT_TRUE(w->spreadsheetPage()->workbookLoaded());
    EXPECT_EQ(w->stepLabel()->text(), QStringLiteral("Шаг 1 из 3"));
    EXPECT_EQ(buttons(), "B--");   // nothing mapped
    // No page changes here, so the new button state proves that the mapping's own signal reaches
    // updateButtons().
    w->spreadsheetPage()->setMap({{"ID", "A1-A3"}});
    EXPECT_EQ(buttons(), "BNE");
    w->nextButton()->click();
    EXPECT_EQ(w->stepLabel()->text(), QStringLiteral("Шаг 2 из 3"));
    EXPECT_EQ(buttons(), "BNE");
    w->nextButton()->click();
    EXPECT_EQ(w->stepLabel()->text(), QStringLiteral("Шаг 3 из 3"));
    // The options page is the last one, so Next goes off while Execute stays on.
    EXPECT_EQ(buttons(), "B-E");
    // Three steps lead from the options page, index 3, back to the source page, index 0; going
    // back runs no checks.
    w->backButton()->click();
    w->backButton()->click();
    w->backButton()->click();
    EXPECT_EQ(w->currentPage(), TQImport2WizardF::kSourcePage);

    // Another file drops the ranges and skips; the same name in other letters does not.
    w->sourcePage()->setFileName(w->sourcePage()->fileName().toUpper());
    // The upper-case name counts as the same file, so the one mapped field survives.
    EXPECT_EQ(w->spreadsheetPage()->map().size(), 1u);
    w->sourcePage()->setFileName(QString::fromStdString(book({{0, 0, 5.0}}, "other.xls")));
    EXPECT_TRUE(w->spreadsheetPage()->map().empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Мастер импорта данных - Импорт из other.xls"));
    // The new workbook loads, but the old ranges are gone, so the spreadsheet page offers neither
    // Next nor Execute.
    w->nextButton()->click();
    EXPECT_EQ(w->currentPage(), TQImport2WizardF::kSpreadsheetPage);
    EXPECT_EQ(buttons(), "B--");
}

// Maps ID and NAME of the three-row book and runs from the options page.
void mapThreeRows(TQImport2WizardF& w, const std::string& file) {
    // Leaves the window on the spreadsheet page with both fields mapped, and callers press Execute
    // themselves. The file name goes first because changing it clears the mapping. A failed ASSERT
    // returns from this helper alone, not from the calling test.
    w.sourcePage()->setFileName(QString::fromStdString(file));
    w.nextButton()->click();
    ASSERT_EQ(w.currentPage(), TQImport2WizardF::kSpreadsheetPage);
    w.spreadsheetPage()->setMap({{"ID", "A1-A3"}, {"NAME", "B1-B3"}});
}

TEST_F(WizardTest, RunInsertsTheRowsAndTheProgressWindowCountsThem) {
    int records = 0, after = 0;
    // The per-record handler must fire three times for three rows, and the closing one once for
    // the whole run.
    wizard.OnImportRecord = [&] { ++records; };
    wizard.OnAfterImport = [&] { ++after; };
    auto w = window();
    mapThreeRows(*w, threeRows());
    QStringList shown;
    // Has to be arranged before the click: execute() does not return until the progress window is
    // closed. The values are copied out in the callback because that window is destroyed
    // afterwards.
    whenFinished(*w, [&](ProgressWindow& p) {
        for (const char* caption : {"Status", "Processed", "Inserted", "Updated", "Deleted", "Errors", "Commited"})
            shown << p.valueOf(QString::fromUtf8(caption));
        shown << p.percentText() << p.windowTitle() << p.button()->text();
    });
    w->executeButton()->click();
    // Three rows are processed, inserted and committed, with no updates, deletions or errors.
    EXPECT_EQ(shown, (QStringList{"Finished", "3", "3", "0", "0", "0", "3", "100%", "Import finished", "OK"}));
    // Reads the table itself rather than the counters, and shows that the Cyrillic names survive
    // the conversion to the ANSI code page and back.
    EXPECT_EQ(stored(), (QStringList{"1|Один", "2|Два", "3|Три"}));
    EXPECT_EQ(records, 3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(w->progressWindow(), nullptr);   // freed after its OK
    // Without CloseAfterImport the wizard stays open and its buttons come back, ready for another
    // run.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->executeButton()->isEnabled());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(WizardTest, ARunThatFailsBeforeItsRowsShowsTheErrorAndAborted) {
    auto w = window();
    mapThreeRows(*w, threeRows());
    // The fixture sets no key columns, so this mode cannot start. The page need not be the current
    // one for its button to be clicked from code.
    w->optionsPage()->modeBox()->buttonOf(qimInsertNew)->click();   // needs key columns
    QString state;
    // Even a failed run leaves its progress window waiting for OK, so the click must be arranged
    // here too.
    whenFinished(*w, [&](ProgressWindow& p) { state = p.valueOf("Status"); });
    w->executeButton()->click();
    EXPECT_EQ(state, QStringLiteral("Aborted"));
    EXPECT_EQ(texts(*messages), QStringList{QStringLiteral("Ключевые колонки не определены")});
    EXPECT_EQ(table.StoredRowCount(), 0);
}

// Cancel is pressed while the first record is being reported. Yes stops the run with that one row
// stored; No lets it go on to all three.
TEST_F(WizardTest, CancelAskedAndAnsweredBothWays) {
    struct Case {
        QMessageBox::StandardButton answer;
        const char* state;
        int rows;
    };
    for (const Case& c : {Case{QMessageBox::Yes, "Aborted", 1}, Case{QMessageBox::No, "Finished", 3}}) {
        SCOPED_TRACE(c.state);
        while (table.RecordCount() > 0) table.Delete();
        messages->shown.clear();
        messages->answer = c.answer;
        auto w = window();
        bool asked = false;
        // Assigned after the window is built, which works because the window refers to the
        // component instead of copying it.
        wizard.OnImportRecord = [&] {
            // Limits the click to the first record; otherwise the No case would ask once per row,
            // three times in all, and fail the count of one below.
            if (asked) return;
            asked = true;
            // The pointer is set only while the run is in progress, which is when this handler is
            // called.
            w->progressWindow()->button()->click();   // Cancel
        };
        mapThreeRows(*w, threeRows());
        QString state;
        whenFinished(*w, [&](ProgressWindow& p) { state = p.valueOf("Status"); });
        w->executeButton()->click();
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Вы уверены?"));
        EXPECT_EQ(messages->shown[0].text, QStringLiteral("Вы уверены, что хотите прервать процесс импорта?"));
        EXPECT_EQ(messages->shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(state, QString::fromUtf8(c.state));
        EXPECT_EQ(table.StoredRowCount(), c.rows);
        // The handler refers to locals of this loop pass, so it must be removed before they go out
        // of scope.
        wizard.OnImportRecord = nullptr;
        messages->answer = QMessageBox::Yes;
    }
}

TEST_F(WizardTest, CloseAfterImportFreesTheProgressAndAsksTheClosingQuestion) {
    // Must be set before window(), because execute() reads the flag from the pages and they are
    // filled at construction.
    wizard.CloseAfterImport = true;
    auto w = window();
    mapThreeRows(*w, threeRows());
    // No OK click is arranged: with this flag execute() skips the wait and goes straight on to
    // close().
    w->executeButton()->click();
    EXPECT_EQ(table.StoredRowCount(), 3);
    EXPECT_EQ(w->progressWindow(), nullptr);
    // The progress window is a child of the wizard, so an empty search proves it was destroyed and
    // not merely forgotten by the pointer.
    EXPECT_TRUE(w->findChildren<ProgressWindow*>().isEmpty());
    ASSERT_EQ(messages->shown.size(), 1u);
    // The single message is the closing question, so the automatic close takes the same path as
    // Cancel; the fixture answers Yes.
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("Завершить работу мастера?"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(WizardTest, ClosingAsksAndSavesTheTemplateOnlyWhenConfirmed) {
    const std::filesystem::path file = dir / "auto.imp";
    struct Case {
        QMessageBox::StandardButton answer;
        QString templateName;
        bool closed, saved;
    };
    // Answering No keeps the window and writes nothing despite a name; Yes without a name closes
    // but saves nothing; Yes with a name does both.
    const std::vector<Case> cases{
        {QMessageBox::No, QString::fromStdString(file.string()), false, false},
        {QMessageBox::Yes, QString(), true, false},
        {QMessageBox::Yes, QString::fromStdString(file.string()), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName.toStdString() + (c.answer == QMessageBox::Yes ? " yes" : " no"));
        // Removes what an earlier case may have written, so that the existence check speaks for
        // this case.
        std::filesystem::remove(file);
        messages->shown.clear();
        messages->answer = c.answer;
        auto w = window();
        // Checked in every case, which leaves the answer and the template name to decide whether a
        // file appears.
        w->sourcePage()->autoSaveTemplateBox()->setChecked(true);
        w->sourcePage()->templateEdit()->setText(c.templateName);
        w->cancelButton()->click();
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Вопрос"));
        EXPECT_EQ(messages->shown[0].text, QStringLiteral("Завершить работу мастера?"));
        EXPECT_EQ(messages->shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(std::filesystem::exists(file), c.saved);
    }
    // With the confirmation off, closing must go through without any box.
    wizard.ConfirmOnCancel = false;
    messages->shown.clear();
    auto w = window();
    // Uses close() instead of the Cancel button, to cover the way the title bar takes.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(WizardTest, TemplateSavedAndLoadedThroughTheButtons) {
    const std::string file = threeRows();
    auto w = window();
    mapThreeRows(*w, file);
    // Set after the file name, since a new file resets both skip counts to 0.
    w->spreadsheetPage()->setSkipCounts(0, 1);
    // From here on the formats, options and source pages each get a value of their own, so a part
    // lost in the template shows up below.
    w->formatsPage()->baseFormats()->list(QStringLiteral("Логическая \"ИСТИНА\""))->setPlainText("да\nyes");
    w->optionsPage()->modeBox()->buttonOf(qimUpdate)->click();
    // Moves both fields into the key list, which is why ID and NAME are expected after loading.
    w->optionsPage()->keyColumns()->moveAll(w->optionsPage()->keyColumns()->allList());
    w->optionsPage()->errorLogBox()->setChecked(true);
    w->sourcePage()->goToLastPageBox()->setChecked(true);
    dialogAnswer = QString::fromStdString((dir / "saved").string());   // the extension is added
    w->saveTemplateButton()->click();
    // One request proves that the button asked for a file name once, and the recorded request
    // shows its kind and filter.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Шаблоны импорта (*.imp)"));
    ASSERT_TRUE(std::filesystem::exists(dir / "saved.imp"));
    // Taken from the window that wrote the template, as the reference for the loaded state.
    const ImportSetup saved = w->setup();

    // A second window from the unchanged component knows neither the file nor the mapping, so
    // whatever matches below came from the template.
    auto fresh = window();
    dialogAnswer = QString::fromStdString((dir / "saved.imp").string());
    fresh->loadTemplateButton()->click();
    EXPECT_TRUE(messages->shown.empty()) << texts(*messages).join(u'\n').toStdString();
    const ImportSetup loaded = fresh->setup();
    EXPECT_EQ(loaded.FileName, file);
    EXPECT_EQ(loaded.Map, saved.Map);
    EXPECT_EQ(loaded.SkipRows, 1);
    EXPECT_EQ(loaded.Formats.BooleanTrue, saved.Formats.BooleanTrue);
    EXPECT_EQ(loaded.ImportMode, qimUpdate);
    EXPECT_EQ(loaded.KeyColumns, (std::vector<std::string>{"ID", "NAME"}));
    EXPECT_TRUE(loaded.ErrorLog);
    // The log setting arrived by template and is marked so, until the user edits the file name.
    EXPECT_TRUE(loaded.ErrorLogFromTemplate);
    // "Перейти на последнюю страницу после загрузки шаблона": straight to the options.
    EXPECT_EQ(fresh->currentPage(), TQImport2WizardF::kOptionsPage);
    // A name the user types is the user's own again.
    QTest::keyClicks(fresh->optionsPage()->errorLogFileEdit(), "x");
    EXPECT_FALSE(fresh->setup().ErrorLogFromTemplate);
}

TEST_F(WizardTest, AutoLoadTemplateRaisesOnLoadTemplateAndLoads) {
    Map map;
    {
        // The inner scope destroys the first window before the second is made; the template is
        // written directly, without the file dialog.
        auto w = window();
        mapThreeRows(*w, threeRows());
        map = w->setup().Map;
        w->saveTemplateTo(QString::fromStdString((dir / "start.imp").string()));
    }
    // Guards the last comparison, which would also hold for two empty maps.
    ASSERT_EQ(map.size(), 2u);
    std::string raised;
    // The template is loaded inside the constructor, so the flag, the name and the handler must be
    // in place before window().
    wizard.AutoLoadTemplate = true;
    wizard.TemplateFileName = (dir / "start.imp").string();
    wizard.OnLoadTemplate = [&](const std::string& name) { raised = name; };
    auto w = window();
    EXPECT_EQ(raised, wizard.TemplateFileName);
    // Nothing was typed or mapped in this window, so the equal map can only come from the
    // template.
    EXPECT_EQ(w->setup().Map, map);
}

}  // namespace
}  // namespace kvarnis::import::wizard::testing
