/*
 * Drives the output window coordinator on fake time while the projection engine and the video
 * players are faked at their message channels. Tests change slides, layers, displays and settings
 * through the container's controllers, pump time so that the coordinator reacts, and then read the
 * calls that reached the channels. Answers, held calls and downloading files have to be set up
 * before the change that triggers them. Covered are opening and closing the native audience host,
 * its fallback to an output window, syncing of scenes, video and late media, error texts,
 * diagnostics and exit.
 */
#include "coordinator_fixture.h"

#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/projection/models/native_host_diagnostics.h"
#include "projection/projection_test_support.h"
#include "support/fake_plugin_channel.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The coordinator with the engine and the video players faked behind their channels.
struct NativeHostTest : test::CoordinatorTest {
  // A call named in `answers` gets that result, and one named in `held` stays unanswered until it
  // is released, which is how the tests look at states in mid-call.
  test::FakePluginChannel engine{kVovazovorEngineChannel, kVovazovorEngineEventsChannel};
  test::FakePluginChannel video{kVovazovorVideoChannel, kVovazovorVideoEventsChannel};
  test::TestMedia media;

  // Members of this struct are destroyed before those of the base, which owns the coordinator, so
  // the coordinator has to be let go in this body while the fakes are still alive.
  ~NativeHostTest() override {
    // Before the fakes behind the controllers go.
    if (coordinator) coordinator->dispose();
    coordinator.reset();
    // Lets work that was still queued at disposal run out against living fakes.
    pump(50ms);
  }

  NativeHostTest() {
    // The handle 77 comes back as the windowId the video players are initialised with.
    engine.answers.insert("getHostWindowHandle", MethodResult::success(std::int64_t(77)));
    // At 1.5 the 1280 x 720 display has 1920 x 1080 physical pixels, so a mix-up of logical and
    // physical sizes shows in the expected arguments.
    displays->displays[1].scaleFactor = 1.5;  // "b": 1280 x 720 at (1920, 0)
    extraOverrides.push_back(nativeAudiencePlatformsProvider.overrideWithValue(std::optional(NativeAudiencePlatforms{
        .engine = std::make_shared<DefaultVovazovorEnginePlatform>(engine.appMessenger()),
        .video = std::make_shared<DefaultVovazovorVideoPlatform>(video.appMessenger())})));
    // Makes the test decide when a media file counts as downloading and when it has arrived.
    extraOverrides.push_back(mediaPresenceProvider.overrideWithValue(media.presence));
  }

  // Puts a slide live the way an operator does, by way of the preview: goLive is given a
  // transition but no frame, so the frame must be staged first. No time passes here; callers pump
  // afterwards to let the coordinator sync.
  void show(const Slide& slide, std::optional<PresentationTransition> transition = std::nullopt) {
    PresentationFrame frame;
    frame.title = QStringLiteral("Verse");
    frame.body = QStringLiteral("Amazing grace");
    frame.slideId = slide.id;
    frame.slide = shareSlide(slide);
    auto& runtime = container->read(presentationRuntimeProvider.controller());
    runtime.stagePreview(frame, frame.slideId);
    runtime.goLive({.transition = transition.value_or(PresentationTransition{})});
  }
  static Slide slide(const char* id, const SlideBackground& background = {}) {
    Slide slide;
    slide.id = QString::fromLatin1(id);
    slide.name = QStringLiteral("Verse");
    slide.updatedAt = 1;
    slide.background = background;
    return slide;
  }
  // Needs start() first, because enabling a role goes through the state container. The ASSERT ends
  // this helper only, not the test that called it.
  void openAudience(const char* display = "b") {
    start();
    enable(ManagedOutputRole::audience, display);
    pump(200ms);
    ASSERT_TRUE(coordinator->isNativeHostActive());
  }
  std::optional<QString> audienceError() { return coordinator->outputErrorFor(ManagedOutputRole::audience); }
  // settle runs the setting change to its end; the pump after it gives the coordinator time to
  // react to the new state.
  void setOverlay(bool on) {
    settle(container->read(displaySettingsProvider.controller()).setVovazovorDiagnosticsOverlay(on));
    pump(50ms);
  }
};

