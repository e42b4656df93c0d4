#include "app/launch/launch_hand_over.h"
#include "app/launch/main_window_placement_saver.h"
#include "app_test_support.h"
#include "platform/async/fake_time.h"

#include <QPaintEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tivro;
using namespace std::chrono_literals;

namespace {

// Records every call; each answer can be set, made to fail, or made to never come.
class FakeLaunchWindow final : public DesktopLaunchWindow {
 public:
  explicit FakeLaunchWindow(std::shared_ptr<FakeClock> time) : time_(std::move(time)) {}

  QCoro::Task<> setOpacity(double opacity) override {
    opacities.push_back(opacity);
    opacityTimes.push_back(time_->nowMs());
    co_return;
  }
  QCoro::Task<> setMinSize() override {
    calls << "setMinSize";
    if (held) callsWhileHeld << "setMinSize";
    if (minSizeFails) throw std::runtime_error("no custom frame");
    co_return;
  }
  QCoro::Task<> setLaunchMode(bool on) override {
    calls << QString("setLaunchMode(%1)").arg(on);
    if (held) callsWhileHeld << calls.back();
    if (runnerAnswersAfter > 0ms) co_await time_->sleep(runnerAnswersAfter);
  }
  QCoro::Task<bool> applyPlacement(QString placement) override {
    calls << "applyPlacement(" + placement + ")";
    if (held) callsWhileHeld << calls.back();
    if (placementHangs) co_await time_->sleep(24h);
    co_return placementApplies;
  }
  QCoro::Task<bool> applyCentred() override {
    calls << "applyCentred";
    if (held) callsWhileHeld << calls.back();
    if (runnerAnswersAfter > 0ms) co_await time_->sleep(runnerAnswersAfter);
    co_return centredApplies;
  }
  QCoro::Task<> maximize() override {
    calls << "maximize";
    if (held) callsWhileHeld << calls.back();
    co_return;
  }
  QCoro::Task<> resizeAndCentre() override {
    calls << "resizeAndCentre";
    if (held) callsWhileHeld << calls.back();
    co_return;
  }
  bool opacityShows() const override { return composited; }
  void holdContent(bool on) override {
    if (on && !held) opacitiesBeforeHold = int(opacities.size());
    held = on;
  }

  QStringList calls;
  std::vector<double> opacities;
  std::vector<qint64> opacityTimes;
  bool minSizeFails = false;
  bool placementHangs = false;
  bool placementApplies = true;
  bool centredApplies = true;
  bool composited = true;
  std::chrono::milliseconds runnerAnswersAfter{0};  // for the calls that go to the runner
  bool held = false;
  int opacitiesBeforeHold = -1;
  QStringList callsWhileHeld;

 private:
  std::shared_ptr<FakeClock> time_;
};

struct HandOverRun {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(0);
  std::shared_ptr<FakeLaunchWindow> window = std::make_shared<FakeLaunchWindow>(time);
  qint64 revealedAt = -1;
  bool heldAtReveal = false;
  test::Settled<bool> result;

  // A placement left hanging past the deadline finishes at the end, so its suspended frame (which
  // holds the window, which holds the clock that holds the frame) goes with the run.
  ~HandOverRun() {
    time->advance(std::chrono::hours(25));
    test::drainEvents();
  }

  void run(bool reduceMotion, GeneralSettings settings) {
    auto reveal = [this]() -> QCoro::Task<> {
      revealedAt = time->nowMs();
      heldAtReveal = window->held;
      co_return;
    };
    auto running = test::settleInto(
        runLaunchHandOver(reduceMotion, std::move(settings), reveal, window, {time, time}), result);
    for (int i = 0; i < 5000 && !result.done; ++i) {
      time->advance(1ms);
      test::drainEvents();
    }
    ASSERT_TRUE(result.done);
    ASSERT_FALSE(result.error);
  }
};

GeneralSettings settingsWith(std::optional<QString> placement, bool maximized) {
  GeneralSettings s;
  s.mainWindowPlacement = std::move(placement);
  s.openWindowMaximized = maximized;
  return s;
}

}  // namespace

