#pragma once
// The instrument parameters page (frame "FmeTabs"): a header strip with
// "Справка"; on the left a notebook of one tab with the toolbar ("Удалить
// все", "Фильтр", "Поиск", navigator, record position) over the `Instrument`
// grid; on the right the `Marki` grid under its toolbar ("Фильтр", "Поиск",
// "Расчет данных СИ", an eleven-button navigator, record position). Grids,
// commands and dialog settings come from registry/views/instruments.
//
// The page owns its ten table objects ABSTable1..ABSTable10 on the
// subdivision database ("DataWork", session "s2") and hands them with its
// table-open routine to the workspace (Workspace::setInstrumentFrame).
//
// Rows of `Instrument` whose replacement date has passed are marked, and rows
// due within 90 days are marked differently; each mark is also a text
// ("Просрочено на 45 дн.", "Замена через 30 дн.") in the cells' tooltips and
// accessible descriptions. The marks follow edits at once; the number of
// overdue instruments of the open subdivision is overdueCount(), announced by
// overdueCountChanged.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dataset/field_value.h"

class QProgressBar;
class QToolButton;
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
class RecordPositionLabel;
}  // namespace kvarnis::widgets::grid
namespace kvarnis::widgets::dialogs {
class FilterDialog;
class SearchDialog;
}  // namespace kvarnis::widgets::dialogs

namespace kvarnis::registry {

struct InstrumentsPageContext {
    // Whether the subdivision database is connected.
    std::function<bool()> connected;
    // Shows the help topic of a context number.
    std::function<void(int context)> onHelp;
    // The main window's progress bar (ProgressBar1); its range becomes the
    // number of names while the totals are computed.
    QProgressBar* progressBar = nullptr;
    // Today's date for the replacement marks; the clock's date when empty.
    std::function<dataset::TDateTime()> today;
};

class InstrumentsPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHelpContext = 70;
    static constexpr int kTableCount = 10;

    explicit InstrumentsPage(InstrumentsPageContext context, QWidget* parent = nullptr);
    ~InstrumentsPage() override;

    // ABSTable1..ABSTable10 in open order, for Workspace::setInstrumentFrame.
    std::vector<dataset::TDataSet*> tables() const;
    // The table-open routine: opens the ten objects in order (raising at the
    // first failure, the tables before staying open), then counts the
    // replacement marks.
    void openTables();
    // Object `number` (1..10).
    engine::TABSTable& table(int number) const;
    engine::TABSTable& instruments() const { return table(1); }
    engine::TABSTable& names() const { return table(2); }

    widgets::grid::DBGrid* instrumentGrid() const { return instrumentGrid_; }
    widgets::grid::DBGrid* markiGrid() const { return markiGrid_; }
    widgets::grid::DBNavigator* instrumentNavigator() const { return instrumentNavigator_; }
    widgets::grid::DBNavigator* markiNavigator() const { return markiNavigator_; }
    QTabWidget* notebook() const { return notebook_; }
    QToolButton* helpButton() const { return helpButton_; }
    // A toolbar button by its object name ("XPButton3" ...), or null.
    QToolButton* commandButton(const QString& objectName) const;

    // --- Commands -----------------------------------------------------------------
    // "Удалить все": after "Вы действительно хотите удалить все записи?".
    void deleteAll();
    void filterInstruments();
    void searchInstruments();
    void filterNames();
    void searchNames();
    // "Расчет данных СИ": every name's `Всего`, the progress bar counting names.
    void computeTotals();
    // One name's total through the instruments' record filter, then the next name.
    void nameStep();
    // The replacement date of the current instrument from its service life,
    // then the row posted (what picking a service life runs).
    void applyServiceLife();
    // A title click: orders the grid by the field and renumbers its rows.
    void sortInstruments(const QString& field);
    void sortNames(const QString& field);

    widgets::dialogs::FilterDialog* instrumentFilterDialog();
    widgets::dialogs::SearchDialog* instrumentSearchDialog();
    widgets::dialogs::FilterDialog* namesFilterDialog();
    widgets::dialogs::SearchDialog* namesSearchDialog();

    // --- Replacement marks -----------------------------------------------------------
    int overdueCount() const { return overdue_; }
    int dueSoonCount() const { return dueSoon_; }
    // Counts again now (edits schedule this by themselves).
    void recountReplacements();

  signals:
    void overdueCountChanged(int count);

  private:
    QWidget* buildInstrumentSide();
    QWidget* buildNamesSide();
    QToolButton* addCommand(QWidget* bar, const QString& name, const QString& caption,
                            const QString& hint);
    dataset::TDateTime today() const;
    void scheduleRecount();
    void showProgress(int value, int maximum);

    InstrumentsPageContext context_;
    std::vector<std::unique_ptr<engine::TABSTable>> tables_;
    // A cursor of its own over `Instrument` that counts the marks, so that
    // counting never moves or refilters what the grid shows.
    std::unique_ptr<engine::TABSTable> counter_;
    std::unique_ptr<dataset::TDataSource> instrumentSource_, namesSource_;
    QTabWidget* notebook_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    widgets::grid::DBGrid* instrumentGrid_ = nullptr;
    widgets::grid::DBGrid* markiGrid_ = nullptr;
    widgets::grid::DBNavigator* instrumentNavigator_ = nullptr;
    widgets::grid::DBNavigator* markiNavigator_ = nullptr;
    widgets::grid::RecordPositionLabel* instrumentPosition_ = nullptr;
    widgets::grid::RecordPositionLabel* namesPosition_ = nullptr;
    widgets::dialogs::FilterDialog* instrumentFilter_ = nullptr;
    widgets::dialogs::SearchDialog* instrumentSearch_ = nullptr;
    widgets::dialogs::FilterDialog* namesFilter_ = nullptr;
    widgets::dialogs::SearchDialog* namesSearch_ = nullptr;
    int overdue_ = 0;
    int dueSoon_ = 0;
    bool recountQueued_ = false;
};

}  // namespace kvarnis::registry
