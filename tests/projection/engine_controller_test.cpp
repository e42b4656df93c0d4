/*
 * Drives the engine controller against a fake channel that records calls and plays back prepared
 * answers. A sync compares the wanted size, audience layers, scene and upcoming slides with what
 * was last sent, and sends the differences in that order. What was sent counts for one host: a
 * restart forgets it. The tests initialise the controller, clear the recorded calls and then
 * compare the method names and arguments of the steps that follow. Failures, held answers and
 * events are set up on the fake channel before or during a call.
 */
#include <gtest/gtest.h>

#include "features/projection/services/vovazovor_engine_controller.h"
#include "projection/projection_test_support.h"
#include "scene/drawn_scene_codec.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro {
namespace {

using test::await;

// The order of the members matters: the builder needs the media, and the controller needs the
// channel and the builder. Destruction runs the other way, so the controller goes first. It is
// held by pointer so that a test can destroy it while a call is still open.
struct EngineControllerTest : ::testing::Test {
  test::FakeEngineChannel engine;
  test::TestMedia media;
  VovazovorSceneBuilder builder{media.presence};
  std::unique_ptr<VovazovorEngineController> controller = std::make_unique<VovazovorEngineController>(
      std::make_shared<DefaultVovazovorEnginePlatform>(engine.appMessenger()), builder);

