/*
 * Checks how the monitor finds its video progress and its shape, and how the right panel's view
 * data draws on both. A scene carries a token with its start time; the time passed since then, set
 * against the duration of the matching media record, gives the progress. The current time is
 * passed in and every start is the same constant, so the expected fractions are exact.
 */
#include "features/shell_state/right_panel/monitor_scene.h"
#include "features/shell_state/right_panel/right_panel_data.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

constexpr qint64 kStartMs = 1'700'000'000'000;
// The token counts microseconds, a thousand times kStartMs, while the functions under test take
// the current time in milliseconds.
const QString kToken = "scene:" + QString::number(kStartMs * 1000);

ManagedOutputScene sceneOf(const Slide& slide) {
  ManagedOutputScene scene;
  scene.slide = shareSlide(slide);
  scene.activationToken = kToken;
  return scene;
}

// The token sits on the layer, not on the scene, and loop is off, so progress stops at the end
// instead of wrapping.
ManagedOutputScene layerScene(MediaItemType type, const char* key) {
  ManagedOutputScene scene;
  AudienceMediaLayerContent layer;
  layer.key = key;
  layer.type = type;
  layer.activationToken = kToken;
  layer.loop = false;
  scene.mediaLayer = layer;
  return scene;
}

MediaItemRecord video(const char* key, const char* file, std::optional<qint64> durationMs) {
  return {.mediaKey = key, .type = MediaItemType::video, .filePath = file, .durationMs = durationMs};
}

TEST(MonitorScene, VideoScrubSources) {
  // The blanks around the second path are deliberate: the element below names the file without
  // them and must still find its duration.
  const MediaByKey media = mediaByKey({video("bg", "/m/bg.mp4", 10'000), video("el", " /m/el.mp4 ", 4'000),
                                       {.mediaKey = "pic", .type = MediaItemType::image, .filePath = "/m/p.png"}});
  VideoSlideElement element;
  element.filePath = "/m/el.mp4";
  element.loop = true;
  // A hidden copy placed ahead of the visible element must not keep the visible one from being
  // found.
  VideoSlideElement hidden = element;
  hidden.visible = false;
  // At 25 s the looping 10 s background is 5 s into a pass, giving 0.5, and the looping 4 s
  // element is 1 s in, giving 0.25. The 10 s layer does not loop and stays at 1.0.
  const qint64 now = kStartMs + 25'000;
  // The two answers can differ: a background with a bare path or an unknown key may show a
  // scrubber but yields no progress.
  const struct {
    std::optional<ManagedOutputScene> scene;
    bool mayShow;
    std::optional<double> progress;
  } cases[] = {
      {std::nullopt, false, std::nullopt},
      {layerScene(MediaItemType::video, "bg"), true, 1.0},
      {layerScene(MediaItemType::image, "pic"), false, std::nullopt},
      {sceneOf(Slide{.background = {.videoMediaKey = "bg"}}), true, 0.5},
      {sceneOf(Slide{.background = {.videoPath = "/m/bg.mp4"}}), true, std::nullopt},
      {sceneOf(Slide{.elements = {hidden, element}}), true, 0.25},
      {sceneOf(Slide{.background = {.videoMediaKey = "missing"}}), true, std::nullopt},
      {ManagedOutputScene{}, false, std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(sceneMayShowVideoScrubber(cases[i].scene), cases[i].mayShow) << i;
    EXPECT_EQ(monitorVideoScrubForScene(cases[i].scene, media, now), cases[i].progress) << i;
  }
}

TEST(MonitorScene, AspectRatio) {
  const OutputDisplayInfo wide{.width = 1920, .height = 1200};
  ManagedOutputScene confidence{};
  confidence.kind = ManagedOutputSceneKind::stageConfidence;
  confidence.slide = shareSlide(Slide{.aspectRatio = 4.0 / 3.0});
  // Stage confidence is 16:9 whatever its slide or display says. Otherwise a positive slide ratio
  // wins, a ratio of 0 falls back to the display (1920 / 1200 = 1.6), and a missing display or one
  // of zero height gives 16:9.
  const struct {
    std::optional<ManagedOutputScene> scene;
    std::optional<OutputDisplayInfo> display;
    double ratio;
  } cases[] = {
      {confidence, wide, 16.0 / 9.0},
      {sceneOf(Slide{.aspectRatio = 4.0 / 3.0}), wide, 4.0 / 3.0},
      {sceneOf(Slide{.aspectRatio = 0}), wide, 1.6},
      {sceneOf(Slide{.aspectRatio = 0}), std::nullopt, 16.0 / 9.0},
      {std::nullopt, OutputDisplayInfo{.width = 1920, .height = 0}, 16.0 / 9.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(monitorAspectRatioForScene(c.scene, c.display), c.ratio);
}

TEST(RightPanel, OnlyTheSelectedOutputIsResolved) {
  const QList<MediaItemRecord> managed = {{.mediaKey = "pic", .type = MediaItemType::image, .filePath = "/m/p.png"},
                                          video("vid", "/m/v.mp4", 8'000)};
  const ManagedOutputScene keyed = sceneOf(Slide{.background = {.imageMediaKey = "pic", .videoMediaKey = "vid"}});
  ManagedOutputScene stage = keyed;
  stage.kind = ManagedOutputSceneKind::stageConfidence;
  RightPanelInputs inputs{.selectedChannel = PresentationOutputChannel::stage,
                          .audienceScene = keyed,
                          .stageScene = stage,
                          .recentMedia = managed};

  // Two seconds into the 8 s video gives the 0.25 below. With the stage selected, the stage slide
  // gets its image path filled in and the audience scene comes back as it was.
  const TivroRightPanelViewData onStage = buildRightPanelViewData(inputs, mediaByKey(managed), kStartMs + 2'000);
  EXPECT_EQ(onStage.selectedRole, ManagedOutputRole::stage);
  EXPECT_EQ(onStage.audienceScene, keyed);
  EXPECT_EQ(onStage.stageScene->slide->background.imagePath, "/m/p.png");
  EXPECT_FALSE(onStage.canShowLogo);
  EXPECT_DOUBLE_EQ(onStage.monitorAspectRatio, 16.0 / 9.0);
  EXPECT_TRUE(onStage.hasVideoScrub);
  EXPECT_DOUBLE_EQ(onStage.videoScrubProgress, 0.25);

  inputs.selectedChannel = PresentationOutputChannel::audience;
  inputs.deckSlideCount = 1;
  inputs.hasLive = true;
  // The empty map also leaves the video without a duration, hence no scrub on this channel.
  const TivroRightPanelViewData onAudience = buildRightPanelViewData(inputs, {}, kStartMs);
  EXPECT_EQ(onAudience.audienceScene, keyed);  // nothing to resolve with
  EXPECT_EQ(onAudience.audienceScene->slide, keyed.slide);  // the same slide, not a copy
  EXPECT_TRUE(onAudience.canShowLogo);
  EXPECT_TRUE(onAudience.canGoNext && onAudience.canGoPrevious && onAudience.canRetrigger);
  EXPECT_FALSE(onAudience.canGoLive || onAudience.hasVideoScrub);
}

}  // namespace
}  // namespace tivro
