/*
 * Checks that slide pictures are drawn off the UI thread, kept by render key and size, and drawn
 * again when a file they lacked turns up. A scripted presence object decides which files count as
 * there and notes the threads that ask. A request gives back what is kept, or a null image, and
 * queues the drawing; a test therefore asks, settles and asks again.
 */
#include "features/show_workspace/ui/za4_slide_thumbnail.h"

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// File presence as the test says, noting every thread that asked.
class ScriptedPresence final : public SlideMediaPresence {
 public:
  // The drawing worker calls this while the test thread may be in setPresent(), so one mutex
  // guards both sets. A path not yet given to setPresent() counts as absent, even if the file is
  // on disk.
  SlideMediaAvailability presenceOf(const QString& path) const override {
    QMutexLocker lock(&mutex_);
    askedFrom_.insert(QThread::currentThread());
    return present_.contains(path) ? SlideMediaAvailability::present : SlideMediaAvailability::absent;
  }
  void setPresent(const QString& path) {
    QMutexLocker lock(&mutex_);
    present_.insert(path);
  }
  // Hands out a copy made under the lock, so the caller can search it while the worker goes on
  // adding threads.
  QSet<QThread*> askedFrom() const {
    QMutexLocker lock(&mutex_);
    return askedFrom_;
  }

 private:
  mutable QMutex mutex_;
  mutable QSet<QThread*> askedFrom_;
  QSet<QString> present_;
};

Slide pictureSlide(const QString& imagePath) {
  Slide slide{.id = "s1", .order = 0, .name = "Welcome", .updatedAt = 1};
  // Read as alpha FF, red 20, green 40, blue A0; the tests expect QColor(0x20, 0x40, 0xA0)
  // wherever no picture covers it.
  slide.background.colorValue = 0xFF2040A0;
  slide.background.imagePath = imagePath;
  return slide;
}

class SlideThumbnails : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    imagePath_ = dir_.filePath("welcome.png");
    // The cache shares the presence object with the fixture, so a later setPresent() is seen by
    // the cache already built.
    cache_ = std::make_shared<SlideThumbnailCache>(SlideCanvasServices{nullptr, nullptr, presence_}, 1);
  }
  // Waits for the queued drawings and delivers their results.
  void settle() {
    // The wait comes first: events run before the worker is done would find no result to deliver.
    cache_->renderer().waitForDone();
    QApplication::processEvents();
  }
  void writePicture(QColor color) {
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(color);
    ASSERT_TRUE(picture.save(imagePath_));
    // Marked present only after the file is saved, so a drawing started by this finds a complete
    // picture.
    presence_->setPresent(imagePath_);
  }

  QTemporaryDir dir_;
  QString imagePath_;
  std::shared_ptr<ScriptedPresence> presence_ = std::make_shared<ScriptedPresence>();
  std::shared_ptr<SlideThumbnailCache> cache_;
};

TEST_F(SlideThumbnails, DrawnOnAWorkerAndKeptByRenderKeyAndSize) {
  writePicture(Qt::red);
  const Slide slide = pictureSlide(imagePath_);
  QSignalSpy ready(cache_.get(), &SlideThumbnailCache::pictureReady);

  EXPECT_TRUE(cache_->picture(slide, QSize(160, 90)).isNull()) << "nothing is drawn on the UI thread";
  settle();
  ASSERT_EQ(ready.count(), 1);
  EXPECT_EQ(ready.at(0).at(0).toString(), slideThumbnailRenderKey(slide));
  const QImage drawn = cache_->picture(slide, QSize(160, 90));
  ASSERT_EQ(drawn.size(), QSize(160, 90));
  EXPECT_EQ(drawn.pixelColor(80, 45), QColor(Qt::red));
  // The drawing asked about the file from some other thread, so a slow disk can't hold up the UI.
  EXPECT_FALSE(presence_->askedFrom().contains(QThread::currentThread()));

  // Kept: asking again, or while the list around it is rebuilt, draws nothing new.
  cache_->picture(slide, QSize(160, 90));
  settle();
  EXPECT_EQ(cache_->renderCount(), 1);

  // Another size shows the kept picture until its own is drawn.
  EXPECT_EQ(cache_->picture(slide, QSize(320, 180)).size(), QSize(160, 90));
  settle();
  EXPECT_EQ(cache_->picture(slide, QSize(320, 180)).size(), QSize(320, 180));

  // An edited slide has a new key and is drawn again.
  Slide edited = slide;
  edited.updatedAt = 2;
  // Without its image the slide shows the plain background colour, which tells the new drawing
  // from the red one.
  edited.background.imagePath.reset();
  EXPECT_EQ(cache_->picture(edited, QSize(160, 90)).isNull(), true);
  settle();
  EXPECT_EQ(cache_->picture(edited, QSize(160, 90)).pixelColor(80, 45), QColor(0x20, 0x40, 0xA0));
  // One drawing each for 160x90, 320x180 and the edited slide.
  EXPECT_EQ(cache_->renderCount(), 3);
}

TEST_F(SlideThumbnails, DrawnAgainWhenTheFileItWaitedForArrives) {
  const Slide slide = pictureSlide(imagePath_);
  cache_->picture(slide, QSize(160, 90));
  settle();
  ASSERT_EQ(cache_->renderCount(), 1);
  EXPECT_NE(cache_->picture(slide, QSize(160, 90)).pixelColor(80, 45), QColor(Qt::green));

  writePicture(Qt::green);
  // No new request is made here: the cache has to notice the file by itself, and the wait keeps
  // the event loop running meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cache_->renderCount() == 2; }, 10'000));
  EXPECT_EQ(cache_->picture(slide, QSize(160, 90)).pixelColor(80, 45), QColor(Qt::green));
}

// The test doesn't ask the cache for anything. The tile makes the request and swaps the colour for
// the picture when the result is delivered.
TEST_F(SlideThumbnails, TileShowsTheSlideColourUntilItsPictureIsReady) {
  writePicture(Qt::red);
  const TivroWorkspaceCardData card{.key = "s1", .title = "Welcome", .slide = pictureSlide(imagePath_)};
  Za4SlideThumbnail tile(cache_, card);
  tile.resize(160, 90);
  tile.show();
  QApplication::processEvents();

  EXPECT_FALSE(tile.showsPicture());
  EXPECT_EQ(tile.grab().toImage().pixelColor(80, 45), QColor(0x20, 0x40, 0xA0));
  settle();
  QApplication::processEvents();
  EXPECT_TRUE(tile.showsPicture());
  EXPECT_EQ(tile.grab().toImage().pixelColor(80, 45), QColor(Qt::red));
}

}  // namespace
}  // namespace tivro
