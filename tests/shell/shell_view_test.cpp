/*
 * Drives the shell's main view in a host window over a provider container and reads back what its
 * widgets did. The tests change state through the layout, the editor sessions, the runtime or a
 * divider, let the animation clock and the event queue run, and then compare rails, centre, strip
 * and media bin with that state. Two clocks matter: one moves the rails, the other times the
 * saving of settings, and they are advanced separately. A widget may therefore lag behind the
 * state it follows until the right one has run.
 */
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/recent_presentations_controller.h"
#include "features/shell/shell_inputs.h"
#include "features/shell/shell_resize_divider.h"
#include "features/shell/shortcut_panel_focus_region.h"
#include "features/shell/tivro_center_workspace_shell.h"
#include "features/shell/tivro_right_control_panel.h"
#include "features/shell/tivro_shell_view.h"
#include "shell_test_support.h"
#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/motion/za4_reveal.h"

#include <gtest/gtest.h>

using namespace tivro;
using namespace std::chrono_literals;

namespace {

// Sizes the view before the host is shown and settles once, so a test can read geometry straight
// after construction.
struct ShellViewRig : test::ShellRig {
  ShellViewRig() {
    // The rails open and close at once, so widths can be read right after a change.
    Za4ReduceMotion::set(host.get(), true);
    view = new TivroShellView(*container, host.get());
    view->resize(1280, 800);
    host->show();
    settle();
  }
  // The clock goes first, because its last ticks can post layout events that the drain then
  // handles. The save delay runs on rig.time and is not moved here; the divider test advances it
  // by hand.
  void settle() {
    clock.runUntilIdle();
    test::drainEvents();
  }
  // Describes the whole editor state on each call: a false closes that session even if it was not
  // open, so earlier calls leave nothing behind.
  void setEditors(bool slide, bool stage) {
    auto& slides = container->read(slideEditorSessionProvider.controller());
    auto& stages = container->read(stageEditorSessionProvider.controller());
    slide ? slides.open(QStringLiteral("deck"), QStringLiteral("s1")) : slides.close();
    stage ? stages.open(StageEditorSession{.title = QStringLiteral("Sunday")}) : stages.close();
    settle();
  }
  TivroShellView* view;
};

}  // namespace

TEST(ShellView, BothRailsAtTheirStoredWidthsAroundTheCentre) {
  ShellViewRig rig;
  EXPECT_EQ(rig.view->railWidths(), (ResolvedRailWidths{240, 360, 460, 520}));
  EXPECT_TRUE(rig.view->leftRail()->isOpen());
  EXPECT_TRUE(rig.view->rightRail()->isOpen());
  EXPECT_EQ(rig.view->leftRail()->width(), 240);
  EXPECT_EQ(rig.view->rightRail()->width(), 360);
  // The centre gets exactly what the rails leave, 1280 - 240 - 360 = 680, so the dividers may not
  // take width of their own.
  EXPECT_EQ(rig.view->centerRegion()->width(), 680);
  EXPECT_EQ(rig.view->leftRegion()->panelId(), "panel.shell.leftSidebar");
  EXPECT_EQ(rig.view->centerRegion()->panelId(), "panel.shell.centerWorkspace");
  EXPECT_EQ(rig.view->rightRegion()->panelId(), "panel.shell.rightInspector");
}

TEST(ShellView, TheRailsAreInPlaceFromTheFirstFrameAndSlideOnlyWhenToggled) {
  test::ShellRig rig;  // with motion: the rails move only as the clock is advanced
  auto* view = new TivroShellView(*rig.container, rig.host.get());
  view->resize(1280, 800);
  rig.host->show();
  // Only events are drained here, not the clock. If the first opening were animated, the widths
  // below would not yet be 240 and 360.
  test::drainEvents();
  EXPECT_EQ(view->leftRail()->width(), 240);
  EXPECT_EQ(view->rightRail()->width(), 360);

  rig.layout().toggleSideBar();
  test::drainEvents();
  // isOpen() gives the state the rail is heading for and width() what is laid out now, so the two
  // disagree until the animation has run: closed but still 240, then 0.
  EXPECT_FALSE(view->leftRail()->isOpen());
  EXPECT_EQ(view->leftRail()->width(), 240) << "still where it was until the clock moves";
  rig.clock.runUntilIdle();
  test::drainEvents();
  EXPECT_EQ(view->leftRail()->width(), 0);
}

