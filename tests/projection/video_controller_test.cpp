/*
 * Runs the video controller against a fake plugin channel, fake media files and a fake clock, then
 * checks which calls reach the plugin and what the controller reports about its players. A test
 * awaits a sync, the channel records the resulting calls in order, and the test compares method
 * names, player ids or whole argument maps. Delayed work such as fades and late disposals happens
 * when the test moves the clock by hand. The recorded calls pile up across syncs, so tests clear
 * them between steps when they want to count or list the calls of one step.
 */
#include <gtest/gtest.h>

#include <limits>

#include "features/projection/services/vovazovor_video_controller.h"
#include "platform/async/fake_time.h"
#include "projection/projection_test_support.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;
using test::await;

// Autoplay matters beyond starting the video: the tests below expect a removed player that was
// playing to be disposed later than a paused one.
Slide backgroundSlide(const QString& id, const QString& videoPath, bool autoplay = true) {
  Slide slide = test::plainSlide(id);
  slide.background.videoPath = videoPath;
  slide.background.videoAutoplay = autoplay;
  return slide;
}

// The rectangle is given in fractions of the canvas. On the 1920 x 1080 canvas of these tests the
// default becomes x = 0.25 * 1920 = 480, y = 0.5 * 1080 = 540, w = 0.5 * 1920 = 960 and h = 0.25 *
// 1080 = 270.
VideoSlideElement videoElement(const QString& id, const QString& path, SlideRect rect = {0.25, 0.5, 0.5, 0.25},
                               bool autoplay = true) {
  VideoSlideElement element;
  element.id = id;
  element.filePath = path;
  element.rect = rect;
  element.autoplay = autoplay;
  return element;
}

// Takes the slide by value, so the caller's slide keeps its own elements. The list replaces
// whatever elements the copy had.
Slide withElements(Slide slide, const QList<SlideElement>& elements) {
  slide.elements = elements;
  return slide;
}

// Holds a fresh controller and fakes for each test. The channel, media and clock are declared
// before the controller because its initializer uses them, and members are initialized in
// declaration order.
struct VideoControllerTest : ::testing::Test {
  test::FakePluginChannel video{kVovazovorVideoChannel, kVovazovorVideoEventsChannel};
  test::TestMedia media;
  // Shared with the controller, so moving this clock moves the controller's delays too.
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::unique_ptr<VovazovorVideoController> controller = std::make_unique<VovazovorVideoController>(
      std::make_shared<DefaultVovazovorVideoPlatform>(video.appMessenger()),
      [presence = media.presence](const QString& path) { return presence->isHere(path); }, time);
  const QSizeF canvas{1920, 1080};

  // Brings the controller to the state most tests start from. The init call is cleared away so
  // that it does not show up in later traces. A failed ASSERT here ends this helper only, not the
  // test that called it.
  void makeReady() {
    await(controller->init(7, {.detached = true, .screenX = 1920, .screenY = 0}));
    ASSERT_TRUE(controller->isAvailable());
    video.calls.clear();
  }
  // Returns once the sync has finished. Tests that need two operations under way at the same time
  // call the controller directly and keep the task instead.
  void sync(VovazovorVideoSyncRequest request) { await(controller->sync(std::move(request))); }
  // Draining the events after the clock has moved lets work that became due run before the next
  // expectation.
  void advance(std::chrono::milliseconds by) {
    time->advance(by);
    test::drainEvents();
  }
  // "method playerId" of every call since the last clear.
  QStringList trace() const {
    QStringList out;
    for (const MethodCall& call : video.calls) {
      // Calls whose arguments have no string player id, such as init, appear in the trace as the
      // bare method name.
      const EncodableValue id = call.arguments.value(QStringLiteral("playerId"));
      out.append(id.asString() ? call.method + u' ' + *id.asString() : call.method);
    }
    return out;
  }
  // Reads and clears in one step, so the next trace starts with the calls of the next sync.
  QStringList takeTrace() {
    QStringList out = trace();
    video.calls.clear();
    return out;
  }
};

