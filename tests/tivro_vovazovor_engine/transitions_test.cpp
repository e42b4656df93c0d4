// Transitions and scene preloading, on the fake host with fake time and fake media costs.
#include <gtest/gtest.h>

#include <tuple>

#include "tivro_vovazovor_engine/engine_fixture.h"
#include "tivro_vovazovor_engine/transitions.h"

namespace tivro_vovazovor_engine {
namespace {

using test::PaintOp;

EncodableMap colourScene(const char* id, const char* colour) {
  return {{"sceneId", id}, {"background", EncodableMap{{"color", colour}}}};
}

void expectDraw(const SceneDraw& actual, const SceneDraw& expected, const std::string& what) {
  EXPECT_FLOAT_EQ(actual.opacity, expected.opacity) << what;
  EXPECT_FLOAT_EQ(actual.offsetX, expected.offsetX) << what;
  EXPECT_FLOAT_EQ(actual.offsetY, expected.offsetY) << what;
  EXPECT_FLOAT_EQ(actual.scale, expected.scale) << what;
  EXPECT_EQ(actual.clip, expected.clip) << what;
}

TEST(Transitions, EachStyleDrawsBothScenesAsItsTableSays) {
  struct Case {
    const char* type;
    float progress;
    SceneDraw from, to;
  };
  const Case cases[] = {
      {"push", 0.25f, {1, -480, 0, 1, {}}, {1, 1440, 0, 1, {}}},
      {"PushLeft", 0.25f, {1, -480, 0, 1, {}}, {1, 1440, 0, 1, {}}},
      {"pushright", 0.25f, {1, 480, 0, 1, {}}, {1, -1440, 0, 1, {}}},
      {"wipe", 0.25f, {}, {1, 0, 0, 1, RectF{0, 0, 480, 1080}}},
      {"WipeRight", 0.25f, {}, {1, 0, 0, 1, RectF{1440, 0, 1920, 1080}}},
      {"zoom", 0.5f, {0.5f, 0, 0, 1.04f, {}}, {0.5f, 0, 0, 0.96f, {}}},
      {"zoom", 1.5f, {0, 0, 0, 1.08f, {}}, {1, 0, 0, 1, {}}},  // progress is clamped
      {"crossfade", 0.5f, {0.5f, 0, 0, 1, {}}, {0.5f, 0, 0, 1, {}}},
      // Whole words only: everything else cross-fades.
      {"push-left", 0.25f, {0.75f, 0, 0, 1, {}}, {0.25f, 0, 0, 1, {}}},
      {"slide", 0.25f, {0.75f, 0, 0, 1, {}}, {0.25f, 0, 0, 1, {}}},
      {"", 0.25f, {0.75f, 0, 0, 1, {}}, {0.25f, 0, 0, 1, {}}},
  };
  for (const Case& c : cases) {
    const auto [from, to] = TransitionDraws(ParseTransitionStyle(QString::fromLatin1(c.type)), c.progress, 1920, 1080);
    expectDraw(from, c.from, std::string(c.type) + " outgoing");
    expectDraw(to, c.to, std::string(c.type) + " incoming");
  }
}

TEST_F(EngineTest, TransitionToReadsItsWordAndClampsItsDuration) {
  initChild();
  struct Case {
    EncodableMap args;
    int durationMs;
    const char* type;
  };
  const Case cases[] = {
      {{}, 300, "crossfade"},
      {{{"durationMs", std::int32_t(10)}}, 80, "crossfade"},
      {{{"durationMs", std::int32_t(20)}}, 80, "crossfade"},
      {{{"durationMs", std::int32_t(10000)}}, 5000, "crossfade"},
      {{{"durationMs", std::int64_t(60000)}}, 5000, "crossfade"},
      {{{"durationMs", 150.0}}, 300, "crossfade"},  // not an integer: the default
      {{{"type", std::int32_t(5)}}, 300, "crossfade"},
      {{{"type", "PushLeft"}, {"durationMs", std::int32_t(500)}}, 500, "PushLeft"},
  };
  for (const Case& c : cases) {
    call("setScene", EncodableMap{{"scene", colourScene("a", "#FFFF0000")}});
    EncodableMap args = c.args;
    args.set(EncodableValue("nextScene"), colourScene("b", "#FF0000FF"));
    ASSERT_TRUE(call("transitionTo", args).isSuccess());
    ASSERT_TRUE(engine->transition().has_value());
    EXPECT_EQ(engine->transition()->durationMs, c.durationMs);
    EXPECT_EQ(engine->transition()->type, QString::fromLatin1(c.type));
  }
}

TEST_F(EngineTest, ACrossFadeDrawsBothScenesByTheTimeSinceItsStart) {
  initChild();
  call("setScene", EncodableMap{{"scene", colourScene("a", "#FFFF0000")}});
  call("transitionTo", EncodableMap{{"nextScene", colourScene("b", "#FF0000FF")}});
  EXPECT_EQ(engine->currentScene()->sceneId, "a");
  EXPECT_TRUE(engine->frameTimerActive());
  time->advance(5ms);
  test::paintFrame(*host);
  // Each scene is drawn whole aside, then the two pictures are mixed by the time gone.
  std::vector<PaintOp> fills = host->lastFrame.of(PaintOp::Fill);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(fills[1].color, (Color{0, 0, 1, 1}));
  std::vector<PaintOp::Kind> order;
  for (const PaintOp& op : host->lastFrame.ops) {
    if (op.kind == PaintOp::BeginPicture || op.kind == PaintOp::EndPicture || op.kind == PaintOp::Fill ||
        op.kind == PaintOp::Pictures) {
      order.push_back(op.kind);
    }
  }
  EXPECT_EQ(order, (std::vector<PaintOp::Kind>{PaintOp::BeginPicture, PaintOp::Fill, PaintOp::EndPicture,
                                               PaintOp::BeginPicture, PaintOp::Fill, PaintOp::EndPicture,
                                               PaintOp::Pictures}));
  const std::vector<PaintOp> mixed = host->lastFrame.of(PaintOp::Pictures);
  ASSERT_EQ(mixed.size(), 1u);
  EXPECT_EQ(mixed[0].first, (PictureBlend{.opacity = 1 - 5.0f / 300}));
  EXPECT_EQ(mixed[0].second, (PictureBlend{.opacity = 5.0f / 300}));
  // The first frame at or past the end shows the incoming scene alone, and nothing moves any more.
  time->advance(445ms);
  test::paintFrame(*host);
  fills = host->lastFrame.of(PaintOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, (Color{0, 0, 1, 1}));
  EXPECT_FALSE(engine->transition().has_value());
  EXPECT_EQ(engine->currentScene()->sceneId, "b");
  EXPECT_FALSE(engine->frameTimerActive());
}

TEST_F(EngineTest, APushMovesBothScenesByTheTargetWidth) {
  initChild();
  call("setScene", EncodableMap{{"scene", colourScene("a", "#FFFF0000")}});
  call("transitionTo", EncodableMap{{"nextScene", colourScene("b", "#FF0000FF")}, {"type", "push"},
                                    {"durationMs", std::int32_t(400)}});
  time->advance(100ms);
  test::paintFrame(*host);
  std::vector<float> offsets;
  for (const PaintOp& op : host->lastFrame.of(PaintOp::Transform)) {
    if (op.rect.top != 0) offsets.push_back(op.rect.top);  // the transforms' dx
  }
  EXPECT_EQ(offsets, (std::vector<float>{-480, 1440}));
}

// The audience's media layer lies beneath the live scene and its props and message over it; both
// stay whole while the scene changes, and go when they are sent empty.
TEST_F(EngineTest, AudienceLayersLieBeneathAndOverTheSceneThroughItsTransitions) {
  initChild();
  call("setScene", EncodableMap{{"scene", colourScene("a", "#FFFF0000")}});
  EncodableMap over = colourScene("over", "#00000000");
  over.set("layers", EncodableList{EncodableMap{{"type", "shape"}, {"color", "#FFFFFFFF"}, {"x", 10.0},
                                                {"y", 10.0}, {"w", 100.0}, {"h", 50.0}}});
  ASSERT_TRUE(call("setAudienceLayers", EncodableMap{{"under", colourScene("under", "#FF00FF00")}, {"over", over}})
                  .isSuccess());
  const auto fillColours = [this] {
    std::vector<Color> colours;
    for (const PaintOp& op : host->lastFrame.of(PaintOp::Fill)) colours.push_back(op.color);
    return colours;
  };
  const Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, clear{0, 0, 0, 0}, white{1, 1, 1, 1};
  test::paintFrame(*host);
  EXPECT_EQ(fillColours(), (std::vector<Color>{green, red, clear, white}));

  call("transitionTo", EncodableMap{{"nextScene", colourScene("b", "#FF0000FF")}, {"durationMs", 300}});
  time->advance(150ms);
  test::paintFrame(*host);
  // Both scenes whole aside, mixed half and half between the layers.
  EXPECT_EQ(fillColours(), (std::vector<Color>{green, red, {0, 0, 1, 1}, clear, white}));
  ASSERT_EQ(host->lastFrame.of(PaintOp::Pictures).size(), 1u);
  EXPECT_EQ(host->lastFrame.of(PaintOp::Pictures)[0].second.opacity, 0.5f);

  call("setAudienceLayers", EncodableMap{});
  time->advance(200ms);
  test::paintFrame(*host);
  EXPECT_EQ(fillColours(), (std::vector<Color>{{0, 0, 1, 1}}));
}

// A turned layer is drawn turned about its own centre, and only it.
TEST_F(EngineTest, ARotatedLayerTurnsAboutItsCentre) {
  initChild();
  call("setScene", EncodableMap{{"scene", EncodableMap{
      {"layers", EncodableList{
                     EncodableMap{{"type", "shape"}, {"x", 100.0}, {"y", 100.0}, {"w", 200.0}, {"h", 100.0},
                                  {"rotation", 30.0}},
                     EncodableMap{{"type", "shape"}, {"x", 500.0}, {"y", 100.0}, {"w", 200.0}, {"h", 100.0}},
                 }}}}});
  test::paintFrame(*host);
  std::vector<PaintOp::Kind> kinds;
  for (const PaintOp& op : host->lastFrame.ops) {
    if (op.kind == PaintOp::Rotate || op.kind == PaintOp::Fill) kinds.push_back(op.kind);
  }
  EXPECT_EQ(kinds, (std::vector<PaintOp::Kind>{PaintOp::Fill, PaintOp::Rotate, PaintOp::Fill, PaintOp::Rotate,
                                               PaintOp::Fill}))
      << "the background, the turned shape, then the other one unturned";
  const std::vector<PaintOp> turns = host->lastFrame.of(PaintOp::Rotate);
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0].rect, (RectF{30, 200, 150, 0}));
  EXPECT_EQ(turns[1].rect, (RectF{0, 0, 0, 0}));
}

