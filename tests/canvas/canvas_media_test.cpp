// What a canvas keeps between frames, and the widget that shows one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "canvas/canvas_test_support.h"
#include "features/slides/ui/widgets/slide_canvas_widget.h"
#include "support/test_support.h"

namespace tivro {
namespace {

// Frames are tied together by the slot name, not by the path: each frame asks for "slot", so the
// picture last shown there can stand in while another path decodes.
TEST(SlideCanvasMedia, KeepsThePreviousPictureWhileTheNextOneDecodes) {
  QTemporaryDir dir;
  // The size is part of the file name, so these two pictures get different paths in the one
  // folder.
  const QString first = test::writeStripedPng(dir.path(), {400, 100});
  const QString second = test::writeStripedPng(dir.path(), {200, 100});
  // Asynchronous decoding makes the state in between visible; with synchronous decoding there
  // would be no frame that finds the picture still on its way.
  SlideCanvasMedia media(test::testServices(), {.decode = PictureDecode::asynchronous, .fadeIn = false});
  int changes = 0;
  QObject::connect(&media, &SlideCanvasMedia::changed, [&] { ++changes; });

  // One call is one whole frame, with the lookup between beginFrame and endFrame as a canvas paint
  // would do it.
  auto frame = [&](const QString& path) {
    media.beginFrame();
    const SlideCanvasMedia::Picture picture = media.picture("slot", path);
    media.endFrame();
    return picture;
  };
  // One frame: the worker may have decoded so small a picture by the next.
  const SlideCanvasMedia::Picture decoding = frame(first);
  EXPECT_EQ(decoding.status, SlideImageCache::Status::decoding);
  EXPECT_EQ(decoding.picture, nullptr);
  // The wait polls the counter and draws no frame, so it ends only when the media itself announces
  // a change.
  ASSERT_TRUE(test::waitUntil([&] { return changes > 0; }));  // decoded: draw again
  ASSERT_EQ(frame(first).status, SlideImageCache::Status::ready);
  const auto shown = frame(first).picture;

  const SlideCanvasMedia::Picture next = frame(second);
  EXPECT_EQ(next.status, SlideImageCache::Status::decoding);
  // This compares pointers: the very picture shown before is handed out again, though the status
  // already speaks of the new path.
  EXPECT_EQ(next.picture, shown);
  // Each poll here draws a frame of its own, so the slot keeps asking for the second path until it
  // is ready.
  ASSERT_TRUE(test::waitUntil([&] { return frame(second).status == SlideImageCache::Status::ready; }));
  EXPECT_EQ(frame(second).picture->naturalSize, QSize(200, 100));

  // A file that is not a picture shows nothing at all, not the old picture.
  const QString broken = dir.filePath("broken.png");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("no picture here");
  file.close();
  ASSERT_TRUE(test::waitUntil([&] { return frame(broken).status == SlideImageCache::Status::failed; }));
  EXPECT_EQ(frame(broken).picture, nullptr);
}

TEST(SlideCanvasMedia, MediaThatArriveFadeIn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("late.png");
  SlideCanvasMedia media(test::testServices(), {.decode = PictureDecode::synchronous});
  // Each call is a frame asking for the same path, so the file's arrival falls between two frames
  // of one media object.
  auto await = [&] {
    media.beginFrame();
    const auto awaited = media.awaitMedia("slot", path, false);
    media.endFrame();
    return awaited;
  };
  using Show = SlideCanvasMedia::Awaited::Show;
  // Nothing has been written to late.png yet.
  EXPECT_EQ(await().show, Show::placeholder);
  // The striped picture is written under its own name and copied, so late.png comes into being
  // only now.
  QFile::copy(test::writeStripedPng(dir.path()), path);
  const auto arriving = await();
  EXPECT_EQ(arriving.show, Show::media);
  // Decoding is synchronous, so the first frame after the copy already has the picture; an opacity
  // below 1 then comes from the fade alone.
  EXPECT_LT(arriving.opacity, 1);
  ASSERT_TRUE(test::waitUntil([&] { return await().opacity == 1; }));

  // Present from the start: shown at once, no fade.
  SlideCanvasMedia fresh(test::testServices(), {.decode = PictureDecode::synchronous});
  fresh.beginFrame();
  // This media object never saw the file missing, so it has no arrival to fade in.
  EXPECT_EQ(fresh.awaitMedia("slot", path, false).opacity, 1);
  // An empty path counts as present.
  EXPECT_EQ(fresh.awaitMedia("other", "  ", true).show, Show::media);
  fresh.endFrame();
}

TEST(SlideImageCache, DroppingTheCacheWhileDecodingIsSafe) {
  QTemporaryDir dir;
  // A picture of 2000 by 2000 takes a while to decode, which makes it likely that the worker is
  // still busy when the cache goes.
  const QString path = test::writeStripedPng(dir.path(), {2000, 2000});
  for (int i = 0; i < 5; ++i) {
    auto cache = std::make_unique<SlideImageCache>();
    EXPECT_EQ(cache->lookup(path, PictureDecode::asynchronous).status, SlideImageCache::Status::decoding);
    cache.reset();
  }
  // Workers are waited for before the folder they read from is removed; the events they may have
  // posted are then delivered inside this test, where a late call would show.
  QThreadPool::globalInstance()->waitForDone();
  test::drainEvents();
}

// A view closing lets go of the pictures nothing shows; one still held by a canvas stays.
TEST(SlideImageCache, ReleasingUnusedKeepsOnlyWhatIsHeld) {
  QTemporaryDir dir;
  // Pictures of equal size get equal names, so each needs its own folder to be a separate cache
  // entry.
  QDir(dir.path()).mkpath(QStringLiteral("a"));
  QDir(dir.path()).mkpath(QStringLiteral("b"));
  const QString shown = test::writeStripedPng(dir.path() + QStringLiteral("/a"), {400, 300});
  const QString closed = test::writeStripedPng(dir.path() + QStringLiteral("/b"), {400, 300});
  SlideImageCache cache;
  // This lookup stays in scope and holds its picture. The result of the lookup for the other path
  // is a temporary, gone at the end of its statement, so only the cache still has that picture.
  const SlideImageCache::Lookup held = cache.lookup(shown, PictureDecode::synchronous);
  ASSERT_EQ(held.status, SlideImageCache::Status::ready);
  ASSERT_EQ(cache.lookup(closed, PictureDecode::synchronous).status, SlideImageCache::Status::ready);
  const QImage scaled = cache.scaled(held.picture, QRectF(0, 0, 400, 300), {200, 150});
  ASSERT_FALSE(scaled.isNull());

  cache.releaseUnused();

  // An asynchronous lookup tells the two cases apart: a kept picture is ready at once, a released
  // one starts decoding again.
  const SlideImageCache::Lookup again = cache.lookup(shown, PictureDecode::asynchronous);
  EXPECT_EQ(again.status, SlideImageCache::Status::ready);
  EXPECT_EQ(again.picture, held.picture);
  EXPECT_EQ(cache.lookup(closed, PictureDecode::asynchronous).status, SlideImageCache::Status::decoding);
  // The last lookup started a worker, which has to finish before the cache and the folder go out
  // of scope.
  QThreadPool::globalInstance()->waitForDone();
  test::drainEvents();
}

// The widget is 320 wide, so the elements meet at x = 160 and the clicks at 80 and 240 land in the
// middle of each.
TEST(SlideCanvasWidget, TapsReachVisibleElementsOutsideTheEditor) {
  ShapeSlideElement left;
  left.id = "left";
  left.rect = {0, 0, 0.5, 1};
  ShapeSlideElement right = left;
  right.id = "right";
  right.rect = {0.5, 0, 0.5, 1};
  right.visible = false;
  SlideCanvasWidget widget(test::testServices());
  widget.resize(320, 180);
  widget.setInputs({.slide = test::slideWith({left, right})});
  QList<std::pair<QString, bool>> taps;
  widget.setOnElementTap([&](const QString& id, bool additive) { taps.append({id, additive}); });

  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(80, 90));
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(80, 90));
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::ControlModifier, QPoint(80, 90));
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(240, 90));  // hidden: no tap
  // Shift and Control each make a tap additive; the click on the hidden element adds no entry.
  EXPECT_EQ(taps, (QList<std::pair<QString, bool>>{{"left", false}, {"left", true}, {"left", true}}));

  // Starting from the widget's current inputs keeps the slide, so the mode is the only difference.
  SlideCanvasInputs editor = widget.inputs();
  editor.mode = SlideCanvasMode::editor;
  widget.setInputs(editor);
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(80, 90));
  // Still the three taps from before: in editor mode the click does not reach this callback.
  EXPECT_EQ(taps.size(), 3);
}

}  // namespace
}  // namespace tivro