// Syncs a media layer, a background and an element together, then repeats the sync unchanged and
// with tiny moves to see that only real differences reach the plugin.
TEST_F(VideoControllerTest, PlayersAreNamedForTheirRoleAndOnlyChangesAreSent) {
  await(controller->init(7, {.detached = true, .screenX = 1920, .screenY = 0}));
  EXPECT_EQ(video.argumentsOf("init").toDebugString(),
            R"({"windowId": int64(7), "detached": true, "screenX": int32(1920), "screenY": int32(0)})");
  await(controller->init(7, {.detached = true, .screenX = 1920, .screenY = 0}));
  EXPECT_EQ(video.count("init"), 1) << "the same window and placement start nothing again";
  video.calls.clear();

  // The path has a space at each end on purpose: the setSource call below must carry it trimmed.
  AudienceMediaLayerContent layer{.type = MediaItemType::video, .path = QStringLiteral(" /m/layer.mp4 "),
                                  .fit = SlideBackgroundImageFit::stretch, .muted = false, .volume = 0.5};
  VideoSlideElement element = videoElement(QStringLiteral("e1"), QStringLiteral("/m/el.mp4"));
  element.fit = SlideElementFit::fill;
  element.volume = 1;
  const Slide live = withElements(backgroundSlide(QStringLiteral("s"), QStringLiteral("/m/bg.mp4")), {element});
  sync({.mediaLayer = layer, .slide = live, .useNativeBackgroundVideo = true, .canvasSize = canvas});

  EXPECT_EQ(controller->playerIds(),
            QStringList({"video:audience-media-layer", "video:background", "video:e1"}));
  // Index 0 picks the first call of that name, which belongs to the media layer. The lookups
  // without an index further down match the last such call, which belongs to the element.
  EXPECT_EQ(video.argumentsOf("setSource", 0).toDebugString(),
            R"({"playerId": "video:audience-media-layer", "path": "/m/layer.mp4"})");
  EXPECT_EQ(video.argumentsOf("setRect", 0).toDebugString(),
            R"({"playerId": "video:audience-media-layer", "x": double(0), "y": double(0), "w": double(1920), )"
            R"("h": double(1080), "belowContent": true})");
  EXPECT_EQ(video.argumentsOf("setFit", 0).value(QStringLiteral("fit")).toDebugString(), R"("stretch")");
  EXPECT_EQ(video.argumentsOf("setVolume", 0).value(QStringLiteral("volume")).toDebugString(), "double(0.5)");
  // The element: its slide rectangle on the whole area, above the content, its fit mapped.
  EXPECT_EQ(video.argumentsOf("setRect").toDebugString(),
            R"({"playerId": "video:e1", "x": double(480), "y": double(540), "w": double(960), "h": double(270), )"
            R"("belowContent": false})");
  // Both fits end up as the same plugin word: the layer's stretch keeps its name, while the
  // element's fill is sent as "stretch".
  EXPECT_EQ(video.argumentsOf("setFit").value(QStringLiteral("fit")).toDebugString(), R"("stretch")");
  EXPECT_EQ(controller->nativeElementIds(), QSet<QString>({"e1"}));
  const VovazovorVideoSyncSnapshot snapshot = controller->lastSyncSnapshot();
  EXPECT_EQ(snapshot.activePlayerCount, 3);
  EXPECT_TRUE(snapshot.usedBackgroundVideo);
  EXPECT_TRUE(snapshot.usedAudienceMediaLayer);
  EXPECT_EQ(snapshot.toLogFields().size(), 11u);

  video.calls.clear();
  // The request equals the previous one, so the controller must find nothing to send, not even
  // play or volume.
  sync({.mediaLayer = layer, .slide = live, .useNativeBackgroundVideo = true, .canvasSize = canvas});
  EXPECT_TRUE(video.calls.isEmpty()) << trace().join(u", ").toStdString();

  // Moves of the element within half a pixel are no move.
  for (const auto& [dx, sends] : {std::pair{0.4, false}, std::pair{0.6, true}}) {
    video.calls.clear();
    VideoSlideElement moved = element;
    // Dividing by the canvas width turns dx into pixels: 0.4 puts the left edge at 480.4, which is
    // not sent, and 0.6 puts it at 480.6, which is.
    moved.rect.x += dx / canvas.width();
    const Slide next = withElements(live, {moved});
    sync({.mediaLayer = layer, .slide = next, .useNativeBackgroundVideo = true, .canvasSize = canvas});
    EXPECT_EQ(video.count("setRect"), sends ? 1 : 0) << dx;
    // Puts the element back at 480 after a move that was sent, so that a case added later starts
    // from the same place.
    if (sends) sync({.mediaLayer = layer, .slide = live, .useNativeBackgroundVideo = true, .canvasSize = canvas});
  }
}

