/*
 * Runs an OutputWindowCoordinator against scripted windows and a test clock, and checks when the
 * audience and stage windows open, are configured, move, recover and close. A test calls start(),
 * changes state through enable(), goLive() or the output management controller, then lets work
 * proceed with pump() for a stretch of time or settle() for one awaited result. What happened is
 * read back from two sides: the window's script, which records ready, configure and close calls,
 * and the coordinator's own state. nextScript shapes windows not yet created, so it is set before
 * the opening it is meant for; an existing window is changed through its own script.
 */
#include "coordinator_fixture.h"

#include "features/live_inputs/live_inputs.h"
#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/state/display_settings_controller.h"
#include "output_window_test_support.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;
using test::CoordinatorTest;

// Hands back the pointer that find() gives, so *key(...) relies on the key being in the payload.
// The pointer leads into that payload and must not outlive it.
const EncodableValue* key(const EncodableMap& payload, QStringView name) { return payload.find(name); }

TEST_F(CoordinatorTest, TheAudienceOpensOnceWhenSwitchedOnAndFollowsTheLiveSlide) {
  start();
  enable(ManagedOutputRole::audience, "a");
  goLive("slide_1");  // more changes while the window opens
  pump(200ms);
  ASSERT_EQ(created.size(), 1u);
  // ordered_json keeps the order of insertion, while the default json type sorts its keys, so type
  // is compared as standing before role.
  EXPECT_EQ(window(0).arguments, (nlohmann::ordered_json{{"type", "external-output"}, {"role", "audience"}}));
  EXPECT_FALSE(windows.engine(window(0).id)->window()->isVisible());  // hidden until it places itself
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::audience));

  // This is a reference to the script's growing list, not a copy: sent.back() is the newest
  // configure after each pump(), and a count to compare against has to be saved first.
  const std::vector<EncodableMap>& sent = window(0).script->configures;
  ASSERT_FALSE(sent.empty());
  // The first configure of an opening carries the placement, and hostWindowId tells the window
  // which window is its host.
  EXPECT_EQ(*key(sent[0], u"applyDisplay"), EncodableValue(true));
  EXPECT_EQ(*key(sent[0], u"width"), EncodableValue(1920.0));
  EXPECT_EQ(*key(sent[0], u"hostWindowId"), EncodableValue("0"));
  EXPECT_EQ(key(sent.back(), u"slide")->value(u"id"), EncodableValue("slide_1"));

  // A new live slide is one more configure at once, without placement; one right after it waits
  // out the 40 ms since.
  const std::size_t before = sent.size();
  goLive("slide_2");
  pump(5ms);
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(*key(sent.back(), u"applyDisplay"), EncodableValue(false));
  EXPECT_EQ(key(sent.back(), u"slide")->value(u"id"), EncodableValue("slide_2"));
  // slide_3 goes live about 5 ms after slide_2 was sent. At 35 ms it is still held back; the next
  // 10 ms pass the 40 ms mark and it goes out as a single configure.
  goLive("slide_3");
  pump(30ms);
  EXPECT_EQ(sent.size(), before + 1);
  pump(10ms);
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ(key(sent.back(), u"slide")->value(u"id"), EncodableValue("slide_3"));

  // Switching the role off closes the window and keeps the setting as the operator left it.
  container->read(outputManagementProvider.controller()).setOutputEnabled(ManagedOutputRole::audience, false);
  pump(50ms);
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_FALSE(exists(window(0).id));
  EXPECT_FALSE(coordinator->isOutputActive(ManagedOutputRole::audience));
}

