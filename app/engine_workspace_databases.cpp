#include "app/engine_workspace_databases.h"

#include "dbengine/access/components/abs_table.h"
#include "registry/workspace/workspace.h"

namespace kvarnis::app {
namespace {

class EngineDatabases : public WorkspaceDatabases {
  public:
    explicit EngineDatabases(const std::filesystem::path& programFolder)
        : workspace_(programFolder) {}

    void openStartDatabase(const std::filesystem::path&) override {
        workspace_.openStartDatabase();
    }
    bool subdivisionConnected() const override { return workspace_.subdivisionConnected(); }
    bool registerTableActive() const override { return workspace_.registerTableActive(); }
    dataset::TDataSet* startTable() override { return &workspace_.predTable(); }
    dataset::TDataSet* tableObject(std::string_view name) override {
        return workspace_.tableObject(name);
    }
    void changeSequence(std::string_view name) override { workspace_.changeSequence(name); }
    void clickSequence(std::string_view name) override { workspace_.clickSequence(name); }
    void openAllTables() override { workspace_.openAllTables(); }
    void openInstrumentTables() override { workspace_.openInstrumentTables(); }
    void setDictionaryFrameTables(std::vector<dataset::TDataSet*> tables) override {
        workspace_.setDictionaryFrameTables(std::move(tables));
    }
    void setInstrumentFrame(std::vector<dataset::TDataSet*> tables,
                            std::function<void()> openRoutine) override {
        workspace_.setInstrumentFrame(std::move(tables), std::move(openRoutine));
    }

  private:
    registry::Workspace workspace_;
};

}  // namespace

std::unique_ptr<WorkspaceDatabases> makeEngineDatabases(
    const std::filesystem::path& programFolder) {
    return std::make_unique<EngineDatabases>(programFolder);
}

}  // namespace kvarnis::app