// The background has two player slots. A change loads the new video into the free slot while the
// old one fades out, and going back in time reuses the player that is still fading.
TEST_F(VideoControllerTest, BackgroundCrossFadesBetweenSlotsAndRevivesAFadingVideo) {
  makeReady();
  const Slide first = backgroundSlide(QStringLiteral("a"), QStringLiteral("/m/a.mp4"));
  const Slide second = backgroundSlide(QStringLiteral("b"), QStringLiteral("/m/b.mp4"));
  sync({.slide = first, .useNativeBackgroundVideo = true, .canvasSize = canvas, .backgroundFadeMs = 400});
  EXPECT_EQ(controller->backgroundPlayerId(), kVideoBackgroundPlayerId);
  // The order counts: the opacity is set before the source, so it is already in force when the
  // video is loaded.
  EXPECT_EQ(takeTrace().mid(0, 3),
            QStringList({"createPlayer video:background", "setOpacity video:background", "setSource video:background"}));

  sync({.slide = second, .useNativeBackgroundVideo = true, .canvasSize = canvas, .backgroundFadeMs = 400});
  EXPECT_EQ(controller->backgroundPlayerId(), kVideoBackgroundSlotBPlayerId);
  EXPECT_TRUE(controller->backgroundFading());
  QStringList calls = trace();
  // The new slot's player is created first and the old one's fade is sent last, so the old video
  // is still there while the new one is set up.
  EXPECT_EQ(calls.first(), "createPlayer video:background-b");
  EXPECT_EQ(calls.mid(calls.size() - 2), QStringList({"setVolume video:background", "setOpacity video:background"}))
      << "the old one is silenced at once, then fades";
  EXPECT_EQ(video.argumentsOf("setOpacity").toDebugString(),
            R"({"playerId": "video:background", "opacity": double(0), "durationMs": int32(400)})");
  video.calls.clear();

  // Back to the first while it still fades: it comes back instead of a new player.
  advance(200ms);
  // This is 200 ms into the first fade of 400 ms. The first video's disposal was due at 400 ms;
  // the second video now starts its own fade, which ends at 600 ms.
  sync({.slide = first, .useNativeBackgroundVideo = true, .canvasSize = canvas, .backgroundFadeMs = 400});
  calls = trace();
  EXPECT_FALSE(calls.contains("createPlayer video:background")) << calls.join(u", ").toStdString();
  EXPECT_EQ(video.argumentsOf("setOpacity", 0).toDebugString(),
            R"({"playerId": "video:background", "opacity": double(1), "durationMs": int32(400)})");
  video.calls.clear();
  EXPECT_EQ(controller->backgroundPlayerId(), kVideoBackgroundPlayerId);
  // Now at 500 ms, past the 400 ms at which the first player would have gone had its disposal
  // still stood.
  advance(300ms);
  EXPECT_EQ(controller->playerIds(), QStringList({"video:background", "video:background-b"}))
      << "the revived player's own disposal was cancelled";
  // Now at 600 ms, the end of the second video's fade, so its slot is disposed and no fade is
  // left.
  advance(100ms);
  EXPECT_EQ(controller->playerIds(), QStringList({"video:background"}));
  EXPECT_EQ(trace().last(), "disposePlayer video:background-b");
  EXPECT_FALSE(controller->backgroundFading());
}

