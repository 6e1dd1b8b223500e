#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <memory>

#include "app/password/entry_password_dialog.h"
#include "app/password/new_password_dialog.h"
#include "app/password/test_support.h"
#include "platform/os/ini_file.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::app {
namespace {

using testing::FileSizeLimit;
using testing::TestFolder;

class PasswordDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        messages = recorder.get();
        previous = widgets::setMessageBoxService(std::move(recorder));
    }
    void TearDown() override { widgets::setMessageBoxService(std::move(previous)); }

    PasswordStore store() const { return PasswordStore(folder.store()); }

    // A start of the program: a fresh entry dialog, shown, with its answer to `entry`.
    struct Attempt {
        bool admitted;
        QStringList messages;
    };
    Attempt enter(TPasDlg& dialog, const QString& entry) {
        messages->shown.clear();
        dialog.passwordEdit()->setText(entry);
        dialog.okButton()->click();
        return {dialog.result() == QDialog::Accepted && !dialog.isVisible(), messages->texts()};
    }
    bool admits(const QString& entry) {
        TPasDlg dialog(store());
        dialog.show();
        return enter(dialog, entry).admitted;
    }

    // "Ввод нового пароля" with the same text in both fields, then "Применить".
    void change(const QString& password) {
        TPasNew dialog(store());
        dialog.show();
        dialog.edit1()->setText(password);
        dialog.edit2()->setText(password);
        dialog.applyButton()->click();
    }

    TestFolder folder;
    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previous;
};

QStringList namesAndTexts(QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            texts << b->text();
            EXPECT_EQ(b->accessibleName(), b->text());
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            texts << l->text();
            EXPECT_EQ(l->accessibleName(), l->text());
        }
    }
    return texts;
}

void expectDialogFrameWithoutButtons(const QWidget& dialog) {
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType button :
         {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(button)) << button;
}

TEST_F(PasswordDialogsTest, EntryDialogShowsItsTextsAndMasksTheInput) {
    TPasDlg dialog(store());
    const QStringList texts = namesAndTexts(dialog);
    for (const char* text : {"Ввод пароля", "Введите пароль", "OK", "Закрыть"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.passwordEdit()->accessibleName(), QStringLiteral("Введите пароль"));
    EXPECT_EQ(dialog.findChildren<QLineEdit*>().size(), 1) << "no hidden edit holds the password";
    expectDialogFrameWithoutButtons(dialog);
}

TEST_F(PasswordDialogsTest, FirstStartLetsAnEmptyEntryInAndRefusesAnyOther) {
    for (const char* entry : {"x", " ", "пароль"}) {
        TPasDlg dialog(store());
        dialog.show();
        const Attempt attempt = enter(dialog, QString::fromUtf8(entry));
        EXPECT_FALSE(attempt.admitted) << entry;
        EXPECT_TRUE(dialog.isVisible()) << entry;
        EXPECT_EQ(attempt.messages.size(), 1) << entry;
    }
    EXPECT_TRUE(admits(QString()));
    EXPECT_FALSE(std::filesystem::exists(folder.store())) << "the entry dialog writes no password";
}

TEST_F(PasswordDialogsTest, AWrongEntryIsAnsweredEveryTimeAndTheInputStays) {
    change(QStringLiteral("Secret"));
    TPasDlg dialog(store());
    dialog.show();
    for (const char* wrong :
         {"secret", "SECRET", "Secret ", "Secre", "", "Sеcret" /* Cyrillic е */}) {
        const Attempt attempt = enter(dialog, QString::fromUtf8(wrong));
        EXPECT_FALSE(attempt.admitted) << wrong;
        ASSERT_EQ(messages->shown.size(), 1u) << wrong;
        const widgets::MessageBoxRequest& box = messages->shown.front();
        EXPECT_EQ(box.caption, QStringLiteral("Kvarnis"));
        EXPECT_EQ(box.text,
                  QStringLiteral("Забыли пароль? Повторите ввод пароля или закройте программу."));
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(dialog.passwordEdit()->text(), QString::fromUtf8(wrong));
        EXPECT_TRUE(dialog.isVisible());
    }
    bool closed = false;
    dialog.onCloseProgram = [&] { closed = true; };
    const Attempt right = enter(dialog, QStringLiteral("Secret"));
    EXPECT_TRUE(right.admitted);
    EXPECT_TRUE(right.messages.isEmpty());
    EXPECT_FALSE(closed) << "the right password does not end the program";
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty()) << "the entered password is not kept";
}

