/*
 * Builds the import wizards from their declarations up front, then runs the one a register tab
 * asks for. A run goes from tab number to tab declaration to wizard declaration to the prepared
 * wizard, whose table object is looked up only then. When that table has a database, the
 * transaction callbacks are bound to it before Execute, and a closing commit follows however
 * Execute ends.
 */
#include "registry/pages/register_import_wizards.h"

#include <stdexcept>

#include "dbengine/access/components/abs_dataset.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/os/code_page.h"
#include "registry/schema/schema.h"
#include "registry/views/import_wizards.h"
#include "registry/views/register_tabs.h"

namespace kvarnis::registry {
namespace {

using import::wizard::TQImport2Wizard;

std::unique_ptr<TQImport2Wizard> buildWizard(const views::ImportWizardDeclaration& declaration) {
    auto wizard = std::make_unique<TQImport2Wizard>();
    wizard->AllowedImports = {import::aiXLS};
    wizard->ImportMode = import::qimInsertNew;
    wizard->AddType = import::qatInsert;
    wizard->ErrorLogFileName = std::string(declaration.errorLogFileName);
    wizard->ShowHelpButton = false;
    wizard->ShowSaveLoadButtons = true;
    // The declared value texts are UTF-8 and are converted to ANSI, as the field names below are.
    wizard->Formats.BooleanTrue = {os::utf8ToAnsi(declaration.booleanTrue)};
    wizard->Formats.BooleanFalse = {os::utf8ToAnsi(declaration.booleanFalse)};
    wizard->Formats.NullValues = {os::utf8ToAnsi(declaration.nullValue)};
    wizard->CommitRecCount = declaration.commitRecCount;
    wizard->CloseAfterImport = declaration.closeAfterImport;
    wizard->AutoSaveTemplate = declaration.autoSaveTemplate;
    wizard->CSVViewerRows = declaration.csvViewerRows;
    // The fields the register page exposes, in stored order.
    if (const schema::Table* table = schema::findTable(declaration.table))
        for (const schema::Field* field : schema::exposedFields(*table, schema::Page::Register))
            wizard->DestinationFields.push_back(os::utf8ToAnsi(field->name));
    return wizard;
}

}  // namespace

void bindImportTransactions(TQImport2Wizard& wizard, engine::TABSDatabase& database) {
    engine::TABSDatabase* db = &database;
    // The callbacks keep a plain pointer to the database, so it must still exist whenever the
    // wizard calls them.
    auto commitOpen = [db] {
        if (db->InTransaction()) db->Commit(true);
    };
    // Before the first row nothing is open, so the check in commitOpen makes the commit a no-op
    // and only the start takes effect.
    auto commitAndStart = [db, commitOpen] {
        commitOpen();
        db->StartTransaction();
    };
    wizard.OnBeforeImport = commitAndStart;
    wizard.OnNeedCommit = commitAndStart;
    wizard.OnAfterImport = commitOpen;
}

RegisterImportWizards::RegisterImportWizards(TableObjectLookup tableObject)
    : tableObject_(std::move(tableObject)) {
    // Number 1 goes to slot 0 and number 8 to slot 7. wizard() dereferences a slot without a null
    // check, so the declarations must fill all eight.
    for (const auto& declaration : views::importWizards())
        wizards_[static_cast<std::size_t>(declaration.number - 1)] = buildWizard(declaration);
}

RegisterImportWizards::~RegisterImportWizards() = default;

TQImport2Wizard& RegisterImportWizards::wizard(int number) {
    // The range is checked before the subtraction: 0 would otherwise wrap to a huge index.
    if (number < 1 || number > static_cast<int>(wizards_.size()))
        throw std::out_of_range("import wizard number");
    return *wizards_[static_cast<std::size_t>(number - 1)];
}

void RegisterImportWizards::runForTab(int tab, QWidget* parent) {
    const views::RegisterTabDeclaration* declaration = views::registerTab(tab);
    if (!declaration) return;
    // The tab's declaration names its wizard, so tab 5 leads to number 6, which sits in slot 5.
    const views::ImportWizardDeclaration* bound = views::importWizard(declaration->importWizard);
    if (!bound) return;
    TQImport2Wizard& w = wizard(bound->number);
    // The table object is looked up at each run: it belongs to the workspace,
    // which may have reopened it for another subdivision.
    w.DataSet = tableObject_ ? tableObject_(bound->tableObject) : nullptr;
    // A null or foreign data set makes the cast give null; the run then goes ahead with no binding
    // and no closing commit.
    auto* table = dynamic_cast<engine::TABSDataSet*>(w.DataSet);
    engine::TABSDatabase* database = table ? table->Database() : nullptr;
    if (database) bindImportTransactions(w, *database);
    // Whatever a run has posted when the window closes is committed.
    auto commitOpen = [database] {
        // If the end of the import has already committed, no transaction is open and this does
        // nothing.
        if (database && database->InTransaction()) database->Commit(true);
    };
    try {
        w.Execute(parent);
    } catch (...) {
        // Rows posted before the failure are committed first, then the caller gets the original
        // exception.
        commitOpen();
        throw;
    }
    commitOpen();
}

}  // namespace kvarnis::registry