TEST_F(CoordinatorTest, AnOpenWindowMovesToItsNewDisplay) {
  start();
  enable(ManagedOutputRole::audience, "a");
  pump(200ms);
  ASSERT_TRUE(coordinator->isOutputActive(ManagedOutputRole::audience));
  const std::vector<EncodableMap>& sent = window(0).script->configures;
  EXPECT_EQ(*key(sent.back(), u"displayId"), EncodableValue("a"));

  // Only the assignment changes, so the open window is configured again with placement instead of
  // being replaced: x becomes 1920, where display b begins, and created stays at one.
  container->read(outputManagementProvider.controller()).assignDisplay(ManagedOutputRole::audience, QStringLiteral("b"));
  pump(10ms);  // at once, not after the content debounce
  EXPECT_EQ(*key(sent.back(), u"applyDisplay"), EncodableValue(true));
  EXPECT_EQ(*key(sent.back(), u"displayId"), EncodableValue("b"));
  EXPECT_EQ(*key(sent.back(), u"x"), EncodableValue(1920.0));
  EXPECT_EQ(created.size(), 1u);
}

// The operator picks the wrong display and straight away the one it was on: the move back comes
// while the first is still on its way, and the window ends where it was chosen last.
TEST_F(CoordinatorTest, AMoveBackWhileTheMoveIsOnItsWayEndsOnTheDisplayChosenLast) {
  start();
  enable(ManagedOutputRole::audience, "a");
  pump(200ms);
  ASSERT_TRUE(coordinator->isOutputActive(ManagedOutputRole::audience));
  test::WindowScript& script = *window(0).script;
  auto& outputs = container->read(outputManagementProvider.controller());
  // The hook runs while a configure is being handled, so the choice of a arrives in the middle of
  // the move to b. Later configures run it again, but then it only repeats the display already
  // chosen.
  script.onConfigure = [&] {
    outputs.assignDisplay(ManagedOutputRole::audience, QStringLiteral("a"));
  };
  outputs.assignDisplay(ManagedOutputRole::audience, QStringLiteral("b"));
  pump(200ms);
  ASSERT_FALSE(script.configures.empty());
  // The last configure must carry placement as well as the right display id: content alone for a
  // would leave the window standing on b.
  EXPECT_EQ(*key(script.configures.back(), u"applyDisplay"), EncodableValue(true));
  EXPECT_EQ(*key(script.configures.back(), u"displayId"), EncodableValue("a"));
}

// The operator's toggle switches the role on as it opens the window: that must not start a
// second opening of the same window (another ready round and forced placement).
TEST_F(CoordinatorTest, TheTogglesOpeningIsTheOnlyOne) {
  for (const ManagedOutputRole role : kManagedOutputRoles) {
    SCOPED_TRACE(managedOutputRoleName(role).toStdString());
    // Both roles share one fixture, so each round drops the previous coordinator and empties
    // created; otherwise window(0) would still be the window of the round before.
    if (coordinator) coordinator->dispose();
    coordinator.reset();
    created.clear();
    start();
    // A display is assigned but the role stays off, so not even the audience opens by itself and
    // the toggle below is the sole cause of the opening.
    container->read(outputManagementProvider.controller()).assignDisplay(role, QStringLiteral("b"));
    pump(50ms);
    ASSERT_TRUE(created.empty());

    settle(coordinator->toggleOutputWindow(role));
    pump(200ms);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(coordinator->isOutputActive(role));
    EXPECT_TRUE(outputs().assignmentFor(role).enabled);
    EXPECT_EQ(window(0).script->readyCalls, 1);
    const std::vector<EncodableMap>& sent = window(0).script->configures;
    // An opening places its window once, so a second one would show up here as two payloads with
    // applyDisplay true, next to a second ready call.
    const auto placements = std::count_if(sent.begin(), sent.end(), [](const EncodableMap& payload) {
      return *key(payload, u"applyDisplay") == EncodableValue(true);
    });
    EXPECT_EQ(placements, 1);
  }
}