TEST_F(EngineTest, ASecondTransitionStartsAgainFromTheSceneLastShownWhole) {
  initChild();
  call("setScene", EncodableMap{{"scene", colourScene("a", "#FFFF0000")}});
  call("transitionTo", EncodableMap{{"nextScene", colourScene("b", "#FF00FF00")}});
  time->advance(150ms);
  test::paintFrame(*host);
  EXPECT_EQ(host->lastFrame.of(PaintOp::Fill).size(), 2u);
  call("transitionTo", EncodableMap{{"nextScene", colourScene("c", "#FF0000FF")}});
  EXPECT_EQ(engine->transition()->fromScene.sceneId, "a");
  test::paintFrame(*host);  // at the new start: A alone, at once
  std::vector<PaintOp> fills = host->lastFrame.of(PaintOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, (Color{1, 0, 0, 1}));
  for (int i = 0; i < 20; ++i) {
    time->advance(16ms);
    test::paintFrame(*host);
    EXPECT_NE(engine->currentScene()->sceneId, "b");
  }
  EXPECT_EQ(engine->currentScene()->sceneId, "c");
}

TEST_F(EngineTest, ACutAndAFirstSceneShowAtOnceUnderTheAnimationRule) {
  initChild();
  const EncodableMap video{{"sceneId", "v"}, {"background", EncodableMap{{"videoPath", "/v.mp4"}}}};
  // Nothing on screen yet: no transition, but a moving background starts the frame timer.
  call("transitionTo", EncodableMap{{"nextScene", video}});
  EXPECT_FALSE(engine->transition().has_value());
  EXPECT_EQ(engine->currentScene()->sceneId, "v");
  EXPECT_TRUE(engine->frameTimerActive());
  for (const char* cut : {"cut", "Cut"}) {
    call("transitionTo", EncodableMap{{"nextScene", colourScene(cut, "#FF0000FF")}, {"type", cut},
                                      {"durationMs", std::int32_t(0)}});
    EXPECT_FALSE(engine->transition().has_value()) << cut;
    EXPECT_EQ(engine->currentScene()->sceneId, QString::fromLatin1(cut));
    EXPECT_FALSE(engine->frameTimerActive()) << cut;
  }
  // A cut in the middle of a transition ends it.
  call("transitionTo", EncodableMap{{"nextScene", colourScene("b", "#FF00FF00")}});
  call("transitionTo", EncodableMap{{"nextScene", colourScene("c", "#FFFFFFFF")}, {"type", "CUT"}});
  EXPECT_FALSE(engine->transition().has_value());
  EXPECT_EQ(engine->currentScene()->sceneId, "c");
}

