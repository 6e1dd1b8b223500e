#include "app/engine_workspace_databases.h"

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/os/code_page.h"

namespace kvarnis::app {
namespace {

class EngineDatabases : public WorkspaceDatabases {
  public:
    EngineDatabases() {
        startDatabase_.SetDatabaseName("Start");
        predTable_.SetDatabaseName("Start");
        predTable_.SetTableName("Pred");
        subdivisionDatabase_.SetDatabaseName("Subdivision");
        registerTable_.SetDatabaseName("Subdivision");
        registerTable_.SetTableName("UCHET");
    }

    ~EngineDatabases() override {
        // Tables before their databases: a database closes the datasets it
        // still lists, and those must still exist then.
        registerTable_.Close();
        predTable_.Close();
    }

    void openStartDatabase(const std::filesystem::path& file) override {
        startDatabase_.Close();
        // The engine names files in ANSI text, like every other text it keeps.
        startDatabase_.SetDatabaseFileName(os::utf8ToAnsi(file.string()));
        startDatabase_.Open();
        predTable_.Close();
        predTable_.Open();
    }

    bool subdivisionConnected() const override { return subdivisionDatabase_.Connected(); }
    bool registerTableActive() const override { return registerTable_.Active(); }
    dataset::TDataSet* startTable() override { return &predTable_; }

  private:
    engine::TABSDatabase startDatabase_{nullptr, "ABSDatabase1"};
    engine::TABSDatabase subdivisionDatabase_{nullptr, "ABSDatabase2"};
    engine::TABSTable predTable_{"ABSTable1"};
    engine::TABSTable registerTable_{"ABSTable2"};
};

}  // namespace

std::unique_ptr<WorkspaceDatabases> makeEngineDatabases() { return std::make_unique<EngineDatabases>(); }

}  // namespace kvarnis::app