// A plugin that does not implement opacity cannot cross-fade. The controller learns this from the
// first answer, then keeps to one slot and changes its source, although every sync still asks for
// a 400 ms fade.
TEST_F(VideoControllerTest, WithoutOpacityTheBackgroundSwapsInPlaceAndNeverFadesAgain) {
  video.answers.insert("setOpacity", MethodResult::notImplemented());
  makeReady();
  for (const char* path : {"/m/a.mp4", "/m/b.mp4", "/m/c.mp4"}) {
    sync({.slide = backgroundSlide(QStringLiteral("s"), QString::fromLatin1(path)),
          .useNativeBackgroundVideo = true,
          .canvasSize = canvas,
          .backgroundFadeMs = 400});
    EXPECT_EQ(controller->playerIds(), QStringList({"video:background"})) << path;
    EXPECT_EQ(controller->bindingFor(kVideoBackgroundPlayerId)->path, QString::fromLatin1(path));
  }
  // One refusal is enough: the syncs for the second and third video do not ask again.
  EXPECT_EQ(video.count("setOpacity"), 1);
  // The first video is loaded twice: once into the player that tried to fade in, then into the
  // slot it was swapped into.
  EXPECT_EQ(video.count("setSource"), 4);

  // A removed background that was playing goes 300 ms later.
  video.calls.clear();
  // The slide has no video, so the background is no longer wanted. With no fade possible the 400
  // ms are not used, and the 300 ms wait of any playing player applies.
  sync({.slide = test::plainSlide(QStringLiteral("plain")), .canvasSize = canvas, .backgroundFadeMs = 400});
  EXPECT_TRUE(video.calls.isEmpty());
  advance(300ms);
  EXPECT_EQ(trace(), QStringList({"disposePlayer video:background"}));
}

// Candidates are taken in slide order, then element order. Hidden elements and absent files are
// passed over without using up a place, so a limit of 2 skips h and x, takes v1 and v2, and leaves
// v3 out.
TEST_F(VideoControllerTest, PrewarmTakesTheFirstUpcomingVideosParkedAndPaused) {
  makeReady();
  const Slide live = test::plainSlide(QStringLiteral("live"));
  media.markAbsent(QStringLiteral("/m/missing.mp4"));
  VideoSlideElement hidden = videoElement(QStringLiteral("h"), QStringLiteral("/m/h.mp4"));
  hidden.visible = false;
  const QList<Slide> upcoming{
      withElements(test::plainSlide(QStringLiteral("n1")),
                   {hidden, videoElement(QStringLiteral("x"), QStringLiteral("/m/missing.mp4")),
                    videoElement(QStringLiteral("v1"), QStringLiteral("/m/1.mp4"))}),
      withElements(test::plainSlide(QStringLiteral("n2")),
                   {videoElement(QStringLiteral("v2"), QStringLiteral("/m/2.mp4")),
                    videoElement(QStringLiteral("v3"), QStringLiteral("/m/3.mp4"))}),
  };
  sync({.maxPreloadPlayers = 2, .preloadSlides = upcoming, .slide = live, .canvasSize = canvas});
  EXPECT_EQ(controller->playerIds(), QStringList({"video:preload:n1:v1", "video:preload:n2:v2"}));
  // The parked rectangle is one pixel in size at -4, -4, so its far corner is at -3, -3 and it
  // lies wholly outside the visible area.
  EXPECT_EQ(video.argumentsOf("setRect").toDebugString(),
            R"({"playerId": "video:preload:n2:v2", "x": double(-4), "y": double(-4), "w": double(1), "h": double(1), )"
            R"("belowContent": false})");
  // Prewarmed players are loaded but held paused, though their elements have autoplay on.
  EXPECT_EQ(video.count("pause"), 2);
  EXPECT_EQ(video.count("play"), 0);
  EXPECT_TRUE(controller->awaitedVideoPaths().isEmpty()) << "upcoming files are not waited for";
  EXPECT_EQ(controller->lastSyncSnapshot().prewarmedPlayerCount, 2);

  // The upcoming slide goes live: its player moves into place and plays, without a new one.
  video.calls.clear();
  sync({.maxPreloadPlayers = 2, .slide = upcoming[1], .canvasSize = canvas});
  // Slide n2 shows v2 and v3, so two live players are created, even though v2 was already loaded
  // under its preload id.
  EXPECT_EQ(video.count("createPlayer"), 2) << "a live player has its own id: " << trace().join(u", ").toStdString();

  video.calls.clear();
  // A limit of 0 wins over the list of upcoming slides: nothing is prewarmed, and no preload
  // player remains.
  sync({.maxPreloadPlayers = 0, .preloadSlides = upcoming, .slide = live, .canvasSize = canvas});
  EXPECT_EQ(video.count("createPlayer"), 0);
  for (const QString& id : controller->playerIds()) EXPECT_FALSE(id.startsWith(kVideoPreloadPlayerPrefix)) << id.toStdString();
}

