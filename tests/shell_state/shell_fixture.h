/*
 * SetUp builds a container from the fake-time and settings-store overrides, and a test that needs
 * more calls start() again, which replaces the container but keeps the same clock and store.
 */
#pragma once
// A main-window container on fake time with an in-memory settings store, its layout loaded.
#include "platform/async/fake_time.h"
#include "state/app_layout/app_layout_controller.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace tivro::test {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void start(std::vector<Override> extra) {
    auto overrides = fakeTimeOverrides(time_);
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(store_));
    for (auto& o : extra) overrides.push_back(std::move(o));
    // The old container is destroyed before the new one is built, so the two never exist together
    // on the shared clock and store.
    container_.reset();
    container_ = std::make_unique<ProviderContainer>(overrides);
    test::await(layout().loaded());
  }
  AppLayoutController& layout() { return container_->read(appLayoutProvider.controller()); }
  template <class P>
  auto read(const P& provider) {
    return container_->read(provider);
  }

  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  std::shared_ptr<InMemorySettingsStore> store_ = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ProviderContainer> container_;
};

}  // namespace tivro::test
