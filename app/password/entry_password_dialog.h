#pragma once
// TPasDlg: the entry password dialog shown when the main window is first
// activated. The user types the stored password ("OK") or ends the program
// ("Закрыть"); a wrong entry is answered by a message and may be retried
// without limit, the input left as typed.
//
// The stored hash is read once, when the dialog is made; a password changed
// later in the run is asked for from the next start on. The dialog keeps only
// the hash, never the password as text.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "app/password/password_store.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvarnis::app {

class TPasDlg : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kCaption = QStringLiteral("Ввод пароля");
    static inline const QString kLabel = QStringLiteral("Введите пароль");
    static inline const QString kOk = QStringLiteral("OK");
    static inline const QString kClose = QStringLiteral("Закрыть");
    static inline const QString kWrongPassword =
        QStringLiteral("Забыли пароль? Повторите ввод пароля или закройте программу.");
    // The caption of the wrong-password box: the application title.
    static inline const QString kMessageCaption = QStringLiteral("Kvarnis");

    // Reads the stored hash from `store`. A store that cannot be read, or holds
    // a damaged value, lets nobody in: every "OK" shows the store's message.
    explicit TPasDlg(PasswordStore store, QWidget* parent = nullptr);

    // Asked by "Закрыть" (and by a request to close the window) before the
    // dialog closes: the caller ends the program, e.g. by closing the main window.
    std::function<void()> onCloseProgram;

    // exec() returns Accepted when the password was entered, Rejected after
    // "Закрыть". Escape does nothing.

    QLabel* label() const { return label_; }
    QLineEdit* passwordEdit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* closeButton() const { return close_; }

  public slots:
    void reject() override;  // Escape: ignored, the password is still owed
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void okClicked();
    void closeClicked();

    PasswordStore store_;
    StoredPassword stored_;
    std::optional<QString> storeError_;  // why the store could not be read
    bool cleanedUp_ = false;             // the close-time clean-up runs once per dialog

    QLabel* label_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace kvarnis::app
