// The configurator window: its messages around creating and deleting.

#include "registry/pages/configurator_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QValidator>
#include <filesystem>

#include "dbengine/access/components/abs_table.h"
#include "platform/os/code_page.h"
#include "platform/widgets/db_edit.h"
#include "platform/widgets/lookup_combo_dialog.h"
#include "platform/widgets/message_box.h"
#include "registry/workspace/subdivision_configurator.h"
#include "registry/workspace/workspace.h"
#include "tools/datagen/program_databases.h"

using namespace kvarnis;
namespace fs = std::filesystem;

namespace {

class ConfiguratorWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kvarnis_configurator_window_test_" +
                  std::to_string(::getpid()));  // tests run in parallel processes
        fs::remove_all(folder);
        datagen::writeProgramDatabases(folder);
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        messages = recorder.get();
        previous = widgets::setMessageBoxService(std::move(recorder));
        workspace = std::make_unique<registry::Workspace>(folder);
        workspace->openStartDatabase();
        window = std::make_unique<registry::ConfiguratorWindow>(folder);
    }
    void TearDown() override {
        window.reset();
        workspace.reset();
        widgets::setMessageBoxService(std::move(previous));
        fs::remove_all(folder);
    }
    void type(widgets::DBEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(QString());
        edit->insert(text);  // as typing does: the edit reports textEdited
        emit edit->textEdited(text);
    }

    fs::path folder;
    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previous;
    std::unique_ptr<registry::Workspace> workspace;
    std::unique_ptr<registry::ConfiguratorWindow> window;
};

}  // namespace

TEST_F(ConfiguratorWindowTest, CreatingSaysSoAndAWrongNameIsExplainedWithTheInputKept) {
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Создание и удаление базы данных"));
    window->prepareNewRow();
    // The code is an integer: the edit takes digits only.
    ASSERT_NE(window->codeEdit()->validator(), nullptr);
    int at = 0;
    QString letters = QStringLiteral("1a");
    EXPECT_EQ(window->codeEdit()->validator()->validate(letters, at), QValidator::Invalid);
    type(window->codeEdit(), QStringLiteral("12"));
    type(window->nameEdit(), QStringLiteral("Цех 5"));
    window->createDatabase();
    ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("База данных создана\n")});
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(messages->shown[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(fs::exists(folder / "DataWork" / "Цех 5"));
    // The main window's own view of the list sees the new subdivision.
    auto& mainPred = workspace->predTable();
    EXPECT_TRUE(mainPred.Locate("Name", {dataset::TFieldValue(os::utf8ToAnsi("Цех 5"))}, {}));

    messages->shown.clear();
    window->prepareNewRow();
    type(window->nameEdit(), QStringLiteral("../Data/Start"));
    window->createDatabase();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages->shown[0].text.toStdString(), registry::SubdivisionConfigurator::kBadName);
    EXPECT_EQ(window->nameEdit()->text(), QStringLiteral("../Data/Start"));
    EXPECT_EQ(window->configurator().predTable().State(), dataset::dsInsert);
}

TEST_F(ConfiguratorWindowTest, DeletingAsksOnlyWhileBrowsingAndCancelKeepsEverything) {
    window->prepareNewRow();
    window->deleteDatabase();  // the blank row is being inserted: nothing is asked
    EXPECT_TRUE(messages->shown.empty());

    auto* choice = window->deletionChoice();
    const QStringList names = choice->values();
    ASSERT_GE(names.size(), 2);
    ASSERT_TRUE(choice->pick(1));
    const fs::path file = folder / "DataWork" / names[1].toStdString();
    ASSERT_TRUE(fs::exists(file));
    messages->answer = QMessageBox::Cancel;
    window->deleteDatabase();
    ASSERT_EQ(messages->texts(),
              QStringList{QStringLiteral("Вы действительно хотите удалить базу данных?")});
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("УДАЛЕНИЕ БАЗЫ ДАННЫХ"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(choice->values(), names);

    messages->answer = QMessageBox::Ok;
    window->deleteDatabase();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(choice->values().contains(names[1]));
}
