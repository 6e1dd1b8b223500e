#pragma once
// The dictionaries page (frame "FmeButtons"): a header strip with "Справка"
// over a notebook of six tabs; each tab holds up to six panels (an upper and
// a lower block of left, middle and right), a panel a navigator over one
// dictionary grid. Tabs, grids and what a title click does come from
// registry/views/dictionaries.
//
// The page owns its 30 table objects ABSTable1 .. ABSTable30 on the
// subdivision database (database "DataWork", session "s2"); the workspace's
// opening sequences open them in tables() order. The page installs on them:
//   - on every object, a post-error handler: any refused post shows
//     "Такая запись уже существует. Измените или отмените запись "Х""
//     (caption "СООБЩЕНИЕ") and aborts silently, so the record stays in edit
//     or insert with the user's input;
//   - on ABSTable1 (`VidIzmeren`), a record filter accepting the rows whose
//     `Namber` is 1, switched on by the open-all-tables routine.
//
// A title click (inside the connection check) orders the grid's table by the
// clicked field and renumbers its sequence field 1..n in the new order:
//   1 order by the field; 2 remember the current record; 3 controls off;
//   4 from the first record, each record in turn gets the next number;
//   5 controls on (also after a failure); 6 back to the remembered record
//   (also after a failure); 7 any failure of 1-6: "Это поле не сортируется";
//   8 always, the first record (unless a user's edit that step 1 could not
//     post is still open: it stays there for correcting).
// A refused number leaves no edit open: that record's number is dropped,
// the numbers written before stay. The kinds of measurement ignore title
// clicks; the manufacturers, without a sequence field, are only ordered.

#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "registry/views/dictionaries/dictionary_tabs.h"

class QPushButton;
class QTabWidget;

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
}  // namespace kvarnis::dataset
namespace kvarnis::engine {
class TABSTable;
}
namespace kvarnis::widgets::grid {
class DBGrid;
class DBNavigator;
}  // namespace kvarnis::widgets::grid

namespace kvarnis::registry {

struct DictionariesPageContext {
    // Whether the subdivision database is connected and its UCHET open.
    std::function<bool()> connected;
    // Shows the help topic of that context number.
    std::function<void(int context)> onHelp;
};

class DictionariesPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTableCount = 30;
    static constexpr int kHelpContext = views::kDictionariesHelpContext;

    explicit DictionariesPage(DictionariesPageContext context, QWidget* parent = nullptr);
    ~DictionariesPage() override;

    // ABSTable1 .. ABSTable30 in open order, for Workspace::setDictionaryFrameTables.
    std::vector<dataset::TDataSet*> tables() const;
    // The page's table object "ABSTable<n>", or null.
    engine::TABSTable* tableObject(std::string_view name) const;

    QTabWidget* tabs() const { return tabs_; }
    QPushButton* helpButton() const { return helpButton_; }
    // The grid and navigator over a table object ("ABSTable2"), or null.
    widgets::grid::DBGrid* grid(std::string_view tableObject) const;
    widgets::grid::DBNavigator* navigator(std::string_view tableObject) const;

    // "Справка": help context 50.
    void help();
    // A title click on the grid over `tableObject`: the sort its declaration
    // asks for, inside the connection check.
    void titleClicked(std::string_view tableObject, const QString& field);

  private:
    struct Panel {
        const views::DictionaryGridDeclaration* declaration = nullptr;
        engine::TABSTable* table = nullptr;
        std::unique_ptr<dataset::TDataSource> source;
        widgets::grid::DBGrid* grid = nullptr;
        widgets::grid::DBNavigator* navigator = nullptr;
    };
    const Panel* panel(std::string_view tableObject) const;
    Panel* panel(std::string_view tableObject);
    QWidget* buildPanel(Panel& p, QWidget* parent);
    void installHandlers();
    // Steps 1-8 above on `p`'s table.
    void sort(Panel& p, const std::string& field);

    DictionariesPageContext context_;
    std::vector<std::unique_ptr<engine::TABSTable>> tables_;  // ABSTable1 first
    std::vector<Panel> panels_;                               // in dictionaryGrids() order
    QTabWidget* tabs_ = nullptr;
    QPushButton* helpButton_ = nullptr;
};

}  // namespace kvarnis::registry
