// The engine's method table, events, statistics and frames, on a fake host and fake time.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"
#include "platform/channel_test_support.h"
#include "platform/os/window_handles.h"
#include "support/test_support.h"
#include "tivro_vovazovor_engine/frame_statistics.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"
#include "tivro_vovazovor_engine/engine_fixture.h"

namespace tivro_vovazovor_engine {
namespace {

// The initialised check comes before the method name is looked up: an unknown method gets
// not_initialized here and is reported as not implemented only once init has succeeded. shutdown
// is exempt and succeeds with nothing to shut down.
TEST_F(EngineTest, BeforeInitOnlyInitAndShutdownAreServed) {
  EXPECT_EQ(call("setScene"), error("not_initialized", "init must be called first."));
  EXPECT_EQ(call("noSuchMethod"), error("not_initialized", "init must be called first."));
  EXPECT_EQ(call("getHostWindowHandle"), error("not_initialized", "init must be called first."));
  EXPECT_TRUE(call("shutdown").isSuccess());
}

// All the refusals run against one engine, so each must leave it uninitialised. The
// getDisplayStatus and setScene calls in between check that, and the successful init at the end
// shows that earlier failures do not block a later one.
TEST_F(EngineTest, InitRefusals) {
  EXPECT_EQ(call("init", EncodableList{}), error("invalid_args", "Expected map arguments."));
  // The value's type counts: a double is answered exactly like a missing windowId, even when it is
  // a whole number.
  EXPECT_EQ(call("init", EncodableMap{{"windowId", 5.0}}), error("invalid_args", "windowId is required."));
  // An integer 0 gets past the argument check and fails at the window lookup, so the code changes
  // from invalid_args to invalid_window.
  EXPECT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(0)}, {"devicePixelRatio", 2.0}}),
            error("invalid_window", "No window found for supplied windowId."));
  EXPECT_EQ(call("getDisplayStatus"), error("not_initialized", "init must be called first."));
  EXPECT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(0x7FFFFFFF)}}),
            error("invalid_window", "No window found for supplied windowId."));
  // Zero is a valid position but not a valid size: x and y of 0 are accepted in the 8 x 8 call
  // further down, while a height of 0 is refused here.
  EXPECT_EQ(call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                                {"widthPx", std::int32_t(800)}, {"heightPx", std::int32_t(0)}}),
            error("invalid_args", "Valid x, y, widthPx, and heightPx are required."));
  EXPECT_EQ(call("initStandalone", EncodableMap{{"x", 0.0}, {"y", std::int32_t(0)}, {"widthPx", std::int32_t(8)},
                                                {"heightPx", std::int32_t(8)}}),
            error("invalid_args", "Valid x, y, widthPx, and heightPx are required."));
  // From here the arguments are valid, so the error can only come from creating the host. Child
  // and standalone hosts report the same code with different messages.
  failHosts = true;
  EXPECT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(parentId())}}),
            error("window_error", "Failed to create native projector host."));
  EXPECT_EQ(call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                                {"widthPx", std::int32_t(8)}, {"heightPx", std::int32_t(8)}}),
            error("window_error", "Failed to create native standalone projector host."));
  EXPECT_EQ(call("setScene"), error("not_initialized", "init must be called first."));
  failHosts = false;
  initChild();
}