TEST(ShellView, DraggingADividerMovesTheRailAndSavesOnceAfterThePause) {
  ShellViewRig rig;
  // Writes are counted from here, so any made while the rig was built do not matter.
  const int writesBefore = rig.settings->writes();
  ShellResizeDivider* right = rig.view->rightDivider();
  right->dragStart(1000);
  // The updates are positions, not steps. Only the distance from the start counts: 1000 - 950 =
  // 50, and 360 + 50 = 410.
  for (double x : {990.0, 975.0, 960.0, 950.0}) right->dragUpdate(x);
  right->dragEnd();
  EXPECT_EQ(rig.state().rightBarWidth, 410);  // 50 px to the left widens the right rail
  rig.settle();
  EXPECT_EQ(rig.view->rightRail()->width(), 410);
  // The save waits for 180 ms of quiet: nothing at 179, one write a millisecond later, although
  // the drag had four updates.
  rig.time->advance(179ms);
  EXPECT_EQ(rig.settings->writes(), writesBefore);
  rig.time->advance(1ms);
  test::drainEvents();
  EXPECT_EQ(rig.settings->writes(), writesBefore + 1);
  // Matches the stored text literally, so a space after the colon would already fail it.
  EXPECT_TRUE(rig.settings->value(kLayoutSettingsKey)->contains(QStringLiteral("\"rightBarWidth\":410")));

  ShellResizeDivider* left = rig.view->leftDivider();
  left->dragStart(100);
  // 800 px to the right would ask for 240 + 800 = 1040. The limit has to hold in the stored state
  // and not just in the drawn width. It is read from the view because the right rail has changed
  // since the start.
  left->dragUpdate(900);  // far past the greatest width
  left->dragEnd();
  EXPECT_EQ(rig.state().sideBarWidth, rig.view->railWidths().leftMax);
}

TEST(ShellView, TallyBorderWhileSomethingIsLive) {
  ShellViewRig rig;
  // An audience output on screen is not enough to be live; a live frame is needed as well.
  test::putAudienceOnScreen(*rig.container);
  EXPECT_FALSE(rig.view->live());
  auto& runtime = rig.container->read(presentationRuntimeProvider.controller());
  runtime.setLiveFrame(PresentationFrame{.slideId = QStringLiteral("s1"), .activationToken = QStringLiteral("1")},
                       QStringLiteral("s1"));
  // No settle() comes between the change and the checks, so live() and the strip's size hint must
  // follow the runtime at once.
  EXPECT_TRUE(rig.view->live());
  EXPECT_TRUE(rig.view->onAirStrip()->sizeHint().height() > 0);
  runtime.clearLive(PresentationOutputChannel::audience);
  EXPECT_FALSE(rig.view->live());
  // A zero height hint means the strip asks for no room when nothing is live.
  EXPECT_EQ(rig.view->onAirStrip()->sizeHint().height(), 0);
}

TEST(ShellView, AnOpenEditorHidesToolbarRailsStatusBarAndMediaBin) {
  ShellViewRig rig;
  auto* centre = rig.view->centerContent();
  ASSERT_NE(centre->mediaBin(), nullptr);
  rig.setEditors(true, false);
  EXPECT_TRUE(rig.view->regions().editorOpen);
  // isVisibleTo() asks whether the widget would show within the view, so the answer does not
  // depend on the state of the window around it.
  EXPECT_FALSE(rig.view->toolbar()->isVisibleTo(rig.view));
  EXPECT_FALSE(rig.view->statusBar()->isVisibleTo(rig.view));
  EXPECT_FALSE(rig.view->leftRail()->isOpen());
  EXPECT_FALSE(rig.view->rightRail()->isOpen());
  // The bin is gone while an editor is open, so a pointer fetched earlier must not be used here;
  // mediaBin() has to be asked again.
  EXPECT_EQ(centre->mediaBin(), nullptr);
  EXPECT_TRUE(rig.view->onAirStrip()->isVisibleTo(rig.view));
  // Fetched once and used through every switch below: the centre changes what this shell shows and
  // does not replace the shell.
  auto* shell = qobject_cast<TivroCenterWorkspaceShell*>(centre->current());
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->shown(), TivroCenterWorkspaceShell::Shown::slideEditor);

  rig.setEditors(true, true);  // the stage editor wins
  EXPECT_EQ(shell->shown(), TivroCenterWorkspaceShell::Shown::stageEditor);

  // Set while the stage editor covers the workspace. Closing the sessions has to reset it as well
  // as uncover the workspace.
  shell->setEditMode(true);
  rig.setEditors(false, false);
  EXPECT_EQ(shell->shown(), TivroCenterWorkspaceShell::Shown::showWorkspace);
  EXPECT_FALSE(shell->editMode());  // back in the deck view
  EXPECT_TRUE(rig.view->toolbar()->isVisibleTo(rig.view));
  EXPECT_TRUE(rig.view->statusBar()->isVisibleTo(rig.view));
  EXPECT_TRUE(rig.view->leftRail()->isOpen());
  EXPECT_TRUE(rig.view->rightRail()->isOpen());
  EXPECT_NE(centre->mediaBin(), nullptr);
}

