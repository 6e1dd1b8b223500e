// The parts of the wizard's pages: the replacement editor, the field formats,
// the separators, the key-column chooser and the progress window.

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "import/wizard/base_formats_panel.h"
#include "import/wizard/field_formats_panel.h"
#include "import/wizard/key_columns_chooser.h"
#include "import/wizard/replacement_editor.h"
#include "import/wizard/wizard_test_fixture.h"
#include "platform/widgets/form_controls.h"

namespace kvarnis::import::wizard::testing {
namespace {

TEST_F(WizardTest, ReplacementEditorRefusesAnEmptySearchText) {
    ReplacementEditor editor;
    editor.show();
    // Only the replacement is filled in. An empty replacement may be meaningful, but an empty
    // search text must keep the dialog open with its message.
    editor.replaceEdit()->setText("x");
    editor.okButton()->click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Текст для замены должен быть определен")});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), QDialog::Accepted);

    editor.findEdit()->setText(QStringLiteral("ё"));
    editor.ignoreCaseBox()->setChecked(true);
    editor.okButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const TQImportReplacement r = editor.replacement();
    // The box holds Unicode, while the replacement handed to the engine carries ANSI bytes.
    EXPECT_EQ(r.TextToFind, os::utf8ToAnsi("ё"));
    EXPECT_EQ(r.ReplaceWith, "x");
    EXPECT_TRUE(r.IgnoreCase);
}

TEST_F(WizardTest, FieldFormatsKeepTheRulesOfEachField) {
    FieldFormatsPanel panel;
    TQImportFieldFormat start;
    start.FieldName = "name";   // letter case of the table does not matter
    start.CharCase = iccUpper;
    // ID has no stored format and starts from the defaults. NAME takes the one stored as "name",
    // and formats() later returns it under the table's spelling.
    panel.setFields({"ID", "NAME"}, {start});
    std::vector<TQImportReplacement> answers{{"a", "b", false}, {"c", "d", true}};
    // Stands in for the replacement dialog: each call hands out the next prepared answer, and
    // false means the user cancelled. The answers are captured by reference and must outlive the
    // panel's use of them.
    panel.editReplacement = [&](QWidget*, TQImportReplacement& r) {
        if (answers.empty()) return false;
        r = answers.front();
        answers.erase(answers.begin());
        return true;
    };
    // No row has been chosen yet, so these edits belong to the first field, ID.
    panel.edit(QStringLiteral("Генератор"))->setText("100");
    panel.edit(QStringLiteral("Шаг"))->setText("10");
    // Changing the row must keep ID's 100 and 10 and show NAME's own values; the generator box
    // therefore goes back to 0.
    panel.fieldList()->setCurrentRow(1);
    EXPECT_EQ(panel.combo(QStringLiteral("Регистр символов"))->currentText(), QStringLiteral("ВЕРХНИЙ"));
    EXPECT_EQ(panel.edit(QStringLiteral("Генератор"))->text(), QStringLiteral("0"));
    panel.addReplacementButton()->click();
    panel.addReplacementButton()->click();
    ASSERT_EQ(panel.replacementList()->topLevelItemCount(), 2);
    EXPECT_EQ(panel.replacementList()->topLevelItem(1)->text(0), QStringLiteral("c"));
    panel.replacementList()->setCurrentItem(panel.replacementList()->topLevelItem(0));
    panel.deleteReplacementButton()->click();
    // The enum value serves as the combo index, so the order of the box's entries has to follow
    // the enum.
    panel.combo(QStringLiteral("Действие"))->setCurrentIndex(qaRemove);

    // NAME is still the shown field, so formats() must include edits that no change of row has
    // followed.
    const std::vector<TQImportFieldFormat> formats = panel.formats();
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].FieldName, "ID");
    EXPECT_EQ(formats[0].GeneratorValue, 100);
    EXPECT_EQ(formats[0].GeneratorStep, 10);
    EXPECT_EQ(formats[1].FieldName, "NAME");
    EXPECT_EQ(formats[1].CharCase, iccUpper);
    EXPECT_EQ(formats[1].QuoteAction, qaRemove);
    ASSERT_EQ(formats[1].Replacements.size(), 1u);
    EXPECT_EQ(formats[1].Replacements[0].TextToFind, "c");
    EXPECT_TRUE(formats[1].Replacements[0].IgnoreCase);
}

TEST_F(WizardTest, SeparatorIsTakenWhenTheBoxIsLeft) {
    BaseFormatsPanel panel;
    TQImportFormats start;
    start.DecimalSeparator = ',';
    panel.setFormats(start);
    QLineEdit* decimal = panel.edit(QStringLiteral("Десятичный"));
    EXPECT_EQ(decimal->maxLength(), 1);
    decimal->setText(".");
    EXPECT_EQ(panel.formats().DecimalSeparator, ',');   // not yet left
    // setText() does not emit editingFinished, so the test emits it by hand, as Enter or losing
    // the focus would.
    emit decimal->editingFinished();
    EXPECT_EQ(panel.formats().DecimalSeparator, '.');
    decimal->clear();
    emit decimal->editingFinished();
    EXPECT_EQ(panel.formats().DecimalSeparator, '.');   // a separator is never empty
    EXPECT_EQ(decimal->text(), QStringLiteral("."));
}