// The listener and the test body append to one list, so its final order is the order in which the
// events and the reply were seen.
TEST_F(EngineTest, ReadyThenDisplayEventReachTheListenerBeforeTheReply) {
  tivro::MethodChannel channel(*messengers.first, kEngineChannel);
  tivro::EventChannel events(*messengers.first, kEngineEventsChannel);
  QStringList order;
  auto subscription = events.listen({.onEvent = [&](const EncodableValue& event) {
    order << *event.asMap()->find(u"type")->asString();
  }});
  // Listening takes effect asynchronously. Without this wait, init could send its events before
  // the subscription is active and the list would lack them.
  ASSERT_TRUE(tivro::test::waitUntil([&] { return subscription.isActive(); }));
  tivro::test::drainEvents();
  const MethodResult result = tivro::test::await(channel.invokeMethod(
      "init", EncodableMap{{"windowId", std::int64_t(parentId())}, {"devicePixelRatio", 1.5}}));
  order << QStringLiteral("reply");  // events delivered after the reply would come after this
  EXPECT_TRUE(result.isSuccess());
  EXPECT_EQ(order, (QStringList{"ready", "display", "reply"}));
  const EncodableMap display = *tivro::test::await(channel.invokeMethod("getDisplayStatus")).value.asMap();
  // The whole map is compared, so a missing or an extra key fails too. The ratio comes from the
  // init arguments; the display id and refresh rate were not passed in and come from the host.
  EXPECT_EQ(display, (EncodableMap{{"displayId", "HDMI-1"},
                                   {"devicePixelRatio", 1.5},
                                   {"refreshRate", 60.0},
                                   {"windowWidthPx", std::int32_t(1920)},
                                   {"windowHeightPx", std::int32_t(1080)}}));
}

TEST_F(EngineTest, MethodDefaultsAndClamps) {
  initChild();
  EXPECT_TRUE(call("noSuchMethod").isNotImplemented());
  // A scene of the wrong type counts as no scene at all, while arguments that are not a map fail
  // earlier with invalid_args.
  EXPECT_EQ(call("setScene", EncodableMap{{"scene", "x"}}), error("invalid_scene", "scene map is required."));
  EXPECT_EQ(call("setScene", EncodableList{}), error("invalid_args", "Expected map arguments."));
  EXPECT_EQ(call("transitionTo", EncodableMap{}), error("invalid_scene", "nextScene map is required."));
  EXPECT_EQ(call("setVsyncEnabled", EncodableMap{}), error("invalid_args", "enabled is required."));
  EXPECT_TRUE(call("setVsyncEnabled", EncodableMap{{"enabled", false}}).isSuccess());

  struct Budget {
    EncodableMap args;
    qint64 stored;
  };
  // The cases run in order on one engine. 100 is brought down to 48 and 1 up to 2, from either
  // integer width. The double 30.0 lies inside that range, so reading 2 afterwards shows it was
  // not taken; an empty map also leaves 2.
  for (const Budget& b : {Budget{{{"budgetMs", std::int32_t(100)}}, 48}, Budget{{{"budgetMs", std::int64_t(1)}}, 2},
                          Budget{{{"budgetMs", 30.0}}, 2}, Budget{{}, 2}}) {
    ASSERT_TRUE(call("setPreloadMode", b.args).isSuccess());
    EXPECT_EQ(stat("preloadBudgetMs"), b.stored);
  }
  // 40 lies between the limits and is stored as it is. It has to be above 10 for the lowering by
  // lowSpec to show.
  call("setPreloadMode", EncodableMap{{"budgetMs", std::int32_t(40)}});
  call("setPerformanceMode", EncodableMap{{"mode", "lowSpec"}});
  EXPECT_EQ(stat("preloadBudgetMs"), 10);
  call("setPerformanceMode", EncodableMap{{"mode", "quality"}});
  call("setPerformanceMode", EncodableMap{{"mode", "balanced"}});
  EXPECT_EQ(stat("preloadBudgetMs"), 10);  // a mode never raises it again

  // The count is read just before the call, because init may already have asked for redraws.
  const int before = host->redraws;
  EXPECT_TRUE(call("setDebug", EncodableMap{{"logFrameTimes", true}}).isSuccess());
  EXPECT_GT(host->redraws, before);
  EXPECT_EQ(call("getHostWindowHandle").value, EncodableValue(std::int64_t(4242)));
  host->alive = false;  // destroyed by someone else
  // A host that has gone gives a null value, not an error: the engine is still initialised. After
  // a shutdown the same call fails with not_initialized.
  EXPECT_EQ(call("getHostWindowHandle").value, EncodableValue());
}

