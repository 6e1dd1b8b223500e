#pragma once
// The main window: menu, toolbar, group bar, the work-area notebook whose pages
// the navigation actions select, and the status bar. It owns the workspace
// databases and keeps its toolbar layout and placement in the settings file.

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/workspace_databases.h"

class QAction;
class QProgressBar;
class QStackedWidget;

namespace kvarnis::widgets { class GroupBar; class ManagedToolbar; }
namespace kvarnis::qexport::dialog { class TADO_QExport3Dialog; }
namespace kvarnis::registry {
class RegistersPage;
class RegisterImportWizards;
class SubdivisionSelector;
}  // namespace kvarnis::registry

namespace kvarnis::app {

class HelpSystem;

// The five navigation actions, in the order the menus list them.
enum class Navigation { Welcome, Buttons, Pribors, Database, Shell };

struct MainWindowSetup {
    std::unique_ptr<WorkspaceDatabases> databases;
    // Folder the start database lives under ("Data/Start" below it).
    std::filesystem::path programFolder;
    // The settings file written when the window closes.
    std::filesystem::path settingsFile;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static const QString kCaption;
    static constexpr int kPageCount = 14;

    explicit MainWindow(MainWindowSetup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    QAction* navigationAction(Navigation n) const { return navigation_[index(n)]; }
    QAction* toolbarCustomizeAction() const { return actToolbarCustomize_; }
    QAction* toolbarToggleAction() const { return actToolbarVisible_; }
    QAction* statusBarToggleAction() const { return actStatusBarVisible_; }
    QStackedWidget* workArea() const { return pgcWorkArea_; }
    widgets::ManagedToolbar* toolbar() const { return tbrMain_; }
    widgets::GroupBar* groupBar() const { return groupBar_; }
    QProgressBar* progressBar() const { return progressBar1_; }
    HelpSystem& help() const { return *help_; }
    WorkspaceDatabases& databases() const { return *setup_.databases; }
    // The header strip of the registers page that chooses the subdivision.
    registry::SubdivisionSelector* subdivisionSelector() const { return subdivisionSelector_; }
    // The eight register tabs below the strip.
    registry::RegistersPage* registersPage() const { return registersPage_; }

    // The frame shown on a navigation page, created on first use; null before.
    QWidget* frame(Navigation n) const { return frames_[index(n)]; }

    // Makes frames for a page (the default is an empty placeholder page).
    using FrameFactory = std::function<QWidget*(QWidget* parent)>;
    void setFrameFactory(Navigation n, FrameFactory factory);
    // Routines run after a successful switch to the dictionaries, respectively
    // instrument parameters, page (they open those pages' tables).
    std::function<void()> onOpenAllTables;
    std::function<void()> onOpenInstrumentTables;
    // Commands whose windows other parts of the program provide.
    std::function<void()> onConfigurator, onChangePassword, onAbout;

    // Runs a navigation action (same as triggering it).
    void navigate(Navigation n);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static int index(Navigation n) { return static_cast<int>(n); }
    void createActions();
    void createMenu();
    void createToolbar();
    void createGroupBar(QWidget* side);
    void createWorkArea();
    void connectReportHelp();
    void createStatusBar();
    void openStartDatabase();
    // Shows "Нет связи с базой данных" and aborts the command when the page's
    // database is not there.
    void checkConnection(Navigation n);
    void writeSettings();

    MainWindowSetup setup_;
    std::array<QAction*, 5> navigation_{};
    std::array<QWidget*, 5> frames_{};
    std::array<FrameFactory, 5> frameFactories_{};
    QAction* actToolbarCustomize_ = nullptr;
    QAction* actConfigurator_ = nullptr;
    QAction* actHelp_ = nullptr;
    QAction* actExit_ = nullptr;
    QAction* actToolbarVisible_ = nullptr;
    QAction* actStatusBarVisible_ = nullptr;
    widgets::ManagedToolbar* tbrMain_ = nullptr;
    widgets::GroupBar* groupBar_ = nullptr;
    QStackedWidget* pgcWorkArea_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    registry::SubdivisionSelector* subdivisionSelector_ = nullptr;
    registry::RegistersPage* registersPage_ = nullptr;
    std::unique_ptr<registry::RegisterImportWizards> importWizards_;
    std::unique_ptr<qexport::dialog::TADO_QExport3Dialog> exportDialog_;
    std::unique_ptr<HelpSystem> help_;
};

}  // namespace kvarnis::app
