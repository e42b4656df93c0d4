/*
 * Checks the pure functions that turn a saved AppLayoutState and the shell's width into rail
 * widths and visible regions. No widget or container is needed: each table row fills a fresh
 * state, calls the function and compares the whole result.
 */
#include "features/shell/shell_layout.h"

#include <gtest/gtest.h>

using namespace tivro;

TEST(RailWidths, ResolvedFromStoredWidthsRailsAndShellWidth) {
  struct Case {
    double shell, left, right;
    bool leftShown, rightShown;
    ResolvedRailWidths expected;
  };
  // The last two expected numbers are the widest each rail may be: stored widths of 5000 come out
  // as 460 and 520. Widths of 10 are raised to 220 and 280. In the 960, 700 and 300 shells the
  // limits fall to those same minimums, so 240 and 360 give way to them.
  const Case cases[] = {
      {1280, 240, 360, true, true, {240, 360, 460, 520}},
      {960, 240, 360, true, true, {220, 280, 220, 280}},
      {1280, 240, 360, true, false, {240, 360, 460, 520}},
      {700, 240, 360, true, false, {220, 280, 220, 280}},
      {1280, 5000, 5000, true, true, {460, 520, 460, 520}},
      {1280, 10, 10, false, true, {220, 280, 460, 520}},
      {300, 240, 360, false, false, {220, 280, 220, 280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shell << " " << c.left << " " << c.right);
    AppLayoutState state;
    state.sideBarWidth = c.left;
    state.rightBarWidth = c.right;
    EXPECT_EQ(resolveRailWidths(state, c.leftShown, c.rightShown, c.shell), c.expected);
    EXPECT_EQ(state.sideBarWidth, c.left);  // only narrowed for display
  }
}

// The default state must leave 1280 - 600 = 680 for the centre in a wide shell, and 960 - 220 -
// 280 = 460 once both rails are at their minimums.
TEST(RailWidths, CentreGetsWhatTheRailsLeave) {
  AppLayoutState state;
  const auto wide = resolveRailWidths(state, true, true, 1280);
  EXPECT_EQ(1280 - wide.left - wide.right, 680);
  const auto narrow = resolveRailWidths(state, true, true, 960);
  EXPECT_EQ(960 - narrow.left - narrow.right, 460);
}

TEST(ShellRegions, ByActivityEditorAndSavedFlags) {
  struct Case {
    ActivityId activity;
    bool sideBar, rightBar, editor;
    ShellRegions expected;
  };
  // An open editor over tivro sets just the first flag and turns the rest off, whatever was saved.
  // Media, settings and account drop the right bar even when its saved flag is on, and the last
  // flag holds for tivro with both bars hidden.
  const Case cases[] = {
      {ActivityId::tivro, true, true, false, {false, true, true, true}},
      {ActivityId::tivro, true, true, true, {true, false, false, false}},
      {ActivityId::scripture, true, true, false, {false, true, true, false}},
      {ActivityId::scripture, true, true, true, {false, true, true, false}},  // editors count only in the show
      {ActivityId::media, true, true, false, {false, true, false, false}},
      {ActivityId::audio, false, true, false, {false, false, false, false}},
      {ActivityId::settings, true, true, false, {false, true, false, false}},
      {ActivityId::account, true, true, false, {false, true, false, false}},
      {ActivityId::tivro, false, false, false, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(activityIdName(c.activity).toStdString());
    AppLayoutState state;
    state.selectedActivity = c.activity;
    state.isSideBarVisible = c.sideBar;
    state.isRightBarVisible = c.rightBar;
    EXPECT_EQ(shellRegionsFor(state, c.editor), c.expected);
  }
}
