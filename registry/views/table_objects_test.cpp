#include "registry/views/table_objects.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "registry/schema/schema.h"

namespace kvarnis::views {
namespace {

using schema::Page;

bool inSubdivisionDatabase(std::string_view table) {
    for (const schema::Table* t : schema::tablesOf(schema::Database::Subdivision)) {
        if (t->name == table) return true;
    }
    return false;
}

TEST(TableObjectsTest, ListsHaveTheirLengthsAndNameTablesOfTheSubdivisionDatabase) {
    EXPECT_EQ(mainWindowTableObjects().size(), 49u);
    EXPECT_EQ(dictionaryFrameTables().size(), 30u);
    EXPECT_EQ(instrumentFrameTables().size(), 10u);

    for (const TableObjectDeclaration& declaration : mainWindowTableObjects())
        EXPECT_TRUE(inSubdivisionDatabase(declaration.table))
            << declaration.name << " " << declaration.table;
    for (auto list : {dictionaryFrameTables(), instrumentFrameTables()}) {
        for (std::string_view table : list) EXPECT_TRUE(inSubdivisionDatabase(table)) << table;
    }
}

TEST(TableObjectsTest, MainWindowObjectsAreNumberedFromTwoAndFoundByName) {
    int n = 2;
    for (const TableObjectDeclaration& declaration : mainWindowTableObjects()) {
        const std::string name = "ABSTable" + std::to_string(n++);
        EXPECT_EQ(declaration.name, name);
        EXPECT_EQ(findTableObject(name), &declaration);
    }
    EXPECT_EQ(findTableObject("ABSTable1"), nullptr);  // `Pred`, on the start database
    EXPECT_EQ(findTableObject("ABSTable51"), nullptr);
    EXPECT_EQ(findTableObject("abstable2"), nullptr);
}

TEST(TableObjectsTest, TheEightRegistersComeFirstAndExposeTheRegisterPage) {
    const auto objects = mainWindowTableObjects();
    std::set<std::string_view> registers;
    for (std::size_t i = 0; i < 8; ++i) {
        const schema::Table* table = schema::findTable(objects[i].table);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role, schema::TableRole::Register) << objects[i].name;
        EXPECT_EQ(objects[i].exposes, Page::Register) << objects[i].name;
        registers.insert(table->name);
    }
    EXPECT_EQ(registers.size(), 8u);
    for (std::size_t i = 8; i < objects.size(); ++i) {
        EXPECT_NE(objects[i].exposes, Page::Register) << objects[i].name;
        const schema::Table* table = schema::findTable(objects[i].table);
        ASSERT_NE(table, nullptr);
        EXPECT_NE(table->role, schema::TableRole::Register) << objects[i].name;
    }
}

TEST(TableObjectsTest, DictionariesOpenedMoreThanOnceHaveOneObjectPerDropDown) {
    std::map<std::string_view, int> count;
    for (const TableObjectDeclaration& declaration : mainWindowTableObjects())
        ++count[declaration.table];
    const std::map<std::string_view, int> expected = {
        {"Marki", 9}, {"VidIzmeren", 3}, {"Parametr", 2}, {"MestoUstanov", 2}, {"OsnOborudov", 2},
    };
    for (const auto& [table, n] : count) {
        const auto it = expected.find(table);
        EXPECT_EQ(n, it == expected.end() ? 1 : it->second) << table;
    }
}

TEST(TableObjectsTest, TheExportDialogsObjectDeclaresOnlyTheInstrumentName) {
    const TableObjectDeclaration& exportObject = exportDialogTableObject();
    EXPECT_EQ(exportObject.name, "ABSTable19");
    EXPECT_EQ(exportObject.table, "Marki");
    EXPECT_EQ(exportObject.exposes, Page::ExportDialog);
    int exportObjects = 0;
    for (const TableObjectDeclaration& declaration : mainWindowTableObjects())
        exportObjects += declaration.exposes == Page::ExportDialog;
    EXPECT_EQ(exportObjects, 1);

    const auto fields =
        schema::exposedFields(*schema::findTable(exportObject.table), Page::ExportDialog);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->name, "NameMarki");
    EXPECT_EQ(fields[0]->labelOn(Page::ExportDialog), "Тип прибора");
}

TEST(TableObjectsTest, TheDictionaryFrameOpensEveryEditedDictionaryOnceKindsFirst) {
    std::multiset<std::string_view> opened(dictionaryFrameTables().begin(),
                                           dictionaryFrameTables().end());
    std::multiset<std::string_view> dictionaries;
    for (const schema::Table* t : schema::allTables()) {
        if (t->role == schema::TableRole::Dictionary ||
            t->role == schema::TableRole::SimpleDictionary)
            dictionaries.insert(t->name);
    }
    EXPECT_EQ(opened, dictionaries);
    EXPECT_EQ(dictionaryFrameTables().front(), "VidIzmeren");  // its filter goes on once open
    for (std::string_view table : dictionaryFrameTables())
        EXPECT_FALSE(schema::exposedFields(*schema::findTable(table), Page::Dictionaries).empty())
            << table;
}

TEST(TableObjectsTest, TheInstrumentFrameOpensInstrumentsThenTheirLookups) {
    const auto tables = instrumentFrameTables();
    EXPECT_EQ(tables[0], "Instrument");
    EXPECT_EQ(tables[1], "Marki");
    EXPECT_EQ(tables[5], "Marki");
    for (std::string_view table : tables)
        EXPECT_FALSE(schema::exposedFields(*schema::findTable(table), Page::Instruments).empty())
            << table;
}

}  // namespace
}  // namespace kvarnis::views
