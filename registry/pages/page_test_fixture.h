#pragma once
// The pages' test fixture: the delivered databases with a copy of the demo
// subdivision (registry/workspace/delivered_databases_fixture.h), and message
// boxes that are recorded instead of shown.

#include <memory>

#include "platform/widgets/message_box.h"
#include "registry/workspace/delivered_databases_fixture.h"

namespace kvarnis::registry::testing {

class PageTest : public DeliveredDatabasesTest {
  protected:
    void SetUp() override {
        auto recorder = std::make_unique<widgets::RecordingMessageBoxService>();
        messages = recorder.get();
        previous = widgets::setMessageBoxService(std::move(recorder));
        DeliveredDatabasesTest::SetUp();
    }
    void TearDown() override {
        DeliveredDatabasesTest::TearDown();
        widgets::setMessageBoxService(std::move(previous));
    }

    widgets::RecordingMessageBoxService* messages = nullptr;
    std::unique_ptr<widgets::MessageBoxService> previous;
};

}  // namespace kvarnis::registry::testing