TEST_F(EngineTest, WhileATransitionRunsBothEndsArePinnedAndEitherMakesTheHostLayered) {
  initChild();
  call("setScene", EncodableMap{{"scene", lyricsScene()}});
  EncodableMap next{{"externalNativeBackgroundVideo", true}, {"background", EncodableMap{{"imagePath", "/n.png"}}}};
  call("transitionTo", EncodableMap{{"nextScene", next}});
  EXPECT_EQ(engine->pinnedMediaKeys(), (std::set<QString>{"/media/bg.png", "/media/photo.png", "/n.png"}));
  EXPECT_EQ(host->layeredChanges, std::vector<bool>{true});
  time->advance(300ms);
  test::paintFrame(*host);
  EXPECT_EQ(engine->pinnedMediaKeys(), std::set<QString>{"/n.png"});
  EXPECT_EQ(host->layeredChanges, std::vector<bool>{true});  // the incoming scene keeps it layered
  call("setScene", EncodableMap{{"scene", lyricsScene()}});
  EXPECT_EQ(host->layeredChanges, (std::vector<bool>{true, false}));
}

// Scenes whose background pictures take `costMs` each to decode.
EncodableMap costlyScene(const QString& image) {
  return {{"background", EncodableMap{{"imagePath", image}}}};
}

