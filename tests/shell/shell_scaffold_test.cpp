/*
 * Builds the whole shell scaffold in a host and follows it through start-up, window events,
 * overlays, messages and closing. The slow steps of closing are replaced by fakes that count their
 * calls and then sleep on one shared fake clock, so a test can stop a millisecond before a step
 * ends and again right on it. ScaffoldRig makes those fakes first, hands them to the container as
 * overrides and then creates the scaffold. Closing runs in order: outputs and backup together,
 * then the exit hook, then the window.
 */
#include "features/backup/state/backup_engine.h"
#include "features/backup/state/restore_controller.h"
#include "features/command_palette/ui/palette_overlay.h"
#include "features/command_palette/ui/za4_palette_view.h"
#include "features/shell/shell_scaffold.h"
#include "features/shell/shortcut_panel_focus_region.h"
#include "features/shell/tivro_right_control_panel.h"
#include "features/shell/tivro_shell_view.h"
#include "shell_test_support.h"
#include "state/messages/shell_messages.h"
#include "ui/za4/za4_snack_bar.h"

#include <gtest/gtest.h>

using namespace tivro;
using namespace std::chrono_literals;

namespace {

// A backup whose pass takes as long as the test says, on fake time.
class SlowBackup : public BackupEngine {
 public:
  // Takes the rig's own clock, so the backup pass ends when the test moves that clock and not in
  // real time.
  explicit SlowBackup(std::shared_ptr<FakeClock> time) : time_(std::move(time)) {}
  QCoro::Task<> flushOnQuit() override {
    // Counted before the first wait, so a test sees the call as soon as the close has begun,
    // without moving the clock.
    ++flushes;
    co_await time_->sleep(passLength);
  }
  // Read when the pass starts, so a test may still change it after the rig is built. The default
  // of 20 s is far beyond the 5 s that closing waits.
  std::chrono::milliseconds passLength{20000};
  int flushes = 0;

 private:
  std::shared_ptr<FakeClock> time_;
};

// Adds nothing to its base. The rig keeps a pointer to it, so tests can ask whether the scaffold
// started it.
class CountingRestore : public RestoreController {};

// Outputs that take a while to close.
class SlowOutputs : public ShellOutputCoordinator {
 public:
  SlowOutputs(std::shared_ptr<FakeClock> time, int* closes) : time_(std::move(time)), closes_(closes) {}
  QCoro::Task<> closeOutputWindows() override {
    ++*closes_;
    co_await time_->sleep(1s);
  }

 private:
  std::shared_ptr<FakeClock> time_;
  // Points at a counter in the rig, because the factory hands the coordinator away and the test
  // has no other hold on it.
  int* closes_;
};

struct ScaffoldRig {
  // The initialisers run in the order the members are declared, not as written here. The backup
  // comes before the rig, since overrides() copies its pointer into the container's overrides.
  explicit ScaffoldRig(std::chrono::milliseconds exitHookLength = 200ms)
      : backup(std::make_shared<SlowBackup>(time())), rig(overrides(exitHookLength), time()) {
    scaffold = new ShellScaffold(*rig.container, rig.host.get());
    scaffold->resize(1280, 800);
    rig.host->show();
  }
  // A step the close sequence gave up on (a backup pass cut short) runs out before the test ends.
  ~ScaffoldRig() {
    // After the long backup test 15 s have passed of a 20 s pass, so 5 s are still owed; a minute
    // covers that. This runs in the destructor body, while the container and the fakes still
    // exist.
    time()->advance(1min);
    test::drainEvents();
  }

  // Made on first use, because it is already called while the backup member is being initialised,
  // before the constructor body could set it up.
  std::shared_ptr<FakeClock> time() {
    if (!time_) time_ = std::make_shared<FakeClock>();
    return time_;
  }