// Covers both ways a player leaves, and how a later sync can cancel or restart the delayed one.
TEST_F(VideoControllerTest, UnwantedPlayersGoAtOnceWhenPausedAnd300msLaterWhenPlaying) {
  makeReady();
  const Slide both = withElements(
      test::plainSlide(QStringLiteral("s")),
      {videoElement(QStringLiteral("paused"), QStringLiteral("/m/p.mp4"), {}, false),
       videoElement(QStringLiteral("playing"), QStringLiteral("/m/q.mp4"), {}, true)});
  // Creates one player that is paused and one that plays, both of which the next sync stops
  // wanting.
  sync({.slide = both, .canvasSize = canvas});
  video.calls.clear();
  sync({.slide = test::plainSlide(QStringLiteral("empty")), .canvasSize = canvas});
  EXPECT_EQ(trace(), QStringList({"disposePlayer video:paused"}));
  // Counts the player disposed during the sync itself, not the one whose disposal is still
  // pending.
  EXPECT_EQ(controller->lastSyncSnapshot().disposedPlayerCount, 1);

  // One millisecond short of the delay, so the playing player must still be there.
  advance(299ms);
  EXPECT_EQ(controller->playerIds(), QStringList({"video:playing"}));
  // Wanted again in time: the player stays and its disposal is off.
  sync({.slide = both, .canvasSize = canvas});
  // 309 ms after the player was first unwanted, past the original 300 ms, which shows that the
  // pending disposal was cancelled.
  advance(10ms);
  EXPECT_TRUE(controller->playerIds().contains("video:playing"));

  sync({.slide = test::plainSlide(QStringLiteral("empty")), .canvasSize = canvas});
  advance(200ms);
  // Restarts the wait at 200 ms. The next step reaches 499 ms, where the first deadline of 300 ms
  // has long passed, and the last millisecond reaches the new one at 500 ms.
  sync({.slide = test::plainSlide(QStringLiteral("empty")), .canvasSize = canvas});
  advance(299ms);
  EXPECT_EQ(controller->playerIds(), QStringList({"video:playing"})) << "a later sync starts the 300 ms again";
  advance(1ms);
  EXPECT_TRUE(controller->playerIds().isEmpty());
}

// A file that is still downloading and one that is absent are treated alike here: neither gets a
// player, and both are reported as awaited.
TEST_F(VideoControllerTest, MissingFilesAreAwaitedAndTakeThePreviousVideoOff) {
  makeReady();
  sync({.slide = backgroundSlide(QStringLiteral("a"), QStringLiteral("/m/a.mp4")),
        .useNativeBackgroundVideo = true,
        .canvasSize = canvas});
  media.markDownloading(QStringLiteral("/m/late.mp4"));
  media.markAbsent(QStringLiteral("/m/gone.mp4"));
  AudienceMediaLayerContent layer{.type = MediaItemType::video, .path = QStringLiteral("/m/gone.mp4")};
  // The absent path is used by both the media layer and this element. The awaited paths form a
  // set, so it is listed once.
  const Slide waiting = withElements(backgroundSlide(QStringLiteral("b"), QStringLiteral("/m/late.mp4")),
                                     {videoElement(QStringLiteral("e"), QStringLiteral("/m/gone.mp4"))});
  video.calls.clear();
  sync({.mediaLayer = layer, .slide = waiting, .useNativeBackgroundVideo = true, .canvasSize = canvas});
  EXPECT_EQ(controller->awaitedVideoPaths(), QSet<QString>({"/m/late.mp4", "/m/gone.mp4"}));
  // The old background was playing, yet it goes at once without the 300 ms wait, since the slide
  // wants another video whose file is not here yet.
  EXPECT_EQ(trace(), QStringList({"disposePlayer video:background"}));
  EXPECT_TRUE(controller->playerIds().isEmpty());
}