TEST_F(EngineTest, PreloadStepsRunOnIdleTurnsAndTakeScenesUntilTheirBudgetIsUsed) {
  initChild();
  EncodableList scenes;
  for (const char* path : {"/1.png", "/2.png", "/3.png", "/4.png"}) {
    decodeCostMs[path] = 10;
    scenes.push_back(costlyScene(path));
  }
  const int redraws = host->redraws;
  call("preloadScenes", EncodableMap{{"scenes", scenes}});
  EXPECT_TRUE(decodes.empty());  // the call only queues
  EXPECT_EQ(stat("preloadQueueDepth"), 4);
  time->advance(0ms);
  // The check after the third sees 30 ms ≥ 24: the fourth waits for the next turn.
  EXPECT_EQ(decodes, (std::map<QString, int>{{"/1.png", 1}, {"/2.png", 1}, {"/3.png", 1}}));
  EXPECT_EQ(stat("preloadQueueDepth"), 1);
  EXPECT_DOUBLE_EQ(statNumber("preloadBudgetUsedMs"), 30.0);
  // Queued pictures stay, and so do the last three sent ahead, loaded or not.
  EXPECT_EQ(engine->pinnedMediaKeys(), (std::set<QString>{"/2.png", "/3.png", "/4.png"}));

  time->advance(0ms);
  EXPECT_EQ(decodes["/4.png"], 1);
  EXPECT_EQ(stat("preloadQueueDepth"), 0);
  EXPECT_DOUBLE_EQ(statNumber("preloadBudgetUsedMs"), 10.0);
  // Preparing draws nothing: no frames were asked for and none ran.
  EXPECT_EQ(host->redraws, redraws);
  EXPECT_FALSE(engine->frameTimerActive());
  EXPECT_EQ(host->framesPresented, 0);
}