TEST_F(EngineTest, ResizeMovesTheHostOnlyForRealSizes) {
  ASSERT_TRUE(call("initStandalone", EncodableMap{{"x", std::int32_t(100)}, {"y", std::int32_t(50)},
                                                  {"widthPx", std::int32_t(800)}, {"heightPx", std::int32_t(600)}})
                  .isSuccess());
  EXPECT_EQ(host->standaloneRect, QRect(100, 50, 800, 600));
  // A zero size is ignored and the old rectangle stays, unlike in initStandalone, where it is an
  // error.
  call("resize", EncodableMap{{"widthPx", std::int32_t(0)}, {"heightPx", std::int32_t(0)}});
  EXPECT_EQ(host->standaloneRect, QRect(100, 50, 800, 600));
  // resize carries no position, so the host keeps its origin of 100, 50 and only the size changes.
  // The negative ratio does not stop the resize; the ratio reads 1.0 afterwards.
  call("resize", EncodableMap{{"widthPx", std::int32_t(1024)}, {"heightPx", std::int32_t(768)},
                              {"devicePixelRatio", -1.0}});
  EXPECT_EQ(host->standaloneRect, QRect(100, 50, 1024, 768));
  EXPECT_EQ(*call("getDisplayStatus").value.asMap()->find(u"devicePixelRatio")->asDouble(), 1.0);
  // A second init moves the same window.
  ASSERT_TRUE(call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                                  {"widthPx", std::int32_t(640)}, {"heightPx", std::int32_t(480)}})
                  .isSuccess());
  EXPECT_EQ(host->standaloneRect, QRect(0, 0, 640, 480));
  EXPECT_TRUE(call("shutdown").isSuccess());
  // The fake host can still be read after the shutdown, which is how its destruction is seen here.
  EXPECT_FALSE(host->alive);
  EXPECT_EQ(call("getHostWindowHandle"), error("not_initialized", "init must be called first."));
}

TEST_F(EngineTest, TheStandaloneHostGoesToItsDisplayByIdAndFollowsItsChanges) {
  tivro::MethodChannel channel(*messengers.first, kEngineChannel);
  tivro::EventChannel events(*messengers.first, kEngineEventsChannel);
  std::vector<EncodableMap> displayEvents;
  // Other event types are dropped, so the size of the list is the number of display events.
  auto subscription = events.listen({.onEvent = [&](const EncodableValue& event) {
    if (*event.asMap()->find(u"type")->asString() == u"display") displayEvents.push_back(*event.asMap());
  }});
  ASSERT_TRUE(tivro::test::waitUntil([&] { return subscription.isActive(); }));
  ASSERT_TRUE(tivro::test::await(channel.invokeMethod(
                                     "initStandalone", EncodableMap{{"x", std::int32_t(1920)},
                                                                    {"y", std::int32_t(0)},
                                                                    {"widthPx", std::int32_t(1920)},
                                                                    {"heightPx", std::int32_t(1080)},
                                                                    {"devicePixelRatio", 1.0},
                                                                    {"displayId", "AUDIENCE"}}))
                  .isSuccess());
  // The id and the rectangle are both handed to the host.
  EXPECT_EQ(host->standaloneDisplayId, u"AUDIENCE");
  EXPECT_EQ(host->standaloneRect, QRect(1920, 0, 1920, 1080));

  // The display moved and now has a scale of 1.5: placed again, the ratio taken from it.
  const int placements = host->placements;
  // init sends a display event of its own. Clearing the list leaves just the one caused by the
  // change below.
  displayEvents.clear();
  // The fake's display is replaced before the notification, because hostDisplayChanged carries no
  // data and the engine has to ask the host for the new values.
  host->display = DisplayInfo{QStringLiteral("AUDIENCE"), 50.0, 1.5};
  host->client->hostDisplayChanged();
  tivro::test::drainEvents();
  // Exactly one more placement: the host is moved again, but not repeatedly, for a single change.
  EXPECT_EQ(host->placements, placements + 1);
  ASSERT_EQ(displayEvents.size(), 1u);
  EXPECT_EQ(*displayEvents[0].find(u"displayId")->asString(), u"AUDIENCE");
  // The display's 1.5 replaces the 1.0 given at init.
  EXPECT_EQ(*displayEvents[0].find(u"devicePixelRatio")->asDouble(), 1.5);
  EXPECT_EQ(*displayEvents[0].find(u"refreshRate")->asDouble(), 50.0);

  // A later init without an id places by the rectangle alone.
  ASSERT_TRUE(call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                                  {"widthPx", std::int32_t(640)}, {"heightPx", std::int32_t(480)}})
                  .isSuccess());
  // The id belongs to one call. If AUDIENCE were remembered from the first init, the new rectangle
  // could be overruled by the old display.
  EXPECT_TRUE(host->standaloneDisplayId.isEmpty());
}

