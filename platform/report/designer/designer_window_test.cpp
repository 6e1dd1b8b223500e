// The designer window driven as a user drives it: keys and the mouse on the
// bands, the field list, saving, the question about unsaved changes, and the
// help file switched while the designer is open.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/report/designer/design_report.h"
#include "platform/report/designer/designer_canvas.h"
#include "platform/report/designer/designer_hooks.h"
#include "platform/report/designer/designer_window.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::report::designer {
namespace {

namespace fs = std::filesystem;
using widgets::RecordingMessageBoxService;

// Band 0 is the page header and band 1 the data band, each with one text, so the tests address the
// title as {0, 0} and the name as {1, 0}. Those pairs are band index, then object index.
ReportTemplate sampleTemplate() {
    ReportTemplate t;
    t.name = "Пример";
    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.height = 12;
    ReportObject title;
    title.text = "Список";
    title.rect = {0, 0, 100, 6};
    title.font.bold = true;
    header.objects.push_back(title);
    ReportBand data;
    data.kind = BandKind::MasterData;
    data.height = 8;
    ReportObject name;
    name.text = "Имя: ";
    // Left, top, width and height in mm: the text covers 10 to 60 across and 1 to 7 down. The drag
    // test picks its grab points from these numbers.
    name.rect = {10, 1, 50, 6};
    name.frame = {true, true, true, true, 0.3};
    data.objects.push_back(name);
    t.bands = {header, data};
    return t;
}

// Gives each test its own recorder in place of real message boxes, empty designer hooks and a
// scratch folder. The message box service and the hooks are shared by the whole process, so
// TearDown has to put both back or the next test would inherit them.
class DesignerWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The raw pointer must be taken before the move: ownership goes to the widgets library,
        // while the tests still need to set the answer and read what was shown. It is good until
        // TearDown installs the previous service again.
        auto service = std::make_unique<RecordingMessageBoxService>();
        boxes = service.get();
        previous = widgets::setMessageBoxService(std::move(service));
        // The process id keeps test runs going on at the same time from writing into, or removing,
        // each other's folder.
        folder = fs::temp_directory_path() / ("kvarnis-designer-" + std::to_string(getpid()));
        fs::create_directories(folder);
        designerHooks() = {};
    }
    void TearDown() override {
        // The hooks hold lambdas that capture locals of the test body by reference. Those locals
        // are gone by now, so the hooks must not stay installed.
        designerHooks() = {};
        widgets::setMessageBoxService(std::move(previous));
        fs::remove_all(folder);
    }
    // A window on the sample, shown and active so that shortcuts work.
    std::unique_ptr<DesignerWindow> openWindow(std::vector<FieldEntry> fields = {}) {
        auto window = std::make_unique<DesignerWindow>(sampleTemplate(), std::move(fields));
        window->show();
        window->activateWindow();
        // Key presses reach shortcuts such as Ctrl+Z only in the active window, and activation
        // comes asynchronously from the window system, hence the wait before the canvas gets the
        // focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->canvas()->setFocus();
        return window;
    }

    RecordingMessageBoxService* boxes = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previous;
    fs::path folder;
};

TEST_F(DesignerWindowTest, KeysMoveResizeDeleteAndUndoTheSelectedObject) {
    auto window = openWindow();
    DesignerModel& model = window->model();
    DesignerCanvas* canvas = window->canvas();
    // Tab goes to the first object.
    QTest::keyClick(canvas, Qt::Key_Tab);
    ASSERT_EQ(model.selection(), (ObjectRef{0, 0}));
    QTest::keyClick(canvas, Qt::Key_Tab);
    ASSERT_EQ(model.selection(), (ObjectRef{1, 0}));
    EXPECT_EQ(canvas->accessibleDescription(),
              QStringLiteral("Выбран объект «Текст» на полосе «Данные»: Имя: . "
                             "X 10 мм, Y 1 мм, ширина 50 мм, высота 6 мм"));

    // An arrow key moves by 1 mm: right takes X from 10 to 11, down takes Y from 1 to 2. With
    // Shift the arrow changes the size instead, so left takes the width from 50 to 49 and leaves X
    // at 11.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{11, 2, 50, 6}));
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{11, 2, 49, 6}));
    EXPECT_TRUE(canvas->accessibleDescription().contains(QStringLiteral("ширина 49 мм")));

    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(model.report().bands[1].objects.empty());
    // With its only object deleted, the selection falls back to the band, and the description read
    // out by a screen reader must say so.
    EXPECT_EQ(canvas->accessibleDescription(), QStringLiteral("Выбрана полоса «Данные», высота 8 мм, объектов: 0"));

    // Four presses for four edits: right, down, narrower, delete. Afterwards the content must
    // equal a fresh sample and the history must be used up, which the disabled action shows.
    for (int i = 0; i < 4; ++i) QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(model.report().sameContent(sampleTemplate()));
    EXPECT_FALSE(window->action(QStringLiteral("undo"))->isEnabled());
}

