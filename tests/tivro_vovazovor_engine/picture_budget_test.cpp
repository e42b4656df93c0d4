// Every cache of decoded pictures in one budget: the projector's pictures, a remote's and a
// monitor's pictures of scenes and the slide canvases' pictures, stepped through a deck as a
// presentation goes live, together hold no more bytes than the budget; the least recently used
// picture of any of them goes first; what is on screen (pinned, or held by a canvas) stays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "features/slides/ui/canvas/slide_image_cache.h"
#include "platform/media/picture_memory.h"
#include "scene/drawn_scene_painter.h"
#include "support/test_support.h"
#include "tivro_vovazovor_engine/image_cache.h"

namespace tivro_vovazovor_engine {
namespace {

using tivro::DrawnPictureFiles;
using tivro::DrawnPicturesDecodedAside;
using tivro::PictureDecode;
using tivro::PictureMemory;
using tivro::SlideImageCache;

constexpr int kWidth = 320, kHeight = 180;
constexpr qint64 kPictureBytes = qint64(kWidth) * kHeight * 4;

struct PictureBudgetTest : ::testing::Test {
  QTemporaryDir folder;
  PictureMemory memory{8 * kPictureBytes};

  // The projector's cache and its account, as the engine wires them.
  quint64 counter = 0;
  ImageCache engine{counter, [](const QString& path, int side, QSize) { return DecodeImageFile(path, side); }};
  std::set<QString> pinned;
  PictureMemory::Account engineAccount{
      memory,
      {.oldest = [this] { return engine.oldestUnpinned(pinned); }, .dropOldest = [this] { engine.dropOldestUnpinned(pinned); }}};

  SlideImageCache slides{{}, memory};
  DrawnPictureFiles remote{8, memory};
  int arrivals = 0;
  DrawnPicturesDecodedAside monitor{[this] { ++arrivals; }, 8, memory};

  void SetUp() override { engine.setMemoryAccount(&engineAccount); }
  void TearDown() override { engine.setMemoryAccount(nullptr); }

  QString page(int n) {
    const QString path = folder.filePath(QStringLiteral("page%1.png").arg(n));
    if (!QFile::exists(path)) {
      QImage image(kWidth, kHeight, QImage::Format_RGB32);
      image.fill(QColor::fromHsv((n * 37) % 360, 200, 200));
      EXPECT_TRUE(image.save(path));
    }
    return path;
  }

  void showOnMonitor(const QString& path) {
    const int before = arrivals;
    if (!monitor.picture(path).isNull()) return;
    ASSERT_TRUE(tivro::test::waitUntil([&] { return arrivals > before; }));
    EXPECT_FALSE(monitor.picture(path).isNull());
  }
};

TEST_F(PictureBudgetTest, EveryCacheTogetherStaysInTheBudgetAndTheOldestGoesFirst) {
  // The live page's picture, pinned by the projector and held by the live canvas.
  const QString first = page(0);
  pinned = {first};
  engine.insert(first, DecodeImageFile(first, 4096), pinned);
  const std::shared_ptr<const tivro::SlidePicture> onCanvas = slides.lookup(first, PictureDecode::synchronous).picture;
  ASSERT_TRUE(onCanvas);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const QString path = page(n);
    engine.insert(path, DecodeImageFile(path, 4096), pinned);
    slides.lookup(path, PictureDecode::synchronous);
    remote.picture(path);
    showOnMonitor(path);
    // The budget is enforced by itself once the caches have grown past it.
    QCoreApplication::processEvents();
    // The remote's and the monitor's latest are held too.
    EXPECT_LE(qint64(engine.bytes()) + slides.bytes() + 2 * std::min(n, 2) * kPictureBytes, memory.bytes());
    EXPECT_LE(memory.bytes(), memory.budget());
  }
  // On screen: kept though the oldest.
  EXPECT_TRUE(engine.contains(first));
  EXPECT_EQ(slides.lookup(first, PictureDecode::asynchronous).picture, onCanvas);
  // The latest page stays in each cache; the oldest of the rest went from all of them.
  EXPECT_TRUE(engine.contains(page(12)));
  EXPECT_FALSE(engine.contains(page(1)));
  EXPECT_EQ(slides.lookup(page(12), PictureDecode::asynchronous).status, SlideImageCache::Status::ready);
  EXPECT_EQ(slides.lookup(page(1), PictureDecode::asynchronous).status, SlideImageCache::Status::decoding);
}

TEST_F(PictureBudgetTest, ATouchedPictureOutlivesNewerOnesLeftAlone) {
  for (int n = 0; n < 4; ++n) engine.insert(page(n), DecodeImageFile(page(n), 4096), pinned);
  // Page 0, used again, is now the latest of the projector's.
  ASSERT_TRUE(engine.lookup(page(0)));
  for (int n = 4; n < 10; ++n) remote.picture(page(n));
  memory.balance();
  EXPECT_LE(memory.bytes(), memory.budget());
  EXPECT_TRUE(engine.contains(page(0)));
  EXPECT_FALSE(engine.contains(page(1)));
  EXPECT_FALSE(engine.contains(page(2)));
}

// Taken before its painter asked for it again, a picture decoded aside would be decoded again and
// again while the budget is tight.
TEST_F(PictureBudgetTest, APictureDecodedAsideStaysUntilItsPainterHasIt) {
  for (int n = 0; n < 3; ++n) showOnMonitor(page(n));
  for (int n = 10; n < 18; ++n) remote.picture(page(n));
  int ready = 0;
  QObject::connect(&slides, &SlideImageCache::pictureReady, [&ready] { ++ready; });
  const int before = arrivals;
  EXPECT_TRUE(monitor.picture(page(3)).isNull());
  EXPECT_EQ(slides.lookup(page(4), PictureDecode::asynchronous).status, SlideImageCache::Status::decoding);
  ASSERT_TRUE(tivro::test::waitUntil([&] { return arrivals > before && ready > 0; }));
  memory.balance();
  EXPECT_LE(memory.bytes(), memory.budget());
  EXPECT_FALSE(monitor.picture(page(3)).isNull());
  EXPECT_EQ(slides.lookup(page(4), PictureDecode::asynchronous).status, SlideImageCache::Status::ready);
  QCoreApplication::processEvents();
  EXPECT_EQ(arrivals, before + 1) << "decoded again";
}

}  // namespace
}  // namespace tivro_vovazovor_engine
