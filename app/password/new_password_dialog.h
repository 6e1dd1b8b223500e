#pragma once
// TPasNew: the new-password dialog of "Доступ" / "Смена пароля". The new
// password is typed twice; "Применить" is enabled exactly when the two fields
// are equal (typing in the first field clears the second), stores the hash of
// the new password when they are equal, and closes the dialog in every case.
// The new password is asked for from the next start on.

#include <QDialog>
#include <QString>

#include "app/password/password_store.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvarnis::app {

class TPasNew : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kCaption = QStringLiteral("Ввод нового пароля");
    static inline const QString kNewLabel = QStringLiteral("Введите новый пароль");
    static inline const QString kApply = QStringLiteral("Применить");
    static inline const QString kRepeatLabel =
        QStringLiteral("Повторите ввод и нажмите \" Применить \"");

    explicit TPasNew(PasswordStore store, QWidget* parent = nullptr);

    QLabel* newLabel() const { return newLabel_; }
    QLabel* repeatLabel() const { return repeatLabel_; }
    QLabel* picture() const { return picture_; }
    QLineEdit* edit1() const { return edit1_; }
    QLineEdit* edit2() const { return edit2_; }
    QPushButton* applyButton() const { return apply_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void edit1Changed();
    void edit2Changed();
    void applyClicked();

    PasswordStore store_;
    QLabel* newLabel_ = nullptr;
    QLabel* repeatLabel_ = nullptr;
    QLabel* picture_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace kvarnis::app