TEST_F(DesignerWindowTest, DraggingMovesOntoTheGridAndHandlesResize) {
    auto window = openWindow();
    DesignerModel& model = window->model();
    DesignerCanvas* canvas = window->canvas();
    const double s = DesignerCanvas::kScale;
    // Grab the data text at (20, 3) mm, drop 5.3 mm right and 0.2 mm down:
    // the grid makes it 5 mm and 0.
    const QPoint grab = canvas->pointOf(1, 20, 3).toPoint();
    // The move in between makes this a drag and stops at another place than the release. The
    // result must follow the whole way from the press: 5.3 mm snaps to 5, so X goes from 10 to 15,
    // and 0.2 mm snaps to 0, so Y stays 1.
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    QTest::mouseMove(canvas, grab + QPoint(int(2.6 * s), 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(int(5.3 * s), int(0.2 * s)));
    EXPECT_EQ(model.selection(), (ObjectRef{1, 0}));
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{15, 1, 50, 6}));
    // The whole drag is one undo step, however many mouse moves it took.
    EXPECT_EQ(model.undoDepth(), 1);

    // The right-middle handle, 10 mm further right.
    const QPoint handle = canvas->pointOf(1, 65, 4).toPoint();
    // The object now spans 15 to 65 across and 1 to 7 down, which puts the middle of its right
    // edge at (65, 4). Pulling that by 10 mm changes the width from 50 to 60 and leaves the
    // position alone.
    QTest::mousePress(canvas, Qt::LeftButton, {}, handle);
    QTest::mouseMove(canvas, handle + QPoint(int(5 * s), 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, handle + QPoint(int(10 * s), 0));
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{15, 1, 60, 6}));

    // Dragged up into the page header: the object changes band.
    const QPoint again = canvas->pointOf(1, 20, 3).toPoint();
    const QPoint header = canvas->pointOf(0, 20, 8).toPoint();
    // The grab point lies 5 mm right of and 2 mm below the object's corner, and the drop keeps
    // that offset: 20 - 5 = 15 and 8 - 2 = 6. With its height of 6 the object just fits the 12 mm
    // header.
    QTest::mousePress(canvas, Qt::LeftButton, {}, again);
    QTest::mouseMove(canvas, header);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, header);
    // The moved object goes behind the title already there, so it is found at index 1.
    ASSERT_EQ(model.report().bands[0].objects.size(), 2u);
    EXPECT_EQ(model.report().bands[0].objects[1].rect, (RectMm{15, 6, 60, 6}));
}

