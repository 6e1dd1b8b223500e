#pragma once
// A test fixture over the delivered databases: they are written once per test
// suite into a folder of this process (ctest runs tests in parallel processes),
// and each test gets its own copy of the demo subdivision named "Копия" and a
// workspace with the start database open. Plain C++; the pages' tests add
// their message boxes on top (registry/pages/page_test_fixture.h).

#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "registry/workspace/workspace.h"
#include "tools/datagen/program_databases.h"

namespace kvarnis::registry::testing {

class DeliveredDatabasesTest : public ::testing::Test {
  protected:
    static constexpr const char* kCopy = "Копия";

    static void SetUpTestSuite() {
        const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        folder = std::filesystem::temp_directory_path() /
                 ("kvarnis_" + std::string(suite ? suite->name() : "suite") + "_" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        datagen::writeProgramDatabases(folder);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    void SetUp() override {
        std::filesystem::copy_file(datagen::demoSubdivisionPath(folder),
                                   folder / "DataWork" / kCopy,
                                   std::filesystem::copy_options::overwrite_existing);
        workspace = std::make_unique<Workspace>(folder);
        workspace->openStartDatabase();
    }
    // A derived fixture drops its own objects first, then calls this.
    void TearDown() override {
        workspace.reset();
        std::filesystem::remove(folder / "DataWork" / kCopy);
    }

    // Opens the copy through the change sequence; a sequence that stops at a
    // frame not made in the test is no failure here.
    void openCopy() {
        try {
            workspace->changeSequence(kCopy);
        } catch (...) {
        }
    }
    bool connected() const {
        return workspace->subdivisionConnected() && workspace->registerTableActive();
    }

    static inline std::filesystem::path folder;
    std::unique_ptr<Workspace> workspace;
};

}  // namespace kvarnis::registry::testing