TEST_F(NativeHostTest, TheAudienceOpensOnceAsTheEngineWindowAtItsPhysicalRectangle) {
  start();
  // With the answer to initStandalone held back, the host stays half open while the slide changes
  // twice. A second opening started by one of those changes would show in the call count.
  engine.held.insert("initStandalone");
  enable(ManagedOutputRole::audience, "b");
  show(slide("one"));
  show(slide("two"));  // more changes while the host opens
  pump(100ms);
  // The name leaves the set and the waiting call is released, so the opening can go on from where
  // it stood.
  engine.held.clear();
  engine.releaseHeld();
  pump(200ms);

  EXPECT_EQ(engine.count("initStandalone"), 1);
  // Only the size is scaled: 1280 x 1.5 = 1920 and 720 x 1.5 = 1080, while x stays at the logical
  // 1920.
  EXPECT_EQ(engine.argumentsOf("initStandalone").toDebugString(),
            R"({"x": int32(1920), "y": int32(0), "widthPx": int32(1920), "heightPx": int32(1080), )"
            R"("devicePixelRatio": double(1.5), "displayId": "b"})")
      << "the display's origin is where the toolkit lays it out; its id takes the window there";
  EXPECT_TRUE(created.empty()) << "no output window for the audience";
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::audience));
  ASSERT_TRUE(coordinator->lastAudiencePacket() && coordinator->lastAudiencePacket()->currentScene);
  // The activation token tells one live scene from another, so equal tokens mean the host shows
  // the second slide and not the one that was live when it began to open.
  EXPECT_EQ(coordinator->lastAudiencePacket()->currentScene->activationToken,
            container->read(audienceOutputSceneProvider)->activationToken)
      << "the host caught up with the last change";
  EXPECT_EQ(coordinator->lastAudiencePacket()->realizationPath, AudienceRenderRealizationPath::nativeEngine);

  // The stage stays an output window, opened by its toggle only.
  enable(ManagedOutputRole::stage, "a");
  // Time passes before the check, so a stage window opened by the state change alone would have
  // been created by now.
  pump(100ms);
  EXPECT_TRUE(created.empty());
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::stage));
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(window(0).arguments.value("role", ""), "stage");

  // The operator's switch stops the host and turns the role off.
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::audience));
  EXPECT_FALSE(coordinator->isNativeHostActive());
  EXPECT_FALSE(outputs().assignmentFor(ManagedOutputRole::audience).enabled);
  EXPECT_EQ(engine.methods().last(), "shutdown") << engine.methods().join(u" ").toStdString();
}

// First the conversion by itself, then the same limits seen in what reaches the engine.
TEST_F(NativeHostTest, TransitionsGoAsEngineKeysWithinTheirLimits) {
  const struct {
    std::optional<PresentationTransition> transition;
    const char* key;
    int durationMs;
  } cases[] = {
      {std::nullopt, "cut", 320},
      {PresentationTransition{PresentationTransitionType::fade, 50}, "crossfade", 120},
      {PresentationTransition{PresentationTransitionType::slideLeft, 5000}, "pushleft", 2000},
  };
  // Durations are held to 120-2000 ms: 50 is raised to 120 and 5000 is cut to 2000. Without a
  // transition the result is a cut carrying 320 ms.
  for (const auto& c : cases) {
    const AudienceSceneTransition sent = audienceSceneTransitionOf(c.transition);
    EXPECT_EQ(sent.type, QString::fromLatin1(c.key));
    EXPECT_EQ(sent.durationMs, c.durationMs) << c.key;
  }
  openAudience();
  show(slide("one"));
  pump(100ms);
  // The 5000 ms fade must reach the channel as a crossfade of 2000 ms, which shows that the sync
  // path uses the converted values.
  show(slide("two"), PresentationTransition{PresentationTransitionType::fade, 5000});
  pump(100ms);
  const EncodableValue sent = engine.argumentsOf("transitionTo");
  EXPECT_EQ(sent.value(u"type").toDebugString(), R"("crossfade")");
  EXPECT_EQ(sent.value(u"durationMs").toDebugString(), "int32(2000)");
}

