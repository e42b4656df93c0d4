#include "features/shell_state/navigation/app_navigation_actions.h"
#include "features/shell_state/top_bar/top_bar_context.h"
#include "shell_fixture.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

class Navigation : public test::ShellFixture {
 protected:
  AppNavigationActions& navigation() { return *container_->read(appNavigationProvider); }
  ActivityId activity() { return container_->read(appLayoutProvider).selectedActivity; }
  SettingsSection section() { return container_->read(settingsSectionProvider); }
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

TEST_F(Navigation, TopBarFollowsTheActivityAndTheStagedPreview) {
  auto& runtime = container_->read(presentationRuntimeProvider.controller());
  EXPECT_EQ(read(tivroTopBarContextProvider), (TivroTopBarContextData{ActivityId::tivro, false}));
  runtime.stagePreview(PresentationFrame{.slideId = "s1"}, "s1");
  navigation().openAudio();
  EXPECT_EQ(read(tivroTopBarContextProvider), (TivroTopBarContextData{ActivityId::audio, true}));
  runtime.clearPreview();
  EXPECT_FALSE(read(tivroTopBarContextProvider).canGoLive);
}

}  // namespace
}  // namespace tivro