TEST_F(EngineTest, AStillSceneIsDrawnOnceAndCachesItsMedia) {
  initChild();
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", lyricsScene()}}).isSuccess());
  // The hidden photo is pinned as well as the background, so showing that layer later finds its
  // picture in the cache.
  EXPECT_EQ(engine->pinnedMediaKeys(), (std::set<QString>{"/media/bg.png", "/media/photo.png"}));
  EXPECT_FALSE(engine->frameTimerActive());  // nothing moves
  EXPECT_EQ(stat("imageCacheItems"), 2);  // loaded at once, the hidden layer's too
  // Each picture counts as 400 x 300 pixels of 4 bytes, 480,000 bytes, so the two come to 960,000.
  EXPECT_EQ(stat("imageCacheBytes"), 2 * 400 * 300 * 4);
  test::paintFrame(*host);
  const test::RecordingPainter& frame = host->lastFrame;
  ASSERT_FALSE(frame.of(test::PaintOp::Clear).empty());
  EXPECT_EQ(frame.of(test::PaintOp::Clear)[0].color, (Color{0, 0, 0, 1}));
  EXPECT_EQ(frame.of(test::PaintOp::Image).size(), 1u);     // the background; the photo is hidden
  EXPECT_EQ(frame.of(test::PaintOp::Coverage).size(), 1u);  // the text; the video is not drawn here
  // The single hit is the background drawn by the frame; the hidden photo is not looked up for
  // drawing.
  EXPECT_EQ(stat("imageCacheHits"), 1);
  EXPECT_EQ(stat("textCacheItems"), 1);
  EXPECT_EQ(stat("textCacheHits"), 1);  // made by the preload, used by the frame
}

