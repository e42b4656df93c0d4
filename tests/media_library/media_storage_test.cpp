// Managed names, copies and the containment of deletes.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/media/services/media_storage.h"
#include "support/task_wait.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// Checks how file names are cleaned, then runs a storage service over a temporary data folder with
// sources in a second one. Copies land in a subfolder of the media root chosen by their type and
// report path, size, hash and time. Deletes and repairs are tried with paths inside and outside
// that root. Failures reach the tests as exceptions through await, while a refused delete
// completes quietly and shows only in the file still being there.
TEST(MediaStorage, ManagedNamesAreCleanAndKeepTheirExtension) {
  // In the first row the space and brackets become underscores, the one left before the dot goes,
  // and the extension turns lower case: My_Photo_1.jpg. A name with nothing usable left becomes
  // media, and what stands before the last slash is dropped, so evil.p/ng ends as ng.
  const struct {
    const char* name;
    const char* stored;
  } cases[] = {
      {"My Photo (1).JPG", "My_Photo_1.jpg"}, {"???.png", "media.png"},   {"Été.png", "t.png"},
      {"Logo.final.PNG", "Logo.final.png"},   {"a--b.gif", "a--b.gif"},    {"Intro", "Intro"},
      {"../../x.png", "x.png"},               {"a/b.png", "b.png"},        {"clip.mp\x01" "4", "clip.mp_4"},
      {"evil.p/ng", "ng"},                    {"   ", "media"},
  };
  for (const auto& c : cases) EXPECT_EQ(managedFileNameFor(QString::fromUtf8(c.name)), QString::fromUtf8(c.stored)) << c.name;
}

// Keeps the sources and the managed data in two separate folders, so a path in files_ is outside
// the media root.
class StorageTest : public ::testing::Test {
 protected:
  // Opening for writing empties an existing file, so a test can call this again with the same
  // name. The file closes on return, which puts its bytes on disk before the path is used.
  QString source(const QString& name, const QByteArray& bytes = "bytes") {
    const QString path = files_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QString root() { return QDir(data_.path()).filePath(QStringLiteral("media")); }

  QTemporaryDir data_, files_;
  // Must stay below data_: members are built in the order they are declared, and this one reads
  // the folder's path.
  MediaStorageService storage_{data_.path()};
};

TEST_F(StorageTest, CopiesTakeTheNextFreeNameAndCarryTheirHash) {
  const QString clip = source(QStringLiteral("clip.mp4"), QByteArray(3 << 20, 'v'));
  QStringList names;
  for (int i = 0; i < 3; ++i) {
    // No preferred name is given, so each round wants clip.mp4; the second finds it taken and gets
    // clip_2.mp4.
    const ManagedCopy copy = await(storage_.copyIntoManagedStorage(std::nullopt, clip, MediaItemType::video));
    names << QFileInfo(copy.path).fileName();
    EXPECT_EQ(copy.sizeBytes, 3 << 20);
    EXPECT_EQ(copy.sha256, QCryptographicHash::hash(QByteArray(3 << 20, 'v'), QCryptographicHash::Sha256).toHex());
    EXPECT_GT(copy.mtimeMs, 0);
  }
  EXPECT_EQ(names, (QStringList{"clip.mp4", "clip_2.mp4", "clip_3.mp4"}));
  // A blank preferred name falls back to the source's name; one without extension takes the source's.
  EXPECT_EQ(QFileInfo(await(storage_.copyIntoManagedStorage(QStringLiteral("  "), clip, MediaItemType::video)).path).fileName(),
            "clip_4.mp4");
  EXPECT_EQ(QFileInfo(await(storage_.copyIntoManagedStorage(QStringLiteral("Intro"), clip, MediaItemType::video)).path).fileName(),
            "Intro.mp4");
  EXPECT_TRUE(QFileInfo(QDir(root()).filePath("videos/clip.mp4")).isFile());
}

TEST_F(StorageTest, AFailedCopyLeavesNothingBehind) {
  EXPECT_THROW(await(storage_.copyIntoManagedStorage(std::nullopt, files_.filePath("gone.png"), MediaItemType::image)),
               std::filesystem::filesystem_error);
  // Also holds if the images folder was not made at all.
  EXPECT_TRUE(QDir(QDir(root()).filePath("images")).isEmpty());
}

TEST_F(StorageTest, DeletesOnlyRegularFilesInsideTheRoot) {
  const QString inside = await(storage_.copyIntoManagedStorage(std::nullopt, source("a.png"), MediaItemType::image)).path;
  const QString thumbnailFolder = await(storage_.thumbnailDirectory());
  const QString outside = source(QStringLiteral("mine.png"));
  // media2 starts with the same letters as the media root, so a plain comparison of path
  // beginnings would take it for a folder inside.
  QDir(data_.path()).mkpath(QStringLiteral("media2"));
  const QString sibling = QDir(data_.path()).filePath(QStringLiteral("media2/x.png"));
  QFile::copy(outside, sibling);
  const QString link = QDir(thumbnailFolder).filePath(QStringLiteral("out"));
  // A link inside the root that leads out of it, to the folder with the sources.
  QFile::link(files_.path(), link);
  // Begins with the root's path, yet its two steps up lead to media2/x.png beside the root.
  const QString climbing = root() + QStringLiteral("/images/../../media2/x.png");

  // The last path is a folder inside the root, refused because it is no regular file. The one
  // through the link names the same file as outside.
  for (const QString& path : {outside, sibling, climbing, link + QStringLiteral("/mine.png"), QDir(root()).filePath("images")})
    await(storage_.deleteManagedAsset(path));
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_TRUE(QFile::exists(sibling));
  EXPECT_TRUE(QDir(QDir(root()).filePath("images")).exists());

  // The counterpart to the refusals: a service that deleted nothing would pass the checks above.
  await(storage_.deleteManagedAsset(inside, QString()));
  EXPECT_FALSE(QFile::exists(inside));
  // A folder deleted while the program runs comes back with its accessor.
  QDir(thumbnailFolder).removeRecursively();
  EXPECT_TRUE(QDir(await(storage_.thumbnailDirectory())).exists());
}

TEST_F(StorageTest, RepairWritesOnlyMissingPathsInsideTheRoot) {
  const QString copy = await(storage_.copyIntoManagedStorage(std::nullopt, source("a.png", "old"), MediaItemType::image)).path;
  // A file that is still there is not overwritten. The two refusals differ in type: a taken path
  // is a filesystem error, a path outside the root a logic error.
  EXPECT_THROW(await(storage_.restoreManagedCopy(source("b.png"), copy)), std::filesystem::filesystem_error);
  EXPECT_THROW(await(storage_.restoreManagedCopy(source("b.png"), files_.filePath("c.png"))), std::logic_error);
  // With the copy gone its path is free again, and the three bytes of "new" can be written there.
  QFile::remove(copy);
  EXPECT_EQ(await(storage_.restoreManagedCopy(source("b.png", "new"), copy)).sizeBytes, 3);
}

}  // namespace