// A 40-page deck of full-screen pictures gone through as a service does, each slide live with the
// next three sent ahead (only those not sent before): the pictures stay within the budget, yet
// every slide is decoded once, ahead of its turn, and goes live at once.
TEST_F(EngineTest, ADeckOfPicturesStaysInTheBudgetAndEachSlideIsReadyBeforeItGoesLive) {
  decodedSize = {1920, 1080};
  initChild();
  const auto page = [](int i) { return QStringLiteral("/page-%1.png").arg(i); };
  const qint64 picture = 1920 * 1080 * 4;
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(decodes[page(i)], i == 0 ? 0 : 1) << i;  // decoded ahead
    call("setScene", EncodableMap{{"scene", costlyScene(page(i))}});
    EXPECT_EQ(decodes[page(i)], 1) << i;  // and still kept when it goes live
    if (i == 0) {
      call("preloadScenes", EncodableMap{{"scenes", EncodableList{costlyScene(page(1)), costlyScene(page(2)),
                                                                   costlyScene(page(3))}}});
    } else if (i + 3 < 40) {
      call("preloadScenes", EncodableMap{{"scenes", EncodableList{costlyScene(page(i + 3))}}});
    }
    test::paintFrame(*host);
    time->advance(0ms);
    EXPECT_LE(stat("imageCacheBytes"), qint64(kQualityImageBudget) + picture) << i;
  }
  EXPECT_GT(stat("imageCacheEvictions"), 20);
}

TEST_F(EngineTest, UpcomingScenesWaitUntilTheLiveSceneIsOnScreen) {
  initChild();
  for (const char* path : {"/1.png", "/2.png"}) decodeCostMs[path] = 10;
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{costlyScene("/1.png"), costlyScene("/2.png")}}});
  // The live scene is prepared at once, ahead of the queue, whether it is cut to or faded in.
  for (const auto& [method, key, picture] : {std::tuple{"setScene", "scene", "/live-1.png"},
                                             std::tuple{"transitionTo", "nextScene", "/live-2.png"}}) {
    decodes.clear();
    const int promptRedraws = host->promptRedraws;
    call(method, EncodableMap{{key, costlyScene(picture)}, {"type", "crossfade"}});
    EXPECT_EQ(decodes, (std::map<QString, int>{{picture, 1}})) << method;
    EXPECT_EQ(host->promptRedraws, promptRedraws + 1) << method;  // its frame is asked for at once
    time->advance(100ms);
    EXPECT_EQ(stat("preloadQueueDepth"), 2) << method;  // nothing in front of the frame
  }
  test::paintFrame(*host);
  EXPECT_EQ(stat("preloadQueueDepth"), 2);  // nor inside it
  time->advance(0ms);  // the turn after it
  EXPECT_EQ(stat("preloadQueueDepth"), 0);
  EXPECT_EQ(decodes["/2.png"], 1);

  // A window that draws no frame (hidden, no device yet) holds the queue only so long.
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{costlyScene("/3.png")}}});
  call("setScene", EncodableMap{{"scene", colourScene("b", "#FF00FF00")}});
  host->deviceReady = false;
  test::paintFrame(*host);
  time->advance(249ms);
  EXPECT_EQ(stat("preloadQueueDepth"), 1);
  time->advance(1ms);
  EXPECT_EQ(stat("preloadQueueDepth"), 0);
}