// The decode jobs are held in a list and finished by hand, so the test decides when each piece of
// background work ends and can look at the engine in between.
TEST_F(EngineTest, ALiveSceneWaitsForItsPicturesAndTextMadeAwayFromTheCall) {
  struct HeldDecode {
    std::function<QImage()> decode;
    std::function<void(QImage)> done;
    bool live;
  };
  std::vector<HeldDecode> held;
  decodeRunner = [&](std::function<QImage()> decode, std::function<void(QImage)> done, bool live) {
    held.push_back({std::move(decode), std::move(done), live});
  };
  // The engine is made again after decodeRunner is replaced, so that its jobs go to the list.
  engine = make();
  initChild();
  // The index is the place in the order of hand-over, and jobs stay in the list after they finish,
  // so held.size() is the number ever requested.
  auto finish = [&](std::size_t index) { held[index].done(held[index].decode()); };

  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", lyricsScene()}}).isSuccess());
  EXPECT_TRUE(decodes.empty()) << "nothing is decoded in the call";
  ASSERT_EQ(held.size(), 3u);  // the background, the hidden photo and the text
  EXPECT_TRUE(held[0].live && held[1].live && held[2].live);
  EXPECT_EQ(host->coveragesPrepared, 0) << "nor is the text laid out";
  EXPECT_TRUE(engine->liveSceneWaiting());
  // The pointer is null because no scene was live before. With an earlier scene, as in the
  // transition below, that scene stays current during the wait.
  EXPECT_EQ(engine->currentScene(), nullptr) << "what was on screen stays until the pictures are ready";
  finish(0);
  EXPECT_TRUE(engine->liveSceneWaiting());
  EXPECT_EQ(host->picturesPrepared, 1) << "each picture's texture made as it arrives";
  finish(1);
  EXPECT_TRUE(engine->liveSceneWaiting()) << "the text is still to come";
  // The third job is the last one awaited, and the scene goes live as it ends, with no time having
  // passed.
  finish(2);
  EXPECT_GT(host->coveragesPrepared, 0);
  EXPECT_FALSE(engine->liveSceneWaiting());
  ASSERT_TRUE(engine->currentScene());
  EXPECT_EQ(engine->currentScene()->sceneId, u"lyrics");
  EXPECT_EQ(stat("imageCacheItems"), 2);
  EXPECT_EQ(stat("imageCacheMisses"), 2);

  // A picture that takes too long: the scene goes live without it, and it comes in later.
  EncodableMap next = lyricsScene();
  next.set(QStringLiteral("sceneId"), EncodableValue("next"));
  next.set(QStringLiteral("background"), EncodableValue(EncodableMap{{"imagePath", "/media/slow.png"}}));
  ASSERT_TRUE(call("transitionTo", EncodableMap{{"nextScene", next}, {"type", "cut"}}).isSuccess());
  ASSERT_EQ(held.size(), 4u);  // the same text is laid out already
  // A cut waits for its picture just as setScene does, so the old scene is still current after the
  // call has succeeded.
  EXPECT_EQ(engine->currentScene()->sceneId, u"lyrics");
  // Fake time reaches the limit of the wait with the picture still missing. The scene goes live at
  // that point, and its first frame has the text but no image.
  time->advance(kLivePictureWait);
  tivro::test::drainEvents();
  EXPECT_FALSE(engine->liveSceneWaiting());
  EXPECT_EQ(engine->currentScene()->sceneId, u"next");
  test::paintFrame(*host);
  EXPECT_TRUE(host->lastFrame.of(test::PaintOp::Image).empty());
  EXPECT_EQ(host->lastFrame.of(test::PaintOp::Coverage).size(), 1u);
  const int redraws = host->redraws;
  // The late picture belongs to the scene now on screen, so its arrival asks for a redraw, and the
  // next frame draws it.
  finish(3);
  EXPECT_GT(host->redraws, redraws);
  test::paintFrame(*host);
  EXPECT_EQ(host->lastFrame.of(test::PaintOp::Image).size(), 1u);

  // An upcoming scene's text is laid out away from the call too, after the live scene's work.
  auto textScene = [](const char* id, const char* text) {
    // Both scenes built here share their layout and differ in id and text, so each new text needs
    // a job of its own.
    return EncodableMap{{"sceneId", id},
                        {"layers", EncodableList{EncodableMap{{"type", "text"}, {"text", text}, {"x", 160.0},
                                                              {"y", 700.0}, {"w", 1600.0}, {"h", 200.0},
                                                              {"fontSize", 72.0}}}}};
  };
  const EncodableMap upcoming = textScene("upcoming", "How sweet the sound");
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{upcoming}}});
  // preloadScenes queues its work; the job is handed over once time moves on.
  time->advance(kLivePictureWait);
  tivro::test::drainEvents();
  ASSERT_EQ(held.size(), 5u);
  EXPECT_FALSE(held[4].live);
  const int coverages = host->coveragesPrepared;
  finish(4);
  // Laying out the one text prepares one coverage even though its scene is not live.
  EXPECT_EQ(host->coveragesPrepared, coverages + 1);
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", upcoming}}).isSuccess());
  // The preloaded text is found again, so setScene requests no job and the scene goes live within
  // the call.
  EXPECT_EQ(held.size(), 5u);
  EXPECT_FALSE(engine->liveSceneWaiting()) << "its text is ready";

  // Work that ends after a shutdown brings nothing back.
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"imagePath", "/media/late.png"}}}}}})
                  .isSuccess());
  const EncodableMap later = textScene("later", "That saved a wretch like me");
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{later}}});
  time->advance(kLivePictureWait);
  tivro::test::drainEvents();
  // held[5] is the live scene's picture and held[6] the preloaded text. The shutdown has to come
  // between the requests and their ends, so neither may finish before it.
  ASSERT_EQ(held.size(), 7u);  // the picture and the text
  call("shutdown");
  finish(5);
  finish(6);
  initChild();
  // The same engine is initialised again. An entry here would mean that the late picture had been
  // stored after the shutdown.
  EXPECT_EQ(stat("imageCacheItems"), 0);
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", later}}).isSuccess());
  EXPECT_EQ(held.size(), 8u) << "the text laid out after the shutdown was dropped";
}