// Without content or a usable area the controller drops its players immediately, including playing
// ones, for which a normal sync would wait 300 ms.
TEST_F(VideoControllerTest, NothingToShowDisposesEveryPlayer) {
  makeReady();
  const Slide live = withElements(test::plainSlide(QStringLiteral("s")),
                                  {videoElement(QStringLiteral("e"), QStringLiteral("/m/e.mp4"))});
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    VovazovorVideoSyncRequest request;
  };
  // The last two cases keep the live slide, so it is the area alone that makes them empty: a width
  // of 0 and an infinite width.
  const Case cases[] = {
      {"no slide, no media layer", {.canvasSize = canvas}},
      {"an empty area", {.slide = live, .canvasSize = QSizeF(0, 1080)}},
      {"an endless area", {.slide = live, .canvasSize = QSizeF(inf, 1080)}},
  };
  for (const Case& c : cases) {
    // Creates the player anew for each case, so that every case has something to dispose.
    sync({.slide = live, .canvasSize = canvas});
    ASSERT_EQ(controller->playerIds(), QStringList({"video:e"}));
    sync(c.request);
    EXPECT_TRUE(controller->playerIds().isEmpty()) << c.name;
    EXPECT_TRUE(controller->nativeElementIds().isEmpty()) << c.name;
    const VovazovorVideoSyncSnapshot snapshot = controller->lastSyncSnapshot();
    // Takes the elapsed time from the actual snapshot, so the comparison demands default values of
    // every other field without depending on how long the sync took.
    EXPECT_EQ(VovazovorVideoSyncSnapshot{.totalMs = snapshot.totalMs}, snapshot) << c.name;
  }
  video.calls.clear();
  // There are no players left by now, so the same empty request sends nothing, and its snapshot is
  // the default one, elapsed time included.
  sync({.canvasSize = canvas});
  EXPECT_TRUE(video.calls.isEmpty());
  EXPECT_EQ(controller->lastSyncSnapshot(), VovazovorVideoSyncSnapshot{});
}

// Sends events to the controller as the plugin would and checks what is stored for the
// background's player.
TEST_F(VideoControllerTest, MetadataEventsAreKeptPerPlayer) {
  makeReady();
  sync({.slide = backgroundSlide(QStringLiteral("a"), QStringLiteral("/m/a.mp4")),
        .useNativeBackgroundVideo = true,
        .canvasSize = canvas});
  ASSERT_TRUE(video.listening());
  // Names no player, so its path and width must not end up in the background's metadata. The ready
  // event that follows names the player but is of another type.
  video.sendEvent(EncodableMap{{"type", "metadata"}, {"path", "/m/x.mp4"}, {"width", 640}});
  video.sendEvent(EncodableMap{{"type", "ready"}, {"playerId", "video:background"}});
  // The numbers come as a mix of double and 32-bit integer, and both must be accepted. A
  // fractional width is cut off, not rounded: 1919.6 becomes 1919.
  video.sendEvent(EncodableMap{{"type", "metadata"},
                               {"playerId", "video:background"},
                               {"path", "/m/a.mp4"},
                               {"width", 1919.6},
                               {"height", std::int32_t(1080)},
                               {"frameRate", 29.97}});
  test::drainEvents();
  const std::optional<VovazovorVideoMetadata> metadata = controller->backgroundVideoMetadata();
  ASSERT_TRUE(metadata);
  EXPECT_EQ(*metadata, (VovazovorVideoMetadata{.playerId = QStringLiteral("video:background"),
                                               .path = QStringLiteral("/m/a.mp4"),
                                               .width = 1919,
                                               .height = 1080,
                                               .frameRate = 29.97}));
  sync({.slide = test::plainSlide(QStringLiteral("p")), .canvasSize = canvas});
  // The background was playing, so its player, and the metadata with it, lasts until the 300 ms
  // are over.
  advance(300ms);
  EXPECT_FALSE(controller->backgroundVideoMetadata()) << "forgotten with its player";
}

// Starts two syncs without awaiting either, and holds back the first plugin answer to show that
// the second does not begin in between.
TEST_F(VideoControllerTest, SyncsRunOneAfterAnother) {
  makeReady();
  // The answers to createPlayer are kept back, which stops the first sync at its very first call.
  video.held.insert("createPlayer");
  auto first = controller->sync({.slide = withElements(test::plainSlide(QStringLiteral("1")),
                                                       {videoElement(QStringLiteral("a"), QStringLiteral("/m/a.mp4"))}),
                                 .canvasSize = canvas});
  auto second = controller->sync({.slide = withElements(test::plainSlide(QStringLiteral("2")),
                                                        {videoElement(QStringLiteral("b"), QStringLiteral("/m/b.mp4"))}),
                                  .canvasSize = canvas});
  test::drainEvents();
  EXPECT_EQ(trace(), QStringList({"createPlayer video:a"})) << "the second waits for the first";
  // Stops holding before the held call is released. Otherwise the second sync's own createPlayer
  // would be held as well and awaiting it would not finish.
  video.held.clear();
  video.releaseHeld();
  await(std::move(first));
  await(std::move(second));
  const QStringList calls = trace();
  // The last play of the first video must come before the second video's player is created, so the
  // calls of the two syncs do not mix.
  EXPECT_LT(calls.lastIndexOf("play video:a"), calls.indexOf("createPlayer video:b"));
  advance(300ms);
  EXPECT_EQ(controller->playerIds(), QStringList({"video:b"}));
}