TEST_F(CoordinatorTest, TheStageWaitsForTheOperatorsToggle) {
  start();
  // Switching the role on is enough to open the audience, but the stage only joins waitingRoles()
  // until the operator toggles it.
  enable(ManagedOutputRole::stage, "b");
  pump(100ms);
  EXPECT_TRUE(created.empty());
  EXPECT_TRUE(coordinator->waitingRoles().contains(ManagedOutputRole::stage));

  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  ASSERT_EQ(created.size(), 1u);
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::stage));
  EXPECT_FALSE(coordinator->waitingRoles().contains(ManagedOutputRole::stage));
  EXPECT_EQ(*key(window(0).script->configures.front(), u"x"), EncodableValue(1920.0));

  // The same toggle on an active window goes the other way: it closes the window and switches the
  // role off.
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_FALSE(outputs().assignmentFor(ManagedOutputRole::stage).enabled);
  EXPECT_FALSE(coordinator->isOutputActive(ManagedOutputRole::stage));
}

// The stage shows the live slide whether it changed just after its window came up or while the
// window was being configured.
TEST_F(CoordinatorTest, TheStageFollowsTheFirstLiveChangeAfterTheOperatorTurnsItOn) {
  // Two independent choices give four cases: whether the role was on before the toggle, and
  // whether slide_1 goes live during the configure or after the toggle has settled.
  struct Case {
    const char* name;
    bool roleOnBefore;  // waiting for the toggle, or switched on by it
    bool changeDuringConfigure;
  };
  for (const Case& c : {Case{"waiting, after", true, false}, Case{"waiting, during configure", true, true},
                        Case{"off, after", false, false}, Case{"off, during configure", false, true}}) {
    SCOPED_TRACE(c.name);
    if (coordinator) coordinator->dispose();
    coordinator.reset();
    created.clear();
    // nextScript survives from one case to the next, so the hook is cleared first; a leftover
    // would make slide_1 live during the configure in a case meant to change it afterwards.
    nextScript.onConfigure = nullptr;
    if (c.changeDuringConfigure) nextScript.onConfigure = [this] { goLive("slide_1"); };
    start();
    if (c.roleOnBefore) {
      enable(ManagedOutputRole::stage, "b");
    } else {
      container->read(outputManagementProvider.controller()).assignDisplay(ManagedOutputRole::stage, QStringLiteral("b"));
    }
    // slide_0 gives the scene a token before the window exists. Comparing against it later proves
    // that slide_1 changed the scene, so a window left on slide_0 cannot pass.
    goLive("slide_0");
    pump(100ms);
    const QString firstToken = container->read(stageOutputSceneProvider).activationToken;
    settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
    if (!c.changeDuringConfigure) goLive("slide_1");
    pump(50ms);
    ASSERT_EQ(created.size(), 1u);
    const std::vector<EncodableMap>& sent = window(0).script->configures;
    ASSERT_FALSE(sent.empty());
    const QString liveToken = container->read(stageOutputSceneProvider).activationToken;
    ASSERT_NE(liveToken, firstToken);
    // asString() yields a pointer, tested before it is dereferenced, so a token of another kind
    // fails the test instead of crashing it.
    const QString* shown = key(sent.back(), u"activationToken")->asString();
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, liveToken);
  }
}

TEST_F(CoordinatorTest, OpeningWithoutADisplay) {
  start();
  // With both flags false a missing display just makes the opening return false and leaves no hint
  // behind. The operator's toggle on the same role does leave one.
  EXPECT_FALSE(settle(coordinator->activateOutputWindow(ManagedOutputRole::stage, QStringLiteral("t"), false, false)));
  EXPECT_FALSE(container->read(outputDisplayDiscoveryProvider).displayDetectionError);

  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  EXPECT_EQ(container->read(outputDisplayDiscoveryProvider).displayDetectionError, kChooseDisplayFirst);
  // The hint is stored in the same displayDetectionError field as real detection failures, and the
  // coordinator's accessor filters it out. The role gets its own error in addition.
  EXPECT_EQ(coordinator->displayDetectionError(), std::nullopt);  // a hint, not a detection error
  EXPECT_EQ(coordinator->outputErrorFor(ManagedOutputRole::stage), kFailedToOpenOutputWindow);
  EXPECT_TRUE(created.empty());
}