// A picture that arrives asks for a frame only when a scene on screen draws it; one of a scene
// to come gets its texture and nothing more.
TEST_F(EngineTest, OnlyAPictureOnScreenAsksForAFrameWhenItArrives) {
  std::vector<std::function<void()>> held;
  // Decoding and delivery are joined into one call, so running an entry finishes that job. The
  // live flag is not needed here.
  decodeRunner = [&](std::function<QImage()> decode, std::function<void(QImage)> done, bool) {
    held.push_back([decode = std::move(decode), done = std::move(done)] { done(decode()); });
  };
  engine = make();
  initChild();
  // With a background and no layers, a scene asks for exactly one job, which keeps the counts
  // below simple.
  const auto pictureScene = [](const char* id, const char* path) {
    return EncodableMap{{"sceneId", id}, {"background", EncodableMap{{"imagePath", path}}}};
  };
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", pictureScene("live", "/media/live.png")}}).isSuccess());
  ASSERT_EQ(held.size(), 1u);
  held[0]();
  ASSERT_TRUE(engine->currentScene());
  test::paintFrame(*host);
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{pictureScene("upcoming", "/media/upcoming.png")}}});
  time->advance(kLivePictureWait);
  tivro::test::drainEvents();
  ASSERT_EQ(held.size(), 2u);
  // Both counters are read while the upcoming picture is still held, so any difference afterwards
  // comes from its arrival alone.
  const int redraws = host->redraws;
  const int prepared = host->picturesPrepared;
  held[1]();
  EXPECT_EQ(host->redraws, redraws) << "the frame on screen would be drawn again unchanged";
  EXPECT_EQ(host->picturesPrepared, prepared + 1);
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", pictureScene("upcoming", "/media/upcoming.png")}}).isSuccess());
  EXPECT_EQ(held.size(), 2u) << "decoded once";
  EXPECT_EQ(engine->currentScene()->sceneId, u"upcoming");
  // Going live is what asks for the frame here, since the picture had arrived earlier without
  // asking for one.
  EXPECT_GT(host->redraws, redraws);
}

TEST_F(EngineTest, APictureIsKeptAtTheSizeItIsDrawnAtAndDecodedAgainForALargerUse) {
  // The fake decoder's pictures are now ten times the layer's 400 x 300 in each direction.
  decodedSize = {4000, 3000};
  initChild();
  const EncodableMap small{
      {"sceneId", "small"},
      {"layers", EncodableList{EncodableMap{{"type", "image"}, {"path", "/media/photo.png"}, {"x", 100.0}, {"y", 100.0},
                                            {"w", 400.0}, {"h", 300.0}}}}};
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", small}}).isSuccess());
  EXPECT_EQ(stat("imageCacheBytes"), 400 * 300 * 4) << "not the 4000 x 3000 of the file";
  test::paintFrame(*host);
  ASSERT_EQ(host->lastFrame.of(test::PaintOp::Image).size(), 1u);
  EXPECT_EQ(host->lastFrame.of(test::PaintOp::Image)[0].imageSize, QSize(400, 300));

  // The same photo as the background: read again to cover the 1920 x 1080 host.
  const EncodableMap large{{"sceneId", "large"}, {"background", EncodableMap{{"imagePath", "/media/photo.png"}}}};
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", large}}).isSuccess());
  EXPECT_EQ(decodes["/media/photo.png"], 2);
  // Covering the host takes the larger of 1920 / 4000 = 0.48 and 1080 / 3000 = 0.36, which gives
  // 1920 x 1440. The total holds this one picture, so the 400 x 300 copy was replaced and not kept
  // beside it.
  EXPECT_EQ(stat("imageCacheBytes"), 1920 * 1440 * 4);
  test::paintFrame(*host);
  ASSERT_EQ(host->lastFrame.of(test::PaintOp::Image).size(), 1u);
  EXPECT_EQ(host->lastFrame.of(test::PaintOp::Image)[0].imageSize, QSize(1920, 1440));
  // Back to the small use: the larger picture serves it.
  ASSERT_TRUE(call("setScene", EncodableMap{{"scene", small}}).isSuccess());
  EXPECT_EQ(decodes["/media/photo.png"], 2);
}

