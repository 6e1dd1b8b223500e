#include "registry/workspace/workspace.h"

#include <stdexcept>

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "dbengine/access/sessions/session_component.h"
#include "platform/dataset/typed_fields.h"
#include "platform/os/code_page.h"
#include "registry/schema/schema.h"
#include "registry/views/table_objects.h"

namespace kvarnis::registry {
namespace {

// Engine names and texts are ANSI; the schema and the views speak UTF-8.
std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

std::unique_ptr<dataset::TField> makeFieldObject(const schema::Field& f) {
    const std::string name = ansi(f.name);
    switch (f.fieldObjectType()) {
        case schema::FieldType::SmallInt:
            return std::make_unique<dataset::TSmallintField>(name);
        case schema::FieldType::Integer:
            return std::make_unique<dataset::TIntegerField>(name);
        case schema::FieldType::LargeInt:
            return std::make_unique<dataset::TLargeintField>(name);
        case schema::FieldType::AutoInc:
            return std::make_unique<dataset::TAutoIncField>(name);
        case schema::FieldType::String:
            return std::make_unique<dataset::TStringField>(name, f.editedLength());
        case schema::FieldType::Date:
            return std::make_unique<dataset::TDateField>(name);
        case schema::FieldType::DateTime:
            return std::make_unique<dataset::TDateTimeField>(name);
    }
    throw std::logic_error("unknown field type");
}

}  // namespace

void declareExposedFields(engine::TABSTable& table, const schema::Table& description,
                          schema::Page page) {
    table.Fields().Clear();
    for (const schema::Field* f : schema::exposedFields(description, page)) {
        auto field = makeFieldObject(*f);
        if (!f->labelOn(page).empty()) field->SetDisplayLabel(ansi(f->labelOn(page)));
        if (f->alignment == schema::Alignment::Centre) field->SetAlignment(dataset::taCenter);
        if (f->isHiddenIn(page)) field->SetVisible(false);
        if (!f->displayFormat.empty()) {
            if (auto* dt = dynamic_cast<dataset::TDateTimeField*>(field.get()))
                dt->SetDisplayFormat(std::string(f->displayFormat));
        }
        table.Fields().Add(std::move(field));
    }
}

Workspace::Workspace(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)),
      session1_(std::make_unique<engine::TABSSession>(nullptr, "ABSSession1")),
      session2_(std::make_unique<engine::TABSSession>(nullptr, "ABSSession2")) {
    session1_->SetSessionName("s1");
    session2_->SetSessionName("s2");
    session1_->SetActive(true);
    session2_->SetActive(true);
    startDatabase_ = std::make_unique<engine::TABSDatabase>(*session1_, nullptr, "ABSDatabase1");
    startDatabase_->SetDatabaseName("Data");
    subdivisionDatabase_ =
        std::make_unique<engine::TABSDatabase>(*session2_, nullptr, "ABSDatabase2");
    subdivisionDatabase_->SetDatabaseName("DataWork");

    predTable_ = std::make_unique<engine::TABSTable>("ABSTable1");
    predTable_->SetSessionName("s1");
    predTable_->SetDatabaseName("Data");
    predTable_->SetTableName("Pred");

    for (const views::TableObjectDeclaration& declaration : views::mainWindowTableObjects()) {
        auto table = std::make_unique<engine::TABSTable>(std::string(declaration.name));
        table->SetSessionName("s2");
        table->SetDatabaseName("DataWork");
        table->SetTableName(ansi(declaration.table));
        // Registers and the export dialog's object show only the fields their
        // pages declare; the dictionaries behind drop-downs keep every field,
        // as their lists and record filters may name any of them.
        if (declaration.exposes == schema::Page::Register ||
            declaration.exposes == schema::Page::ExportDialog) {
            if (const schema::Table* description = schema::findTable(declaration.table))
                declareExposedFields(*table, *description, declaration.exposes);
        }
        tables_.push_back(std::move(table));
    }
}

Workspace::~Workspace() {
    // Tables before their databases: a database closes the datasets it still
    // lists, and those must still exist then.
    for (auto& table : tables_) table->Close();
    predTable_->Close();
    subdivisionDatabase_->Close();
    startDatabase_->Close();
}

engine::TABSTable* Workspace::tableObject(std::string_view name) const {
    if (name == predTable_->Name()) return predTable_.get();
    for (const auto& table : tables_)
        if (table->Name() == name) return table.get();
    return nullptr;
}

void Workspace::openStartDatabase() {
    startDatabase_->Close();
    startDatabase_->SetDatabaseFileName(ansi((programFolder_ / "Data" / "Start").string()));
    startDatabase_->Open();
    predTable_->Close();
    predTable_->Open();
}

bool Workspace::subdivisionConnected() const { return subdivisionDatabase_->Connected(); }

bool Workspace::registerTableActive() const {
    return !tables_.empty() && tables_.front()->Active();
}

std::filesystem::path Workspace::subdivisionFile(std::string_view subdivisionName) const {
    const auto relative = schema::subdivisionDatabasePath(subdivisionName);
    if (!relative)
        throw std::invalid_argument("subdivision name cannot name a file in the work folder");
    return programFolder_ / *relative;  // paths are UTF-8 bytes here
}

void Workspace::setDictionaryFrameTables(std::vector<dataset::TDataSet*> tables) {
    dictionaryTables_ = std::move(tables);
}

void Workspace::setInstrumentFrame(std::vector<dataset::TDataSet*> tables,
                                   std::function<void()> openRoutine) {
    instrumentTables_ = std::move(tables);
    instrumentRoutine_ = std::move(openRoutine);
}

void Workspace::missingFrame() { throw std::runtime_error("the page frame does not exist yet"); }

void Workspace::open(dataset::TDataSet& table) {
    if (onOpening) onOpening(table);
    table.Open();
}

void Workspace::setSubdivisionFile(std::string_view subdivisionName) {
    // A different file disconnects the database first, closing every table on it.
    subdivisionDatabase_->SetDatabaseFileName(ansi(subdivisionFile(subdivisionName).string()));
}

void Workspace::openMainWindowTables() {
    for (auto& table : tables_) open(*table);
}

void Workspace::openInstrumentTables() {
    if (instrumentTables_.empty()) missingFrame();
    if (instrumentRoutine_) {
        instrumentRoutine_();
        return;
    }
    for (dataset::TDataSet* table : instrumentTables_) open(*table);
}

void Workspace::changeSequence(std::string_view subdivisionName) {
    setSubdivisionFile(subdivisionName);
    subdivisionDatabase_->Open();
    openMainWindowTables();
    openInstrumentTables();
}

void Workspace::clickSequence(std::string_view subdivisionName) {
    setSubdivisionFile(subdivisionName);
    subdivisionDatabase_->SetConnected(true);
    subdivisionDatabase_->Open();
    open(*predTable_);
    openMainWindowTables();
    if (dictionaryTables_.empty()) missingFrame();
    for (dataset::TDataSet* table : dictionaryTables_) open(*table);
    if (instrumentTables_.size() < 2) missingFrame();
    open(*instrumentTables_[0]);
    open(*instrumentTables_[1]);
    openInstrumentTables();
}

void Workspace::openAllTables() {
    openMainWindowTables();
    if (dictionaryTables_.empty()) missingFrame();
    for (std::size_t i = 0; i < dictionaryTables_.size(); ++i) {
        open(*dictionaryTables_[i]);
        // The first of them lists the kinds of measurement through its record filter.
        if (i == 0) dictionaryTables_[i]->SetFiltered(true);
    }
    openInstrumentTables();
}

}  // namespace kvarnis::registry
