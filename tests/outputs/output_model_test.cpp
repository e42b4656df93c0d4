/*
 * Checks the rules that tie the audience and stage roles to the connected displays. Each test
 * feeds lists of displays to the controller, assigns or switches roles, and reads the published
 * state back. The two roles follow different rules when a display goes away, and no display serves
 * both at once. Some tests also count notifications, to show that a call without effect publishes
 * nothing.
 */
#include <gtest/gtest.h>

#include "features/output_management/state/output_management_controller.h"
#include "platform/state/state.h"

namespace tivro {
namespace {

// Displays differ only in id, name and the primary flag, so two made with the same arguments are
// equal. The identical refresh below depends on that.
OutputDisplayInfo display(const QString& id, bool primary = false) {
  return {.displayId = id, .screenName = id, .resolutionLabel = QStringLiteral("1920 x 1080"),
          .width = 1920, .height = 1080, .isPrimary = primary};
}

class OutputModelTest : public ::testing::Test {
 protected:
  OutputManagementController& outputs() { return container.read(outputManagementProvider.controller()); }
  // Read anew on every call, so an expectation sees the result of the action just before it.
  OutputManagementState state() { return container.read(outputManagementProvider); }
  ManagedOutputAssignment audience() { return state().audienceOutput(); }
  ManagedOutputAssignment stage() { return state().stageOutput(); }
  // Counts published states from here on.
  int watchChanges() {
    // Listening does not report the current state, so the count starts with the next change. The
    // count is not set back here, so a second call in one test would go on from the old number.
    subscription = container.listen(outputManagementProvider, [this](const OutputManagementState&) { ++changes; });
    return changes;
  }

  ProviderContainer container;
  // Declared after the container, so the subscription is released before the container is
  // destroyed.
  ProviderSubscription subscription;
  int changes = 0;
};

TEST_F(OutputModelTest, FirstRefreshGivesTheAudienceThePrimaryDisplaySwitchedOff) {
  EXPECT_EQ(audience(), ManagedOutputAssignment::defaultFor(ManagedOutputRole::audience));
  EXPECT_FALSE(state().displayForRole(ManagedOutputRole::stage));

  // The primary is second in the list, so taking the first display would fail here.
  outputs().setDiscoveredDisplays({display("a"), display("b", true)}, QStringLiteral("b"));
  EXPECT_EQ(audience().displayId, QStringLiteral("b"));
  EXPECT_FALSE(audience().enabled);
  EXPECT_FALSE(stage().displayId);

  // Without a primary id (or one that is not connected) the first display is taken.
  ProviderContainer other;
  other.read(outputManagementProvider.controller()).setDiscoveredDisplays({display("a"), display("b")}, QStringLiteral("x"));
  EXPECT_EQ(other.read(outputManagementProvider).audienceOutput().displayId, QStringLiteral("a"));
}

TEST_F(OutputModelTest, AnIdenticalRefreshNotifiesNobody) {
  outputs().setDiscoveredDisplays({display("a"), display("b")}, QStringLiteral("a"));
  watchChanges();
  outputs().setDiscoveredDisplays({display("a"), display("b")}, QStringLiteral("a"));
  EXPECT_EQ(changes, 0);
  // A display that moved is a change.
  OutputDisplayInfo moved = display("b");
  // Only the position differs; the id and the size are the same as before.
  moved.x = 1920;
  outputs().setDiscoveredDisplays({display("a"), moved}, QStringLiteral("a"));
  EXPECT_EQ(changes, 1);
}

TEST_F(OutputModelTest, UnpluggingMovesTheAudienceAndDropsTheStage) {
  outputs().setDiscoveredDisplays({display("a"), display("b"), display("c")}, QStringLiteral("a"));
  outputs().assignDisplay(ManagedOutputRole::audience, QStringLiteral("b"));
  outputs().assignDisplay(ManagedOutputRole::stage, QStringLiteral("c"));
  outputs().setOutputEnabled(ManagedOutputRole::audience, true);
  outputs().setOutputEnabled(ManagedOutputRole::stage, true);
  ASSERT_TRUE(audience().enabled && stage().enabled);

  // The audience display goes: back to the primary, still on.
  outputs().setDiscoveredDisplays({display("a"), display("c")}, QStringLiteral("a"));
  EXPECT_EQ(audience().displayId, QStringLiteral("a"));
  EXPECT_TRUE(audience().enabled);
  // The stage display goes: no display and off, although others exist.
  outputs().setDiscoveredDisplays({display("a")}, QStringLiteral("a"));
  EXPECT_FALSE(stage().displayId);
  EXPECT_FALSE(stage().enabled);
  // Nothing connected: the audience has no display and is off.
  outputs().setDiscoveredDisplays({}, std::nullopt);
  EXPECT_FALSE(audience().displayId);
  EXPECT_FALSE(audience().enabled);
}

TEST_F(OutputModelTest, AssigningTheOtherRolesDisplayMovesIt) {
  outputs().setDiscoveredDisplays({display("a"), display("b")}, QStringLiteral("a"));
  outputs().assignStageDisplay(QStringLiteral("b"));
  outputs().setOutputEnabled(ManagedOutputRole::stage, true);
  outputs().setOutputEnabled(ManagedOutputRole::audience, true);

  // Display b now belongs to the stage. Giving it to the audience leaves the stage with no display
  // and off; the stage does not get a in exchange.
  outputs().assignDisplay(ManagedOutputRole::audience, QStringLiteral("b"));
  EXPECT_EQ(audience().displayId, QStringLiteral("b"));
  EXPECT_TRUE(audience().enabled);  // its own switch is kept
  EXPECT_FALSE(stage().displayId);
  EXPECT_FALSE(stage().enabled);

  watchChanges();
  outputs().assignDisplay(ManagedOutputRole::audience, QStringLiteral("b"));        // already its own
  outputs().assignDisplay(ManagedOutputRole::audience, QStringLiteral("unknown"));  // not discovered
  outputs().setOutputEnabled(ManagedOutputRole::stage, false);                      // already off
  EXPECT_EQ(changes, 0);

  // A blank id clears like none does.
  outputs().assignDisplay(ManagedOutputRole::audience, QStringLiteral("  "));
  EXPECT_FALSE(audience().displayId);
  EXPECT_FALSE(audience().enabled);
}

TEST_F(OutputModelTest, ARoleIsSwitchedOnOnlyWithAConnectedDisplay) {
  outputs().setOutputEnabled(ManagedOutputRole::stage, true);
  EXPECT_FALSE(stage().enabled);
  outputs().setDiscoveredDisplays({display("a")}, std::nullopt);
  // The refresh gave the audience display a, the first in the list, so the same kind of call that
  // was ignored for the stage now takes effect.
  outputs().setOutputEnabled(ManagedOutputRole::audience, true);
  EXPECT_TRUE(audience().enabled);
}

}  // namespace
}  // namespace tivro
