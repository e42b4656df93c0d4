#pragma once
// A main window with its state container and a window manager whose output windows follow a
// script: when they answer ready, whether a configure fails, whether they close on request.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "features/output_management/state/output_display_discovery.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/output_windows/services/output_window_messages.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "outputs/fake_displays.h"
#include "platform/async/fake_time.h"
#include "platform/engine/window_manager.h"
#include "platform/state/provider_container.h"
#include "state/boot/startup_providers.h"
#include "support/test_support.h"

namespace tivro::test {

struct WindowScript {
  int readyFromCall = 1;  // 0: never ready
  bool failConfigure = false;
  bool closeOnRequest = true;
  int readyCalls = 0;
  int closeCalls = 0;
  std::vector<EncodableMap> configures;
  std::function<void()> onConfigure;  // runs while a configure is on its way, before it is answered
};

struct ScriptedOutput {
  QString id;
  nlohmann::ordered_json arguments;
  std::shared_ptr<WindowScript> script;
};

// Runs a task on fake time: events are drained and time moves 5 ms at a step until it is done.
template <class T>
struct Settle {
  static QCoro::Task<> into(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result) {
    T value = co_await std::move(task);
    *result = std::move(value);
  }
};

class CoordinatorTest : public ::testing::Test {
 protected:
  CoordinatorTest();
  ~CoordinatorTest() override;

  // Moves fake time forward in 5 ms steps, draining events on the way.
  void pump(std::chrono::milliseconds total);
  template <class T>
  T settle(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto result = std::make_shared<std::optional<T>>();
    Settle<T>::into(std::move(task), result);
    for (qint64 waited = 0; !*result && waited <= limit.count(); waited += 5) pump(std::chrono::milliseconds(5));
    EXPECT_TRUE(result->has_value()) << "the task did not finish";
    return result->value_or(T{});
  }
  void settle(QCoro::Task<> task);

  void start();  // creates and initialises the coordinator, finds the displays
  void enable(ManagedOutputRole role, const char* displayId);
  void goLive(const char* slideId);
  OutputManagementState outputs() { return container->read(outputManagementProvider); }
  ScriptedOutput& window(qsizetype index) { return created.at(index); }
  bool exists(const QString& id) const { return windows.engine(id) != nullptr; }

  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::shared_ptr<FakeDisplayEnumerator> displays = std::make_shared<FakeDisplayEnumerator>(time);
  WindowScript nextScript;  // copied into each window made
  std::vector<ScriptedOutput> created;
  WindowManager windows;
  std::unique_ptr<EngineInstance> mainEngine;
  std::shared_ptr<ProviderContainer> container;
  std::shared_ptr<OutputWindowCoordinator> coordinator;
  int notifications = 0;
  std::vector<Override> extraOverrides;
};

}  // namespace tivro::test
