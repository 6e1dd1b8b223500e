#pragma once
// Shared pieces of the grid family's tests: a memory dataset that counts the
// records it fetches, small tables of people and of measurement kinds, a
// recording message box service per test, and ANSI text helpers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dataset/data_source.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::widgets::grid::testing {

using dataset::TFieldValue;

inline std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// A memory dataset that counts the records it hands out.
class CountingDataSet : public dataset::TMemoryDataSet {
  public:
    using TMemoryDataSet::TMemoryDataSet;
    ~CountingDataSet() override { CloseOnDestroy(); }
    long long reads = 0;

  protected:
    dataset::TGetResult GetRecord(dataset::TRecordBuffer buffer, dataset::TGetMode mode,
                                  bool doCheck) override {
        const dataset::TGetResult result = TMemoryDataSet::GetRecord(buffer, mode, doCheck);
        if (result == dataset::grOK) ++reads;
        return result;
    }
};

// ID integer, NAME string(20), CITY string(10), BORN date; rows 1..n: n,
// "Name<n>", a city cycling through "Осло", "Берген", "Тромсё" (stored as
// ANSI), and n days after 1 January 2000.
inline void definePeople(dataset::TMemoryDataSet& ds, int rows) {
    ds.FieldDefs().Add("ID", dataset::ftInteger, 0, true);
    ds.FieldDefs().Add("NAME", dataset::ftString, 20);
    ds.FieldDefs().Add("CITY", dataset::ftString, 10);
    ds.FieldDefs().Add("BORN", dataset::ftDate);
    static const char* cities[] = {"Осло", "Берген", "Тромсё"};
    constexpr double kFirstOf2000 = 36526;
    for (int i = 1; i <= rows; ++i)
        ds.AddRow({TFieldValue(i), TFieldValue("Name" + std::to_string(i)),
                   TFieldValue(ansi(cities[(i - 1) % 3])),
                   TFieldValue(dataset::TDateTime{kFirstOf2000 + i})});
}

// A dataset with its source, opened.
struct PeopleTable {
    explicit PeopleTable(int rows, std::string name = "ABSTable2") : table(std::move(name)) {
        definePeople(table, rows);
        source.SetDataSet(&table);
        table.Open();
    }
    CountingDataSet table;
    dataset::TDataSource source;
};

// Replaces the message boxes for the test's duration; answers `answer`.
class RecordedMessages {
  public:
    explicit RecordedMessages(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        auto recorder = std::make_unique<RecordingMessageBoxService>();
        recorder->answer = answer;
        service_ = recorder.get();
        previous_ = setMessageBoxService(std::move(recorder));
    }
    ~RecordedMessages() { setMessageBoxService(std::move(previous_)); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    RecordingMessageBoxService& operator*() const { return *service_; }
    RecordingMessageBoxService* operator->() const { return service_; }
    void answer(QMessageBox::StandardButton button) { service_->answer = button; }

  private:
    RecordingMessageBoxService* service_;
    std::unique_ptr<MessageBoxService> previous_;
};

// Types `text` into `widget` key by key (any script; QTest's own typing knows only ASCII).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Lets queued calls run (the grid follows the dataset through some of them).
inline void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace kvarnis::widgets::grid::testing
