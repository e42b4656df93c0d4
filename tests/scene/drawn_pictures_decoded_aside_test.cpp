// Pictures decoded off the painter's thread: each arrives once, is then handed out as read from
// its file, a file that cannot be read is tried once and stays empty, and a source gone before
// its pictures arrive hears nothing of them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include "scene/drawn_scene_painter.h"
#include "support/test_support.h"

namespace tivro {
namespace {

// Every decode started has finished and told its source.
void settle() {
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
}

TEST(DrawnPicturesDecodedAside, EachPictureArrivesOnceAndAnUnreadableFileStaysEmpty) {
  QTemporaryDir folder;
  QImage picture(64, 40, QImage::Format_RGB32);
  picture.fill(QColor(200, 120, 30));
  const QString good = folder.filePath(QStringLiteral("good.png"));
  ASSERT_TRUE(picture.save(good));
  QFile goodFile(good);
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = goodFile.readAll();
  const auto write = [&](const char* name, const QByteArray& content) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  };
  const struct {
    const char* name;
    QString path;
    bool readable;
  } cases[] = {{"good", good, true},
               {"truncated", write("truncated.png", bytes.left(bytes.size() / 2)), false},
               {"not a picture", write("words.png", "these are not pixels"), false},
               {"missing", folder.filePath(QStringLiteral("missing.png")), false}};
  for (const auto& file : cases) {
    SCOPED_TRACE(file.name);
    int arrivals = 0;
    DrawnPicturesDecodedAside pictures([&arrivals] { ++arrivals; });
    EXPECT_TRUE(pictures.picture(file.path).isNull()) << "handed out before it was decoded";
    EXPECT_TRUE(pictures.picture(file.path).isNull());
    ASSERT_TRUE(test::waitUntil([&] { return arrivals > 0; }));
    const QImage shown = pictures.picture(file.path);
    EXPECT_EQ(shown.isNull(), !file.readable);
    if (file.readable) {
      EXPECT_EQ(shown, readDrawnPicture(file.path));
    }
    pictures.picture(file.path);
    settle();
    EXPECT_EQ(arrivals, 1) << "decoded again";
  }
}

TEST(DrawnPicturesDecodedAside, ASourceGoneBeforeItsPicturesArriveHearsNothing) {
  QTemporaryDir folder;
  QImage picture(1200, 800, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString path = folder.filePath(QStringLiteral("large.png"));
  ASSERT_TRUE(picture.save(path));
  int arrivals = 0;
  {
    DrawnPicturesDecodedAside pictures([&arrivals] { ++arrivals; });
    pictures.picture(path);
  }
  settle();
  EXPECT_EQ(arrivals, 0);
}

}  // namespace
}  // namespace tivro