// A sync that is waiting for the plugin must send nothing more once one of these operations has
// run, even when its answer finally arrives.
TEST_F(VideoControllerTest, InitClearAndShutdownStopASyncThatIsWaiting) {
  const Slide live = withElements(test::plainSlide(QStringLiteral("s")),
                                  {videoElement(QStringLiteral("a"), QStringLiteral("/m/a.mp4")),
                                   videoElement(QStringLiteral("b"), QStringLiteral("/m/b.mp4"))});
  // Each entry wraps the call in a function, so the operation starts when the loop invokes it,
  // after the sync has been brought to a halt.
  const std::pair<const char*, std::function<QCoro::Task<>()>> overtakers[] = {
      {"shutdown", [this] { return controller->shutdown(); }},
      {"clear", [this] { return controller->clear(); }},
      {"init", [this] { return controller->init(8); }},
  };
  for (const auto& [name, overtake] : overtakers) {
    controller->setBackgroundFadingListener(nullptr);
    // Shutting down first gives each round a new start, with no players left over from the round
    // before.
    await(controller->shutdown());
    makeReady();
    // Stops the sync at the source of the first element, with the rest of that player's setup and
    // the whole second element still to come.
    video.held = {QStringLiteral("setSource")};
    auto running = controller->sync({.slide = live, .canvasSize = canvas});
    test::drainEvents();
    ASSERT_EQ(video.heldCount(), 1) << name;
    // New calls are answered normally again, so the overtaking operation can finish. The call
    // already held stays held until it is released below.
    video.held.clear();
    await(overtake());
    // Counted after the overtaking operation is done, so its own calls are included and any
    // further call must come from the old sync.
    const qsizetype afterOvertake = video.calls.size();
    video.releaseHeld();
    await(std::move(running));
    EXPECT_EQ(video.calls.size(), afterOvertake)
        << name << ": " << trace().mid(afterOvertake).join(u", ").toStdString();
    // The condition demands an empty player list after shutdown alone; for clear and init it holds
    // whatever the list contains.
    EXPECT_TRUE(controller->playerIds().isEmpty() || std::string(name) != "shutdown") << name;
  }
}

// Covers two levels of failure: an init that fails blocks every sync, while a player that cannot
// be created affects just its own element.
TEST_F(VideoControllerTest, AFailedInitLeavesTheControllerUnavailable) {
  video.answers.insert("init", MethodResult::failure(QStringLiteral("invalid_window")));
  await(controller->init(0));
  EXPECT_FALSE(controller->isAvailable());
  video.calls.clear();
  sync({.slide = backgroundSlide(QStringLiteral("a"), QStringLiteral("/m/a.mp4")),
        .useNativeBackgroundVideo = true,
        .canvasSize = canvas});
  EXPECT_TRUE(video.calls.isEmpty());

  video.answers.remove("init");
  video.answers.insert("createPlayer", MethodResult::failure(QStringLiteral("broken")));
  // The same window is passed again and must really be tried again: the earlier failure does not
  // count as already started.
  await(controller->init(0));
  ASSERT_TRUE(controller->isAvailable());
  sync({.slide = withElements(test::plainSlide(QStringLiteral("s")),
                              {videoElement(QStringLiteral("e"), QStringLiteral("/m/e.mp4"))}),
        .canvasSize = canvas});
  EXPECT_TRUE(controller->nativeElementIds().isEmpty()) << "the toolkit draws that element";
  // The element's player is still counted as active although its creation failed; what changes is
  // that the element is not reported as native.
  EXPECT_EQ(controller->lastSyncSnapshot().activePlayerCount, 1);
}

}  // namespace
}  // namespace tivro