TEST_F(DesignerWindowTest, TheFieldListInsertsAReferenceAtTheTextCursor) {
    auto window = openWindow({{"NAME", "Фамилия"}, {"Город", "Город"}});
    DesignerModel& model = window->model();
    // Selecting through the model, not by a click, must still bring the panel up to date: the text
    // is checked below before anything is typed.
    model.select({1, 0});
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("text"));
    auto* fields = window->findChild<QListWidget*>(QStringLiteral("fields"));
    auto* insert = window->findChild<QPushButton*>(QStringLiteral("insertField"));
    ASSERT_TRUE(text && fields && insert);
    // A label that differs from the name is listed with the name in brackets; "Город", whose label
    // equals its name, would be listed plain.
    EXPECT_EQ(fields->item(0)->text(), QStringLiteral("Фамилия [NAME]"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Имя: "));

    text->moveCursor(QTextCursor::End);
    fields->setCurrentRow(1);
    insert->click();
    EXPECT_EQ(model.selectedObject()->text, "Имя: [Город]");
    // A field typed over a selection replaces it; both inserts are one step
    // of typing in the same object.
    text->moveCursor(QTextCursor::Start);
    // Three steps with the anchor kept select "Имя" and leave the colon and the space, so the
    // insert gives "[NAME]: [Город]".
    text->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
    text->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
    text->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
    // Activating a list item must do the same as the button. The signal is sent directly, so the
    // test does not depend on which click or key activates items on the platform.
    emit fields->itemActivated(fields->item(0));
    EXPECT_EQ(model.selectedObject()->text, "[NAME]: [Город]");
    EXPECT_EQ(model.undoDepth(), 1);

    // Other objects than texts take no field.
    model.addObject(1, ObjectKind::Line);
    // The button follows the kind of the selected object, which is no longer a text once the line
    // has been added.
    EXPECT_FALSE(insert->isEnabled());
}

TEST_F(DesignerWindowTest, SavingWritesAFileTheReaderReadsBackTheSame) {
    auto window = openWindow();
    DesignerModel& model = window->model();
    // Three different edits, an added object, a changed text and a fractional band height, so that
    // the comparison with the file covers more than the untouched sample.
    window->addObject(ObjectKind::Rectangle);
    model.setText({1, 0}, "Имя: [NAME]");
    model.setBandHeight(1, 9.5);

    // A new template asks for its file.
    const fs::path chosen = folder / "Новый.frf";
    int asked = 0;
    designerHooks().chooseSaveFile = [&](QWidget*, const QString& suggested) -> std::optional<QString> {
        ++asked;
        // The sample has no source file, so there is no name to suggest.
        EXPECT_TRUE(suggested.isEmpty());
        return QString::fromStdString(chosen.string());
    };
    QTest::keyClick(window->canvas(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(model.report().sourceFile, chosen);
    // Compares what was read from the disk with the model in memory, so a value lost in writing or
    // in reading shows up here.
    EXPECT_TRUE(readReportTemplate(chosen).sameContent(model.report()));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Новый.frf")));

    // Then "Сохранить" writes there without asking.
    model.setBandHeight(0, 14);
    window->action(QStringLiteral("save"))->trigger();
    // The first save set the source file, so the count stays at 1.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readReportTemplate(chosen).bands[0].height, 14);

    // A file that cannot be written is reported and the document stays changed.
    model.setBandHeight(0, 15);
    // The folder "нет" does not exist, so the file cannot be created there.
    designerHooks().chooseSaveFile = [&](QWidget*, const QString&) -> std::optional<QString> {
        return QString::fromStdString((folder / "нет" / "папки.frf").string());
    };
    EXPECT_FALSE(window->saveAs());
    EXPECT_TRUE(model.modified());
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, QMessageBox::Critical);

    // "Открыть" reads a template into the window.
    boxes->answer = QMessageBox::No;
    designerHooks().chooseOpenFile = [&](QWidget*, const QString& start) -> std::optional<QString> {
        // The dialog starts in the folder of the current file. That is still the one saved
        // earlier, because a failed save must not change the source file.
        EXPECT_EQ(start.toStdString(), folder.string());
        return QString::fromStdString(chosen.string());
    };
    EXPECT_TRUE(window->openTemplate());
    // 14 is the last height written to the file; 15 never got there. The history is empty as well,
    // since the old steps belong to the template that was replaced.
    EXPECT_EQ(model.report().bands[0].height, 14);
    EXPECT_FALSE(model.canUndo());
}

TEST_F(DesignerWindowTest, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
    auto window = openWindow();
    DesignerModel& model = window->model();
    model.setBandHeight(1, 20);

    boxes->answer = QMessageBox::Cancel;
    // QDialog turns a close request into reject(), which is where the window asks its question. On
    // Cancel the window must stay visible.
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("Отчет изменен. Сохранить изменения?"));
    EXPECT_EQ(boxes->shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    // Yes saves to the template's file, then closes.
    const fs::path file = folder / "отчет.frf";
    // Gives the template a file name without writing anything. The next edit makes it modified
    // again, so Yes can save straight to that file; without a name it would have to ask for one.
    model.markSaved(file);
    model.setBandHeight(1, 21);
    boxes->answer = QMessageBox::Yes;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(readReportTemplate(file).bands[1].height, 21);

    // Unchanged: closes without a question.
    window->show();
    // The recorder still holds the questions asked above, so it is emptied to prove that this
    // close adds none.
    boxes->shown.clear();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(DesignerWindowTest, DesignReportSwitchesTheHelpFileAndEditsTheTemplateInPlace) {
    QString helpFile = QStringLiteral("Help/Kvarnis.hlp");
    QStringList switches;
    designerHooks().helpFile = [&] { return helpFile; };
    // The hook stores the name as well as recording it, so that the helpFile hook reports the
    // current file, as the real application's would, and the order of the switches can be checked
    // at the end.
    designerHooks().setHelpFile = [&](const QString& file) {
        helpFile = file;
        switches << file;
    };
    dataset::TMemoryDataSet people("people");
    // Dataset names are in the ANSI code page, so the UTF-8 literal is converted first. Only a
    // definition is added here; datasetFields reads the definitions when there are no field
    // objects.
    people.FieldDefs().Add(os::utf8ToAnsi("Фамилия"), dataset::ftString, 20);

    QString helpShown;
    designerHooks().help = [&](QWidget*) { helpShown = helpFile; };
    ReportTemplate tmpl = sampleTemplate();
    QString helpWhileOpen;
    // A value no list can have, so the check at the end also fails when the timer's function did
    // not run that far.
    int fieldsListed = -1;
    boxes->answer = QMessageBox::No;
    // designReport does not return until the dialog closes, so the steps inside it are queued
    // beforehand and run from the dialog's own event loop. Capturing by reference works because
    // the call returns before these locals go away.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<DesignerWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        helpWhileOpen = helpFile;
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->canvas(), Qt::Key_F1);
        fieldsListed = window->findChild<QListWidget*>(QStringLiteral("fields"))->count();
        window->model().setBandHeight(0, 30);
        // The band height was changed, so this asks about saving, and the answer set above is No.
        window->reject();
    });
    designReport(tmpl, &people, nullptr);

    EXPECT_EQ(helpWhileOpen, QStringLiteral("FRuser.hlp"));
    EXPECT_EQ(helpShown, QStringLiteral("FRuser.hlp"));
    // One switch when the designer opens and one back to the former file when it closes, in that
    // order.
    EXPECT_EQ(switches, (QStringList{QStringLiteral("FRuser.hlp"), QStringLiteral("Help/Kvarnis.hlp")}));
    EXPECT_EQ(fieldsListed, 1);
    // No refers to the file only: the caller's template still receives the edit.
    EXPECT_EQ(tmpl.bands[0].height, 30);
}