TEST_F(NativeHostTest, WithoutAnEngineTheAudienceIsAnOutputWindowUntilTheNextActivation) {
  // A failure of initStandalone itself means there is no engine, the case that leads to the output
  // window. A failure in a later call is reported instead.
  engine.answers.insert("initStandalone", MethodResult::failure(QStringLiteral("gl_unavailable")));
  start();
  show(slide("one"));
  enable(ManagedOutputRole::audience, "b");
  pump(300ms);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(window(0).arguments.value("role", ""), "audience");
  EXPECT_TRUE(coordinator->isOutputActive(ManagedOutputRole::audience));
  EXPECT_FALSE(coordinator->isNativeHostActive());
  EXPECT_FALSE(audienceError()) << "the fallback opened: nothing to report";
  ASSERT_FALSE(window(0).script->configures.empty());
  // The last configure has to carry the live slide, since the window was opened after the slide
  // went live.
  EXPECT_EQ(window(0).script->configures.back().find(u"slide")->value(u"id"), EncodableValue("one"));

  engine.answers.remove("initStandalone");
  // The first toggle switches the fallback window off, the second activates the audience again,
  // now with an engine that answers.
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::audience));
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::audience));
  pump(100ms);
  EXPECT_TRUE(coordinator->isNativeHostActive()) << "the next activation tries the engine again";
  // Still the one window from the fallback: the second activation made no other.
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(NativeHostTest, FailuresOfAWorkingEngineAreReportedWithTheirTexts) {
  start();
  show(slide("one"));
  // initStandalone succeeds here and the step after it fails, so the engine counts as working and
  // the opening ends in an error without a fallback.
  engine.answers.insert("setPreloadMode", MethodResult::failure(QStringLiteral("broken")));
  enable(ManagedOutputRole::audience, "b");
  // The operator's switch while the opening the state change started still runs.
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::audience));
  EXPECT_EQ(audienceError(), kFailedToOpenNativeProjector) << "kept over the toggle's generic text";
  EXPECT_TRUE(created.empty()) << "an engine that started is no reason for the output window";
  EXPECT_FALSE(coordinator->isOutputActive(ManagedOutputRole::audience));

  engine.answers.remove("setPreloadMode");
  // With the failing answer removed the same switch opens the host, and the earlier error must be
  // gone.
  settle(coordinator->toggleOutputWindow(ManagedOutputRole::audience));
  ASSERT_TRUE(coordinator->isNativeHostActive());
  EXPECT_FALSE(audienceError());
  // A failed sync differs from a failed opening: the error is reported but the host stays active,
  // so the audience keeps its window.
  engine.answers.insert("transitionTo", MethodResult::failure(QStringLiteral("broken")));
  show(slide("two"));
  pump(100ms);
  EXPECT_EQ(audienceError(), kNativeProjectorFailedToSync);
  EXPECT_TRUE(coordinator->isNativeHostActive());
}

TEST_F(NativeHostTest, LosingTheDisplayClosesTheHost) {
  openAudience();
  // Emptying the fake's list changes nothing until the refresh reads it; the coordinator then
  // finds the host's display missing and shuts the engine down.
  displays->displays.clear();
  settle(coordinator->refreshDisplays());
  pump(100ms);
  EXPECT_FALSE(coordinator->isNativeHostActive());
  EXPECT_FALSE(coordinator->isOutputActive(ManagedOutputRole::audience));
  EXPECT_EQ(engine.methods().last(), "shutdown") << engine.methods().join(u" ").toStdString();
}

TEST_F(NativeHostTest, VideoPlaysInPlayersOverTheHost) {
  openAudience();
  show(slide("video", {.videoPath = "/m/bg.mp4"}));
  pump(100ms);
  // The players get the host's window handle and the display's origin, since they are detached
  // windows that have to be placed on the screen themselves.
  EXPECT_EQ(video.argumentsOf("init").toDebugString(),
            R"({"windowId": int64(77), "detached": true, "screenX": int32(1920), "screenY": int32(0)})");
  EXPECT_EQ(video.argumentsOf("setSource").value(u"path"), EncodableValue("/m/bg.mp4"));
  // The rectangle is in physical pixels: 1280 logical x 1.5 = 1920.
  EXPECT_EQ(video.argumentsOf("setRect").value(u"w").toDebugString(), "double(1920)");
  // Raising comes last in the engine's calls, after the scene and the players have been dealt
  // with.
  EXPECT_EQ(engine.methods().last(), "bringToFront");
  EXPECT_EQ(engine.argumentsOf("setPreloadMode").value(u"budgetMs").toDebugString(), "int32(12)");

  // A picture slide clears the players; one whose video is only a media key counts as video
  // for the budget but starts no player.
  show(slide("plain"));
  pump(400ms);
  EXPECT_EQ(video.methods().last(), "disposePlayer");
  // Counted after the old player is disposed of, so that a call made for the keyed slide would
  // change the number.
  const qsizetype videoCalls = video.calls.size();
  show(slide("keyed", {.videoMediaKey = "key-1"}));
  pump(100ms);
  EXPECT_EQ(video.calls.size(), videoCalls);
}