TEST_F(CoordinatorTest, AWindowThatNeverAnswersStaysForTheNextAttempt) {
  // With 0 the window never reports ready, however often it is asked.
  nextScript.readyFromCall = 0;
  start();
  container->read(outputManagementProvider.controller()).assignDisplay(ManagedOutputRole::stage, QStringLiteral("b"));
  const qint64 began = time->nowMs();
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  EXPECT_EQ(window(0).script->readyCalls, 12);
  // Twelve asks have eleven gaps of 50 ms between them, 550 ms in all; there is no wait after the
  // last one.
  EXPECT_EQ(time->nowMs() - began, 11 * 50);
  EXPECT_EQ(coordinator->outputErrorFor(ManagedOutputRole::stage), kFailedToOpenOutputWindow);
  EXPECT_FALSE(coordinator->isOutputActive(ManagedOutputRole::stage));
  EXPECT_TRUE(exists(window(0).id));

  // The script goes on counting over attempts, so the first ask of the next opening is call 13 and
  // succeeds at once. As the role is not active, this toggle opens instead of closing, and it
  // reuses the window that was kept.
  window(0).script->readyFromCall = 13;
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  EXPECT_EQ(created.size(), 1u);
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::stage));
  EXPECT_EQ(coordinator->outputErrorFor(ManagedOutputRole::stage), std::nullopt);
}

TEST_F(CoordinatorTest, AFailedAudienceOpeningIsRetriedWithABackOff) {
  nextScript.failConfigure = true;  // ready at once, then the first configure fails; one ready call per opening
  start();
  std::vector<qint64> attempts;
  const qint64 began = time->nowMs();
  int seen = 0;
  // Steps the clock by 5 ms and records the time whenever the ready count has risen. seen lives
  // outside the lambda, so later calls and attempts.clear() do not record old openings again.
  const auto watchFor = [&](std::chrono::milliseconds total) {
    for (qint64 waited = 0; waited < total.count(); waited += 5) {
      pump(5ms);
      if (created.empty()) continue;
      for (; seen < window(0).script->readyCalls; ++seen) attempts.push_back(time->nowMs() - began);
    }
  };
  enable(ManagedOutputRole::audience, "a");
  watchFor(8000ms);
  ASSERT_EQ(created.size(), 1u) << "the hidden window is reused";
  // 250 ms, then doubling to 5 s: at about 0, 250, 750, 1750, 3750 and 7750 ms.
  ASSERT_EQ(attempts.size(), 6u);
  // The gaps between the six expected attempts. The bounds allow 5 ms less for the polling step
  // and 20 ms more for work done between attempts.
  const qint64 waits[] = {250, 500, 1000, 2000, 4000};
  for (size_t i = 1; i < attempts.size(); ++i) {
    EXPECT_GE(attempts[i] - attempts[i - 1], waits[i - 1] - 5) << i;  // seen at 5 ms steps
    EXPECT_LE(attempts[i] - attempts[i - 1], waits[i - 1] + 20) << i;
  }
  // The last attempt was at about 7750 ms, so a constant wait of 5 s puts the next two at 12750
  // and 17750 ms, both before this watch ends at 18000 ms. Further doubling would bring fewer.
  watchFor(10000ms);
  ASSERT_EQ(attempts.size(), 8u) << "the wait stays at 5 s";
  EXPECT_GE(attempts[7] - attempts[6], 4995);

  // Turning the role off starts the back-off again from the first wait.
  container->read(outputManagementProvider.controller()).setOutputEnabled(ManagedOutputRole::audience, false);
  pump(50ms);
  attempts.clear();
  // Fresh attempts come at about 0 and 250 ms. Had the 5 s wait been kept, only one would fall
  // within the 300 ms. They are counted on window(0), so the same window also has to serve after
  // the role went off and on.
  container->read(outputManagementProvider.controller()).setOutputEnabled(ManagedOutputRole::audience, true);
  watchFor(300ms);
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_LE(attempts[1] - attempts[0], 270);

  // A success ends it: the next opening after a failure waits the first wait again.
  window(0).script->failConfigure = false;
  // After the failures at 0 and 250 ms the next attempt is due at about 750 ms. The 300 ms already
  // watched and these 600 reach 900 ms, enough to include it.
  watchFor(600ms);
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::audience));
}

