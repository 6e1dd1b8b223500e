/*
 * Runs a row of tool buttons that move through and edit the dataset behind a data source. A click
 * goes to run(), which calls the dataset, shows any failure and refreshes the buttons. Changes
 * made elsewhere arrive through Link, whose notifications all end in updateButtons(). Both paths
 * get the dataset from activeDataSet(), so a closed dataset is treated like none. The button
 * table, the buttons_ array and the NavigatorButton values share one numbering.
 */
#include "platform/widgets/grid/db_navigator.h"

#include <QHBoxLayout>

#include "platform/dataset/data_source.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/grid/record_questions.h"
#include "platform/widgets/grid/show_failure.h"

namespace kvarnis::widgets::grid {
namespace {

// A row is found by the number of its NavigatorButton, so the enumerators and the rows must be
// reordered together. The array size is fixed: a forgotten row still compiles and leaves null
// texts at the end.
struct ButtonText {
    const char* name;   // object name
    const char* glyph;  // what the button shows
    const char* hint;
};

// In the order of NavigatorButton.
constexpr ButtonText kButtons[kNavigatorButtonCount] = {
    {"nbFirst", "|\u25C4", "Вернуться на первую запись"},
    {"nbPriorPage", "\u25C4\u25C4", "Вернуться назад на 10 записей"},
    {"nbPrior", "\u25C4", "Вернуться к предыдущей записи"},
    {"nbNext", "\u25BA", "Перейти к следующей записи"},
    {"nbNextPage", "\u25BA\u25BA", "Перейти вперед на 10 записей"},
    {"nbLast", "\u25BA|", "Перейти на последнюю запись"},
    {"nbInsert", "+", "Вставить новую запись"},
    {"nbDelete", "\u2212", "Удаление текущей записи"},
    {"nbEdit", "\u25B2", "Изменение текущей записи"},
    {"nbPost", "\u2713", "Сохранить изменения текущей записи"},
    {"nbCancel", "\u2717", "Отмена изменений, сделанных для текущей записи"},
    {"nbRefresh", "\u21BB", "Обновить набор данных"},
};

// Relies on the movement buttons being the first enumerators, First to Last. One added among them
// gets auto-repeat as well.
bool isMovement(NavigatorButton which) {
    return static_cast<int>(which) <= static_cast<int>(NavigatorButton::Last);
}

}  // namespace

// The scroll distance and the changed field are ignored because updateButtons() works everything
// out afresh. The navigator owns its link, so the reference to the owner stays valid for the
// link's lifetime.
class DBNavigator::Link : public dataset::TDataLink {
  public:
    explicit Link(DBNavigator& owner) : owner_(owner) {}

  protected:
    void ActiveChanged() override { owner_.updateButtons(); }
    void DataSetChanged() override { owner_.updateButtons(); }
    void DataSetScrolled(int) override { owner_.updateButtons(); }
    void EditingChanged() override { owner_.updateButtons(); }
    void RecordChanged(dataset::TField*) override { owner_.updateButtons(); }

  private:
    DBNavigator& owner_;
};

// The link is created before the buttons exist, which works because its constructor just stores
// the reference. updateButtons() uses all twelve pointers, so it may run only after the loop.
DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<Link>(*this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kNavigatorButtonCount; ++i) {
        const auto which = static_cast<NavigatorButton>(i);
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kButtons[i].name));
        b->setText(QString::fromUtf8(kButtons[i].glyph));
        b->setToolTip(hint(which));
        b->setAccessibleName(hint(which));
        if (isMovement(which)) {
            // Qt emits clicked again on each repeat, so a held button calls run() repeatedly:
            // after 500 ms, then at 600, 700 and so on. Reaching either end disables the button,
            // which ends the repeat.
            b->setAutoRepeat(true);
            b->setAutoRepeatDelay(kRepeatDelay);
            b->setAutoRepeatInterval(kRepeatInterval);
        }
        connect(b, &QToolButton::clicked, this, [this, which] { run(which); });
        layout->addWidget(b);
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    updateButtons();
}