TEST_F(NativeHostTest, TheMediaLayerWithNothingOverItIsTheEngineScene) {
  openAudience();
  auto& layers = container->read(audienceLayerProvider.controller());
  MediaItemRecord picture{.mediaKey = QStringLiteral("m1"), .type = MediaItemType::image,
                          .filePath = QStringLiteral("/m/welcome.png"), .displayName = QStringLiteral("welcome.png")};
  layers.sendMediaItem(picture);
  pump(100ms);
  // Takes whichever call came last, so the picture's path has to be in the newest thing the engine
  // was told; the method list in the message helps when another call came after it.
  const QString scene = engine.calls.last().arguments.toDebugString();
  EXPECT_TRUE(scene.contains(u"/m/welcome.png")) << engine.methods().join(u" ").toStdString() << scene.toStdString();
  EXPECT_EQ(coordinator->lastAudiencePacket()->realizationPath, AudienceRenderRealizationPath::nativeEngine);

  MediaItemRecord clip{.mediaKey = QStringLiteral("m2"), .type = MediaItemType::video,
                       .filePath = QStringLiteral("/m/clip.mp4"), .displayName = QStringLiteral("clip.mp4")};
  layers.sendMediaItem(clip);
  pump(100ms);
  EXPECT_EQ(video.argumentsOf("setSource").value(u"path"), EncodableValue("/m/clip.mp4"));
  EXPECT_EQ(coordinator->videoController()->playerIds(), QStringList({"video:background"})) << "one player for it";

  // A live slide lies over the media layer.
  show(slide("one", {.colorValue = 0xFF1E40B0}));
  // The live slide takes the place of the clip, so the published scene becomes the slide's and the
  // clip's background player has to be gone.
  pump(400ms);
  EXPECT_EQ(coordinator->lastAudiencePacket()->currentScene->activationToken,
            container->read(audienceOutputSceneProvider)->activationToken);
  EXPECT_FALSE(coordinator->videoController()->playerIds().contains(kVideoBackgroundPlayerId));
}

TEST_F(NativeHostTest, ArrivingMediaSyncsTheHostOnceMoreWithAFade) {
  openAudience();
  // Marked before the slide goes live, so the first sync already finds the file missing: it starts
  // no player and begins to watch for the arrival.
  media.markDownloading(QStringLiteral("/m/late.mp4"));
  show(slide("late", {.videoPath = "/m/late.mp4"}));
  pump(100ms);
  EXPECT_EQ(video.count("setSource"), 0);
  EXPECT_TRUE(coordinator->isWatchingMediaArrival());
  // A baseline, because showing the slide may itself have caused transitions; the arrival must add
  // exactly one.
  const int transitions = engine.count("transitionTo");

  media.arrive(QStringLiteral("/m/late.mp4"));
  pump(100ms);
  EXPECT_EQ(video.argumentsOf("setSource").value(u"path"), EncodableValue("/m/late.mp4"));
  ASSERT_EQ(engine.count("transitionTo"), transitions + 1) << "the scene without its placeholder";
  // The arrival brings its own duration of 400 ms.
  EXPECT_EQ(engine.argumentsOf("transitionTo").value(u"durationMs").toDebugString(), "int32(400)");
  EXPECT_FALSE(coordinator->isWatchingMediaArrival());
}

