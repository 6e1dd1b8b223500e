#pragma once
// TABSPassDialog: the engine's password prompt for an encrypted database
// whose password did not open it. A fixed-size dialog centred on the screen
// with an (empty) name label, the label "Пароль:", an edit that echoes each
// character as a mask and starts empty, and the buttons "OK" (default) and
// "Отмена".

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvarnis::widgets {

class TABSPassDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TABSPassDialog(QWidget* parent = nullptr);

    // Runs the dialog: the entered text for OK, nothing for "Отмена".
    std::optional<QString> ask();
    QString password() const;

    QLabel* nameLabel() const { return name_; }
    QLabel* passwordLabel() const { return passwordLabel_; }
    QLineEdit* passwordEdit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* name_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kvarnis::widgets