TEST_F(EngineTest, StatisticsCountExactlyThePresentedFramesAndTheLogLine) {
  initChild();
  tivro::MethodChannel channel(*messengers.first, kEngineChannel);
  tivro::EventChannel events(*messengers.first, kEngineEventsChannel);
  std::vector<EncodableMap> statsEvents;
  auto subscription = events.listen({.onEvent = [&](const EncodableValue& event) {
    if (*event.asMap()->find(u"type")->asString() == u"stats") statsEvents.push_back(*event.asMap());
  }});
  ASSERT_TRUE(tivro::test::waitUntil([&] { return subscription.isActive(); }));
  // No measuring window has closed yet, so the rate is 0 and not an estimate.
  EXPECT_EQ(stats().find(u"fps")->asDouble(), 0.0);
  EXPECT_EQ(stat("droppedFrames"), 0);
  call("setDebug", EncodableMap{{"logFrameTimes", true}});
  call("setScene", EncodableMap{{"scene", lyricsScene()}});
  host->deviceReady = false;
  test::paintFrame(*host);  // no device: skipped, nothing recorded
  host->deviceReady = true;
  // The fake loses its device at the next presentation. The engine must release the device and
  // empty its image cache, then load again what later frames draw.
  host->loseNext = true;
  const int releases = host->deviceReleases;
  test::paintFrame(*host);  // lost at presentation: not counted
  EXPECT_EQ(host->deviceReleases, releases + 1);
  EXPECT_EQ(stat("imageCacheItems"), 0);  // the pictures belonged to the lost device
  // Ten frames 50 ms apart add up to 500 ms, which closes the measuring window on the last one.
  for (int i = 0; i < 10; ++i) {
    time->advance(50ms);
    test::paintFrame(*host);
  }
  tivro::test::drainEvents();
  EXPECT_EQ(host->framesPresented, 10);
  // The skipped frame and the lost one wrote no log line, just as they were not counted as
  // presented.
  EXPECT_EQ(logLines.size(), 10);
  // Fake time stands still while a frame is drawn, so its measured duration is 0.
  EXPECT_EQ(logLines.value(0), "[vovazovor_engine] frame 0.000000ms\n");
  // The window closed once, 500 ms after construction.
  EXPECT_DOUBLE_EQ(statNumber("fps"), 10 * 1000.0 / 500.0);
  EXPECT_EQ(stat("imageCacheMisses"), 3);  // two at the first load, the drawn one again after the loss
  // Only the background came back: the hidden photo is not drawn, so no frame asked for it after
  // the loss.
  EXPECT_EQ(stat("imageCacheItems"), 1);
}