  // Clears the calls at the end so that a test doesn't see the initialisation. The assertion
  // leaves just this helper, not the test that called it.
  void makeReady() {
    await(controller->initStandalone(0, 0, 1920, 1080, 1.0));
    ASSERT_TRUE(controller->isReady());
    engine.calls.clear();
  }
  // Waits until the sync has ended, and an engine error raised in it is thrown here.
  void sync(VovazovorEngineSyncRequest request) { await(controller->sync(std::move(request))); }
  static QString debug(const EncodableValue& value) { return value.toDebugString(); }
  // The scene sent by the last call of `method`.
  EncodableMap sentScene(const QString& method) const {
    const EncodableValue args = engine.argumentsOf(method);
    // The two scene calls use different keys for the scene they carry.
    const QString key = method == u"transitionTo" ? QStringLiteral("nextScene") : QStringLiteral("scene");
    const EncodableMap* scene = args.value(key).asMap();
    // An empty map if the call carried no scene, so a lookup in the result finds nothing.
    return scene ? *scene : EncodableMap{};
  }
};

// Without a slide the pointer stays null, which the controller shows as the empty scene.
AudienceScene showing(const std::optional<Slide>& slide, AudienceSceneTransition transition = {}) {
  return {.slide = slide ? std::make_shared<const Slide>(*slide) : nullptr, .transition = transition};
}

// Id and token are the same text here, so the tests can name a scene with one string.
AudiencePreparedSceneDescriptor packetScene(const QString& sceneId) {
  AudiencePreparedSceneDescriptor scene;
  scene.sceneId = sceneId;
  scene.activationToken = sceneId;
  scene.kind = AudiencePreparedSceneKind::presentation;
  scene.hasSlide = true;
  return scene;
}

TEST_F(EngineControllerTest, EachOperationSendsItsMethodWithTypedArguments) {
  await(controller->init(42, 1.5));
  ASSERT_TRUE(controller->isReady());
  await(controller->setPreloadMode(12));
  await(controller->setPerformanceMode(QStringLiteral("quality")));
  await(controller->setDebug(true));
  // The answer has to be in place before the call that asks for it.
  engine.answers.insert("getStats", MethodResult::success(EncodableMap{{"fps", 59.5}, {"droppedFrames", 2}}));
  EXPECT_EQ(debug(await(controller->getStats())), R"({"fps": double(59.5), "droppedFrames": int32(2)})");
  // Wider than 32 bits, so a handle cut to an int32 would be noticed.
  engine.answers.insert("getHostWindowHandle", MethodResult::success(std::int64_t(0x1234567890)));
  EXPECT_EQ(await(controller->getHostWindowHandle()), std::optional<qint64>(0x1234567890));
  await(controller->bringToFront());

  const Slide first = test::plainSlide(QStringLiteral("a"));
  const Slide next = test::plainSlide(QStringLiteral("n"));
  const Slide second = test::plainSlide(QStringLiteral("b"));
  // The first sync after init sends the size and then the scene. The next one has the same size,
  // so no second resize appears in the list below.
  sync({.scene = showing(first), .devicePixelRatio = 1.5, .logicalSize = {1280, 720}});
  sync({.upcomingSlides = {next}, .scene = showing(second, {.type = QStringLiteral("crossfade"), .durationMs = 500}),
        .devicePixelRatio = 1.5, .logicalSize = {1280, 720}});
  await(controller->shutdown());

  EXPECT_EQ(engine.methods(), QStringList({"init", "setPreloadMode", "setPerformanceMode", "setDebug", "getStats",
                                           "getHostWindowHandle", "bringToFront", "resize", "setScene",
                                           "transitionTo", "preloadScenes", "shutdown"}))
      << "the live scene goes before the upcoming ones";
  EXPECT_EQ(debug(engine.argumentsOf("init")), R"({"windowId": int64(42), "devicePixelRatio": double(1.5)})");
  EXPECT_EQ(debug(engine.argumentsOf("setPreloadMode")), R"({"enabled": true, "budgetMs": int32(12)})");
  EXPECT_EQ(debug(engine.argumentsOf("setPerformanceMode")), R"({"mode": "quality"})");
  EXPECT_EQ(debug(engine.argumentsOf("setDebug")), R"({"showFpsOverlay": true, "logFrameTimes": false})");
  // Pixels are the logical size times the ratio: 1280 x 1.5 = 1920 and 720 x 1.5 = 1080.
  EXPECT_EQ(debug(engine.argumentsOf("resize")),
            R"({"widthPx": int32(1920), "heightPx": int32(1080), "devicePixelRatio": double(1.5)})");
  // The expected scene is built anew by the same builder, which works because equal slides give
  // equal scenes.
  EXPECT_EQ(engine.argumentsOf("setScene"),
            EncodableValue(EncodableMap{{"scene", encodeDrawnScene(builder.buildScene(first))}, {"preloadOnly", false}}));
  EXPECT_EQ(engine.argumentsOf("preloadScenes"),
            EncodableValue(EncodableMap{{"scenes", EncodableList{encodeDrawnScene(builder.buildScene(next))}}}));
  EXPECT_EQ(engine.argumentsOf("transitionTo"),
            EncodableValue(EncodableMap{{"nextScene", encodeDrawnScene(builder.buildScene(second))},
                                        {"type", "crossfade"},
                                        {"durationMs", std::int32_t(500)}}));
  EXPECT_FALSE(controller->isReady());

  // A controller that was shut down can be started again. The negative y checks that a display
  // above the main one keeps its sign.
  await(controller->initStandalone(1920, -8, 1280, 720, 1.25));
  EXPECT_EQ(debug(engine.argumentsOf("initStandalone")),
            R"({"x": int32(1920), "y": int32(-8), "widthPx": int32(1280), "heightPx": int32(720), )"
            R"("devicePixelRatio": double(1.25)})");
  EXPECT_EQ(controller->standaloneKey(), QStringLiteral("1920,-8,1280,720,1.25"));
}

// Before initialisation calls are dropped, not queued: nothing reaches the channel, and the
// snapshot of the last sync stays at its default.
TEST_F(EngineControllerTest, NothingIsSentBeforeTheEngineIsReady) {
  sync({.scene = showing(test::plainSlide(QStringLiteral("a"))), .logicalSize = {1920, 1080}});
  await(controller->setDebug(true));
  await(controller->bringToFront());
  await(controller->setPreloadMode(10));
  EXPECT_EQ(await(controller->getHostWindowHandle()), std::nullopt);
  EXPECT_TRUE(engine.calls.isEmpty());
  EXPECT_EQ(controller->lastSyncSnapshot(), VovazovorEngineSyncSnapshot{});
}

TEST_F(EngineControllerTest, ScenesAreShownOnceAndChangesPlayAsTransitions) {
  makeReady();
  const Slide a = test::plainSlide(QStringLiteral("a"));
  const Slide b = test::plainSlide(QStringLiteral("b"));
  const QStringList overlay{QStringLiteral("fps 60"), QStringLiteral("dropped 0")};
  struct Step {
    const char* what;
    std::optional<Slide> slide;
    QStringList overlay;
    QStringList sent;
  };
  // The first scene and a slide after the empty scene are set at once. A change from one slide to
  // another plays as a transition, and so does the way back to the empty scene. New overlay lines
  // alone redraw the scene in place, since its id hasn't changed.
  const std::vector<Step> steps = {
      {"the empty scene", std::nullopt, {}, {"setScene"}},
      {"a slide after the empty scene", a, {}, {"setScene"}},
      {"the same slide again", a, {}, {}},
      {"the same slide with a new overlay", a, overlay, {"setScene"}},
      {"the same slide and overlay", a, overlay, {}},
      {"another slide", b, overlay, {"transitionTo"}},
      {"back to the empty scene", std::nullopt, overlay, {"transitionTo"}},
  };
  for (const Step& step : steps) {
    engine.calls.clear();
    sync({.overlayLines = step.overlay, .scene = showing(step.slide)});
    EXPECT_EQ(engine.methods(), step.sent) << step.what;
  }
  // The last transition led to the empty scene, and the overlay lines still travel inside it.
  EXPECT_EQ(debug(*sentScene("transitionTo").find(u"diagnosticsOverlayLines")), R"(["fps 60", "dropped 0"])");
  EXPECT_EQ(controller->lastSyncSnapshot().effectiveSceneId, "empty");
}

// A song's last cue carries its copyright line; earlier cues of the same slide do not. Both have
// the slide's id and time, and each must reach the engine as it is.
TEST_F(EngineControllerTest, OneSlideWithAndWithoutAnAddedLineIsSentAsEach) {
  makeReady();
  const Slide plain = test::plainSlide(QStringLiteral("chorus"));
  // Copied from the plain slide, so both share id and time and differ in the added element alone.
  Slide lined = plain;
  lined.elements.push_back(test::textElement(QStringLiteral("chorus-copyright"), QStringLiteral("© 2019")));
  const Slide verse = test::plainSlide(QStringLiteral("verse"));
  // Looks for the added layer in the scene that was really sent, because the method name alone
  // wouldn't show which form it had.
  const auto carriesLine = [this](const QString& method) {
    const EncodableMap scene = sentScene(method);
    for (const EncodableValue& layer : *scene.find(u"layers")->asList()) {
      if (*layer.value(u"id").asString() == u"chorus-copyright") return true;
    }
    return false;
  };
  struct Step {
    const char* what;
    Slide slide;
    const char* sent;
    bool line;
  };
  // Going between the two forms of one slide sets the scene without a transition; going to or from
  // the verse plays one. The fourth step would fail if a scene built earlier were reused by slide
  // id and time alone, as it would still carry the line.
  const std::vector<Step> steps = {
      {"the chorus", plain, "setScene", false},
      {"the chorus with its line, at once", lined, "setScene", true},
      {"another slide", verse, "transitionTo", false},
      {"the chorus without its line after it", plain, "transitionTo", false},
      {"the chorus with its line again", lined, "setScene", true},
  };
  for (const Step& step : steps) {
    engine.calls.clear();
    sync({.scene = showing(step.slide)});
    // Has to hold before the scene is examined, since the layers are read from the arguments of
    // that call.
    ASSERT_EQ(engine.methods(), QStringList{QString::fromLatin1(step.sent)}) << step.what;
    EXPECT_EQ(carriesLine(QString::fromLatin1(step.sent)), step.line) << step.what;
  }
}

// The layers around the live scene go when they change, before the scene, and not again.
TEST_F(EngineControllerTest, AudienceLayersAreSentWhenTheyChange) {
  makeReady();
  const Slide a = test::plainSlide(QStringLiteral("a"));
  const AudienceScene none = showing(a);
  AudienceScene over = none;
  over.message = {DrawnLayer{.id = QStringLiteral("message:card0"), .kind = DrawnLayerKind::Shape}};
  AudienceScene overAgain = over;
  // Differs in the token alone, which must not count as a change of layers.
  overAgain.activationToken = QStringLiteral("again");
  AudienceScene beneath = over;
  beneath.media = DrawnScene{.sceneId = QStringLiteral("under")};
  struct Step {
    const char* what;
    AudienceScene scene;
    QStringList sent;
  };
  // The slide stays the same throughout, so after the first step no scene is sent. The first step
  // sends no layers either: having none when none were sent is no change.
  const std::vector<Step> steps = {
      {"none before any were sent", none, {"setScene"}},
      {"layers over the slide", over, {"setAudienceLayers"}},
      {"the same layers", over, {}},
      {"the same layers from another activation", overAgain, {}},
      {"a picture beneath", beneath, {"setAudienceLayers"}},
      {"the layers gone", none, {"setAudienceLayers"}},
  };
  for (const Step& step : steps) {
    engine.calls.clear();
    sync({.scene = step.scene});
    EXPECT_EQ(engine.methods(), step.sent) << step.what;
  }
  // Layers are taken away by sending an empty map, so this last call can't be left out as having
  // nothing to say.
  EXPECT_EQ(debug(engine.argumentsOf("setAudienceLayers")), "{}");
}

TEST_F(EngineControllerTest, ResizeIsSentForAChangedPositiveSize) {
  makeReady();
  struct Step {
    QSizeF logical;
    double ratio;
    const char* resize;  // null: no resize
  };
  // A zero size is skipped, and so is the repeated one. Pixels are rounded to the nearest whole
  // number: at ratio 1, 1280.5 becomes 1281 and 720.4 becomes 720.
  for (const Step& step : {Step{{0, 0}, 1, nullptr},
                           Step{{1280, 720}, 1.5, R"({"widthPx": int32(1920), "heightPx": int32(1080), "devicePixelRatio": double(1.5)})"},
                           Step{{1280, 720}, 1.5, nullptr},
                           Step{{1280.5, 720.4}, 1, R"({"widthPx": int32(1281), "heightPx": int32(720), "devicePixelRatio": double(1)})"}}) {
    engine.calls.clear();
    sync({.devicePixelRatio = step.ratio, .logicalSize = step.logical});
    // Counts the resize calls alone, because the first sync also sends the empty scene.
    EXPECT_EQ(engine.count("resize"), step.resize ? 1 : 0) << step.logical.width();
    if (step.resize) {
      EXPECT_EQ(debug(engine.argumentsOf("resize")), QString::fromLatin1(step.resize));
    }
  }
}

TEST_F(EngineControllerTest, ToolkitFallbackShowsTheEmptySceneAndPreloadsNothing) {
  makeReady();
  AudienceRenderPacket packet;
  packet.currentScene = packetScene(QStringLiteral("presentation:tok"));
  packet.realizationPath = AudienceRenderRealizationPath::toolkitFallback;
  Slide slide = test::plainSlide(QStringLiteral("a"));
  slide.elements = {test::textElement(QStringLiteral("t"), QStringLiteral("Words"))};
  // The toolkit draws this slide, so the engine gets a scene without layers that still bears the
  // packet's id and the packet itself. The words of the slide and the upcoming slide aren't sent.
  sync({.packet = packet, .upcomingSlides = {test::plainSlide(QStringLiteral("n"))}, .scene = showing(slide)});

  EXPECT_EQ(engine.methods(), QStringList({"setScene"}));
  const EncodableMap scene = sentScene("setScene");
  EXPECT_TRUE(scene.find(u"layers")->asList()->empty());
  EXPECT_EQ(debug(*scene.find(u"sceneId")), R"("presentation:tok")");
  EXPECT_EQ(*scene.find(u"audienceRenderPacket"), EncodableValue(packet.toPayload()));
}

TEST_F(EngineControllerTest, AScenePreloadedAmongTheLastTwelveIsNotSentAgain) {
  makeReady();
  QList<Slide> upcoming;
  // One more than the controller remembers: after p12 is noted, p1 to p12 are known and p0 has
  // dropped out.
  for (int i = 0; i < 13; ++i) upcoming.append(test::plainSlide(QStringLiteral("p%1").arg(i)));
  sync({.upcomingSlides = upcoming});
  ASSERT_EQ(engine.count("preloadScenes"), 1);
  EXPECT_EQ(engine.argumentsOf("preloadScenes").value(u"scenes").asList()->size(), 13u);

  engine.calls.clear();
  sync({.upcomingSlides = {upcoming[5], upcoming[12]}});
  EXPECT_EQ(engine.count("preloadScenes"), 0) << "still among the last twelve";
  sync({.upcomingSlides = {upcoming[0], upcoming[5]}});
  ASSERT_EQ(engine.count("preloadScenes"), 1) << "the first one was forgotten by the thirteenth";
  // Just p0 goes out again; p5 is in the same request but still remembered, so a request is
  // filtered slide by slide.
  EXPECT_EQ(engine.argumentsOf("preloadScenes"),
            EncodableValue(EncodableMap{{"scenes", EncodableList{encodeDrawnScene(builder.buildScene(upcoming[0]))}}}));
}

TEST_F(EngineControllerTest, APacketNamesTheSceneAndMissingMediaStillRenewIt) {
  makeReady();
  Slide slide = test::plainSlide(QStringLiteral("a"));
  slide.background.colorValue = 0xFF336699;
  slide.background.videoPath = QStringLiteral("/m/bg.mp4");
  // The background file isn't there yet, which is what adds the awaiting suffix to the scene id
  // below.
  media.markDownloading(QStringLiteral("/m/bg.mp4"));
  AudienceRenderPacket packet;
  packet.currentScene = packetScene(QStringLiteral("presentation:tok1"));
  packet.currentScene->usesNativeBackgroundVideo = true;
  packet.previousScene = packetScene(QStringLiteral("presentation:tok0"));
  packet.transitionType = PresentationTransitionType::slideLeft;
  packet.transitionDurationMs = 700;
  packet.realizationPath = AudienceRenderRealizationPath::nativeEngine;
  // The same request is sent twice, so the arrival of the file is the sole difference between the
  // two syncs. The scene's own cut of 300 ms is there to lose against the packet's slide of 700
  // ms.
  const VovazovorEngineSyncRequest request{.packet = packet,
                                           .scene = showing(slide, {.type = QStringLiteral("cut"), .durationMs = 300})};

  await(controller->sync(request));
  EncodableMap shown = sentScene("setScene");
  EXPECT_EQ(debug(*shown.find(u"sceneId")), R"("presentation:tok1:awaiting")");
  EXPECT_EQ(*shown.find(u"audienceRenderPacket"), EncodableValue(packet.toPayload()));
  // The realization names the id that was really sent, suffix included, while the packet's scene
  // inside it keeps the plain id.
  const VovazovorSceneRealizationInput input{QStringLiteral("presentation:tok1:awaiting"), packet.currentScene,
                                             packet.previousScene, true};
  EXPECT_EQ(*shown.find(u"audienceSceneRealization"), EncodableValue(input.toPayload()));
  EXPECT_EQ(shown.find(u"externalNativeBackgroundVideo")->asBool(), true);
  EXPECT_EQ(controller->lastSyncSnapshot().realization, input);

  // With the file there the suffix goes. The id changes, and the controller treats the scene as a
  // new one and plays a transition to it.
  media.arrive(QStringLiteral("/m/bg.mp4"));
  engine.calls.clear();
  await(controller->sync(request));
  ASSERT_EQ(engine.methods(), QStringList({"transitionTo"})) << "the arrived media give the scene a new id";
  const EncodableValue args = engine.argumentsOf("transitionTo");
  EXPECT_EQ(debug(args.value(u"type")), R"("pushleft")") << "the packet's transition wins";
  EXPECT_EQ(debug(args.value(u"durationMs")), "int32(700)");
  shown = sentScene("transitionTo");
  EXPECT_EQ(debug(*shown.find(u"sceneId")), R"("presentation:tok1")");
  const EncodableMap& background = *shown.find(u"background")->asMap();
  EXPECT_EQ(debug(*background.find(u"type")), R"("color")") << "the video plays in a player behind the host";
  EXPECT_EQ(debug(*background.find(u"color")), R"("#FF336699")");
  EXPECT_EQ(debug(*background.find(u"videoPath")), R"("")");

  const VovazovorTransitionInstruction instruction = *controller->lastSyncSnapshot().transition;
  // The previous id is the one the packet gives, tok0, and not the awaiting id that the engine
  // showed just before.
  EXPECT_EQ(instruction, (VovazovorTransitionInstruction{QStringLiteral("pushleft"), 700, true,
                                                         QStringLiteral("presentation:tok1"),
                                                         QStringLiteral("presentation:tok0")}));
}

TEST_F(EngineControllerTest, TheSameHostIsInitialisedOnceAndAChangedOneRestarts) {
  const Slide slide = test::plainSlide(QStringLiteral("a"));
  await(controller->initStandalone(0, 0, 1920, 1080, 1.0));
  sync({.scene = showing(slide), .logicalSize = {1920, 1080}});
  // Same position, size and ratio as before, so neither a shutdown nor a second initialisation is
  // sent.
  await(controller->initStandalone(0, 0, 1920, 1080, 1.0));
  EXPECT_EQ(engine.methods(), QStringList({"initStandalone", "resize", "setScene"}));
  EXPECT_EQ(controller->standaloneKey(), QStringLiteral("0,0,1920,1080,1.0"));

  engine.calls.clear();
  // Without a display id the geometry identifies the host, so a new x alone means a restart. Size
  // and scene are the same as before and still have to go again, because the new host has received
  // neither.
  await(controller->initStandalone(1920, 0, 1920, 1080, 1.0));
  sync({.scene = showing(slide), .logicalSize = {1920, 1080}});
  EXPECT_EQ(engine.methods(), QStringList({"shutdown", "initStandalone", "resize", "setScene"}))
      << "a new host forgets the scene and the size it had";

  engine.calls.clear();
  await(controller->init(7, 1.0));
  EXPECT_EQ(engine.methods(), QStringList({"shutdown", "init"}));
  EXPECT_EQ(controller->windowId(), std::optional<qint64>(7));
  // A controller has one kind of host at a time: taking a window id clears the standalone key.
  EXPECT_EQ(controller->standaloneKey(), std::nullopt);
}

TEST_F(EngineControllerTest, AHostOnADisplayFollowsItAndRestartsOnlyForAnotherDisplay) {
  // With a display id that id identifies the host, not the geometry. The id is also added to the
  // arguments, which don't have the key when none is given.
  await(controller->initStandalone(1920, 0, 1920, 1080, 1.0, QStringLiteral("AUDIENCE")));
  EXPECT_EQ(debug(engine.argumentsOf("initStandalone")).toStdString(),
            R"({"x": int32(1920), "y": int32(0), "widthPx": int32(1920), "heightPx": int32(1080), )"
            R"("devicePixelRatio": double(1), "displayId": "AUDIENCE"})");
  engine.calls.clear();
  // The display moved and changed its scale: the same window follows it.
  await(controller->initStandalone(2000, 100, 1600, 900, 1.5, QStringLiteral("AUDIENCE")));
  EXPECT_TRUE(engine.methods().isEmpty());
  await(controller->initStandalone(0, 0, 1920, 1080, 1.0, QStringLiteral("OPERATOR")));
  EXPECT_EQ(engine.methods(), QStringList({"shutdown", "initStandalone"}));
}

TEST_F(EngineControllerTest, AFailedInitialisationLeavesTheControllerNotReady) {
  // An error and an unimplemented method end alike: nothing is thrown, the controller isn't ready,
  // and no window id is kept. Later calls are then dropped as before any initialisation.
  for (const MethodResult& answer : {MethodResult::failure("init_failed", "no adapter"), MethodResult::notImplemented()}) {
    engine.answers.insert("init", answer);
    await(controller->init(5, 1.0));
    EXPECT_FALSE(controller->isReady()) << answer.toDebugString().toStdString();
    EXPECT_EQ(controller->windowId(), std::nullopt);
    engine.calls.clear();
    sync({.scene = showing(test::plainSlide(QStringLiteral("a"))), .logicalSize = {1920, 1080}});
    await(controller->bringToFront());
    EXPECT_TRUE(await(controller->getStats()).empty());
    EXPECT_TRUE(engine.calls.isEmpty());
  }
}

TEST_F(EngineControllerTest, EngineErrorsOfASyncAreThrownAndTheSendIsRetried) {
  makeReady();
  const Slide a = test::plainSlide(QStringLiteral("a"));
  const Slide b = test::plainSlide(QStringLiteral("b"));
  // Follows the order of a sync. In the first round the resize fails and the scene isn't reached;
  // in the second the resize succeeds and the scene fails. After both, the size counts as sent and
  // the scene doesn't.
  for (const char* method : {"resize", "setScene"}) {
    engine.answers.insert(method, MethodResult::failure("engine_error", "lost device"));
    try {
      sync({.scene = showing(a), .logicalSize = {1920, 1080}});
      // Reached when the sync didn't throw; without it a swallowed error would pass unnoticed.
      ADD_FAILURE() << method << " failed quietly";
    } catch (const MethodCallError& e) {
      EXPECT_EQ(e.method(), method);
      EXPECT_EQ(e.code(), "engine_error");
    }
    engine.answers.remove(method);
  }
  engine.calls.clear();
  sync({.scene = showing(a), .logicalSize = {1920, 1080}});
  EXPECT_EQ(engine.methods(), QStringList({"setScene"})) << "the size was sent; the scene never was";

  engine.answers.insert("transitionTo", MethodResult::notImplemented());
  // An unimplemented method counts as an error in a sync, unlike in the initialisation.
  EXPECT_THROW(sync({.scene = showing(b), .logicalSize = {1920, 1080}}), MethodCallError);
  engine.answers.remove("transitionTo");
  engine.calls.clear();
  // A scene is noted as shown after the engine has accepted it. The controller therefore still has
  // a as the last scene, and the retry is a transition from it, not a plain set.
  sync({.scene = showing(b), .logicalSize = {1920, 1080}});
  EXPECT_EQ(engine.methods(), QStringList({"transitionTo"})) << "still showing the last scene that was sent";
}

TEST_F(EngineControllerTest, StatsEventsReplaceTheLastStatisticsUntilShutdown) {
  makeReady();
  // Listening starts some time after the initialisation, and an event sent before that would be
  // lost.
  ASSERT_TRUE(test::waitUntil([&] { return engine.listening(); }));
  const EncodableMap stats{{"type", "stats"}, {"fps", 59.9}, {"avgFrameMs", 4.5}, {"droppedFrames", 1}};
  engine.sendEvent(EncodableMap{{"type", "ready"}});
  engine.sendEvent(stats);
  // Sent after the statistics and with an fps of its own, so it would overwrite them if the event
  // type weren't checked.
  engine.sendEvent(EncodableMap{{"type", "display"}, {"fps", 1.0}});
  ASSERT_TRUE(test::waitUntil([&] { return !controller->lastStats().empty(); }));
  // The wait above ends with the stats event; this lets the display event arrive as well before
  // the comparison.
  test::drainEvents();
  EXPECT_EQ(controller->lastStats(), stats) << "only stats events count";

  engine.answers.insert("getStats", MethodResult::success());
  EXPECT_TRUE(await(controller->getStats()).empty()) << "a null answer is no statistics";

  await(controller->shutdown());
  EXPECT_TRUE(test::waitUntil([&] { return !engine.listening(); }));
  // Old numbers must not outlive the engine they came from, so a shutdown clears them.
  EXPECT_TRUE(controller->lastStats().empty());
}

TEST_F(EngineControllerTest, ModesAreSentOnlyWhenTheyChange) {
  makeReady();
  await(controller->setPreloadMode(12));
  await(controller->setPreloadMode(12));
  await(controller->setPreloadMode(6));
  await(controller->setPerformanceMode(QStringLiteral("lowSpec")));
  await(controller->setPerformanceMode(QStringLiteral("lowSpec")));
  // The first value is sent even though it is false, because nothing has been sent yet to compare
  // it with. The repeat is dropped, and the change to true goes out, which makes two debug calls.
  await(controller->setDebug(false));
  await(controller->setDebug(false));
  await(controller->setDebug(true));
  EXPECT_EQ(engine.methods(), QStringList({"setPreloadMode", "setPreloadMode", "setPerformanceMode", "setDebug",
                                           "setDebug"}));
  EXPECT_EQ(debug(engine.argumentsOf("setDebug")), R"({"showFpsOverlay": true, "logFrameTimes": false})");
}

TEST_F(EngineControllerTest, ASyncWaitingForTheEngineStopsAtShutdownOrDestruction) {
  makeReady();
  // The fake keeps back the answer to resize, so a sync stays suspended between the size and the
  // scene.
  engine.held.insert("resize");
  auto stopped = controller->sync({.scene = showing(test::plainSlide(QStringLiteral("a"))), .logicalSize = {1920, 1080}});
  // Makes sure the call is really open before the shutdown; otherwise the test could pass without
  // a sync being interrupted.
  ASSERT_TRUE(test::waitUntil([&] { return engine.count("resize") == 1; }));
  await(controller->shutdown());
  engine.releaseHeld();
  // The sync has to end normally once its answer comes. It must notice that the engine it served
  // is gone and send no scene, as the list below shows.
  await(std::move(stopped));
  EXPECT_EQ(engine.methods(), QStringList({"resize", "shutdown"}));

  // The shutdown also forgot the size, so the same 1920 x 1080 causes a resize again and gives the
  // second sync something to wait on.
  makeReady();
  auto orphaned = controller->sync({.scene = showing(test::plainSlide(QStringLiteral("b"))), .logicalSize = {1920, 1080}});
  ASSERT_TRUE(test::waitUntil([&] { return engine.count("resize") == 1; }));
  // The suspended sync now outlives its controller. When the answer arrives it must end without
  // using the destroyed object, and no scene or shutdown call follows.
  controller.reset();
  engine.releaseHeld();
  await(std::move(orphaned));
  test::drainEvents();
  EXPECT_EQ(engine.methods(), QStringList({"resize"}));
}

}  // namespace
}  // namespace tivro