// Defined here, where Link is a complete type, as the unique_ptr needs to delete it.
DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSource(dataset::TDataSource* source) {
    link_->SetDataSource(source);
    // Refreshes directly, so the buttons are right even if attaching the source sends no
    // notification.
    updateButtons();
}

dataset::TDataSource* DBNavigator::dataSource() const { return link_->DataSource(); }

QToolButton* DBNavigator::button(NavigatorButton which) const {
    return buttons_[static_cast<std::size_t>(which)];
}

QString DBNavigator::hint(NavigatorButton which) {
    return QString::fromUtf8(kButtons[static_cast<int>(which)].hint);
}

dataset::TDataSet* DBNavigator::activeDataSet() const {
    return link_->Active() ? link_->DataSet() : nullptr;
}

// A null dataset makes every condition false through short-circuiting, so `ds` is not dereferenced
// and all buttons go off. While browsing a modifiable dataset with records, Insert, Delete and
// Edit are on and Post and Cancel off; while editing, Post and Cancel come on and Edit goes off.
void DBNavigator::updateButtons() {
    const dataset::TDataSet* ds = activeDataSet();
    const bool active = ds != nullptr;
    const bool editing =
        active && (ds->State() == dataset::dsEdit || ds->State() == dataset::dsInsert);
    const bool canModify = active && ds->CanModify() && !link_->ReadOnly();
    const bool up = active && !ds->Bof();
    const bool down = active && !ds->Eof();
    auto enable = [this](NavigatorButton which, bool on) { button(which)->setEnabled(on); };
    enable(NavigatorButton::First, up);
    enable(NavigatorButton::PriorPage, up);
    enable(NavigatorButton::Prior, up);
    enable(NavigatorButton::Next, down);
    enable(NavigatorButton::NextPage, down);
    enable(NavigatorButton::Last, down);
    enable(NavigatorButton::Insert, canModify);
    // A new record in an otherwise empty dataset can still be deleted, hence the dsInsert case.
    enable(NavigatorButton::Delete,
           canModify && (!ds->IsEmpty() || ds->State() == dataset::dsInsert));
    enable(NavigatorButton::Edit, canModify && !editing);
    enable(NavigatorButton::Post, canModify && editing);
    enable(NavigatorButton::Cancel, canModify && editing);
    enable(NavigatorButton::Refresh, active);
}

// Can be called directly, so it checks for an open dataset itself; it does not check whether the
// button is enabled.
void DBNavigator::run(NavigatorButton which) {
    dataset::TDataSet* ds = activeDataSet();
    if (!ds) return;
    try {
        switch (which) {
            case NavigatorButton::First:
                ds->First();
                break;
            case NavigatorButton::PriorPage:
                // From record 25 this goes to record 15.
                ds->MoveBy(-kPageSize);
                break;
            case NavigatorButton::Prior:
                ds->Prior();
                break;
            case NavigatorButton::Next:
                ds->Next();
                break;
            case NavigatorButton::NextPage:
                ds->MoveBy(kPageSize);
                break;
            case NavigatorButton::Last:
                ds->Last();
                break;
            case NavigatorButton::Insert:
                ds->Insert();
                break;
            case NavigatorButton::Delete:
                if (confirmRecordDelete(this)) ds->Delete();
                break;
            case NavigatorButton::Edit:
                ds->Edit();
                break;
            case NavigatorButton::Post:
                ds->Post();
                break;
            case NavigatorButton::Cancel:
                // Cancels without a question, unlike Escape in the grid.
                ds->Cancel();
                break;
            case NavigatorButton::Refresh:
                ds->Refresh();
                break;
        }
    } catch (const std::exception& error) {
        showFailure(this, error);
    }
    // Also reached after a failure: a refused Post that leaves the record in edit keeps Post and
    // Cancel enabled.
    updateButtons();
}

}  // namespace kvarnis::widgets::grid
