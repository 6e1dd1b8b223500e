#include "app/engine_workspace_databases.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <filesystem>

#include "app/main_window.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/grid/db_grid.h"
#include "platform/widgets/lookup_combo_dialog.h"
#include "platform/widgets/message_box.h"
#include "registry/pages/registers_page.h"
#include "registry/schema/demo_rows.h"
#include "registry/workspace/subdivision_selector.h"
#include "tools/datagen/program_databases.h"

using namespace kvarnis;
namespace fs = std::filesystem;

namespace {

class EngineWorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        messages = recorder.get();
        previous = widgets::setMessageBoxService(std::move(recorder));
        folder = fs::temp_directory_path() /
                 (std::string("kvarnis_engine_workspace_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        widgets::setMessageBoxService(std::move(previous));
        fs::remove_all(folder);
    }
    std::unique_ptr<app::MainWindow> makeWindow() {
        app::MainWindowSetup setup{app::makeEngineDatabases(folder), folder,
                                   folder / "kvarnis.ini"};
        return std::make_unique<app::MainWindow>(std::move(setup));
    }

    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previous;
    fs::path folder;
};

}  // namespace

TEST_F(EngineWorkspaceTest, OpensTheStartDatabaseAndTheSelectorListsItsSubdivisions) {
    datagen::writeProgramDatabases(folder);
    auto window = makeWindow();
    EXPECT_TRUE(messages->shown.empty());
    ASSERT_NE(window->databases().startTable(), nullptr);
    EXPECT_TRUE(window->databases().startTable()->Active());
    QStringList expected{
        QString::fromUtf8(schema::demoSubdivision().name.data(),
                          static_cast<int>(schema::demoSubdivision().name.size()))};
    for (std::string_view name : schema::emptySubdivisions())
        expected << QString::fromUtf8(name.data(), static_cast<int>(name.size()));
    EXPECT_EQ(window->subdivisionSelector()->selector()->values(), expected);
    EXPECT_FALSE(window->databases().subdivisionConnected());
}

TEST_F(EngineWorkspaceTest, WithoutTheStartDatabaseItWarnsOnceAndTheSelectorIsEmpty) {
    auto window = makeWindow();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("Нет связи с базой данных Start"));
    EXPECT_FALSE(window->databases().startTable()->Active());
    EXPECT_TRUE(window->subdivisionSelector()->selector()->values().isEmpty());
}

TEST_F(EngineWorkspaceTest, PickingASubdivisionOpensItsRegistersAndTheGridShowsThem) {
    datagen::writeProgramDatabases(folder);
    auto window = makeWindow();
    auto* selector = window->subdivisionSelector();
    ASSERT_FALSE(selector->selector()->values().isEmpty());
    ASSERT_TRUE(selector->selector()->pick(0));
    EXPECT_EQ(selector->caption()->text().toStdString(), schema::demoSubdivision().name);
    EXPECT_TRUE(window->databases().subdivisionConnected());
    EXPECT_TRUE(window->databases().registerTableActive());
    registry::RegistersPage* page = window->registersPage();
    for (int tab = 1; tab <= registry::RegistersPage::kTabCount; ++tab) {
        ASSERT_TRUE(page->table(tab)->Active()) << tab;
        EXPECT_EQ(page->grid(tab)->model()->rowCount(), page->table(tab)->RecordCount()) << tab;
    }
    EXPECT_GT(page->grid(1)->model()->rowCount(), 0);
    EXPECT_TRUE(messages->shown.empty());
}