TEST(LaunchTarget, RestoresOnlyAnAppliedNonEmptyPlacement) {
  EXPECT_EQ(chooseLaunchTarget(true, QString("AAAA"), true), (LaunchTarget{LaunchPlace::restoreSaved, true}));
  EXPECT_EQ(chooseLaunchTarget(false, QString(""), true), (LaunchTarget{LaunchPlace::centredDefault, false}));
  EXPECT_EQ(chooseLaunchTarget(false, QString("AAAA"), false), (LaunchTarget{LaunchPlace::centredDefault, false}));
  EXPECT_EQ(chooseLaunchTarget(false, std::nullopt, true).toString(),
            "LaunchTarget(LaunchPlace.centredDefault, maximize: false)");
  EXPECT_EQ(fadeStepCount(120ms), 8);
  EXPECT_EQ(fadeStepCount(200ms), 13);
  EXPECT_EQ(fadeStepCount(1ms), 1);
}

TEST(LaunchHandOver, NoPlacementIsCentredByTheRunnerWithBothFades) {
  HandOverRun run;
  run.run(false, settingsWith(std::nullopt, false));
  EXPECT_TRUE(*run.result.value);
  EXPECT_EQ(run.window->calls, (QStringList{"setMinSize", "setLaunchMode(0)", "applyCentred"}));
  // Eight steps down to exactly 0, 15 ms apart; twelve steps up, then the final 1.
  ASSERT_EQ(run.window->opacities.size(), 8u + 12u + 1u);
  EXPECT_EQ(run.window->opacities[7], 0.0);
  EXPECT_EQ(run.window->opacityTimes[1] - run.window->opacityTimes[0], 15);
  EXPECT_GT(run.window->opacities[8], 0.0);
  EXPECT_LT(run.window->opacities[19], 1.0);
  EXPECT_EQ(run.window->opacities.back(), 1.0);
  EXPECT_EQ(run.window->opacityTimes[19] - run.window->opacityTimes[8], 169);  // 11 steps of 15.384 ms
  EXPECT_GE(run.revealedAt, 120);
}

TEST(LaunchHandOver, SavedPlacementIsRestoredThenMaximised) {
  HandOverRun run;
  run.run(true, settingsWith(QString("PLACE"), true));
  EXPECT_TRUE(*run.result.value);
  EXPECT_EQ(run.window->calls, (QStringList{"setMinSize", "setLaunchMode(0)", "applyPlacement(PLACE)", "maximize"}));
  EXPECT_EQ(run.window->opacities, (std::vector<double>{0.0, 1.0}));  // reduce motion: no steps
}