TEST_F(NativeHostTest, LayerPicturesArrivingLaterGoToTheEngineOnceHere) {
  openAudience();
  show(slide("words"));
  pump(400ms);
  auto& layers = container->read(audienceLayerProvider.controller());
  // Checks one arrival from both sides: the path is absent from the layers sent to the engine
  // while the file downloads, present after it arrives, and the watch ends. The caller must have
  // marked the file as downloading and sent the item first.
  const auto expectArrival = [&](const QString& path, const char* what) {
    EXPECT_TRUE(coordinator->isWatchingMediaArrival()) << what;
    EXPECT_FALSE(engine.argumentsOf("setAudienceLayers").toDebugString().contains(path)) << what;
    media.arrive(path);
    pump(200ms);
    EXPECT_TRUE(engine.argumentsOf("setAudienceLayers").toDebugString().contains(path)) << what;
    EXPECT_FALSE(coordinator->isWatchingMediaArrival()) << what;
  };

  media.markDownloading(QStringLiteral("/m/under.png"));
  layers.sendMediaItem({.mediaKey = QStringLiteral("m1"), .type = MediaItemType::image,
                        .filePath = QStringLiteral("/m/under.png"), .displayName = QStringLiteral("under.png")});
  pump(200ms);
  expectArrival(QStringLiteral("/m/under.png"), "the picture beneath the slide");

  // Runs after the first watch has ended, so the watch must start again for a new file in another
  // layer.
  media.markDownloading(QStringLiteral("/m/prop.png"));
  layers.sendPropsImageItem({.mediaKey = QStringLiteral("m2"), .type = MediaItemType::image,
                             .filePath = QStringLiteral("/m/prop.png"), .displayName = QStringLiteral("prop.png")});
  pump(200ms);
  expectArrival(QStringLiteral("/m/prop.png"), "the props picture");
}

// The monitors, NDI and the remote draw the published scene: a props picture that was still
// downloading goes into it when it arrives, as it goes to the projector, open or not.
TEST_F(NativeHostTest, APropsPictureThatArrivesIsInThePublishedSceneAtOnceWithOrWithoutAProjector) {
  start();
  show(slide("words"));
  pump(200ms);
  auto& layers = container->read(audienceLayerProvider.controller());
  // Reads the provider afresh at each call and gives an empty list when there is no scene or it
  // has no audience part.
  const auto propsPaths = [&] {
    QStringList paths;
    const std::optional<ManagedOutputScene> scene = container->read(audienceOutputSceneProvider);
    if (scene && scene->audience)
      for (const DrawnLayer& layer : scene->audience->props) paths << layer.path;
    return paths;
  };
  // Each call uses its own path, also as the media key, so an earlier arrival cannot satisfy a
  // later check.
  const auto expectArrival = [&](const QString& path, const char* what) {
    media.markDownloading(path);
    layers.sendPropsImageItem({.mediaKey = path, .type = MediaItemType::image, .filePath = path,
                               .displayName = QStringLiteral("prop.png")});
    pump(200ms);
    EXPECT_FALSE(propsPaths().contains(path)) << what << ": left out while it downloads";
    media.arrive(path);
    // No time passes: the clock's rebuild cannot stand in for the arrival.
    EXPECT_TRUE(propsPaths().contains(path)) << what;
    // Time passes and the check is repeated, since a later rebuild of the scene could drop the
    // picture again.
    pump(200ms);
    EXPECT_TRUE(propsPaths().contains(path)) << what << ": and it stays";
  };
  // The audience role is not enabled yet, so the picture has to reach the scene without the help
  // of a host sync.
  expectArrival(QStringLiteral("/m/alone.png"), "no projector open");
  enable(ManagedOutputRole::audience, "b");
  pump(200ms);
  ASSERT_TRUE(coordinator->isNativeHostActive());
  expectArrival(QStringLiteral("/m/projected.png"), "the projector open");
  EXPECT_TRUE(engine.argumentsOf("setAudienceLayers").toDebugString().contains("/m/projected.png"));
}