TEST_F(CoordinatorTest, OpeningTheAudienceTakesThePreviewLive) {
  start();
  // The open presentation supplies the transition: its fade has to turn up in the pending
  // transition when the preview goes live.
  container->read(test::openPresentationState.controller())
      .setState(OpenPresentation{.isOpen = true, .transition = {PresentationTransitionType::fade, 500}});
  PresentationFrame frame;
  frame.slideId = QStringLiteral("slide_9");
  frame.slide = test::verseSlide("slide_9");
  container->read(presentationRuntimeProvider.controller()).stagePreview(frame, frame.slideId);
  // The role is left off, so nothing opens until activateOutputWindow() is called; that call also
  // switches it on.
  container->read(outputManagementProvider.controller()).assignDisplay(ManagedOutputRole::audience, QStringLiteral("a"));

  EXPECT_TRUE(settle(coordinator->activateOutputWindow(ManagedOutputRole::audience, QStringLiteral("operator_toggle"),
                                                       true, true)));
  const PresentationRuntimeState runtime = container->read(presentationRuntimeProvider);
  ASSERT_TRUE(runtime.liveContent);
  EXPECT_EQ(runtime.liveContent->slideId, "slide_9");
  EXPECT_EQ(runtime.pendingTransition->source, kTransitionSourceOutputWindowActivate);
  EXPECT_EQ(runtime.pendingTransition->transition.type, PresentationTransitionType::fade);
  EXPECT_TRUE(outputs().assignmentFor(ManagedOutputRole::audience).enabled);
  // The preview must be live before the window is first configured: already the front payload, not
  // merely a later one, carries slide_9.
  EXPECT_EQ(key(window(0).script->configures.front(), u"slide")->value(u"id"), EncodableValue("slide_9"));
}

TEST_F(CoordinatorTest, AWindowThatStopsAnsweringIsReopened) {
  start();
  enable(ManagedOutputRole::stage, "b");
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  ASSERT_TRUE(coordinator->isOutputActive(ManagedOutputRole::stage));

  // A second recovery while one runs does nothing.
  coordinator->recoverOutputWindow(coordinator->currentOutputWindowState(ManagedOutputRole::stage), QStringLiteral("x"));
  coordinator->recoverOutputWindow(coordinator->currentOutputWindowState(ManagedOutputRole::stage), QStringLiteral("y"));
  pump(300ms);
  // Two requests gave one replacement: the old window was closed once and a single new one was
  // created.
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::stage));
  EXPECT_EQ(coordinator->outputErrorFor(ManagedOutputRole::stage), std::nullopt);

  // A failed sync of the new window: "Rebinding...", then a reopening that never gets ready.
  window(1).script->failConfigure = true;
  nextScript.readyFromCall = 0;
  // The assessment is made from the current state and handed to the sync. When that sync fails it
  // returns false at once and the reopening runs on by itself, which is why the rebinding message
  // can be seen before the pump.
  const OutputWindowSyncAssessment assessment =
      coordinator->syncService().assess(coordinator->currentOutputWindowState(ManagedOutputRole::stage), false);
  EXPECT_FALSE(settle(coordinator->trySyncOutputWindow(assessment, {.reportErrors = true})));
  EXPECT_EQ(coordinator->outputErrorFor(ManagedOutputRole::stage), kRebindingOutputWindow);
  // Long enough for the third window's whole ready round, twelve asks over 550 ms. Unlike a failed
  // audience opening, which is retried, a failed recovery of the stage ends with the role switched
  // off.
  pump(1000ms);
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(coordinator->outputErrorFor(ManagedOutputRole::stage), kFailedToRecoverOutputWindow);
  EXPECT_FALSE(coordinator->isOutputActive(ManagedOutputRole::stage));
  EXPECT_FALSE(outputs().assignmentFor(ManagedOutputRole::stage).enabled);
}

