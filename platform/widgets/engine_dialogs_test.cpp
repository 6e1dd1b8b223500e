// The GUI's engine dialogs: the password dialog's texts and answers, the wait
// window's abort answer, its 500 ms show rule and background mode, and the
// callbacks InstallEngineDialogs puts in place.

#include "dbengine/access/rebuild/engine_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <functional>

#include "platform/widgets/install_engine_dialogs.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/password_dialog.h"
#include "platform/widgets/wait_window.h"

using namespace kvarnis;
using namespace kvarnis::widgets;

namespace {

void processEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Runs `step` on the modal dialog once the event loop of exec() is running.
void onModalDialog(std::function<void(QWidget*)> step) {
    QTimer::singleShot(0, [step] { step(QApplication::activeModalWidget()); });
}

}  // namespace

TEST(PasswordDialog, ShowsTheEngineTextsAndStartsEmpty) {
    TABSPassDialog dialog;
    dialog.passwordEdit()->setText(QStringLiteral("old"));
    onModalDialog([&](QWidget* modal) {
        EXPECT_EQ(modal, &dialog);
        EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
        EXPECT_EQ(dialog.size(), dialog.minimumSize());  // fixed size
        EXPECT_EQ(dialog.size(), dialog.maximumSize());
        dialog.reject();
    });
    dialog.ask();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Авторизация базы данных"));
    EXPECT_TRUE(dialog.nameLabel()->text().isEmpty());
    EXPECT_EQ(dialog.passwordLabel()->text(), QStringLiteral("Пароль:"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.okButton()->isDefault());
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Отмена"));
}

TEST(PasswordDialog, AnswersTheTextForOkAndNothingForCancel) {
    struct Case {
        const char* name;
        std::function<void(TABSPassDialog&)> finish;
        std::optional<QString> answer;
    };
    const std::vector<Case> cases{
        {"OK button", [](TABSPassDialog& d) { d.okButton()->click(); }, QStringLiteral("Пароль 1")},
        {"Enter takes the default button",
         [](TABSPassDialog& d) { pressKey(d.passwordEdit(), Qt::Key_Return); },
         QStringLiteral("Пароль 1")},
        {"Отмена button", [](TABSPassDialog& d) { d.cancelButton()->click(); }, std::nullopt},
        {"Escape", [](TABSPassDialog& d) { pressKey(d.passwordEdit(), Qt::Key_Escape); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSPassDialog dialog;
        onModalDialog([&](QWidget*) {
            dialog.passwordEdit()->setText(QStringLiteral("Пароль 1"));
            c.finish(dialog);
        });
        EXPECT_EQ(dialog.ask(), c.answer);
    }
}

TEST(WaitWindow, ShowsTheEngineTextsAndAnswersFalseAfterAbort) {
    TfrmWait wait;
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Пожалуйста подождите..."));
    EXPECT_EQ(wait.messageLabel()->text(), QStringLiteral("Ждите..."));
    EXPECT_TRUE(wait.messageLabel()->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(wait.progressBar()->minimum(), 0);
    EXPECT_EQ(wait.progressBar()->maximum(), 100);
    EXPECT_EQ(wait.abortButton()->text(), QStringLiteral("Сброс"));
    EXPECT_TRUE(wait.abortButton()->isDefault());
    EXPECT_EQ(wait.backgroundButton()->text(), QStringLiteral("Фоновой режим"));
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(wait.cursor().shape(), Qt::WaitCursor);

    struct Case {
        const char* name;
        std::function<void(TfrmWait&)> abort;
    };
    for (const Case& c : {Case{"Сброс button", [](TfrmWait& w) { w.abortButton()->click(); }},
                          Case{"Escape", [](TfrmWait& w) { pressKey(&w, Qt::Key_Escape); }}}) {
        SCOPED_TRACE(c.name);
        wait.Start("Copy Table...");
        EXPECT_EQ(wait.messageLabel()->text(), QStringLiteral("Copy Table..."));
        EXPECT_TRUE(wait.Progress(10));
        c.abort(wait);
        EXPECT_FALSE(wait.Progress(20));
        EXPECT_EQ(wait.progressBar()->value(), 20);
        EXPECT_FALSE(wait.Progress(30));  // the answer stays until the next start
        wait.Finish();
    }
    wait.Start("Import Table...");
    EXPECT_TRUE(wait.Progress(5));
    wait.Finish();
}

TEST(WaitWindow, AppearsAfterTheTimerOnlyWhileRunningAndAtMostHalfDone) {
    struct Case {
        const char* name;
        int progress;
        bool finishedEarly;
        bool shown;
    };
    for (const Case& c : {Case{"just started", 10, false, true}, Case{"half done", 50, false, true},
                          Case{"more than half done", 51, false, false},
                          Case{"finished within the delay", 10, true, false}}) {
        SCOPED_TRACE(c.name);
        TfrmWait wait;
        wait.Start("Repairing Database...");
        wait.Progress(c.progress);
        processEventsFor(TfrmWait::kShowDelayMs / 2);
        EXPECT_FALSE(wait.isVisible());
        if (c.finishedEarly) wait.Finish();
        processEventsFor(TfrmWait::kShowDelayMs);
        EXPECT_EQ(wait.isVisible(), c.shown);
        if (c.shown) {
            // The other windows take no input while it is shown.
            EXPECT_EQ(QApplication::activeModalWidget(), &wait);
            wait.Finish();
            EXPECT_FALSE(wait.isVisible());
        }
    }
}

TEST(WaitWindow, BackgroundModeMinimisesTheApplicationAndRestoringStartsItAgain) {
    QWidget mainWindow;
    mainWindow.show();
    TfrmWait wait;
    wait.Start("Restructure Table...");
    wait.Progress(5);
    processEventsFor(TfrmWait::kShowDelayMs + 200);
    ASSERT_TRUE(wait.isVisible());

    wait.backgroundButton()->click();
    EXPECT_FALSE(wait.isVisible());
    EXPECT_TRUE(mainWindow.isMinimized());
    EXPECT_TRUE(wait.Progress(10));
    processEventsFor(TfrmWait::kShowDelayMs + 200);
    EXPECT_FALSE(wait.isVisible());

    mainWindow.showNormal();  // the user brings the application back
    processEventsFor(TfrmWait::kShowDelayMs + 200);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.messageLabel()->text(), QStringLiteral("Restructure Table..."));

    wait.backgroundButton()->click();
    wait.Finish();  // finishing gives the application back
    EXPECT_FALSE(mainWindow.isMinimized());
    EXPECT_FALSE(wait.isVisible());
}

TEST(InstallEngineDialogs, FillsTheEngineCallbacks) {
    auto recorder = std::make_unique<RecordingMessageBoxService>();
    auto* rec = recorder.get();
    auto previous = setMessageBoxService(std::move(recorder));
    const engine::TABSEngineDialogs saved = engine::EngineDialogs();
    InstallEngineDialogs();
    auto& dialogs = engine::EngineDialogs();

    for (auto [button, answer] :
         {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        rec->answer = button;
        EXPECT_EQ(dialogs.askYesNo(engine::dialog_texts::kRepairQuestion), answer);
    }
    ASSERT_EQ(rec->shown.size(), 2u);
    EXPECT_EQ(rec->shown[0].text, QString::fromUtf8(engine::dialog_texts::kRepairQuestion.data(),
                                                    engine::dialog_texts::kRepairQuestion.size()));
    EXPECT_EQ(rec->shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(rec->shown[0].buttons, QMessageBox::Yes | QMessageBox::No);

    rec->answer = QMessageBox::Ok;
    dialogs.showMessage("Problem occured", engine::TABSMessageKind::Warning);
    dialogs.showMessage("\xC1\xE0\xE7\xE0", engine::TABSMessageKind::Information);  // "База"
    ASSERT_EQ(rec->shown.size(), 4u);
    EXPECT_EQ(rec->shown[2].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(rec->shown[2].icon, QMessageBox::Warning);
    EXPECT_EQ(rec->shown[3].text, QStringLiteral("База"));
    EXPECT_EQ(rec->shown[3].icon, QMessageBox::Information);
    EXPECT_EQ(rec->shown[3].buttons, QMessageBox::Ok);

    // The password comes back as engine text.
    onModalDialog([](QWidget* modal) {
        auto* dialog = qobject_cast<TABSPassDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->passwordEdit()->setText(QStringLiteral("пароль"));
        dialog->okButton()->click();
    });
    EXPECT_EQ(dialogs.askPassword(), std::optional<std::string>("\xEF\xE0\xF0\xEE\xEB\xFC"));
    onModalDialog([](QWidget* modal) {
        if (auto* dialog = qobject_cast<TABSPassDialog*>(modal)) dialog->cancelButton()->click();
    });
    EXPECT_EQ(dialogs.askPassword(), std::nullopt);

    auto wait = dialogs.makeWaitWindow();
    EXPECT_NE(dynamic_cast<TfrmWait*>(wait.get()), nullptr);

    engine::EngineDialogs() = saved;
    setMessageBoxService(std::move(previous));
}