QStringList itemsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

TEST_F(WizardTest, KeyColumnsMoveByButtonsDoubleClickAndDrop) {
    KeyColumnsChooser chooser;
    chooser.show();
    // "day" finds DAY despite its letter case and appears in the table's spelling; NOPE matches no
    // field and is dropped without an error.
    chooser.setFields({"ID", "NAME", "DAY"}, {"day", "NOPE"});
    EXPECT_EQ(itemsOf(chooser.keyList()), QStringList{"DAY"});
    EXPECT_EQ(itemsOf(chooser.allList()), (QStringList{"ID", "NAME"}));

    // A double-click moves the field across.
    emit chooser.allList()->itemDoubleClicked(chooser.allList()->item(1));
    EXPECT_EQ(chooser.keyColumns(), (std::vector<std::string>{"DAY", "NAME"}));

    // A field back among all the columns returns to its place in the table.
    chooser.keyList()->item(0)->setSelected(true);
    // NAME is still a key at this point, so DAY comes right after ID.
    chooser.removeButton()->click();
    EXPECT_EQ(itemsOf(chooser.allList()), (QStringList{"ID", "DAY"}));

    // Dropped from the other list; drops of anything else are refused.
    chooser.allList()->clearSelection();
    chooser.allList()->item(0)->setSelected(true);
    // mimeData() gives its result to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> dragged(chooser.allList()->mimeData(chooser.allList()->selectedItems()));
    QMimeData foreign;
    foreign.setText("ID");
    // The foreign data carries the text "ID", a real field name, so it is the source of the drag
    // that decides and not the text. Its drop is sent even after the refused enter and must change
    // nothing.
    for (QMimeData* data : {&foreign, dragged.get()}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chooser.keyList()->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), data == dragged.get());
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chooser.keyList()->viewport(), &drop);
    }
    // A dropped field is appended: ID follows NAME although it comes first in the table.
    EXPECT_EQ(chooser.keyColumns(), (std::vector<std::string>{"NAME", "ID"}));
    EXPECT_EQ(itemsOf(chooser.allList()), QStringList{"DAY"});

    chooser.addAllButton()->click();
    EXPECT_EQ(chooser.allList()->count(), 0);
    // The fields return in table order, whatever order they had among the keys.
    chooser.removeAllButton()->click();
    EXPECT_EQ(itemsOf(chooser.allList()), (QStringList{"ID", "NAME", "DAY"}));
}

TEST_F(WizardTest, ProgressWindowCountsAndClock) {
    EXPECT_EQ(widgets::elapsedText(0), QStringLiteral("0:00:00"));
    // 3725 = 1 * 3600 + 2 * 60 + 5. Minutes and seconds are padded to two digits, hours are not.
    EXPECT_EQ(widgets::elapsedText(3725), QStringLiteral("1:02:05"));

    ProgressWindow p;
    EXPECT_EQ(p.valueOf("Status"), QStringLiteral("Preparing..."));
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Importing..."));
    EXPECT_FALSE(p.bar()->isVisibleTo(&p));   // no total yet
    // Each tick() adds one second, so the test drives the clock without waiting. It already runs
    // before start().
    p.tick();
    EXPECT_EQ(p.valueOf("Time"), QStringLiteral("0:00:01"));
    p.start(3);
    EXPECT_TRUE(p.bar()->isVisibleTo(&p));
    EXPECT_EQ(p.percentText(), QStringLiteral("0%"));
    p.record(qrsInserted);
    EXPECT_EQ(p.percentText(), QStringLiteral("33%"));
    // A commit does not move the percentage but an error does: one insert and one error are 2 of
    // 3, 66.7 rounded to 67.
    p.commit();
    p.error();
    EXPECT_EQ(p.percentText(), QStringLiteral("67%"));
    p.pause();
    EXPECT_EQ(p.valueOf("Status"), QStringLiteral("Paused"));
    p.tick();   // paused: the clock stands
    EXPECT_EQ(p.valueOf("Time"), QStringLiteral("0:00:01"));
    p.resume();
    // A record with no action still counts as processed, which makes 3 together with the insert
    // and the error.
    p.record(qrsNone);
    EXPECT_EQ(p.valueOf("Processed"), QStringLiteral("3"));
    EXPECT_EQ(p.valueOf("Commited"), QStringLiteral("1"));
    EXPECT_EQ(p.valueOf("Errors"), QStringLiteral("1"));

    int cancels = 0;
    QObject::connect(&p, &ProgressWindow::cancelRequested, [&] { ++cancels; });
    p.show();
    // During the run the button only asks for cancelling; the window stays open until the run has
    // ended.
    p.button()->click();
    EXPECT_EQ(cancels, 1);
    p.close();   // refused during the run
    EXPECT_TRUE(p.isVisible());
    p.finish(false);
    EXPECT_EQ(p.valueOf("Status"), QStringLiteral("Finished"));
    p.tick();
    EXPECT_EQ(p.valueOf("Time"), QStringLiteral("0:00:01"));
    // The same button closes the window once the run is finished, and the cancel count stays at 1.
    p.button()->click();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace kvarnis::import::wizard::testing