TEST_F(CoordinatorTest, CloseRequestsAreHonouredOnlyFromTheCurrentWindow) {
  start();
  enable(ManagedOutputRole::stage, "b");
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  const QString stageId = window(0).id;
  // Sends the request the way an output window does, from the stage window's own controller to the
  // main window.
  const auto ask = [&](EncodableValue arguments) {
    return settle(windows.controller(WindowManager::mainWindowId(), stageId)
                      .invokeMethod(kOutputRequestCloseMethod, std::move(arguments)));
  };
  // A wrong window id and a role that does not belong to this window are both answered with a
  // refusal. An unknown role name is no close request at all and gets an empty success.
  EXPECT_EQ(ask(outputCloseRequestArguments(ManagedOutputRole::stage, QStringLiteral("99"))).value,
            outputCloseReply(false));
  EXPECT_EQ(ask(outputCloseRequestArguments(ManagedOutputRole::audience, stageId)).value, outputCloseReply(false));
  EXPECT_EQ(ask(EncodableMap{{"role", "monitor"}, {"windowId", stageId}}), MethodResult::success());
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::stage));

  // Honoured, the window goes, and with it the caller of this request: asked directly.
  const auto request = [&] {
    return coordinator->handleHostWindowCall(
        {kOutputRequestCloseMethod, outputCloseRequestArguments(ManagedOutputRole::stage, stageId)});
  };
  EXPECT_EQ(settle(request()).value, outputCloseReply(true));
  EXPECT_FALSE(coordinator->isOutputActive(ManagedOutputRole::stage));
  // An honoured request counts as the operator's wish and switches the role off too, as the toggle
  // does.
  EXPECT_FALSE(outputs().assignmentFor(ManagedOutputRole::stage).enabled);
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_FALSE(exists(stageId));
  // No longer active: refused.
  EXPECT_EQ(settle(request()).value, outputCloseReply(false));
}

TEST_F(CoordinatorTest, ExitClosesTheWindowsButKeepsTheRolesOn) {
  start();
  // With no window open there is nothing to wait for, and the answer is still exit.
  EXPECT_EQ(settle(coordinator->closeOutputWindowsBeforeExit()), AppExitResponse::exit);

  enable(ManagedOutputRole::stage, "b");
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  const qint64 began = time->nowMs();
  EXPECT_EQ(settle(coordinator->closeOutputWindowsBeforeExit()), AppExitResponse::exit);
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_FALSE(exists(window(0).id));
  // Toggle and close request switch the role off, but an exit leaves the setting alone, so it
  // still says what the operator chose.
  EXPECT_TRUE(outputs().assignmentFor(ManagedOutputRole::stage).enabled);
  // The wait ends as soon as the window is gone and does not run on to the time limit.
  EXPECT_LT(time->nowMs() - began, 100);
}

TEST_F(CoordinatorTest, AWindowThatIgnoresCloseHoldsTheExitAtMostTheLimit) {
  // The window receives the close call but stays open, so only the time limit can end the wait.
  nextScript.closeOnRequest = false;
  start();
  enable(ManagedOutputRole::audience, "a");
  pump(100ms);
  ASSERT_TRUE(coordinator->isOutputActive(ManagedOutputRole::audience));
  const qint64 began = time->nowMs();
  EXPECT_EQ(settle(coordinator->closeOutputWindowsBeforeExit()), AppExitResponse::exit);
  const qint64 waited = time->nowMs() - began;
  // Held for at least 1.5 s, to give the window a chance, and for no more than 3 s, after which
  // the application exits regardless.
  EXPECT_GE(waited, 1500);
  EXPECT_LE(waited, 3000);
}

