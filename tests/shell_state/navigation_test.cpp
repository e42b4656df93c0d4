#include "features/shell_state/navigation/app_navigation_actions.h"
#include "platform/async/fake_time.h"
#include "state/app_layout/app_layout_controller.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

using namespace std::chrono_literals;

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    auto overrides = fakeTimeOverrides(time_);
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(store_));
    container_ = std::make_unique<ProviderContainer>(overrides);
    test::await(layout().loaded());
  }
  AppLayoutController& layout() { return container_->read(appLayoutProvider.controller()); }
  AppNavigationActions& navigation() { return *container_->read(appNavigationProvider); }
  ActivityId activity() { return container_->read(appLayoutProvider).selectedActivity; }
  SettingsSection section() { return container_->read(settingsSectionProvider); }

  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  std::shared_ptr<InMemorySettingsStore> store_ = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ProviderContainer> container_;
};

TEST_F(Navigation, EachOpenShowsItsActivity) {
  const struct {
    void (AppNavigationActions::*open)();
    ActivityId shown;
  } cases[] = {
      {&AppNavigationActions::openScripture, ActivityId::scripture},
      {&AppNavigationActions::openMedia, ActivityId::media},
      {&AppNavigationActions::openAudio, ActivityId::audio},
      {&AppNavigationActions::openAccount, ActivityId::account},
      {&AppNavigationActions::openTivro, ActivityId::tivro},
  };
  for (const auto& c : cases) {
    (navigation().*c.open)();
    EXPECT_EQ(activity(), c.shown);
  }
}

TEST_F(Navigation, OpeningTheShownActivityStillOpensTheRailAndSaves) {
  layout().toggleSideBar();
  time_->advance(1s);
  const int writes = store_->writes();
  ASSERT_FALSE(container_->read(appLayoutProvider).isSideBarVisible);

  navigation().openActivity(ActivityId::tivro);
  EXPECT_TRUE(container_->read(appLayoutProvider).isSideBarVisible);
  time_->advance(180ms);
  EXPECT_EQ(store_->writes(), writes + 1);
}

TEST_F(Navigation, SettingsKeepTheSectionShownLast) {
  EXPECT_EQ(section(), SettingsSection::displays);
  navigation().openSettings(SettingsSection::account);
  EXPECT_EQ(activity(), ActivityId::settings);
  EXPECT_EQ(section(), SettingsSection::account);

  navigation().openSettings(SettingsSection::displays);
  navigation().openTivro();
  navigation().openSettings();
  EXPECT_EQ(activity(), ActivityId::settings);
  EXPECT_EQ(section(), SettingsSection::displays);
}

}  // namespace
}  // namespace tivro
