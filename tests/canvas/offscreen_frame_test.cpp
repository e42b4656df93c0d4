/*
 * Renders flat colours and slides through the offscreen output renderer and checks the frames that
 * come back: their bytes, sizes and formats, and whether there is one at all. Rendering returns
 * coroutine tasks, which the tests wait for one by one or, for the streams, start together and
 * collect afterwards. The scene tests also watch the session that the renderer keeps between
 * frames.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <qcoro/qcorotask.h>

#include "canvas/canvas_test_support.h"
#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"

namespace tivro {
namespace {

// Runs an event loop until the task is done, so a plain test body can use the result; the task is
// moved in and used up.
template <class T>
T await(QCoro::Task<T> task) {
  return QCoro::waitFor(std::move(task));
}

// The colour is captured by value, so the content can still be drawn after this call has returned.
FrameContent fill(QColor color) {
  return [color](QPainter& painter, const QRectF& box, SlideCanvasMedia&) { painter.fillRect(box, color); };
}

TEST(SwapRedBlueChannels, ExchangesBytesZeroAndTwoOfWholeGroups) {
  // Ten bytes are two whole groups of four and two left over; 09 and 0a have to stay where they
  // are.
  QByteArray bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10);
  swapRedBlueChannels(bytes);
  EXPECT_EQ(bytes, QByteArray("\x03\x02\x01\x04\x07\x06\x05\x08\x09\x0a", 10));
  // QByteArray copies share their data until one is written to, so the swap has to detach before
  // it changes anything.
  QByteArray shared = bytes;  // the copy is left as it was
  swapRedBlueChannels(bytes);
  EXPECT_EQ(shared, QByteArray("\x03\x02\x01\x04\x07\x06\x05\x08\x09\x0a", 10));
  // Less than one group, so nothing is exchanged.
  QByteArray tiny("\x01\x02\x03", 3);
  swapRedBlueChannels(tiny);
  EXPECT_EQ(tiny, QByteArray("\x01\x02\x03", 3));
}

TEST(OffscreenFrames, RawFramesAreRgbaOrBgraOfThePlainColour) {
  ToolkitManagedOutputFrameRenderer renderer(test::testServices());
  const auto rgba = await(renderer.renderSceneContent(fill(Qt::red), ManagedOutputFrameFormat::rgba8888, QSizeF(64, 36)));
  const auto bgra = await(renderer.renderSceneContent(fill(Qt::red), ManagedOutputFrameFormat::bgra8888, QSizeF(64, 36)));
  ASSERT_TRUE(rgba && bgra);
  EXPECT_EQ(rgba->width, 64);
  EXPECT_EQ(rgba->height, 36);
  ASSERT_EQ(rgba->bytes.size(), 64 * 36 * 4);
  ASSERT_EQ(bgra->bytes.size(), 64 * 36 * 4);
  // Goes pixel by pixel; the assertions stop at the first wrong one instead of reporting up to
  // 2304 of them.
  for (qsizetype i = 0; i < rgba->bytes.size(); i += 4) {
    // The length is given because the expected bytes contain zeros, which would otherwise end the
    // string.
    ASSERT_EQ(QByteArray(rgba->bytes.constData() + i, 4), QByteArray("\xff\x00\x00\xff", 4)) << i;
    ASSERT_EQ(QByteArray(bgra->bytes.constData() + i, 4), QByteArray("\x00\x00\xff\xff", 4)) << i;
  }
}

TEST(OffscreenFrames, AreDrawnOverOpaqueBlack) {
  ToolkitManagedOutputFrameRenderer renderer(test::testServices());
  // White with an alpha of 0 adds nothing, so the black underneath shows, and the frame's own
  // alpha is still full.
  const auto frame = await(renderer.renderSceneContent(fill(QColor(255, 255, 255, 0)),
                                                       ManagedOutputFrameFormat::rgba8888, QSizeF(8, 8)));
  ASSERT_TRUE(frame);
  EXPECT_EQ(QByteArray(frame->bytes.constData(), 4), QByteArray("\x00\x00\x00\xff", 4));
}

TEST(OffscreenFrames, SceneFramesKeepOneSessionPerSize) {
  ToolkitManagedOutputFrameRenderer renderer(test::testServices());
  // The session is made by the first scene frame, not by the constructor.
  EXPECT_EQ(renderer.sceneSession(), nullptr);
  await(renderer.renderSceneContent(fill(Qt::blue), ManagedOutputFrameFormat::rgba8888, QSizeF(1280, 720)));
  const PersistentWidgetFrameSession* first = renderer.sceneSession();
  await(renderer.renderSceneContent(fill(Qt::blue), ManagedOutputFrameFormat::png, QSizeF(1280, 720)));
  // The same object serves another format, since only the size matters.
  EXPECT_EQ(renderer.sceneSession(), first);
  // Without a size, the frame is 1920 by 1080.
  await(renderer.renderSceneContent(fill(Qt::blue), ManagedOutputFrameFormat::rgba8888));
  EXPECT_EQ(renderer.sceneSession()->logicalSize(), QSizeF(1920, 1080));
  await(renderer.renderSceneContent(fill(Qt::blue), ManagedOutputFrameFormat::rgba8888, QSizeF(1280, 720)));
  // The size is compared rather than the pointer, as a new session may be given the address of an
  // old one.
  EXPECT_EQ(renderer.sceneSession()->logicalSize(), QSizeF(1280, 720));

  // NaN is not equal even to itself, so a session made with it does not match the very size it was
  // given.
  const PersistentWidgetFrameSession nan(QSizeF(std::nan(""), 720), test::testServices());
  EXPECT_FALSE(nan.matches(QSizeF(std::nan(""), 720)));
}

TEST(OffscreenFrames, FractionalSizesKeepTheirWholePixels) {
  ToolkitManagedOutputFrameRenderer renderer(test::testServices());
  const auto frame = await(renderer.renderSceneContent(fill(Qt::green), ManagedOutputFrameFormat::bgra8888,
                                                       QSizeF(1279.5, 720)));
  ASSERT_TRUE(frame);
  // Half a pixel is dropped, not rounded up, and the byte count follows the whole width.
  EXPECT_EQ(frame->width, 1279);
  EXPECT_EQ(frame->bytes.size(), 1279 * 720 * 4);
  // A width of zero gives no frame.
  EXPECT_FALSE(await(renderer.renderSceneContent(fill(Qt::green), ManagedOutputFrameFormat::png, QSizeF(0, 720))));
}

// The UI thread only draws a PNG frame; its encode runs on, and one of a stream that a newer
// frame of the same stream overtakes comes back as none. Other streams are not touched.
TEST(OffscreenFrames, PngsAreEncodedAsideAndAnOvertakenOneOfAStreamIsDropped) {
  ToolkitManagedOutputFrameRenderer renderer(test::testServices());
  const QSizeF size(640, 360);
  // All four tasks are started before any is waited for, so the second "live" frame is asked for
  // while the result of the first is still outstanding.
  QCoro::Task<std::optional<ManagedOutputFrame>> first =
      renderer.renderSceneContent(fill(Qt::red), ManagedOutputFrameFormat::png, size, "live");
  QCoro::Task<std::optional<ManagedOutputFrame>> other =
      renderer.renderSceneContent(fill(Qt::green), ManagedOutputFrameFormat::png, size, "preview");
  QCoro::Task<std::optional<ManagedOutputFrame>> newer =
      renderer.renderSceneContent(fill(Qt::blue), ManagedOutputFrameFormat::png, size, "live");
  // Has no stream name, so it neither overtakes another frame nor is overtaken.
  QCoro::Task<std::optional<ManagedOutputFrame>> unnamed =
      renderer.renderSceneContent(fill(Qt::white), ManagedOutputFrameFormat::png, size);
  EXPECT_FALSE(await(std::move(first)));
  // The pairs hold pointers because tasks can be moved but not copied, and an initializer list
  // would have to copy them.
  for (auto& [task, colour] : {std::pair{&other, QColor(Qt::green)}, std::pair{&newer, QColor(Qt::blue)},
                               std::pair{&unnamed, QColor(Qt::white)}}) {
    const std::optional<ManagedOutputFrame> frame = await(std::move(*task));
    ASSERT_TRUE(frame);
    const QImage png = QImage::fromData(frame->bytes, "PNG");
    ASSERT_EQ(png.size(), QSize(640, 360));
    EXPECT_EQ(png.pixelColor(320, 180), colour);
  }
}

TEST(OffscreenFrames, SlideFramesAreAlwaysFullHdPng) {
  ToolkitManagedOutputFrameRenderer renderer(test::testServices());
  // No slide, no frame.
  EXPECT_FALSE(await(renderer.renderSlideFrame(std::nullopt)));
  Slide square = test::slideWith({}, 0xFFFF0000);
  // A square slide does not change the frame, which stays 1920 by 1080.
  square.aspectRatio = 1;
  const auto frame = await(renderer.renderSlideFrame(square));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->format, ManagedOutputFrameFormat::png);
  EXPECT_EQ(frame->width, 1920);
  EXPECT_EQ(frame->height, 1080);
  const QImage png = QImage::fromData(frame->bytes, "PNG");
  ASSERT_EQ(png.size(), QSize(1920, 1080));
  EXPECT_EQ(png.pixelColor(960, 540), QColor(Qt::red));
  EXPECT_EQ(renderer.sceneSession(), nullptr);  // slide frames never touch the scene session
}

}  // namespace
}  // namespace tivro
