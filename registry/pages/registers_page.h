#pragma once
// The registers page below the subdivision strip: a notebook of the eight
// register tabs, each with its toolbar (navigator, "Импорт из MS Excel",
// "Удалить все", "Фильтр", "Поиск", record position) over its grid. Tabs,
// grids, commands and dialog settings come from registry/views; the page only
// lays them out and runs the commands.
//
// Every command but sorting runs inside the connection check: without a
// connected subdivision whose UCHET register is open it says "Нет связи с
// базой данных", and any failure inside (that refusal included) ends with
// "Создайте или откройте базу данных".

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

class QTabWidget;
class QToolButton;

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
}  // namespace kvarnis::dataset
namespace kvarnis::widgets::grid {
class DBGrid;
class DBNavigator;
class RecordPositionLabel;
}  // namespace kvarnis::widgets::grid
namespace kvarnis::widgets::dialogs {
class FilterDialog;
class SearchDialog;
}  // namespace kvarnis::widgets::dialogs
namespace kvarnis::views {
struct RegisterTabDeclaration;
}

namespace kvarnis::registry {

struct RegistersPageContext {
    // The main window's table object of that name, or null.
    std::function<dataset::TDataSet*(std::string_view name)> tableObject;
    // Whether the subdivision database is connected and its UCHET open.
    std::function<bool()> connected;
};

class RegistersPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTabCount = 8;
    static constexpr int kHelpContext = 60;

    explicit RegistersPage(RegistersPageContext context, QWidget* parent = nullptr);
    ~RegistersPage() override;

    QTabWidget* tabs() const { return tabs_; }
    // Tab `number` counts from 1, in tab order.
    widgets::grid::DBGrid* grid(int number) const { return tab(number).grid; }
    widgets::grid::DBNavigator* navigator(int number) const { return tab(number).navigator; }
    QToolButton* commandButton(int number, int command) const {
        return tab(number).buttons[command];
    }
    dataset::TDataSet* table(int number) const;

    // The tab commands (the buttons call them).
    enum Command { Import, DeleteAll, Filter, Search };
    void importFromExcel(int number);
    void deleteAll(int number);
    void filter(int number);
    void search(int number);
    // A column title click: orders the register by that field, or says
    // "Это поле не сортируется" when no index covers it.
    void sortBy(int number, const QString& field);

    // The import wizard of a tab, run after the connection check (none yet).
    std::function<void(int number)> onImport;

    widgets::dialogs::FilterDialog* filterDialog(int number);
    widgets::dialogs::SearchDialog* searchDialog(int number);

  private:
    struct Tab {
        const views::RegisterTabDeclaration* declaration = nullptr;
        std::unique_ptr<dataset::TDataSource> source;
        widgets::grid::DBGrid* grid = nullptr;
        widgets::grid::DBNavigator* navigator = nullptr;
        widgets::grid::RecordPositionLabel* position = nullptr;
        std::array<QToolButton*, 4> buttons{};
        widgets::dialogs::FilterDialog* filterDialog = nullptr;
        widgets::dialogs::SearchDialog* searchDialog = nullptr;
    };
    const Tab& tab(int number) const { return pages_[static_cast<std::size_t>(number - 1)]; }
    Tab& tab(int number) { return pages_[static_cast<std::size_t>(number - 1)]; }
    QWidget* buildTab(Tab& t);
    // The drop-down lists' record filters, switched on their table objects.
    void switchDropDownFilters(const views::RegisterTabDeclaration& declaration);
    // Runs `command` inside the connection check.
    void guarded(const std::function<void()>& command);

    RegistersPageContext context_;
    QTabWidget* tabs_ = nullptr;
    std::array<Tab, kTabCount> pages_;
};

}  // namespace kvarnis::registry
