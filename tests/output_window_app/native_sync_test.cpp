// The audience output window's native side: the engine as a child of the window, the video
// players it draws, the choice of who draws each video and the scene, and the re-sync when
// awaited media arrives. The engine and the video player are faked behind their channels.
#include <gtest/gtest.h>

#include <QSet>
#include <chrono>

#include "features/output_window_app/ui/vovazovor_output_window_app.h"
#include "features/slides/models/slide_channel_value.h"
#include "output_window_app/fake_output_window_host.h"
#include "output_window_app/payload_support.h"
#include "platform/async/fake_time.h"
#include "support/fake_plugin_channel.h"
#include "support/task_wait.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

// 1280x720 logical at a scale of 1.5 makes 1920x1080 physical pixels. There is no applyDisplay
// entry, so these tests exercise drawing without asking for a placement.
const test::Entries kDisplay = {{"width", EncodableValue(std::int32_t(1280))},
                                {"height", EncodableValue(std::int32_t(720))},
                                {"displayScaleFactor", EncodableValue(1.5)}};

// Runs one window app against two fake plugin channels, a fake host and a fake clock. The channels
// are declared before the app, so they outlive it, and the destructor relies on that to let
// shutdown calls still reach them.
struct NativeWindow {
  test::FakePluginChannel engine{kVovazovorEngineChannel, kVovazovorEngineEventsChannel};
  test::FakePluginChannel video{kVovazovorVideoChannel, kVovazovorVideoEventsChannel};
  // Every path is on disk except those marked absent.
  std::shared_ptr<QSet<QString>> absent = std::make_shared<QSet<QString>>();
  // The probe shares the set of absent paths, so a test can add or remove a path later and the
  // next probe sees it. The set must stay declared above this member, whose initializer reads it.
  std::shared_ptr<MediaPresence> presence = std::make_shared<MediaPresence>(
      MediaPresence::Probes{.exists = [absent = absent](const QString& path) { return !absent->contains(path); }});
  std::shared_ptr<test::FakeOutputWindowHost> host = std::make_shared<test::FakeOutputWindowHost>();
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::unique_ptr<VovazovorOutputWindowApp> app;

  explicit NativeWindow(ManagedOutputRole role = ManagedOutputRole::audience, bool engineStarts = true) {
    // The failure has to be in place before the app is made, because set-up is what sends "init".
    if (!engineStarts) engine.answers.insert("init", MethodResult::failure(QStringLiteral("window_error")));
    VovazovorOutputWindowApp::Options options;
    options.host = host;
    options.services = {std::make_shared<SlideImageCache>(), nullptr, slideMediaPresenceOf(presence)};
    options.mediaPresence = presence;
    options.clock = time;
    options.timers = time;
    // Decoding in place, with no fade and no playback, keeps results independent of worker threads
    // and real time.
    options.media = {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false};
    // Without this the background decision would end at "unsupportedPlatform" before the fake
    // players mattered.
    options.nativeVideoPlatformSupported = true;
    options.native = NativeAudiencePlatforms{.engine = std::make_shared<DefaultVovazovorEnginePlatform>(engine.appMessenger()),
                                             .video = std::make_shared<DefaultVovazovorVideoPlatform>(video.appMessenger())};
    app = std::make_unique<VovazovorOutputWindowApp>(role, std::move(options));
    // "ready" answers only after set-up, so each test body starts with the engine and player start
    // already logged or already failed.
    test::await(VovazovorOutputWindowApp::handleWindowMethodCall(app.get(), {QStringLiteral("vovazovor.ready"), {}}));
  }
  ~NativeWindow() {
    // The app goes first, while both channels are still there to take its last calls; the pump
    // then lets the work it started run out.
    app.reset();
    pump(400ms);  // the controllers' shutdowns, before the fakes go
  }