TEST(FrameStatistics, DroppedFramesAndRefreshEstimate) {
  FrameStatistics stats(0);
  qint64 now = 0;
  for (double ms : {40.0, 40.0, 34.0}) {
    // Timestamps are in microseconds. These are 1 ms apart while the frames claim 34 to 40 ms, so
    // drops are judged by the given duration, not by the gap between calls. Both 40 ms frames
    // count and the 34 ms one does not.
    now += 1000;
    stats.record(ms, now);
  }
  EXPECT_EQ(stats.droppedFrames(), 2u);
  struct Case {
    double frameMs, estimate;
  };
  // The estimate is 1000 / frameMs held between 24 and 240: 2 ms would be 500 and becomes 240, 50
  // ms would be 20 and becomes 24, and 16 ms gives 62.5 unchanged.
  for (const Case& c : {Case{2, 240}, Case{50, 24}, Case{16, 62.5}}) {
    FrameStatistics window(0);
    EXPECT_FALSE(window.record(c.frameMs, 499'000));
    // The window closes at exactly 500,000 microseconds, and record returns true for the frame
    // that closes it. Two frames in half a second make 4 fps, whatever durations they report.
    EXPECT_TRUE(window.record(c.frameMs, 500'000));
    EXPECT_DOUBLE_EQ(window.refreshRateEstimate(), c.estimate);
    EXPECT_DOUBLE_EQ(window.fps(), 4.0);
  }
  EXPECT_EQ(FrameTimeLogLine(16.5), "[vovazovor_engine] frame 16.500000ms\n");
  EXPECT_EQ(FrameTimeLogLine(20), "[vovazovor_engine] frame 20.000000ms\n");
}

TEST_F(EngineTest, ALayeredChildFollowsTheSceneFlagAndClearsTransparent) {
  initChild();
  EncodableMap layered = lyricsScene();
  layered.set(EncodableValue("externalNativeBackgroundVideo"), true);
  call("setScene", EncodableMap{{"scene", layered}});
  EXPECT_EQ(host->layeredChanges, std::vector<bool>{true});
  test::paintFrame(*host);
  // Alpha is 0 here, where an ordinary scene clears to opaque black, so what lies beneath the host
  // can show through.
  EXPECT_EQ(host->lastFrame.of(test::PaintOp::Clear)[0].color, (Color{0, 0, 0, 0}));
  EXPECT_TRUE(host->lastFrame.of(test::PaintOp::Image).empty());  // no background at all
  call("setScene", EncodableMap{{"scene", lyricsScene()}});
  // The whole list is compared, so the host is told about the flag once for each change and not
  // again while painting.
  EXPECT_EQ(host->layeredChanges, (std::vector<bool>{true, false}));
  const int raises = host->raises;
  test::paintFrame(*host);
  EXPECT_GT(host->raises, raises);  // kept above its siblings every frame
}

TEST_F(EngineTest, ABackgroundVideoKeepsTheFrameTimerRunning) {
  initChild();
  call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"videoPath", "/v.mp4"}}}}}});
  EXPECT_TRUE(engine->frameTimerActive());
  // Read after setScene, whose own redraw request would otherwise be counted with the timer's.
  const int redraws = host->redraws;
  time->advance(51ms);
  EXPECT_EQ(host->redraws - redraws, 3);  // a 60 Hz display: one request every 17 ms
  // An empty map is a valid next scene. Nothing in it moves, so the timer stops.
  call("transitionTo", EncodableMap{{"nextScene", EncodableMap{}}, {"type", "cut"}});
  EXPECT_FALSE(engine->frameTimerActive());
  call("setScene", EncodableMap{{"scene", EncodableMap{{"externalNativeBackgroundVideo", true},
                                                       {"background", EncodableMap{{"videoPath", "/v.mp4"}}}}}});
  EXPECT_FALSE(engine->frameTimerActive());  // that video is played beneath
}

TEST_F(EngineTest, PerformanceModesSetTheImageBudget) {
  initChild();
  // The number 3 is not a scene. It is passed over without failing the call, and the scene after
  // it is still preloaded.
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{std::int32_t(3), lyricsScene()}}});
  // Advancing by zero runs the work that is already due; the preload does not happen inside the
  // call itself.
  time->advance(0ms);
  EXPECT_EQ(stat("imageCacheItems"), 2);
  EXPECT_EQ(stat("preloadQueueDepth"), 0);
  call("setPerformanceMode", EncodableMap{{"mode", "LOWSPEC"}});
  // Two pictures of 480,000 bytes make 960,000, against 33,554,432 for the limit, so the smaller
  // budget evicts nothing.
  EXPECT_EQ(stat("imageCacheItems"), 2);  // far below 32 MiB
  EXPECT_EQ(stat("imageCacheEvictions"), 0);
}

}  // namespace
}  // namespace tivro_vovazovor_engine
