#pragma once
// SubdivisionConfigurator: creates a subdivision database from the template
// and deletes one, keeping the subdivision list Pred of the start database.
//
//   ABSTable1  its own view of Pred on the start database ("Data", "s1")
//   dbDemos    the template database Data/Шаблон ("Demos", session "Default")
//   Table      the template table being copied
//   db         the database being created or deleted ("db", no password)
//
// A new subdivision is an empty database file in the work folder with a copy
// of every template table, then a posted Pred row with the typed code and name.
// Both the file and the work folder are taken from the program's folder, as
// the main window takes them, so the two always mean the same file.
//
// Refusals that protect stored data: a name that cannot be a file inside the
// work folder, and a database file that already exists (creating would replace
// a subdivision's data), are refused before anything is written; the Pred row
// then stays in insert mode with what the user typed.
//
// Plain C++; the configurator window only calls it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kvarnis::engine {
class TABSDatabase;
class TABSTable;
}  // namespace kvarnis::engine

namespace kvarnis::registry {

class SubdivisionConfigurator {
  public:
    // Texts of the refusals (UTF-8).
    static constexpr std::string_view kBadName =
        "Имя базы данных не может быть пустым, содержать знаки / \\ : * ? \" < > | "
        "или быть именем \".\" или \"..\": база данных подразделения хранится "
        "в папке DataWork под этим именем.";
    static constexpr std::string_view kAlreadyExists =
        "База данных с таким именем уже существует. Выберите другое имя или сначала "
        "удалите существующую базу данных.";

    explicit SubdivisionConfigurator(std::filesystem::path programFolder);
    ~SubdivisionConfigurator();
    SubdivisionConfigurator(const SubdivisionConfigurator&) = delete;
    SubdivisionConfigurator& operator=(const SubdivisionConfigurator&) = delete;

    engine::TABSTable& predTable() { return *pred_; }
    engine::TABSDatabase& templateDatabase() { return *demos_; }

    // At the window's creation: Pred made active (the start database must be
    // connected by the main window), then the template opened. Each raises the
    // engine's error; the template is tried even when Pred failed.
    void openPred();
    void openTemplate();

    // Before each showing: Pred writable and a blank row being inserted (a
    // pending row is settled first: posted when typed into, else dropped).
    void startNewRow();

    // The file a subdivision of `name` (UTF-8) lives in, or nullopt-like empty
    // path when the name cannot be one.
    std::filesystem::path databaseFile(std::string_view name) const;

    // Progress of a creation: tables copied so far and their total.
    using Progress = std::function<void(int done, int total)>;
    // A template table that could not be copied: its name and the error.
    using TableFailed = std::function<void(const std::string& table, const std::exception& error)>;
    // Creates the database named by the Pred row's Name, copies the template
    // tables (a failing table is reported and skipped), posts the row. Raises
    // EDatabaseError with kBadName / kAlreadyExists (in the engine's ANSI text),
    // or the engine's error when the file cannot be made; nothing is posted then.
    void create(const Progress& progress, const TableFailed& tableFailed);

    // Whether a deletion may be asked: Pred browsing, not inserting or editing.
    bool canDelete() const;
    // Deletes the current Pred row and the database file of `name` (UTF-8). A
    // file that cannot be deleted (in use, gone) is left without a word; a name
    // that cannot be a file in the work folder deletes no file.
    void remove(std::string_view name);

  private:
    std::filesystem::path programFolder_;
    std::unique_ptr<engine::TABSTable> pred_;
    std::unique_ptr<engine::TABSDatabase> demos_;
    std::unique_ptr<engine::TABSTable> table_;
    std::unique_ptr<engine::TABSDatabase> db_;
};

}  // namespace kvarnis::registry
