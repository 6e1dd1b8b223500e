#include "platform/report/preview/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kvarnis::report::preview {
namespace {

QToolButton* button(QWidget* parent, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAccessibleName(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Поиск текста"));
    auto* label = new QLabel(QStringLiteral("Найти:"), this);
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(QStringLiteral("Текст для поиска"));
    edit_->setToolTip(QStringLiteral("Текст, который нужно найти в отчете (без учета регистра)"));
    edit_->setClearButtonEnabled(true);
    // The box's own clear button is a child Qt makes; it is named too.
    for (QToolButton* clear : edit_->findChildren<QToolButton*>()) clear->setAccessibleName(QStringLiteral("Очистить"));
    label->setBuddy(edit_);
    auto* next = button(this, QStringLiteral("Далее"),
                        QStringLiteral("Найти следующее совпадение (Enter, F3)"));
    auto* previous = button(this, QStringLiteral("Назад"),
                            QStringLiteral("Найти предыдущее совпадение (Shift+F3)"));
    auto* hide = button(this, QStringLiteral("Скрыть"), QStringLiteral("Скрыть поиск (Esc)"));
    result_ = new QLabel(this);
    result_->setAccessibleName(QStringLiteral("Результат поиска"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(label);
    layout->addWidget(edit_, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(result_);
    layout->addWidget(hide);

    connect(edit_, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(hide, &QToolButton::clicked, this, [this] {
        QWidget::hide();
        emit hidden();
    });
    connect(edit_, &QLineEdit::textChanged, this, [this] { showResult(-1, 0); });
}

QString FindBar::text() const { return edit_->text(); }
void FindBar::setText(const QString& text) { edit_->setText(text); }

void FindBar::open() {
    show();
    edit_->selectAll();
    edit_->setFocus();
}

void FindBar::showResult(int index, int count) {
    result_->setText(index < 0 ? QString()
                               : QStringLiteral("Совпадение %1 из %2").arg(index + 1).arg(count));
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit hidden();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kvarnis::report::preview