TEST_F(NativeHostTest, DiagnosticsRefreshEvery500msOnlyWhileOnAndNeverTwiceAtOnce) {
  openAudience();
  pump(1000ms);
  EXPECT_EQ(engine.count("getStats"), 0);
  EXPECT_FALSE(coordinator->isNativeDiagnosticsTimerRunning());

  setOverlay(true);
  EXPECT_TRUE(coordinator->isNativeDiagnosticsTimerRunning());
  EXPECT_EQ(engine.argumentsOf("setDebug").value(u"showFpsOverlay"), EncodableValue(true));
  // Taken after the overlay is on, so a refresh made by switching it on is not counted: 1000 ms at
  // one refresh per 500 ms gives two more.
  const int before = engine.count("getStats");
  pump(1000ms);
  EXPECT_EQ(engine.count("getStats"), before + 2);
  engine.held.insert("getStats");
  // Three ticks fall into 1500 ms, but the first one's call is never answered, so the two after it
  // are skipped: 2 + 1 = 3.
  pump(1500ms);
  EXPECT_EQ(engine.count("getStats"), before + 3) << "a slow refresh holds the ticks after it";
  // The waiting refresh is answered before the overlay goes off, so the last check starts with
  // none under way.
  engine.held.clear();
  engine.releaseHeld();

  setOverlay(false);
  EXPECT_FALSE(coordinator->isNativeDiagnosticsTimerRunning());
  const int after = engine.count("getStats");
  pump(1000ms);
  EXPECT_EQ(engine.count("getStats"), after);
}

// Calls the formatting function directly, without coordinator or channels, first with a slide and
// no engine figures, then the other way round.
TEST(NativeHostDiagnosticsLines, TheSevenLinesReadTheirSources) {
  Slide slide;
  // The source line keeps only the file name, and a path with backslashes must be split too.
  slide.background.videoPath = QStringLiteral(R"(C:\media\clips\intro.mp4)");
  slide.background.videoVolume = 0.5;
  NativeHostDiagnosticsInputs inputs{
      .scenePath = QStringLiteral("nativeEngine"),
      .screenName = QString(),
      .logicalSize = QSizeF(1280, 720),
      .scale = 1.5,
      .pixelWidth = 1920,
      .pixelHeight = 1080,
      .engineReady = true,
      .slide = slide,
      .activePlayers = 2,
      .prewarmedPlayers = 1,
      .bindings = 3,
      .videoSyncMs = 4,
  };
  EXPECT_EQ(nativeHostDiagnosticsOverlayLines(inputs),
            QStringList({"Tivro standalone projector diagnostics",
                         "Output: Audience  1280x720 logical  @ 1.50x -> 1920x1080 px",
                         "Scene: nativeEngine  nativeEngine=on  engineFps=-  avg=-ms  dropped=-",
                         "Source: intro.mp4",
                         "Video settings: fit=fill  loop=yes  autoplay=yes  volume=0.50",
                         "Native video sync: active=2  prewarmed=1  bindings=3  sync=4ms",
                         "Native engine sync: scene=-  apply=0ms  resize=0ms  preload=0ms"}));

  inputs.slide.reset();
  // Frame rates are shown with one decimal, so 59.94 reads 59.9; before the figures were there
  // each place held a dash.
  inputs.engineStats = EncodableMap{{"fps", 59.94}, {"avgFrameMs", 16.7}, {"droppedFrames", 3}};
  const QStringList lines = nativeHostDiagnosticsOverlayLines(inputs);
  EXPECT_EQ(lines[2], "Scene: nativeEngine  nativeEngine=on  engineFps=59.9  avg=16.7ms  dropped=3");
  EXPECT_EQ(lines[3], "Source: -");
  EXPECT_EQ(lines[4], "Video settings: fit=-  loop=no  autoplay=no  volume=-");
}

TEST_F(NativeHostTest, ExitFinishesWhileTheEngineHangs) {
  openAudience();
  // The shutdown call is never answered, so the exit can finish only by giving up the wait.
  engine.held.insert("shutdown");
  const qint64 started = time->nowMs();
  // The limit of 4 s lies above the 3000 ms checked below, so an exit that is merely late fails on
  // its duration and one that hangs fails as unfinished. Both are measured on the fake clock.
  const AppExitResponse answer = settle(coordinator->closeOutputWindowsBeforeExit(), 4s);
  EXPECT_EQ(answer, AppExitResponse::exit);
  EXPECT_LE(time->nowMs() - started, 3000);
  // The host counts as closed although the engine never confirmed its shutdown.
  EXPECT_FALSE(coordinator->isNativeHostActive());
}

}  // namespace
}  // namespace tivro