TEST_F(EngineTest, OneCostlySceneIsLoadedWholeWhateverTheBudget) {
  initChild();
  call("setPreloadMode", EncodableMap{{"budgetMs", std::int32_t(2)}});
  decodeCostMs["/a.png"] = 60;
  decodeCostMs["/b.png"] = 40;
  const EncodableMap scene{{"background", EncodableMap{{"imagePath", "/a.png"}}},
                           {"layers", EncodableList{EncodableMap{{"type", "image"}, {"path", "/b.png"}}}}};
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{scene, scene}}});
  time->advance(0ms);
  EXPECT_EQ(decodes, (std::map<QString, int>{{"/a.png", 1}, {"/b.png", 1}}));
  EXPECT_DOUBLE_EQ(statNumber("preloadBudgetUsedMs"), 100.0);
  EXPECT_EQ(stat("preloadQueueDepth"), 1);  // the same scene again, for the next step
}

TEST_F(EngineTest, ImmediateModeLoadsInsideTheCallAndLeavesQueuedScenesToIdleTurns) {
  initChild();
  for (const char* path : {"/1.png", "/2.png", "/3.png"}) decodeCostMs[path] = 20;
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{costlyScene("/1.png"), costlyScene("/2.png"),
                                                              costlyScene("/3.png")}}});
  time->advance(0ms);
  EXPECT_EQ(stat("preloadQueueDepth"), 1);
  call("setPreloadMode", EncodableMap{{"enabled", false}});
  EXPECT_EQ(stat("preloadQueueDepth"), 1);
  call("preloadScenes", EncodableMap{{"scenes", EncodableList{costlyScene("/4.png")}}});
  EXPECT_EQ(decodes["/4.png"], 1);
  EXPECT_EQ(stat("preloadQueueDepth"), 1);
  decodeCostMs["/media/bg.png"] = 30;
  call("setScene", EncodableMap{{"scene", lyricsScene()}});
  // The scene's pictures (the hidden one too) and text at once; the queued scene after its frame.
  EXPECT_EQ(decodes["/media/bg.png"], 1);
  EXPECT_EQ(decodes["/media/photo.png"], 1);
  EXPECT_EQ(stat("textCacheItems"), 1);
  test::paintFrame(*host);
  time->advance(0ms);
  EXPECT_EQ(decodes["/3.png"], 1);
  EXPECT_EQ(stat("preloadQueueDepth"), 0);
  EXPECT_DOUBLE_EQ(statNumber("preloadBudgetUsedMs"), 20.0);  // the immediate loads are not a step's
}

TEST_F(EngineTest, PreloadingMakesTexturesAndSkipsShapesAndVideoLayers) {
  initChild();
  call("preloadScenes",
       EncodableMap{{"scenes", EncodableList{EncodableMap{
                                   {"layers", EncodableList{EncodableMap{{"type", "shape"}},
                                                            EncodableMap{{"type", "video"}, {"path", "/v.mp4"}}}}}}}});
  time->advance(0ms);
  EXPECT_EQ(stat("preloadQueueDepth"), 0);
  EXPECT_TRUE(decodes.empty());
  EXPECT_TRUE(videoOpens.empty());
  EXPECT_EQ(host->picturesPrepared + host->coveragesPrepared, 0);
  call("setScene", EncodableMap{{"scene", lyricsScene()}, {"preloadOnly", true}});
  EXPECT_EQ(host->picturesPrepared, 0);  // an upcoming scene like any other
  time->advance(0ms);
  EXPECT_EQ(engine->currentScene(), nullptr);
  EXPECT_EQ(host->picturesPrepared, 2);
  EXPECT_EQ(host->coveragesPrepared, 1);  // the text, laid out at the host's size
  call("setScene", EncodableMap{{"scene", lyricsScene()}});
  const int coverages = host->coveragesPrepared;
  test::paintFrame(*host);
  EXPECT_EQ(host->lastFrame.of(PaintOp::Coverage).size(), 1u);
  EXPECT_EQ(host->coveragesPrepared, coverages);  // the frame only composes
}

}  // namespace
}  // namespace tivro_vovazovor_engine