  std::vector<Override> overrides(std::chrono::milliseconds exitHookLength) {
    std::vector<Override> o;
    o.push_back(backupEngineProvider.overrideWith([backup = backup](Ref&) -> std::shared_ptr<BackupEngine> { return backup; }));
    o.push_back(restoreControllerProvider.overrideWithValue(restore));
    auto clock = time();
    int* exits = &exitHookRuns;
    int* closes = &outputCloses;
    o.push_back(appExitHookProvider.overrideWithValue([clock, exits, exitHookLength]() -> QCoro::Task<> {
      // The coroutine takes its values as parameters, which are copied into its frame. Captures
      // would stay in the lambda object, and that may be gone by the time the sleep ends.
      return [](std::shared_ptr<FakeClock> c, int* runs, std::chrono::milliseconds length) -> QCoro::Task<> {
        ++*runs;
        co_await c->sleep(length);
      }(clock, exits, exitHookLength);
    }));
    o.push_back(shellOutputCoordinatorFactoryProvider.overrideWithValue(
        [clock, closes](ProviderContainer&, std::function<void()>) -> std::unique_ptr<ShellOutputCoordinator> {
          return std::make_unique<SlowOutputs>(clock, closes);
        }));
    return o;
  }

  std::shared_ptr<FakeClock> time_;
  std::shared_ptr<SlowBackup> backup;
  std::shared_ptr<CountingRestore> restore = std::make_shared<CountingRestore>();
  int exitHookRuns = 0;
  int outputCloses = 0;
  // Declared after the fakes and counters, so it is built after them and destroyed before them;
  // the overrides hold pointers to those counters.
  test::ShellRig rig;
  ShellScaffold* scaffold;
};

}  // namespace

TEST(ShellScaffold, StartsItsServicesAfterStartUpAndKeepsCloseForItself) {
  ScaffoldRig s;
  // Close is already held back before any event has run, so an early click cannot skip the closing
  // steps. The services start only once the event loop turns.
  EXPECT_TRUE(s.rig.window->prevent);
  EXPECT_FALSE(s.backup->started());
  test::drainEvents();
  EXPECT_TRUE(s.backup->started());
  EXPECT_TRUE(s.restore->started());
}

TEST(ShellScaffold, RemovedBeforeTheBackupStartStartsNothing) {
  ScaffoldRig s;
  // The start is still pending here. It must be dropped along with the scaffold, or draining the
  // events would start services for a shell that no longer exists.
  delete s.scaffold;
  test::drainEvents();
  EXPECT_FALSE(s.backup->started());
  EXPECT_FALSE(s.restore->started());
}

TEST(ShellScaffold, WindowFlagsFollowTheWindow) {
  test::ShellRig rig;
  // Set before the scaffold is built, because a window that is already maximised sends no event
  // for it; the scaffold has to ask once at the start.
  rig.window->maximized = true;
  auto* scaffold = new ShellScaffold(*rig.container, rig.host.get());
  test::drainEvents();
  EXPECT_TRUE(rig.state().windowMaximized);  // a window that starts maximised
  rig.window->send(MainWindowEvent::unmaximize);
  EXPECT_FALSE(rig.state().windowMaximized);
  rig.window->send(MainWindowEvent::maximize);
  EXPECT_TRUE(rig.state().windowMaximized);
  rig.window->send(MainWindowEvent::enterFullScreen);
  EXPECT_TRUE(rig.state().windowFullScreen);
  rig.window->send(MainWindowEvent::leaveFullScreen);
  EXPECT_FALSE(rig.state().windowFullScreen);
  rig.window->send(MainWindowEvent::moved);  // ignored
  delete scaffold;
  rig.window->send(MainWindowEvent::maximize);  // no listener any more
}

// The window stays, under the closing card, until the exit work is done: then it goes.
TEST(ShellScaffold, CloseWaitsForOutputsAndBackupThenTheExitWorkThenTheWindowGoes) {
  ScaffoldRig s;
  s.backup->passLength = 2s;
  // With prevent on, the fake passes this on as a close event and stays open, which is what starts
  // the closing sequence.
  s.rig.window->close();
  s.rig.window->close();  // a second click while closing
  EXPECT_EQ(s.backup->flushes, 1);
  EXPECT_EQ(s.outputCloses, 1);
  EXPECT_TRUE(s.scaffold->closing());
  // Outputs take 1 s and the backup 2 s, and both have begun at once. The slower one decides, so
  // at 1999 ms nothing further may have happened.
  s.time()->advance(1999ms);
  EXPECT_FALSE(s.rig.window->hidden);
  EXPECT_EQ(s.exitHookRuns, 0);
  s.time()->advance(1ms);
  test::drainEvents();
  EXPECT_FALSE(s.rig.window->hidden);
  EXPECT_TRUE(s.rig.window->prevent);  // a close meanwhile is this one
  EXPECT_EQ(s.exitHookRuns, 1);
  EXPECT_FALSE(s.rig.window->closed);  // the exit work runs first
  s.time()->advance(200ms);
  test::drainEvents();
  EXPECT_TRUE(s.rig.window->closed);
  EXPECT_TRUE(s.rig.window->hidden);
  EXPECT_FALSE(s.rig.window->prevent);
  EXPECT_EQ(s.backup->flushes, 1);
}