TEST_F(CoordinatorTest, TheDiagnosticsSwitchResyncsOnlyAnActiveAudience) {
  start();
  // Without an active audience the change is ignored: it must not open a window.
  coordinator->handleVovazovorDiagnosticsSettingChange();
  pump(50ms);
  EXPECT_TRUE(created.empty());

  // The audience opens by itself and is enabled first, which makes it window 0; the stage needs
  // the toggle and becomes window 1.
  enable(ManagedOutputRole::audience, "a");
  enable(ManagedOutputRole::stage, "b");
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  pump(100ms);
  ASSERT_EQ(created.size(), 2u);
  const std::size_t audienceBefore = window(0).script->configures.size();
  const std::size_t stageBefore = window(1).script->configures.size();
  coordinator->handleVovazovorDiagnosticsSettingChange();
  pump(10ms);
  ASSERT_EQ(window(0).script->configures.size(), audienceBefore + 1);
  EXPECT_EQ(*key(window(0).script->configures.back(), u"applyDisplay"), EncodableValue(true));
  EXPECT_EQ(window(1).script->configures.size(), stageBefore);
}

TEST_F(CoordinatorTest, DisposingWhileAWindowOpensTouchesNothingAfterwards) {
  // Asks are 50 ms apart, so the fifth comes about 200 ms into the ready round. At 60 ms the
  // opening is still under way when the coordinator is disposed.
  nextScript.readyFromCall = 5;
  start();
  enable(ManagedOutputRole::audience, "a");
  pump(60ms);
  ASSERT_EQ(created.size(), 1u);
  const int notified = notifications;
  coordinator->dispose();
  // The weak pointer shows whether a pending step still holds the coordinator after the test lets
  // go of it. It has to have expired once the pump is over.
  std::weak_ptr<OutputWindowCoordinator> weak = coordinator;
  coordinator.reset();
  pump(1000ms);
  EXPECT_TRUE(window(0).script->configures.empty());
  EXPECT_EQ(notifications, notified);
  EXPECT_TRUE(weak.expired());
}

// The main window's close waits for the outputs, then goes through.
class RecordingLifecycle final : public MainWindowLifecycle {
 public:
  // Stands in for the main window: it stores what the coordinator registers, so the test can fire
  // a close itself and see what was undone.
  void setCloseListener(CloseListener listener) override { closeListener = std::move(listener); }
  void setPreventClose(bool on) override { prevent = on; }
  void destroyWindow() override { ++destroyed; }
  void setExitHook(ExitHook hook) override { exitHook = std::move(hook); }

  // An empty function means nothing is registered; the test reads both as booleans, after start()
  // and again after dispose().
  CloseListener closeListener;
  ExitHook exitHook;
  bool prevent = false;
  int destroyed = 0;
};

TEST_F(CoordinatorTest, TheMainWindowClosesAfterItsOutputs) {
  auto lifecycle = std::make_shared<RecordingLifecycle>();
  // Pushed before start(), so that the coordinator finds this lifecycle when it registers its
  // listener and hook.
  extraOverrides.push_back(mainWindowLifecycleProvider.overrideWithValue(std::shared_ptr<MainWindowLifecycle>(lifecycle)));
  start();
  EXPECT_TRUE(lifecycle->prevent);
  ASSERT_TRUE(lifecycle->closeListener && lifecycle->exitHook);
  enable(ManagedOutputRole::audience, "a");
  pump(100ms);
  // Acts as a close of the main window. The outputs are closed first, then preventing is lifted
  // and the window destroyed, exactly once.
  lifecycle->closeListener();
  pump(100ms);
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_EQ(lifecycle->destroyed, 1);
  EXPECT_FALSE(lifecycle->prevent);

  coordinator->dispose();
  // Disposing takes the listener and the hook back, so neither can call into a coordinator that is
  // gone. A disposed one refuses init(), hence the new coordinator in each round of the looping
  // tests.
  EXPECT_FALSE(lifecycle->closeListener || lifecycle->exitHook);
  EXPECT_THROW(coordinator->init(), std::logic_error);
}

}  // namespace
}  // namespace tivro
