/*
 * Checks how the account activity hands over to the settings. The first test builds a whole shell
 * view on that activity and sees the switch happen once events run. The second deletes a bare
 * redirect before events run and expects activity and section to stay put. Both read the outcome
 * from the rig's state.
 */
#include "features/shell/tivro_shell_view.h"
#include "features/shell/ui/za4_setup_views.h"
#include "features/shell/za4_account_redirect.h"
#include "shell_test_support.h"
#include "state/settings/settings_section.h"

#include <gtest/gtest.h>

using namespace tivro;

// A restored account activity shows the setup workspace and ends in the settings' account
// section after its first frame.
TEST(AccountRedirect, TheAccountActivityBecomesTheSettingsAtTheAccountSection) {
  test::ShellRig rig;
  rig.layout().selectActivity(ActivityId::account);
  auto* view = new TivroShellView(*rig.container, rig.host.get());
  view->resize(1280, 800);
  auto* redirect = view->findChild<Za4AccountRedirect*>();
  ASSERT_TRUE(redirect);
  EXPECT_TRUE(qobject_cast<Za4SetupWorkspace*>(redirect->content()));
  EXPECT_EQ(rig.state().selectedActivity, ActivityId::account);
  test::drainEvents();
  EXPECT_EQ(rig.state().selectedActivity, ActivityId::settings);
  EXPECT_EQ(rig.container->read(settingsSectionProvider), SettingsSection::account);
}

TEST(AccountRedirect, LeftBeforeItsFirstFrameItSwitchesNothing) {
  test::ShellRig rig;
  rig.layout().selectActivity(ActivityId::account);
  // Deleted before the event loop turns, so the drain below must find no switch left to run.
  delete new Za4AccountRedirect(*rig.container, rig.host.get());
  test::drainEvents();
  EXPECT_EQ(rig.state().selectedActivity, ActivityId::account);
  EXPECT_NE(rig.container->read(settingsSectionProvider), SettingsSection::account);
}
