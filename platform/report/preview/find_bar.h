#pragma once
// FindBar: the find box under the preview's toolbar. Enter and "Далее" ask
// for the next occurrence of the typed text, "Назад" for the previous one;
// Esc and "Скрыть" hide the box. The window does the searching and reports
// back through showResult.

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kvarnis::report::preview {

class FindBar : public QWidget {
    Q_OBJECT
  public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Shows the box with the text selected and the focus in it.
    void open();
    // "Совпадение 2 из 7", or nothing shown for index < 0.
    void showResult(int index, int count);

  signals:
    void findNext();
    void findPrevious();
    void hidden();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLineEdit* edit_;
    QLabel* result_;
};

}  // namespace kvarnis::report::preview