// The exit work (placement, database close) is never cut short: a process ended in the middle
// of it would leave the library half written.
TEST(ShellScaffold, ALongBackupPassIsCutAtFiveSecondsAndTheExitWorkRunsToItsEnd) {
  // The exit hook lasts 10 s here and the backup keeps its 20 s. The backup is given up at 5 s,
  // the hook then runs in full, and the window closes at 15 s.
  ScaffoldRig s(10s);
  s.rig.window->close();
  s.time()->advance(4999ms);
  EXPECT_FALSE(s.rig.window->hidden);
  s.time()->advance(1ms);
  test::drainEvents();
  EXPECT_FALSE(s.rig.window->hidden);
  EXPECT_FALSE(s.rig.window->closed);
  s.time()->advance(9999ms);
  test::drainEvents();
  EXPECT_FALSE(s.rig.window->closed);
  s.time()->advance(1ms);
  test::drainEvents();
  EXPECT_TRUE(s.rig.window->closed);
}

TEST(ShellScaffold, PaletteOverlayExactlyWhileOneIsAsked) {
  ScaffoldRig s;
  auto* host = s.scaffold->overlayHost();
  EXPECT_EQ(host->overlay(), nullptr);
  // The overlay is checked straight after the call with no events drained, so the scaffold has to
  // react to the layout change at once.
  s.rig.layout().showQuickOpen();
  auto* overlay = qobject_cast<PaletteOverlay*>(host->overlay());
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->view()->isQuickOpen());
  s.rig.layout().showCommandPalette();
  EXPECT_EQ(host->overlay(), overlay);  // one view serves both
  EXPECT_FALSE(overlay->view()->isQuickOpen());
  s.rig.layout().hideOverlay();
  EXPECT_EQ(host->overlay(), nullptr);
}

TEST(ShellScaffold, OneMessageBarAtTheBottomShowsTheNewestMessageForFourSeconds) {
  ScaffoldRig s;
  Za4SnackBar* bar = s.scaffold->messageBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  ProviderContainer& c = *s.rig.container;

  showShellMessage(c, "Open a presentation first.");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->message(), "Open a presentation first.");
  // Floating at the bottom centre, the theme's width, inside the window.
  EXPECT_EQ(bar->width(), 420);
  EXPECT_EQ(bar->geometry().center().x(), s.scaffold->rect().center().x());
  EXPECT_GT(bar->geometry().top(), s.scaffold->height() - 100);
  EXPECT_LT(bar->geometry().bottom(), s.scaffold->height() - 1);

  // The first message has 1 s left at this point. Had its timer not been replaced, the second
  // would vanish at 4 s instead of 7 s.
  s.time()->advance(3s);
  showShellMessage(c, "Couldn’t rename the folder. The disk is full.");  // replaces, with its own 4 s
  EXPECT_EQ(bar->message(), "Couldn’t rename the folder. The disk is full.");
  s.time()->advance(3999ms);
  EXPECT_TRUE(bar->isVisible());
  s.time()->advance(1ms);
  EXPECT_FALSE(bar->isVisible());
  // The message is cleared from the provider as well as from the screen when its time runs out.
  EXPECT_EQ(c.read(shellMessageProvider), std::nullopt);

  // The same words again are shown again; blank words show nothing.
  showShellMessage(c, "Couldn’t rename the folder. The disk is full.");
  EXPECT_TRUE(bar->isVisible());
  // Dismissed first, so that the bar is hidden beforehand and the blank message alone could bring
  // it back.
  c.read(shellMessageProvider.controller()).dismiss();
  showShellMessage(c, "  ");
  EXPECT_FALSE(bar->isVisible());

  // A narrow window keeps the bar inside it.
  s.scaffold->resize(300, 400);
  showShellMessage(c, "A message in a narrow window");
  // The bar's usual width of 420 does not fit in 300, so it has to shrink and not just move.
  EXPECT_TRUE(s.scaffold->rect().contains(bar->geometry()));
}
