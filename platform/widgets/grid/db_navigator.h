#pragma once
// DBNavigator: twelve buttons that move through and edit a dataset, on a
// TDataSource. Their hints (tooltips and accessible names) say what each
// does. A page is kPageSize records. The movement buttons repeat while held:
// first after kRepeatDelay ms, then every kRepeatInterval ms. Each button is
// enabled when its action makes sense for the dataset as it stands (open,
// at the first or last record, browsing or editing, modifiable). Delete asks
// "Удалить запись?" first. Failures are shown; nothing is left half done.

#include <QToolButton>
#include <QWidget>
#include <array>
#include <memory>

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
}  // namespace kvarnis::dataset

namespace kvarnis::widgets::grid {

enum class NavigatorButton {
    First,
    PriorPage,
    Prior,
    Next,
    NextPage,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh,
};
inline constexpr int kNavigatorButtonCount = 12;

class DBNavigator : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPageSize = 10;
    static constexpr int kRepeatDelay = 500;
    static constexpr int kRepeatInterval = 100;

    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(dataset::TDataSource* source);
    dataset::TDataSource* dataSource() const;

    QToolButton* button(NavigatorButton which) const;
    // The hint of a button ("Вернуться на первую запись", ...).
    static QString hint(NavigatorButton which);
    // Does what clicking the button does.
    void run(NavigatorButton which);
    // Re-reads which buttons are enabled (the data link calls it on every change).
    void updateButtons();

  private:
    class Link;
    dataset::TDataSet* activeDataSet() const;

    std::unique_ptr<Link> link_;
    std::array<QToolButton*, kNavigatorButtonCount> buttons_{};
};

}  // namespace kvarnis::widgets::grid
