// The frames NDI and the remote send of the audience: the projector's scene drawn by the
// toolkit's renderer of drawn scenes, and the toolkit's frame of the output scene where the
// projector's scene cannot stand for it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/output_windows/ui/audience_scene_frame_renderer.h"
#include "output_scene/scene_test_support.h"
#include "output_windows/output_window_test_support.h"
#include "support/task_wait.h"

namespace tivro {
namespace {

QByteArray pixelAt(const ManagedOutputFrame& frame, qint64 x, qint64 y) {
  return frame.bytes.mid(qsizetype((y * frame.width + x) * 4), 4);
}

struct Renderers {
  std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit =
      std::make_shared<ToolkitManagedOutputFrameRenderer>(test::sceneServices());
  AudienceSceneFrameRenderer audience{std::make_shared<ToolkitManagedOutputFrameRenderer>(test::sceneServices())};
};

TEST(AudienceSceneFrames, TheSlideSceneInEitherByteOrderAndAFullHdPngByDefault) {
  Renderers renderers;
  EXPECT_FALSE(test::await(renderers.audience.renderSceneFrame(std::nullopt)));
  QTemporaryDir dir;
  const ManagedOutputScene red = test::published(test::colouredScene(0xFFFF0000));
  const auto bgra = test::await(renderers.audience.renderSceneFrame(
      red, {.format = ManagedOutputFrameFormat::bgra8888, .logicalSize = QSizeF(160, 90)}));
  const auto rgba = test::await(renderers.audience.renderSceneFrame(
      red, {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(160, 90)}));
  ASSERT_TRUE(bgra && rgba);
  ASSERT_EQ(bgra->width, 160);
  for (const auto& [x, y] : {std::pair{0, 0}, {80, 45}, {159, 89}}) {
    EXPECT_EQ(pixelAt(*bgra, x, y), QByteArray("\x00\x00\xff\xff", 4));
    EXPECT_EQ(pixelAt(*rgba, x, y), QByteArray("\xff\x00\x00\xff", 4));
  }
  // A picture under a clear slide; a missing one leaves the scene as it is.
  ManagedOutputScene clear = test::colouredScene(0x00000000);
  const QString blue = test::writePng(dir.path(), Qt::blue);
  clear.mediaLayer = AudienceMediaLayerContent{.key = blue, .type = MediaItemType::image, .path = blue};
  const auto png = test::await(renderers.audience.renderSceneFrame(test::published(clear)));
  ASSERT_TRUE(png);
  const QImage picture = QImage::fromData(png->bytes, "PNG");
  ASSERT_EQ(picture.size(), QSize(1920, 1080));
  EXPECT_EQ(picture.pixelColor(960, 540), QColor(Qt::blue));
  ManagedOutputScene missing = test::colouredScene(0xFF00FF00);
  missing.mediaLayer = AudienceMediaLayerContent{
      .key = QStringLiteral("gone"), .type = MediaItemType::image, .path = dir.filePath(QStringLiteral("gone.png"))};
  const auto green = test::await(renderers.audience.renderSceneFrame(
      test::published(missing), {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(64, 36)}));
  ASSERT_TRUE(green);
  EXPECT_EQ(pixelAt(*green, 32, 18), QByteArray("\x00\xff\x00\xff", 4));
}

// Stage scenes, words without a slide the projector could draw and videos played in the frame
// are the toolkit's frames, as before; a video a native player shows is left black.
TEST(AudienceSceneFrames, WhatTheProjectorsSceneCannotStandForIsTheToolkitsFrame) {
  QTemporaryDir dir;
  // A picture named like a video: played or shown, it would not be black.
  const QString video = test::writePng(dir.path(), Qt::white);
  ManagedOutputScene stage;
  stage.role = ManagedOutputRole::stage;
  stage.kind = ManagedOutputSceneKind::stageConfidence;
  stage.stageSettings.backgroundStartColorValue = 0xFF0000FF;
  ManagedOutputScene words;
  words.title = QStringLiteral("Welcome");
  words.body = QStringLiteral("Doors open at nine");
  ManagedOutputScene played = test::colouredScene(0xFF102030);
  played.mediaLayer = AudienceMediaLayerContent{.key = video, .type = MediaItemType::video, .path = video};
  const struct {
    const char* name;
    ManagedOutputScene scene;
    bool preferNativeVideoPaths;
  } cases[] = {{"stage", stage, true}, {"words", test::published(words), true},
               {"played video", test::published(played), false}};
  for (const auto& c : cases) {
    Renderers renderers;
    const SceneFrameOptions options{.format = ManagedOutputFrameFormat::rgba8888,
                                    .logicalSize = QSizeF(320, 180),
                                    .preferNativeVideoPaths = c.preferNativeVideoPaths};
    const auto expected = test::await(renderers.toolkit->renderSceneFrame(c.scene, options));
    const auto frame = test::await(renderers.audience.renderSceneFrame(c.scene, options));
    ASSERT_TRUE(expected && frame) << c.name;
    EXPECT_EQ(frame->bytes, expected->bytes) << c.name;
  }
  ManagedOutputScene native;
  native.mediaLayer = AudienceMediaLayerContent{.key = video, .type = MediaItemType::video, .path = video};
  Renderers renderers;
  const auto black = test::await(renderers.audience.renderSceneFrame(
      test::published(native), {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(64, 36)}));
  ASSERT_TRUE(black);
  for (qint64 i = 0; i < black->width * black->height; ++i) {
    ASSERT_EQ(black->bytes.mid(qsizetype(i * 4), 4), QByteArray("\x00\x00\x00\xff", 4)) << i;
  }
}

}  // namespace
}  // namespace tivro
