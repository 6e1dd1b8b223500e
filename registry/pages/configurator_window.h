#pragma once
// TfrmMain1, the database configurator: creates a subdivision database from
// the template (code and name typed into a new Pred row) and deletes one
// (picked from the Pred names). The work is SubdivisionConfigurator's; the
// window collects the input, shows progress and says how it went.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>

class QPushButton;

namespace kvarnis::dataset {
class TDataSource;
}
namespace kvarnis::widgets {
class DBEdit;
class LookupComboDialog;
}  // namespace kvarnis::widgets

namespace kvarnis::registry {

class SubdivisionConfigurator;

class ConfiguratorWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kHelpContext = 90;

    // Opens its Pred view and the template at once; a failure of either is
    // shown in the standard error box and the window is still made.
    ConfiguratorWindow(std::filesystem::path programFolder, QWidget* parent = nullptr);
    ~ConfiguratorWindow() override;

    SubdivisionConfigurator& configurator() { return *configurator_; }

    // The main window's command: a blank Pred row, then the window, modally.
    void showForNewSubdivision();
    // Before showing: Pred writable and a blank row being inserted.
    void prepareNewRow();

    // The buttons' commands (public for tests).
    void createDatabase();
    void deleteDatabase();

    std::function<void(int context)> onHelp;

    widgets::DBEdit* codeEdit() const { return code_; }
    widgets::DBEdit* nameEdit() const { return name_; }
    widgets::LookupComboDialog* deletionChoice() const { return choice_; }

  private:
    std::unique_ptr<SubdivisionConfigurator> configurator_;
    std::unique_ptr<dataset::TDataSource> source_;
    widgets::DBEdit* code_ = nullptr;
    widgets::DBEdit* name_ = nullptr;
    widgets::LookupComboDialog* choice_ = nullptr;
};

}  // namespace kvarnis::registry