TEST(ShellView, TheMediaBinTakesItsHeightAfterClosingOpeningAndDragging) {
  ShellViewRig rig;
  auto* centre = rig.view->centerContent();
  QWidget* bin = centre->mediaBin();
  ASSERT_NE(bin, nullptr);
  // The bin has the height it hints, sits at the bottom edge, and the content above gets the rest.
  // QRect::bottom() is the last row inside the rectangle, hence the - 1.
  const auto placed = [&] {
    EXPECT_EQ(bin->height(), bin->sizeHint().height());
    EXPECT_EQ(bin->geometry().bottom(), centre->height() - 1);
    EXPECT_EQ(centre->current()->height(), centre->height() - bin->height());
  };
  placed();
  const int open = bin->height();
  rig.layout().toggleMediaBin();
  rig.settle();
  // Closing by toggle shrinks the bin but keeps the widget, so the same pointer stays good, unlike
  // when an editor opens.
  EXPECT_LT(bin->height(), open);
  placed();
  rig.layout().toggleMediaBin();
  rig.settle();
  EXPECT_EQ(bin->height(), open);
  placed();
  rig.layout().setMediaBinHeight(open + 60);
  rig.settle();
  // The stored height covers the whole open bin, so the value set comes back unchanged as the
  // widget's height.
  EXPECT_EQ(bin->height(), open + 60);
  placed();
}

TEST(ShellView, OtherActivitiesHideTheRightRailButKeepItsPanel) {
  ShellViewRig rig;
  // Both pointers are kept for comparison at the end: closing the rail must not rebuild the panel
  // or its coordinator.
  TivroRightControlPanel* panel = rig.view->rightControlPanel();
  ShellOutputCoordinator* coordinator = panel->coordinator();
  rig.layout().selectActivity(ActivityId::media);
  rig.clock.runUntilIdle();
  EXPECT_FALSE(rig.view->rightRail()->isOpen());
  EXPECT_TRUE(rig.view->leftRail()->isOpen());
  // The user's own choice stays on while the activity hides the rail, which is why going back
  // opens it without a toggle.
  EXPECT_TRUE(rig.state().isRightBarVisible);
  // Editors only count in the show activity.
  rig.setEditors(true, false);
  EXPECT_FALSE(rig.view->regions().editorOpen);
  // Closed before the return to the show activity, where an open editor would count again and keep
  // the right rail shut.
  rig.setEditors(false, false);
  rig.layout().selectActivity(ActivityId::tivro);
  rig.clock.runUntilIdle();
  EXPECT_TRUE(rig.view->rightRail()->isOpen());
  EXPECT_EQ(rig.view->rightControlPanel(), panel);
  EXPECT_EQ(panel->coordinator(), coordinator);
}

// The shell itself keeps the recorder of recent presentations, whatever its regions show.
TEST(ShellView, PresentationsOpenedWhileItIsShownAreRecorded) {
  test::ShellRig rig({shellViewsProvider.overrideWithValue(ShellViews{})});
  auto* view = new TivroShellView(*rig.container, rig.host.get());
  view->resize(1280, 800);
  test::drainEvents();
  auto& workflow = rig.container->read(serviceWorkflowProvider.controller());
  // Both openings happen before the events are drained, so a recorder that looked only at the
  // latest presentation would miss p1. The result lists the newest first.
  for (const char* id : {"p1", "p2"}) {
    workflow.openPresentation(std::nullopt, std::nullopt,
                              PresentationRef{.id = QString::fromLatin1(id), .deckId = QString::fromLatin1(id),
                                              .kind = PresentationKind::presentation});
  }
  test::drainEvents();
  EXPECT_EQ(rig.container->read(recentPresentationIdsProvider), (QStringList{"p2", "p1"}));
}
