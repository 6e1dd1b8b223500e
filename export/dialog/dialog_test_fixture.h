#pragma once
// The export dialog tests' fixture: a temporary folder, a small open table
// of instrument names (ID integer, NAME text labelled "Тип прибора", NOTE
// memo), a component set up as the registers page sets its own, recorded
// message boxes, and answered desktop launches, save dialogs and prompts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "export/dialog/desktop_files.h"
#include "export/dialog/dialog_controls.h"
#include "export/dialog/export_window.h"
#include "export/dialog/instruments_export.h"
#include "export/dialog/kind_page.h"
#include "export/dialog/progress_window.h"
#include "export/dialog/qexport3_dialog.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/when_progress_finished.h"

namespace kvarnis::qexport::dialog::testing {

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kvarnis_edialog_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        messages = recorder.get();
        previousMessages = widgets::setMessageBoxService(std::move(recorder));
        previousDesktop = setDesktopHook([this](DesktopAction action, const QString& file) {
            (action == DesktopAction::Open ? opened : printed) << file;
        });
        previousSave = setSaveDialogHook([this](QWidget*, const SaveDialogRequest& request) {
            saveRequests.push_back(request);
            return saveAnswer;
        });
        previousPrompt = setTextPromptHook(
            [this](QWidget*, const QString& caption, const QString& label, const QString&) -> std::optional<QString> {
                prompts << caption + u'|' + label;
                return promptAnswer;
            });
        table.FieldDefs().Add("ID", dataset::ftInteger);
        table.FieldDefs().Add("NAME", dataset::ftString, 30);
        table.FieldDefs().Add("NOTE", dataset::ftMemo);
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            table.AddRow({dataset::TFieldValue(i + 1), dataset::TFieldValue(os::utf8ToAnsi(names[i])),
                          dataset::TFieldValue(os::utf8ToAnsi("заметка"))});
        table.Open();
        table.FieldByName("NAME").SetDisplayLabel(os::utf8ToAnsi("Тип прибора"));
        setUpInstrumentsExport(component);
        component.DataSet = &table;
        component.FileName = (dir / "instruments").string();
    }
    void TearDown() override {
        setTextPromptHook(std::move(previousPrompt));
        setSaveDialogHook(std::move(previousSave));
        setDesktopHook(std::move(previousDesktop));
        widgets::setMessageBoxService(std::move(previousMessages));
        std::filesystem::remove_all(dir);
    }

    std::unique_ptr<TADO_QExport3DialogF> window() {
        auto w = std::make_unique<TADO_QExport3DialogF>(component);
        w->show();
        return w;
    }
    static void choose(TADO_QExport3DialogF& w, TAllowedExport format) {
        w.kindPage()->formatButton(format)->setChecked(true);
    }
    // Once the run is over, `check` sees the progress window, then its "OK" is
    // clicked (the window waits for it).
    static void whenFinished(TADO_QExport3DialogF& w, std::function<void(ProgressWindow&)> check = {}) {
        widgets::testing::whenProgressFinished<TADO_QExport3DialogF, ProgressWindow>(w, std::move(check));
    }
    // Runs the export from the window, waiting for the progress window's "OK"
    // when the file is not opened at once.
    static void run(TADO_QExport3DialogF& w) {
        if (!w.showFileBox()->isChecked()) whenFinished(w);
        w.startButton()->click();
    }
    // The file's bytes as UTF-8 (the writers write ANSI).
    static std::string readAnsi(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return os::ansiToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    std::filesystem::path dir;
    const std::vector<std::string> names{"Манометр", "Термометр", "Ротаметр", "Датчик", "Реле"};
    dataset::TMemoryDataSet table{"ABSTable19"};
    TADO_QExport3Dialog component;
    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previousMessages;
    DesktopHook previousDesktop;
    SaveDialogHook previousSave;
    TextPromptHook previousPrompt;
    QStringList opened, printed, prompts;
    std::vector<SaveDialogRequest> saveRequests;
    QString saveAnswer;
    std::optional<QString> promptAnswer;
};

}  // namespace kvarnis::qexport::dialog::testing