TEST_F(DesignerWindowTest, PropertyEditorsEditTheSelectionAndTheBand) {
    auto window = openWindow();
    DesignerModel& model = window->model();
    model.select({0, 0});
    // The editors are found by object name; for the property rows the panel sets that to the row's
    // key in the property table.
    auto* bold = window->findChild<QCheckBox*>(QStringLiteral("bold"));
    auto* align = window->findChild<QComboBox*>(QStringLiteral("align"));
    auto* width = window->findChild<QDoubleSpinBox*>(QStringLiteral("width"));
    auto* lineWidth = window->findChild<QDoubleSpinBox*>(QStringLiteral("line-width"));
    auto* bandHeight = window->findChild<QDoubleSpinBox*>(QStringLiteral("bandHeight"));
    auto* bandKind = window->findChild<QComboBox*>(QStringLiteral("bandKind"));
    ASSERT_TRUE(bold && align && width && lineWidth && bandHeight && bandKind);
    EXPECT_TRUE(bold->isChecked());
    EXPECT_FALSE(lineWidth->isVisibleTo(window.get()));  // a text has no line width

    bold->click();
    EXPECT_FALSE(model.selectedObject()->font.bold);
    // The panel listens to activated, which a drop-down sends for a user's choice and not for
    // setCurrentIndex, so the test sends it itself. Index 2 is right alignment.
    emit align->activated(2);
    EXPECT_EQ(model.selectedObject()->hAlign, HAlign::Right);
    width->setValue(400);  // kept to the printable width
    EXPECT_EQ(model.selectedObject()->rect.width, 190);
    // The editor must show the value the model kept, not the 400 that was entered.
    EXPECT_EQ(width->value(), 190);
    bandHeight->setValue(25);
    EXPECT_EQ(model.report().bands[0].height, 25);
    // One step each for bold, alignment, width and band height.
    EXPECT_EQ(model.undoDepth(), 4);

    // A kind the report has already is refused with its text.
    emit bandKind->activated(3);
    ASSERT_EQ(boxes->texts(), QStringList{QStringLiteral("Полоса «Данные» уже есть в отчете")});
    EXPECT_EQ(model.report().bands[0].kind, BandKind::PageHeader);
    EXPECT_EQ(bandKind->currentText(), QStringLiteral("Верхний колонтитул"));

    // The line's rows replace the text's.
    model.addObject(0, ObjectKind::Line);
    EXPECT_TRUE(lineWidth->isVisibleTo(window.get()));
    EXPECT_FALSE(bold->isVisibleTo(window.get()));
}

TEST_F(DesignerWindowTest, EveryControlHasAnAccessibleName) {
    auto window = openWindow({{"NAME", "Фамилия"}});
    DesignerModel& model = window->model();
    // Puts several kinds of object on the canvas, then selects the text again so that the text's
    // editors are the ones visible to the check.
    model.addObject(1, ObjectKind::Picture);
    model.addObject(1, ObjectKind::Rectangle);
    model.select({1, 0});
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets that take no focus, such as labels, and rows hidden for this kind of object
        // cannot be reached by keyboard, so they need no name here.
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window.get())) continue;
        // The editing line inside a spin box or a drop-down speaks as its owner.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // Collects the offenders instead of stopping at the first, so that one run names them
        // together by object name and class.
        if (!a || a->text(QAccessible::Name).isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();

    // The drawing, for a developer to look at when asked for.
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString folderForShots = qEnvironmentVariable("KVARNIS_SCREENSHOTS");
    if (!folderForShots.isEmpty()) shot.save(folderForShots + QStringLiteral("/report_designer.png"));
}

}  // namespace
}  // namespace kvarnis::report::designer