  // Moves the clock in steps of 5 ms and handles events after each, so work resumed by one timer
  // can start another that still falls due within the same pump. A total of 100 ms takes 20 steps;
  // one that is no multiple of 5 is rounded up. Even a total of zero handles events once.
  void pump(std::chrono::milliseconds total) {
    for (std::chrono::milliseconds step{0}; step < total; step += 5ms) {
      time->advance(5ms);
      QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
  }
  // Sends the slide as active on the shared display and waits for the answer. The slide's id
  // doubles as its activation token, so slides with different ids also carry different tokens.
  // Extra entries are set last.
  MethodResult configure(const Slide& slide, test::Entries more = {}) {
    EncodableMap payload = test::mapOf(kDisplay);
    payload.set(QStringLiteral("slide"), slideChannelValue(slide));
    payload.set(QStringLiteral("slidesLayerActive"), EncodableValue(true));
    payload.set(QStringLiteral("activationToken"), EncodableValue(slide.id));
    for (const auto& [key, value] : more) payload.set(QString::fromUtf8(key), value);
    return test::await(VovazovorOutputWindowApp::handleWindowMethodCall(
        app.get(), {QStringLiteral("vovazovor.configure"), EncodableValue(std::move(payload))}));
  }
  const VovazovorOutputWindowAppState& state() const { return app->state(); }
};

// The update time is the same for each slide, so tests tell slides apart by id and video path.
Slide videoSlide(const char* id, const QString& path) {
  Slide slide;
  slide.id = QString::fromLatin1(id);
  slide.updatedAt = 1;
  slide.background.videoPath = path;
  return slide;
}

// No configure is needed for the audience: making the fixture is enough to start the engine and
// the players. A stage window given a slide with a video must leave both channels untouched.
TEST(OutputWindowNativeSync, TheAudienceStartsTheEngineInItsWindowAndThePlayersWithIt) {
  NativeWindow audience;
  EXPECT_EQ(audience.engine.methods(), QStringList({"init", "setPreloadMode", "setPerformanceMode", "setDebug"}));
  // The ratio of 1 comes from the fake host, not from the display's 1.5, since no configure has
  // been sent yet.
  EXPECT_EQ(audience.engine.argumentsOf("init").toDebugString(),
            R"({"windowId": int64(42), "devicePixelRatio": double(1)})");
  EXPECT_EQ(audience.engine.argumentsOf("setDebug").value(u"showFpsOverlay"), EncodableValue(false));
  EXPECT_EQ(audience.video.argumentsOf("init").toDebugString(),
            R"({"windowId": int64(42), "detached": false, "screenX": int32(0), "screenY": int32(0)})");
  EXPECT_TRUE(audience.state().nativeEngineActive);

  NativeWindow stage(ManagedOutputRole::stage);
  stage.configure(videoSlide("s1", QStringLiteral("/m/bg.mp4")));
  EXPECT_TRUE(stage.engine.calls.isEmpty());
  EXPECT_TRUE(stage.video.calls.isEmpty());
}

// Follows a video slide through both channels: the file goes to the player, the scene to the
// engine, and the state must name the native path for each. A second slide then shows how a
// requested transition is passed on.
TEST(OutputWindowNativeSync, ABackgroundVideoPlaysInAPlayerUnderTheEngineScene) {
  NativeWindow w;
  ASSERT_TRUE(w.configure(videoSlide("s1", QStringLiteral("/m/bg.mp4")),
                          {{"transitionType", EncodableValue(QStringLiteral("fade"))},
                           {"transitionDurationMs", EncodableValue(std::int32_t(5000))}})
                  .isSuccess());
  EXPECT_EQ(w.video.argumentsOf("setSource").value(u"path"), EncodableValue("/m/bg.mp4"));
  // The logical width of 1280 times 1.5 gives 1920.
  EXPECT_EQ(w.video.argumentsOf("setRect").value(u"w").toDebugString(), "double(1920)") << "physical pixels";
  const VovazovorOutputWindowAppState& state = w.state();
  EXPECT_EQ(state.backgroundDecision.renderPath, AudienceBackgroundVideoRenderPath::native);
  ASSERT_TRUE(state.lastPacket);
  EXPECT_EQ(state.lastPacket->realizationPath, AudienceRenderRealizationPath::nativeEngine);
  // The first scene is shown at once; the next one fades, its length clamped.
  EXPECT_EQ(w.engine.count("setScene"), 1);
  EXPECT_TRUE(w.app->projectedContent().inputs().backgroundVideoNative) << "the toolkit leaves the video out";

  w.configure(videoSlide("s2", QStringLiteral("/m/other.mp4")),
              {{"transitionType", EncodableValue(QStringLiteral("fade"))},
               {"transitionDurationMs", EncodableValue(std::int32_t(5000))}});
  // The payload's "fade" reaches the engine under the name "crossfade".
  EXPECT_EQ(w.engine.argumentsOf("transitionTo").value(u"type").toDebugString(), R"("crossfade")");
  // 5000 ms were asked for and 2000 ms are sent.
  EXPECT_EQ(w.engine.argumentsOf("transitionTo").value(u"durationMs").toDebugString(), "int32(2000)");
  EXPECT_EQ(w.video.argumentsOf("setSource").value(u"path"), EncodableValue("/m/other.mp4"));
}

// The media layer must land in the "under" part, and props and message text in "over". The second
// half repeats the configure with a picture that is not on disk yet, which has to be left out
// first and sent after its arrival.
TEST(OutputWindowNativeSync, TheLayersAroundTheSlideGoToTheEngineWithIt) {
  NativeWindow w;
  Slide words;
  words.id = QStringLiteral("w1");
  words.updatedAt = 1;
  words.background.colorValue = 0xFF000000;
  w.configure(words, {{"mediaLayerType", EncodableValue(QStringLiteral("image"))},
                      {"mediaLayerPath", EncodableValue(QStringLiteral("/m/beneath.png"))},
                      {"propsLayerType", EncodableValue(QStringLiteral("text"))},
                      {"propsLayerText", EncodableValue(QStringLiteral("Offering at the door"))},
                      {"messageLayerText", EncodableValue(QStringLiteral("Please silence your phones"))}});
  ASSERT_TRUE(w.state().lastPacket);
  EXPECT_EQ(w.state().lastPacket->realizationPath, AudienceRenderRealizationPath::nativeEngine);
  const QString beneath = w.engine.argumentsOf("setAudienceLayers").value(u"under").toDebugString();
  const QString over = w.engine.argumentsOf("setAudienceLayers").value(u"over").toDebugString();
  EXPECT_TRUE(beneath.contains(u"/m/beneath.png")) << beneath.toStdString();
  EXPECT_TRUE(over.contains(u"Offering at the door")) << over.toStdString();
  EXPECT_TRUE(over.contains(u"Please silence your phones")) << over.toStdString();
  // Compares the first call of each name, so a later resend of the layers cannot hide a wrong
  // order.
  EXPECT_LT(w.engine.methods().indexOf(u"setAudienceLayers"), w.engine.methods().indexOf(u"setScene"))
      << "the layers are there when the scene shows";

  // A props picture still on its way goes once it is here.
  const QString prop = QStringLiteral("/m/prop.png");
  // The path is made absent and pending before the configure, because that call decides whether to
  // leave the picture out and start a watch.
  w.absent->insert(prop);
  w.presence->markPending({prop});
  w.configure(words, {{"propsLayerType", EncodableValue(QStringLiteral("image"))},
                      {"propsLayerPath", EncodableValue(prop)}});
  EXPECT_TRUE(w.app->isWatchingMediaArrival());
  EXPECT_FALSE(w.engine.argumentsOf("setAudienceLayers").toDebugString().contains(prop));
  // The file has to be on disk before its arrival is announced, since the sync that follows probes
  // the path again.
  w.absent->remove(prop);
  w.presence->markArrived(prop);
  w.pump(100ms);
  EXPECT_TRUE(w.engine.argumentsOf("setAudienceLayers").toDebugString().contains(prop));
  EXPECT_FALSE(w.app->isWatchingMediaArrival());
}

// A failed engine start must hold back the players as well, because they would draw beneath a
// scene that is not there. Everything then falls to the window, and the reason names the missing
// native video although the platform counts as supported.
TEST(OutputWindowNativeSync, WithoutTheEngineTheWindowDrawsEverythingAndStartsNoPlayer) {
  NativeWindow w(ManagedOutputRole::audience, false);
  EXPECT_FALSE(w.state().nativeEngineActive);
  EXPECT_EQ(w.video.count("init"), 0) << "players nobody could see";
  w.configure(videoSlide("s1", QStringLiteral("/m/bg.mp4")));
  EXPECT_TRUE(w.video.calls.isEmpty());
  EXPECT_EQ(w.state().backgroundDecision.renderPath, AudienceBackgroundVideoRenderPath::toolkitFallback);
  EXPECT_EQ(w.state().backgroundDecision.fallbackReason, QStringLiteral("nativeVideoUnavailable"));
  ASSERT_TRUE(w.state().lastPacket);
  EXPECT_EQ(w.state().lastPacket->realizationPath, AudienceRenderRealizationPath::toolkitFallback);
  EXPECT_FALSE(w.app->projectedContent().inputs().backgroundVideoNative);
}

// One layer that the engine does not draw moves the whole output to the window, so the engine and
// the players are both shut down. The last part checks that an ordinary slide afterwards does not
// bring them back.
TEST(OutputWindowNativeSync, AToolkitSceneShutsTheEngineAndItsPlayersDown) {
  NativeWindow w;
  w.configure(videoSlide("s1", QStringLiteral("/m/bg.mp4")));
  ASSERT_TRUE(w.state().nativeEngineActive);
  // An announcement is always drawn by the window itself.
  Slide plain;
  plain.id = QStringLiteral("s2");
  w.configure(plain, {{"announcementLayerPresentationId", EncodableValue(QStringLiteral("p1"))},
                      {"announcementLayerDeckId", EncodableValue(QStringLiteral("d1"))},
                      {"announcementLayerTitle", EncodableValue(QStringLiteral("Notice"))}});
  ASSERT_TRUE(w.state().content.announcementLayer);
  EXPECT_EQ(w.engine.methods().last(), "shutdown");
  EXPECT_EQ(w.video.methods().last(), "shutdown");
  EXPECT_FALSE(w.state().nativeEngineActive);
  EXPECT_EQ(w.state().lastPacket->realizationPath, AudienceRenderRealizationPath::toolkitFallback);

  // The next slide stays with the window, its video drawn by the window too.
  w.configure(videoSlide("s3", QStringLiteral("/m/bg.mp4")));
  EXPECT_EQ(w.state().backgroundDecision.renderPath, AudienceBackgroundVideoRenderPath::toolkitFallback);
  // The one call is from the first slide; the third slide's video never reached a player.
  EXPECT_EQ(w.video.count("setSource"), 1);
}

// A missing video is held back from the player while the rest of the slide is shown. Its arrival
// must cause exactly one more sync, which starts the player and sends the scene again.
TEST(OutputWindowNativeSync, ArrivingMediaSyncsOnceMoreWithAFade) {
  NativeWindow w;
  w.absent->insert(QStringLiteral("/m/late.mp4"));
  w.presence->markPending({QStringLiteral("/m/late.mp4")});
  w.configure(videoSlide("late", QStringLiteral("/m/late.mp4")));
  EXPECT_EQ(w.video.count("setSource"), 0);
  // Here the engine runs and players are available, so the reason differs from the
  // "nativeVideoUnavailable" of a failed start: only this video is not active yet.
  EXPECT_EQ(w.state().backgroundDecision.fallbackReason, QStringLiteral("nativeBackgroundVideoNotActivated"));
  EXPECT_TRUE(w.app->isWatchingMediaArrival());
  const qint64 generation = w.state().syncGeneration;
  // A scene can reach the engine by either method, so the two counts are added and the check does
  // not depend on which one was used.
  const int scenes = w.engine.count("setScene") + w.engine.count("transitionTo");

  w.absent->remove(QStringLiteral("/m/late.mp4"));
  w.presence->markArrived(QStringLiteral("/m/late.mp4"));
  w.pump(100ms);
  EXPECT_EQ(w.state().syncGeneration, generation + 1);
  EXPECT_EQ(w.video.argumentsOf("setSource").value(u"path"), EncodableValue("/m/late.mp4"));
  ASSERT_EQ(w.engine.count("setScene") + w.engine.count("transitionTo"), scenes + 1) << "the scene without its placeholder";
  // The configure named no transition; the 400 ms belong to the sync caused by the arrival.
  EXPECT_EQ(w.engine.argumentsOf("transitionTo").value(u"durationMs").toDebugString(), "int32(400)");
  EXPECT_EQ(w.state().backgroundDecision.renderPath, AudienceBackgroundVideoRenderPath::native);
  EXPECT_FALSE(w.app->isWatchingMediaArrival());
}

// The path is absent but never marked pending, and a watch starts all the same. The next slide has
// to end that watch, or the late file would cause a sync for content no longer shown.
TEST(OutputWindowNativeSync, AWatchOfAReplacedSlideSyncsNothing) {
  NativeWindow w;
  w.absent->insert(QStringLiteral("/m/late.mp4"));
  w.configure(videoSlide("late", QStringLiteral("/m/late.mp4")));
  ASSERT_TRUE(w.app->isWatchingMediaArrival());
  w.configure(videoSlide("next", QStringLiteral("/m/bg.mp4")));
  EXPECT_FALSE(w.app->isWatchingMediaArrival());
  const qint64 generation = w.state().syncGeneration;
  w.absent->remove(QStringLiteral("/m/late.mp4"));
  w.presence->markArrived(QStringLiteral("/m/late.mp4"));
  w.pump(100ms);
  // An unchanged generation after the pump shows that no sync began, not merely that nothing
  // visible changed.
  EXPECT_EQ(w.state().syncGeneration, generation);
}

// Two configures overlap here, and the newer one finishes first. When the older one resumes, it
// must find itself outdated and write neither its descriptor nor its engine flag into the state.
TEST(OutputWindowNativeSync, AnOlderSyncLeavesTheStateOfANewerConfigure) {
  NativeWindow w;
  w.configure(videoSlide("s1", QStringLiteral("/m/one.mp4")));
  // The second configure's engine sync hangs while a third, without a slide, finishes.
  w.engine.held.insert("transitionTo");
  std::optional<MethodResult> second;
  EncodableMap payload = test::mapOf(kDisplay);
  payload.set(QStringLiteral("slide"), slideChannelValue(videoSlide("s2", QStringLiteral("/m/two.mp4"))));
  payload.set(QStringLiteral("slidesLayerActive"), EncodableValue(true));
  // Connected rather than awaited, because the answer cannot come until the held engine call is
  // released further down.
  QCoro::connect(VovazovorOutputWindowApp::handleWindowMethodCall(
                     w.app.get(), {QStringLiteral("vovazovor.configure"), EncodableValue(std::move(payload))}),
                 w.app.get(), [&](MethodResult result) { second = std::move(result); });
  w.pump(50ms);
  // One held call proves that the second configure is really suspended inside its transition;
  // without it the overlap would not be tested.
  ASSERT_EQ(w.engine.heldCount(), 1);
  // Stops holding new calls, so the third configure can finish. The call already held stays held
  // until releaseHeld.
  w.engine.held.clear();
  ASSERT_TRUE(test::await(VovazovorOutputWindowApp::handleWindowMethodCall(
                              w.app.get(), {QStringLiteral("vovazovor.configure"), EncodableValue(test::mapOf(kDisplay))}))
                  .isSuccess());
  EXPECT_FALSE(w.state().lastDescriptor) << "nothing to show";
  w.engine.releaseHeld();
  w.pump(50ms);
  // The outdated configure still answers with success; being overtaken is not an error for the
  // caller.
  ASSERT_TRUE(second && second->isSuccess());
  EXPECT_FALSE(w.state().lastDescriptor) << "the older sync changed nothing";
  EXPECT_FALSE(w.state().nativeEngineActive);
}

// On close the video channel ends with "disposePlayer", not with the "shutdown" seen when a
// toolkit scene takes over. The host's own close has to be the last entry in its log.
TEST(OutputWindowNativeSync, CloseShutsTheEngineDownAndClearsThePlayersFirst) {
  NativeWindow w;
  w.configure(videoSlide("s1", QStringLiteral("/m/bg.mp4")));
  test::await(VovazovorOutputWindowApp::handleWindowMethodCall(w.app.get(), {QStringLiteral("vovazovor.close"), {}}));
  EXPECT_EQ(w.engine.methods().last(), "shutdown");
  EXPECT_EQ(w.video.methods().last(), "disposePlayer");
  EXPECT_EQ(w.host->calls.last(), "close");
}

// Checks the diagnostics lines against the engine's answers and the player's state, then the
// rhythm of the refresh: one request every 500 ms, and none while an earlier one is unanswered.
TEST(OutputWindowNativeSync, DiagnosticsReadTheEngineAndThePlayers) {
  NativeWindow w;
  w.engine.answers.insert("getStats", MethodResult::success(EncodableValue(EncodableMap{
                                          {"fps", 59.94}, {"avgFrameMs", 16.7}, {"droppedFrames", std::int32_t(3)}})));
  w.configure(videoSlide("s1", QStringLiteral("/m/clips/intro.mp4")),
              {{"vovazovorDiagnosticsOverlayEnabled", EncodableValue(true)}});
  // Taken after the configure, so requests made while switching the overlay on do not count
  // towards the ticks below.
  const int stats = w.engine.count("getStats");
  w.pump(1000ms);
  EXPECT_EQ(w.engine.count("getStats"), stats + 2);
  ASSERT_TRUE(w.state().diagnosticsData);
  const QStringList lines = w.state().diagnosticsData->lines;
  // The rate is shown with one decimal, so 59.94 appears as 59.9.
  EXPECT_EQ(lines[2], "Scene: nativeEngine  nativeEngine=on  engineFps=59.9  avg=16.7ms  dropped=3");
  EXPECT_EQ(lines[3], "Background: native  nativeVideo=on  used=yes");
  // Only the file name is shown, without its folders.
  EXPECT_EQ(lines[4], "Source: intro.mp4");
  EXPECT_TRUE(lines[7].startsWith("Native video sync: active=1  prewarmed=0  bindings=1")) << lines[7].toStdString();
  // The engine draws the lines over its scene.
  bool sent = false;
  for (const MethodCall& call : w.engine.calls) sent = sent || call.arguments.toDebugString().contains(u"Tivro projector diagnostics");
  EXPECT_TRUE(sent);

  w.engine.held.insert("getStats");
  w.pump(1500ms);
  // 1500 ms hold three ticks, but the first request stays unanswered, so only one is added to the
  // earlier two.
  EXPECT_EQ(w.engine.count("getStats"), stats + 3) << "a slow refresh holds the ticks after it";
  // Holding ends before the release, so the calls made while the fixture shuts down are answered.
  w.engine.held.clear();
  w.engine.releaseHeld();
}

}  // namespace
}  // namespace tivro
