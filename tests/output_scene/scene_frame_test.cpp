/*
 * Renders output scenes off screen through ToolkitManagedOutputFrameRenderer and checks the pixels
 * that come back. A test builds a ManagedOutputScene, hands it to renderSceneFrame and waits for
 * the result with test::await, since the frame arrives as a task. Raw frames are then read byte by
 * byte, while PNG frames are decoded into a QImage first. One test also renders the same scene as
 * separate parts and compares their composition with the whole frame. Every test makes its own
 * renderer, so no scene session carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "output_scene/scene_test_support.h"
#include "support/task_wait.h"

namespace tivro {
namespace {

// Works only on raw frames of four bytes a pixel with no padding between rows, not on PNG bytes.
// In a frame 160 wide, pixel (80, 45) starts at byte (45 * 160 + 80) * 4 = 29120. A position past
// the end gives an empty array, which fails the comparison rather than reading outside the frame.
QByteArray pixelAt(const ManagedOutputFrame& frame, qint64 x, qint64 y) {
  return frame.bytes.mid(qsizetype((y * frame.width + x) * 4), 4);
}

TEST(SceneFrames, NoSceneGivesNoFrameAndMakesNoSession) {
  ToolkitManagedOutputFrameRenderer renderer(test::sceneServices());
  EXPECT_FALSE(test::await(renderer.renderSceneFrame(std::nullopt)));
  EXPECT_EQ(renderer.sceneSession(), nullptr);
}

TEST(SceneFrames, APureRedSceneIsRedInEitherByteOrder) {
  ToolkitManagedOutputFrameRenderer renderer(test::sceneServices());
  const ManagedOutputScene red = test::colouredScene(0xFFFF0000);
  const auto bgra = test::await(renderer.renderSceneFrame(
      red, {.format = ManagedOutputFrameFormat::bgra8888, .logicalSize = QSizeF(160, 90)}));
  const auto rgba = test::await(renderer.renderSceneFrame(
      red, {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(160, 90)}));
  ASSERT_TRUE(bgra && rgba);
  EXPECT_EQ(bgra->width, 160);
  // The first, middle and last pixels of 160 by 90, so a shifted or cut-off frame is noticed.
  for (const auto& [x, y] : {std::pair{0, 0}, {80, 45}, {159, 89}}) {
    // The length 4 has to be given because the literals hold zero bytes: without it the array
    // would end at the first zero. Opaque red is 00 00 ff ff with blue first and ff 00 00 ff with
    // red first.
    EXPECT_EQ(pixelAt(*bgra, x, y), QByteArray("\x00\x00\xff\xff", 4));
    EXPECT_EQ(pixelAt(*rgba, x, y), QByteArray("\xff\x00\x00\xff", 4));
  }
}

TEST(SceneFrames, DefaultToFullHdPngOfTheWholeScene) {
  ToolkitManagedOutputFrameRenderer renderer(test::sceneServices());
  const auto frame = test::await(renderer.renderSceneFrame(test::colouredScene(0xFF00FF00)));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->format, ManagedOutputFrameFormat::png);
  const QImage png = QImage::fromData(frame->bytes, "PNG");
  // The size is asserted before the last pixel is read, because (1919, 1079) is valid only in a
  // picture of at least 1920 by 1080.
  ASSERT_EQ(png.size(), QSize(1920, 1080));
  EXPECT_EQ(png.pixelColor(1919, 1079), QColor(Qt::green));
  EXPECT_EQ(renderer.sceneSession()->logicalSize(), QSizeF(1920, 1080));
}

TEST(SceneFrames, NativeVideoPathsLeaveAVideoMediaLayerBlack) {
  QTemporaryDir dir;
  // A picture named like a video: were it played or shown, the frame would not be black.
  const QString path = test::writePng(dir.path(), Qt::white);
  ManagedOutputScene scene;
  scene.mediaLayer = AudienceMediaLayerContent{.key = path, .type = MediaItemType::video, .path = path};
  ToolkitManagedOutputFrameRenderer renderer(test::sceneServices());
  const auto frame = test::await(renderer.renderSceneFrame(
      scene, {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(64, 36)}));
  ASSERT_TRUE(frame);
  // All 64 * 36 = 2304 pixels are checked, and the assertion stops at the first wrong one. The
  // printed index gives its place: x is i % 64 and y is i / 64.
  for (qint64 i = 0; i < frame->width * frame->height; ++i) {
    ASSERT_EQ(frame->bytes.mid(qsizetype(i * 4), 4), QByteArray("\x00\x00\x00\xff", 4)) << i;
  }
}

TEST(SceneFrames, ShowTheMediaLayerPictureUnderAClearSlide) {
  QTemporaryDir dir;
  const QString path = test::writePng(dir.path(), Qt::blue);
  // Alpha 0 makes the slide present but fully transparent, so what lies beneath it must show
  // through.
  ManagedOutputScene scene = test::colouredScene(0x00000000);
  scene.mediaLayer = AudienceMediaLayerContent{.key = path, .type = MediaItemType::image, .path = path};
  ToolkitManagedOutputFrameRenderer renderer(test::sceneServices());
  const auto frame = test::await(renderer.renderSceneFrame(
      scene, {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(64, 36)}));
  ASSERT_TRUE(frame);
  EXPECT_EQ(pixelAt(*frame, 32, 18), QByteArray("\x00\x00\xff\xff", 4));
}

// The parts a transition treats apart hold their own layers, and laid one over another over black
// they are the whole frame.
TEST(SceneFrames, ThePartsOfAFrameMakeTheWholeFrame) {
  QTemporaryDir dir;
  const QString path = test::writePng(dir.path(), Qt::blue);
  ManagedOutputScene scene = test::colouredScene(0x00000000);
  scene.mediaLayer = AudienceMediaLayerContent{.key = path, .type = MediaItemType::image, .path = path};
  scene.messageLayer = AudienceMessageLayerContent::fromText(QStringLiteral("Please silence your phones"),
                                                             AudienceMessagePositionPreset::bottomCenter,
                                                             AudienceMessageStylePreset::warning);
  ToolkitManagedOutputFrameRenderer renderer(test::sceneServices());
  // Both renders share these options; the parts can be compared with the frame only at the same
  // size.
  const SceneFrameOptions options{.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(480, 270)};
  const auto frame = test::await(renderer.renderSceneFrame(scene, options));
  const auto parts = test::await(renderer.renderSceneParts(scene, options));
  ASSERT_TRUE(frame && parts);
  // A null picture has no pixels to read, so this must hold before the samples below.
  ASSERT_FALSE(parts->under.isNull() || parts->over.isNull());
  EXPECT_EQ(parts->under.pixelColor(240, 100), QColor(Qt::blue));
  EXPECT_EQ(qAlpha(parts->slide.pixel(240, 100)), 0) << "the clear slide";
  EXPECT_EQ(qAlpha(parts->over.pixel(240, 100)), 0) << "the message lies at the bottom only";
  // This QImage wraps the frame's bytes without copying them, so the frame must outlive it. The
  // size and format must also match the options above.
  const QImage whole(reinterpret_cast<const uchar*>(frame->bytes.constData()), 480, 270,
                     QImage::Format_RGBA8888_Premultiplied);
  const QImage composed = drawn::ComposedFrame(*parts);
  // Glyph edges blend a little differently over a clear picture than over what lies beneath;
  // everywhere the frame is flat the parts make it exactly.
  const auto flat = [&](int x, int y) {
    // Reads all eight neighbours, so it may be called only for pixels that are not on the border.
    // The loops below therefore start at 1 and stop one short of the last row and column.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (whole.pixel(x + dx, y + dy) != whole.pixel(x, y)) return false;
      }
    }
    return true;
  };
  int worst = 0, compared = 0;
  for (int y = 1; y + 1 < 270; ++y) {
    for (int x = 1; x + 1 < 480; ++x) {
      if (!flat(x, y)) continue;
      // pixel() gives a QRgb whatever the format of the image, so the two can be compared although
      // their byte layouts may differ.
      const QRgb a = whole.pixel(x, y), b = composed.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
      ++compared;
    }
  }
  // Keeps the next check from passing because hardly anything was compared: more than 103680 of
  // the 478 * 268 = 128104 inner pixels must be flat.
  EXPECT_GT(compared, 480 * 270 * 4 / 5);
  EXPECT_LE(worst, 2);
}

TEST(SceneFrames, StageScenesDrawTheStageLayout) {
  ManagedOutputScene stage;
  stage.role = ManagedOutputRole::stage;
  stage.kind = ManagedOutputSceneKind::stageConfidence;
  stage.stageSettings.backgroundStartColorValue = 0xFF0000FF;
  ToolkitManagedOutputFrameRenderer renderer(test::sceneServices());
  const auto frame = test::await(renderer.renderSceneFrame(
      stage, {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(64, 36)}));
  ASSERT_TRUE(frame);
  // Only the start colour of the background is set, and the sample is taken beside the top-left
  // corner, where that blue must show.
  EXPECT_EQ(pixelAt(*frame, 1, 1), QByteArray("\x00\x00\xff\xff", 4));
}

}  // namespace
}  // namespace tivro