// Without a compositor nobody sees a fade: the placement and the reveal do not wait for one.
TEST(LaunchHandOver, WithoutACompositorNoFadeIsWaitedFor) {
  HandOverRun run;
  run.window->composited = false;
  run.run(false, settingsWith(std::nullopt, false));
  EXPECT_TRUE(*run.result.value);
  EXPECT_EQ(run.window->calls, (QStringList{"setMinSize", "setLaunchMode(0)", "applyCentred"}));
  EXPECT_EQ(run.window->opacities, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(run.revealedAt, 0);
}

TEST(LaunchHandOver, RefusedCentringFallsBackToTheWindowManager) {
  HandOverRun run;
  run.window->centredApplies = false;
  run.run(true, settingsWith(QString(""), false));
  EXPECT_FALSE(*run.result.value);
  EXPECT_EQ(run.window->calls, (QStringList{"setMinSize", "setLaunchMode(0)", "applyCentred", "resizeAndCentre"}));
}

TEST(LaunchHandOver, FailingMinSizeRunsTheFallbackAndRevealsWithoutFadeIn) {
  HandOverRun run;
  run.window->minSizeFails = true;
  run.run(false, settingsWith(QString("PLACE"), false));
  EXPECT_TRUE(*run.result.value);  // the fallback's applyCentred answered true
  EXPECT_TRUE(run.window->calls.contains("applyCentred"));
  EXPECT_FALSE(run.window->calls.contains("applyPlacement(PLACE)"));
  ASSERT_EQ(run.window->opacities.size(), 8u + 1u);
  EXPECT_EQ(run.window->opacities.back(), 1.0);
}

TEST(LaunchHandOver, APlacementThatNeverAnswersStillRevealsAtThreeSeconds) {
  HandOverRun run;
  run.window->placementHangs = true;
  run.run(false, settingsWith(QString("PLACE"), true));
  EXPECT_EQ(run.revealedAt, 3000);
  EXPECT_FALSE(run.window->calls.contains("maximize"));
  EXPECT_EQ(run.window->opacities.size(), 8u + 1u);  // fade out, no fade in, final opacity
  EXPECT_EQ(run.window->opacities.back(), 1.0);
}

// A placement that gave up took the whole first limit; the fallback, whose calls the runner answers
// only after a while, still leaves launch mode and centres the window.
TEST(LaunchHandOver, AfterAPlacementThatGaveUpTheFallbackHasTimeToCentreTheWindow) {
  HandOverRun run;
  run.window->placementHangs = true;
  run.window->runnerAnswersAfter = 50ms;
  run.run(true, settingsWith(QString("PLACE"), false));
  EXPECT_TRUE(*run.result.value) << "the fallback's applyCentred was cut off";
  EXPECT_EQ(run.window->calls.mid(run.window->calls.indexOf("applyPlacement(PLACE)") + 1),
            (QStringList{"setMinSize", "setLaunchMode(0)", "applyCentred"}));
  EXPECT_EQ(run.revealedAt, 3100);
}

// The content is drawn once, where the window ends: held from the end of the fade-out over every
// move and resize, released before the reveal, and never left held.
TEST(LaunchHandOver, ContentIsHeldWhileTheWindowIsPlacedAndDrawnAgainForTheReveal) {
  struct Case {
    const char* name;
    bool reduceMotion;
    std::optional<QString> placement;
    bool maximized;
    bool minSizeFails;
    bool placementHangs;
    int opacitiesBeforeHold;
  };
  const Case cases[] = {
      {"centred after the fade-out", false, std::nullopt, false, false, false, 8},
      {"restored and maximised, reduced motion", true, QString("PLACE"), true, false, false, 1},
      {"fallback after a failed step", false, QString("PLACE"), false, true, false, 8},
      {"a placement that never answers", false, QString("PLACE"), false, false, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandOverRun run;
    run.window->minSizeFails = c.minSizeFails;
    run.window->placementHangs = c.placementHangs;
    run.run(c.reduceMotion, settingsWith(c.placement, c.maximized));
    EXPECT_EQ(run.window->opacitiesBeforeHold, c.opacitiesBeforeHold);
    EXPECT_EQ(run.window->callsWhileHeld, run.window->calls);
    EXPECT_FALSE(run.heldAtReveal);
    EXPECT_FALSE(run.window->held);
  }
}

namespace {

// Writes down the size at which it is painted.
class PaintedSizes final : public QWidget {
 public:
  using QWidget::QWidget;
  QList<QSize> sizes;

 protected:
  void paintEvent(QPaintEvent*) override { sizes << size(); }
  void resizeEvent(QResizeEvent*) override {
    if (parentWidget()) return;
    for (QWidget* child : findChildren<QWidget*>()) child->setGeometry(rect());
  }
};

}  // namespace

// The real window: sized twice while held, its content is painted once, at the last size. A view
// that asked to be drawn just before the hold (its frame comes due while held and is dropped)
// does not keep the window from drawing once it is let go.
TEST(LaunchHandOver, AHeldWindowPaintsOnceAtTheSizeItEndsAt) {
  PaintedSizes window;
  auto* content = new PaintedSizes(&window);
  window.resize(560, 340);
  window.show();
  ASSERT_TRUE(test::waitUntil([&] { return !content->sizes.isEmpty(); }));
  QtDesktopLaunchWindow launch(&window, nullptr);
  content->update();
  launch.holdContent(true);
  content->sizes.clear();
  test::drainEvents();
  window.resize(960, 640);
  test::drainEvents();
  window.resize(1280, 800);
  test::drainEvents();
  EXPECT_TRUE(content->sizes.isEmpty());
  launch.holdContent(false);
  ASSERT_TRUE(test::waitUntil([&] { return !content->sizes.isEmpty(); }));
  test::drainEvents();
  EXPECT_EQ(content->sizes, (QList<QSize>{QSize(1280, 800)}));
}

namespace {

struct SaverRig {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(0);
  QString placement = "P1";
  bool fullScreen = false;
  QStringList stored;
  std::vector<qint64> storedAt;
  std::shared_ptr<MainWindowPlacementSaver> saver = std::make_shared<MainWindowPlacementSaver>(
      MainWindowPlacementSaver::Collaborators{
          .readPlacement = [this]() -> QCoro::Task<std::optional<QString>> { co_return placement; },
          .storePlacement = [this](QString text) -> QCoro::Task<> {
            stored << text;
            storedAt.push_back(time->nowMs());
            co_return;
          },
          .isFullScreen = [this]() -> QCoro::Task<bool> { co_return fullScreen; },
          .timers = time});

  void advance(std::chrono::milliseconds by) {
    time->advance(by);
    test::drainEvents();
  }
};

}  // namespace

TEST(PlacementSaver, ABurstOfMovesStoresOnce500msAfterTheLast) {
  SaverRig rig;
  for (int i = 0; i < 10; ++i) {
    rig.saver->onWindowEvent(MainWindowEvent::moved);
    rig.advance(40ms);
  }
  rig.advance(459ms);
  EXPECT_TRUE(rig.stored.isEmpty());
  rig.advance(1ms);
  EXPECT_EQ(rig.stored, QStringList{"P1"});
  EXPECT_EQ(rig.storedAt.front(), 860);  // 500 ms after the last move, at 360 ms
}

TEST(PlacementSaver, StoresOnlyChangesOutsideFullScreenAndIgnoresOtherEvents) {
  SaverRig rig;
  rig.saver->onWindowEvent(MainWindowEvent::maximize);
  rig.advance(600ms);
  rig.saver->onWindowEvent(MainWindowEvent::restore);
  rig.advance(600ms);
  EXPECT_EQ(rig.stored, QStringList{"P1"});  // same text: not written again
  rig.placement = "P2";
  rig.saver->onWindowEvent(MainWindowEvent::unmaximize);
  rig.advance(600ms);
  EXPECT_EQ(rig.stored, (QStringList{"P1", "P2"}));

  rig.placement = "P3";
  for (auto ignored : {MainWindowEvent::focus, MainWindowEvent::minimize, MainWindowEvent::enterFullScreen,
                       MainWindowEvent::close}) {
    rig.saver->onWindowEvent(ignored);
  }
  rig.advance(600ms);
  rig.fullScreen = true;
  rig.saver->onWindowEvent(MainWindowEvent::resized);
  rig.advance(600ms);
  EXPECT_EQ(rig.stored, (QStringList{"P1", "P2"}));
}

TEST(PlacementSaver, FlushOnExitStoresAPendingSaveAtOnce) {
  SaverRig rig;
  rig.saver->onWindowEvent(MainWindowEvent::moved);
  rig.advance(100ms);
  test::awaitTask(rig.saver->flush());
  EXPECT_EQ(rig.stored, QStringList{"P1"});
  rig.advance(1s);
  EXPECT_EQ(rig.stored.size(), 1);
  EXPECT_EQ(rig.time->activeTimers(), 0);
}
