#include "registry/workspace/subdivision_configurator.h"

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "registry/schema/schema.h"

namespace kvarnis::registry {
namespace {

std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

[[noreturn]] void refuse(std::string_view text) { throw dataset::EDatabaseError(ansi(text)); }

}  // namespace

SubdivisionConfigurator::SubdivisionConfigurator(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)),
      pred_(std::make_unique<engine::TABSTable>("ABSTable1")),
      demos_(std::make_unique<engine::TABSDatabase>(nullptr, "dbDemos")),
      table_(std::make_unique<engine::TABSTable>("Table")),
      db_(std::make_unique<engine::TABSDatabase>(nullptr, "db")) {
    pred_->SetSessionName("s1");
    pred_->SetDatabaseName("Data");
    pred_->SetTableName("Pred");
    demos_->SetDatabaseName("Demos");
    table_->SetDatabaseName("Demos");
    db_->SetDatabaseName("db");
}

SubdivisionConfigurator::~SubdivisionConfigurator() {
    table_->Close();
    pred_->Close();
    db_->Close();
    demos_->Close();
}

void SubdivisionConfigurator::openPred() { pred_->Open(); }

void SubdivisionConfigurator::openTemplate() {
    demos_->Close();
    demos_->SetDatabaseFileName(ansi((programFolder_ / "Data" / "Шаблон").string()));
    demos_->Open();
}

void SubdivisionConfigurator::startNewRow() {
    // Read-only can change only while closed.
    if (pred_->ReadOnly()) {
        pred_->Close();
        pred_->SetReadOnly(false);
        pred_->Open();
    }
    // Insert settles a pending row first: a typed one is posted, a blank one dropped.
    pred_->Insert();
}

std::filesystem::path SubdivisionConfigurator::databaseFile(std::string_view name) const {
    const auto relative = schema::subdivisionDatabasePath(name);
    if (!relative) return {};
    return programFolder_ / *relative;
}

void SubdivisionConfigurator::create(const Progress& progress, const TableFailed& tableFailed) {
    if (pred_->State() == dataset::dsBrowse) pred_->Edit();
    const std::string name = os::ansiToUtf8(pred_->FieldByName("Name").AsString());
    const std::filesystem::path file = databaseFile(name);
    if (file.empty()) refuse(kBadName);
    std::error_code error;
    if (std::filesystem::exists(file, error)) refuse(kAlreadyExists);

    db_->Close();
    db_->SetDatabaseFileName(ansi(file.string()));
    db_->CreateDatabase();

    // An unopenable template has no tables: the file stays empty.
    std::vector<std::string> tables;
    if (demos_->Connected()) tables = demos_->GetTableNames();
    const int total = static_cast<int>(tables.size());
    if (progress) progress(0, total);
    for (int i = 0; i < total; ++i) {
        try {
            table_->Close();
            table_->SetTableName(tables[static_cast<std::size_t>(i)]);
            table_->CopyTable(db_->DatabaseFileName(), {});
        } catch (const std::exception& e) {
            if (tableFailed) tableFailed(tables[static_cast<std::size_t>(i)], e);
        }
        table_->Close();
        if (progress) progress(i + 1, total);
    }
    pred_->Post();
}

bool SubdivisionConfigurator::canDelete() const { return pred_->State() == dataset::dsBrowse; }

void SubdivisionConfigurator::remove(std::string_view name) {
    pred_->Delete();
    const std::filesystem::path file = databaseFile(name);
    if (file.empty()) return;
    db_->SetDatabaseFileName(ansi(file.string()));
    db_->Close();
    db_->DeleteDatabase();
}

}  // namespace kvarnis::registry