TEST_F(PasswordDialogsTest, EnterInTheFieldIsOK) {
    change(QStringLiteral("Secret"));
    TPasDlg dialog(store());
    dialog.show();
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("Secret"));
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PasswordDialogsTest, CloseEndsTheProgramAndEscapeDoesNotGetPastTheDialog) {
    change(QStringLiteral("Secret"));
    {
        TPasDlg dialog(store());
        int asked = 0;
        dialog.onCloseProgram = [&] { ++asked; };
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Escape is no way in";
        EXPECT_EQ(asked, 0);
        dialog.closeButton()->click();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        // A request to close the window is "Закрыть".
        TPasDlg dialog(store());
        int asked = 0;
        dialog.onCloseProgram = [&] { ++asked; };
        dialog.show();
        dialog.close();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PasswordDialogsTest, ANewPasswordTakesEffectAtTheNextStart) {
    change(QStringLiteral("old"));
    TPasDlg running(store());  // this start read "old"
    running.show();
    change(QStringLiteral("new"));
    EXPECT_FALSE(enter(running, QStringLiteral("new")).admitted);
    EXPECT_TRUE(enter(running, QStringLiteral("old")).admitted);

    EXPECT_TRUE(admits(QStringLiteral("new")));  // the next start
    EXPECT_FALSE(admits(QStringLiteral("old")));
}

TEST_F(PasswordDialogsTest, ApplyingTwoEmptyFieldsStoresTheEmptyPassword) {
    change(QStringLiteral("Secret"));
    change(QString());
    EXPECT_TRUE(admits(QString()));
    EXPECT_FALSE(admits(QStringLiteral("Secret")));
}

TEST_F(PasswordDialogsTest, NewPasswordDialogShowsItsTextsAndMasksBothFields) {
    TPasNew dialog(store());
    const QStringList texts = namesAndTexts(dialog);
    for (const char* text : {"Ввод нового пароля", "Введите новый пароль",
                             "Повторите ввод и нажмите \" Применить \"", "Применить"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(dialog.edit1()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.edit2()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.picture()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_TRUE(dialog.applyButton()->isEnabled()) << "starts enabled";
    expectDialogFrameWithoutButtons(dialog);
}

TEST_F(PasswordDialogsTest, ApplyIsEnabledExactlyWhenBothFieldsAgree) {
    // Each step types into one field; then the second field's text and the button's state.
    struct Step {
        int field;  // 1 or 2
        const char* typed;
        const char* edit2After;
        bool enabled;
    };
    const std::vector<Step> steps = {
        {2, "ab", "ab", false},                         // second field only
        {1, "a", "", false},                            // typing in the first clears the second
        {2, "a", "a", true},    {2, "A", "aA", false},  // case counts
        {1, "b", "", false},    {2, "ab", "ab", true}, {2, "c", "abc", false},
        {1, "\b", "", false},  // erasing in the first still clears the second
        {2, "a", "a", true},
    };
    TPasNew dialog(store());
    dialog.show();
    int n = 0;
    for (const Step& s : steps) {
        QLineEdit* edit = s.field == 1 ? dialog.edit1() : dialog.edit2();
        if (std::string_view(s.typed) == "\b")
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString::fromUtf8(s.typed));
        EXPECT_EQ(dialog.edit2()->text(), QString::fromUtf8(s.edit2After)) << "step " << n;
        EXPECT_EQ(dialog.applyButton()->isEnabled(), s.enabled) << "step " << n;
        ++n;
    }
}

TEST_F(PasswordDialogsTest, ApplyStoresTheHashAndClosesInEveryCase) {
    TPasNew dialog(store());
    dialog.show();
    dialog.edit1()->setText(QStringLiteral("Новый"));
    dialog.edit2()->setText(QStringLiteral("Новый"));
    dialog.applyButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(dialog.edit1()->text().isEmpty() && dialog.edit2()->text().isEmpty())
        << "the stored password is not kept in the fields";
    EXPECT_TRUE(admits(QStringLiteral("Новый")));

    // Fields that differ (set by hand, the button is enabled): nothing is stored, the dialog
    // closes.
    dialog.show();
    dialog.edit1()->setText(QStringLiteral("one"));
    dialog.edit2()->setText(QStringLiteral("two"));
    dialog.applyButton()->setEnabled(true);
    dialog.applyButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.edit1()->text(), QStringLiteral("one"));
    EXPECT_TRUE(admits(QStringLiteral("Новый")));
    EXPECT_FALSE(admits(QStringLiteral("two")));
}

TEST_F(PasswordDialogsTest, AStoreThatCannotBeWrittenIsReportedAndTheOldPasswordStillWorks) {
    change(QStringLiteral("old"));
    TPasNew dialog(store());
    dialog.show();
    dialog.edit1()->setText(QStringLiteral("new"));
    dialog.edit2()->setText(QStringLiteral("new"));
    {
        FileSizeLimit limit;
        dialog.applyButton()->click();
    }
    ASSERT_EQ(messages->shown.size(), 1u);
    const widgets::MessageBoxRequest& box = messages->shown.front();
    EXPECT_EQ(box.caption, QStringLiteral("Внимание"));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Новый пароль не сохранен")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("Действует прежний пароль")))
        << box.text.toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(admits(QStringLiteral("old")));
    EXPECT_FALSE(admits(QStringLiteral("new")));
}

TEST_F(PasswordDialogsTest, AFolderWhereNoStoreCanBeMadeIsReported) {
    { std::ofstream(folder.path() / "file") << "x"; }
    TPasNew dialog(PasswordStore(folder.path() / "file" / "Kvarnis"));
    dialog.show();
    dialog.applyButton()->click();  // both fields empty
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("Новый пароль не сохранен")));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PasswordDialogsTest, ADamagedStoreLetsNobodyInAndSaysWhy) {
    {
        os::IniFile ini(folder.store() / "registry.ini");
        ini.writeString("Wing\\StrKey", "Value", "Secret");  // plain text is not a hash
        std::filesystem::create_directories(folder.store());
        ini.save();
    }
    TPasDlg dialog(store());
    dialog.show();
    for (const char* entry : {"", "Secret"}) {
        const Attempt attempt = enter(dialog, QString::fromUtf8(entry));
        EXPECT_FALSE(attempt.admitted) << entry;
        ASSERT_EQ(attempt.messages.size(), 1) << entry;
        EXPECT_TRUE(attempt.messages.front().contains(QStringLiteral("поврежден")))
            << attempt.messages.front().toStdString();
    }
}

TEST_F(PasswordDialogsTest, ClosingTheEntryDialogRemovesTheSoftwareKeyOnly) {
    change(QStringLiteral("Secret"));
    const std::filesystem::path file = folder.store() / "registry.ini";
    auto addSoftwareKey = [&] {
        os::IniFile ini(file);
        ini.writeString("Wing\\Software\\Wing", "Stray", "1");
        ini.save();
    };
    for (bool byClose : {false, true}) {
        addSoftwareKey();
        TPasDlg dialog(store());
        dialog.show();
        if (byClose)
            dialog.closeButton()->click();
        else
            enter(dialog, QStringLiteral("Secret"));
        EXPECT_EQ(os::IniFile(file).sections(), std::vector<std::string>{"Wing\\StrKey"})
            << byClose;
        EXPECT_TRUE(admits(QStringLiteral("Secret")));
    }
}

}  // namespace
}  // namespace kvarnis::app
