#pragma once
// The wizard tests' fixture: a temporary folder, a small open in-memory table
// (ID integer, NAME text) as the destination, a component bound to it as the
// register pages set theirs up, one-sheet workbooks written on demand,
// recorded message boxes and answered file dialogs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "import/wizard/progress_window.h"
#include "import/wizard/qimport2_wizard.h"
#include "import/wizard/wizard_file_dialogs.h"
#include "import/wizard/wizard_window.h"
#include "import/xls/biff_test_builder.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/when_progress_finished.h"

namespace kvarnis::import::wizard::testing {

using CellValue = std::variant<double, std::string>;
struct Cell {
    unsigned row, col;
    CellValue value;
};

// A BIFF8 workbook with one sheet "Sheet1" holding `cells` (strings in the SST).
inline import::testing::Bytes bookBytes(const std::vector<Cell>& cells) {
    using namespace import::testing;
    Bytes sst;
    std::uint32_t strings = 0;
    for (const Cell& c : cells)
        if (const auto* s = std::get_if<std::string>(&c.value)) {
            const Bytes b = str16(os::utf8ToUtf16(*s));
            sst.insert(sst.end(), b.begin(), b.end());
            ++strings;
        }
    StreamBuilder s;
    s.bof(0x0005).xf(0).boundSheet("Sheet1");
    s.sst(strings, sst).eof();
    s.bof(0x0010);
    std::uint32_t next = 0;
    for (const Cell& c : cells) {
        if (const auto* d = std::get_if<double>(&c.value)) s.number(c.row, c.col, *d);
        else s.labelSst(c.row, c.col, next++);
    }
    s.eof();
    return s.bytes();
}

class WizardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kvarnis_wizard_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        messages = recorder.get();
        messages->answer = QMessageBox::Yes;
        previousMessages = widgets::setMessageBoxService(std::move(recorder));
        previousDialogs = setFileDialogHook([this](QWidget*, const FileDialogRequest& request) {
            dialogs.push_back(request);
            return dialogAnswer;
        });
        table.FieldDefs().Add("ID", dataset::ftInteger);
        table.FieldDefs().Add("NAME", dataset::ftString, 20);
        table.Open();
        wizard.DataSet = &table;
        wizard.AllowedImports = {aiXLS};
        wizard.ShowHelpButton = false;
        wizard.ShowSaveLoadButtons = true;
        wizard.ImportMode = qimInsertAll;
        wizard.AddType = qatAppend;
    }
    void TearDown() override {
        setFileDialogHook(std::move(previousDialogs));
        widgets::setMessageBoxService(std::move(previousMessages));
        std::filesystem::remove_all(dir);
    }

    // Writes a workbook of `cells` as `name` in the folder and returns its path.
    std::string book(const std::vector<Cell>& cells, const std::string& name = "book.xls") {
        const import::testing::Bytes b = bookBytes(cells);
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return path.string();
    }
    // Three rows: IDs 1..3 in column A, names in column B.
    std::string threeRows() {
        return book({{0, 0, 1.0}, {0, 1, std::string("Один")}, {1, 0, 2.0}, {1, 1, std::string("Два")},
                     {2, 0, 3.0}, {2, 1, std::string("Три")}});
    }
    std::unique_ptr<TQImport2WizardF> window() {
        auto w = std::make_unique<TQImport2WizardF>(wizard);
        w->show();
        return w;
    }
    // Once the run is over, `check` sees the progress window, then its "OK" is
    // clicked (the wizard waits for it).
    static void whenFinished(TQImport2WizardF& w, std::function<void(ProgressWindow&)> check = {}) {
        widgets::testing::whenProgressFinished<TQImport2WizardF, ProgressWindow>(w, std::move(check));
    }
    QStringList stored() const {
        QStringList out;
        for (int i = 0; i < table.StoredRowCount(); ++i) {
            const auto& row = table.StoredRow(i);
            out << QString::number(row[0].Integer()) + u'|' + QString::fromStdString(os::ansiToUtf8(row[1].String()));
        }
        return out;
    }

    std::filesystem::path dir;
    dataset::TMemoryDataSet table{"Table1"};
    TQImport2Wizard wizard;
    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previousMessages;
    FileDialogHook previousDialogs;
    std::vector<FileDialogRequest> dialogs;
    QString dialogAnswer;
};

}  // namespace kvarnis::import::wizard::testing
