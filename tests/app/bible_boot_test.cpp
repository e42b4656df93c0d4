// The boot's Bible step on a real library file: the bundled translation is installed once, the
// file is read again only when it changed or a translation it holds is missing, and a missing or
// broken Bible file never stops the start.
#include "app/boot/bootstrap.h"
#include "app_test_support.h"
#include "features/scripture/services/bible_translation_importer.h"
#include "shared/database/app_database_provider.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using namespace Qt::StringLiterals;

namespace {

struct Started {
  std::shared_ptr<TivroDatabase> db;
  std::function<QCoro::Task<>()> close;
};

// One start on `folder`; `bibles` replaces the real Bible step when given.
Started start(const QString& folder, DatabaseStep bibles = {}) {
  BootProgress progress;
  LibraryUpdating updating;
  Started started;
  BootCollaborators with;
  with.prepare = [folder]() -> QCoro::Task<AppBootstrapResult> {
    co_return AppBootstrapResult{AppInstallPaths::inFolder(folder), false};
  };
  with.registerExitHook = [&started](std::function<QCoro::Task<>()> c) { started.close = std::move(c); };
  if (bibles) with.ensureBundledPublicDomainTranslationsInstalled = std::move(bibles);
  // Installing the whole KJV takes seconds in an unoptimised build on a busy machine.
  BootResult result = test::awaitTask(bootstrap({}, &progress, &updating, nullptr, std::move(with)), std::chrono::seconds(60));
  EXPECT_EQ(progress.step(), BootStep::starting);
  started.db = result.container->read(appDatabaseProvider);
  return started;
}

// The records of the real translations: the sample's is rewritten on every open of the file.
std::vector<BibleTranslationInstall> realInstalls(TivroDatabase& db) {
  std::vector<BibleTranslationInstall> real;
  for (BibleTranslationInstall& install : test::awaitTask(db.getBibleTranslationInstalls()))
    if (install.version != QLatin1String(kSampleBibleVersion)) real.push_back(std::move(install));
  return real;
}

DatabaseStep withAsset(QString path) {
  return [path](std::shared_ptr<TivroDatabase> db) -> QCoro::Task<> {
    BibleTranslationImporter importer(std::move(db));
    co_await importer.ensureBundledPublicDomainTranslationsInstalled(path);
  };
}

// A bundle of one verse per translation, padded with blanks to `size` bytes when given.
void writeBundle(const QString& path, const QStringList& versions, qint64 size = 0) {
  QByteArray text = R"({"translations":[)";
  for (const QString& version : versions) {
    if (&version != &versions.front()) text += ',';
    text += R"({"version":")" + version.toUtf8() +
            R"(","bundled":true,"public_domain":true,"rows":[{"book":"John","chapter":3,"verse":16,"verse_text":"For God so loved the world"}]})";
  }
  text += "]}";
  text.append(QByteArray(std::max<qint64>(0, size - text.size()), ' '));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

QDateTime modifiedTime(const QString& path) { return QFileInfo(path).lastModified(); }

void setModifiedTime(const QString& path, const QDateTime& time) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QStringList installedVersions(TivroDatabase& db) {
  QStringList versions;
  for (const BibleTranslationInstall& install : realInstalls(db)) versions << install.version;
  versions.sort();
  return versions;
}

}  // namespace

TEST(BibleBoot, AFreshLibraryGetsTheBundledKjvOnce) {
  ASSERT_TRUE(QFile::exists(bundledBibleAssetPath())) << bundledBibleAssetPath().toStdString();
  QTemporaryDir data;
  Started first = start(data.path());
  EXPECT_EQ(test::awaitTask(first.db->countBibleVersesForVersion(u"KJV"_s)), 31102);
  EXPECT_EQ(test::awaitTask(first.db->getVisibleBibleVersions()), QStringList{"KJV"});
  const std::vector<BibleTranslationInstall> installed = realInstalls(*first.db);
  ASSERT_EQ(installed.size(), 1u);
  test::awaitTask(first.close());

  Started second = start(data.path());
  EXPECT_EQ(realInstalls(*second.db), installed);  // an import would have rewritten the time
  EXPECT_EQ(test::awaitTask(second.db->countBibleVersesForVersion(u"KJV"_s)), 31102);
  test::awaitTask(second.close());
}

TEST(BibleBoot, AMissingOrBrokenBibleFileNeverStopsTheStart) {
  QTemporaryDir data;
  const QString broken = data.filePath(u"broken.json"_s);
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"translations":[{"version":"KJV","rows":[{"book":"Tobit","chapter":1,"verse":1,"verse_text":"x"}]}]})");
  file.close();
  for (const QString& asset : {data.filePath(u"missing.json"_s), broken}) {
    QTemporaryDir library;
    Started started = start(library.path(), withAsset(asset));
    EXPECT_EQ(test::awaitTask(started.db->getVisibleBibleVersions()), QStringList{"Tivro Sample"});
    test::awaitTask(started.close());
  }
}

// A later start knows from the library what the file held: it reads the file only when the file
// changed or a translation of it is missing. The file is swapped for one of the same size and
// time that holds one more translation, which shows whether it was read.
TEST(BibleBoot, TheBibleFileIsReadOnlyWhenItChangedOrATranslationIsMissing) {
  QTemporaryDir data;
  const QString asset = data.filePath(u"bibles.json"_s);
  const QString library = data.filePath(u"library"_s);
  writeBundle(asset, {u"KJV"_s}, 1000);
  const QDateTime written = modifiedTime(asset).addSecs(-60);
  setModifiedTime(asset, written);
  Started first = start(library, withAsset(asset));
  EXPECT_EQ(installedVersions(*first.db), QStringList{u"KJV"_s});
  test::awaitTask(first.close());

  writeBundle(asset, {u"KJV"_s, u"ASV"_s}, 1000);
  setModifiedTime(asset, written);
  Started unchanged = start(library, withAsset(asset));
  EXPECT_EQ(installedVersions(*unchanged.db), QStringList{u"KJV"_s}) << "the unchanged file was read";
  test::awaitTask(unchanged.db->execute(u"DELETE FROM bible_verses WHERE version = 'KJV'"_s));
  test::awaitTask(unchanged.close());

  Started missing = start(library, withAsset(asset));
  EXPECT_EQ(installedVersions(*missing.db), (QStringList{u"ASV"_s, u"KJV"_s}));
  EXPECT_EQ(test::awaitTask(missing.db->countBibleVersesForVersion(u"KJV"_s)), 1);
  test::awaitTask(missing.close());

  writeBundle(asset, {u"KJV"_s, u"ASV"_s, u"WEB"_s}, 1000);
  setModifiedTime(asset, written.addSecs(30));
  Started changed = start(library, withAsset(asset));
  EXPECT_EQ(installedVersions(*changed.db), (QStringList{u"ASV"_s, u"KJV"_s, u"WEB"_s}));
  test::awaitTask(changed.close());
}

// The rows the Bible step derives (what the file held, each translation's record) are replaced
// the way every settings row is: text there that couldn't be read is first kept aside as found.
TEST(BibleBoot, DerivedRowsThatCouldntBeReadAreKeptAsideWhenWrittenAgain) {
  QTemporaryDir data;
  const QString asset = data.filePath(u"bibles.json"_s);
  const QString library = data.filePath(u"library"_s);
  writeBundle(asset, {u"KJV"_s});
  Started first = start(library, withAsset(asset));
  const QString broken = u"{\"sizeBytes\": 12, \"rows"_s;
  const QStringList keys{QString::fromLatin1(kBundledBibleNoteKey), QString::fromLatin1(kBibleInstallKeyPrefix) + u"kjv"_s};
  for (const QString& key : keys) test::awaitTask(first.db->setRawAppSetting(key, broken));
  // A translation missing from the library makes the next start install it again.
  test::awaitTask(first.db->execute(u"DELETE FROM bible_verses WHERE version = 'KJV'"_s));
  test::awaitTask(first.close());

  Started again = start(library, withAsset(asset));
  EXPECT_EQ(installedVersions(*again.db), QStringList{u"KJV"_s});
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    const SqlResult aside = test::awaitTask(again.db->select(
        u"SELECT value FROM app_settings WHERE substr(key, 1, length(?1)) = ?1"_s, {key + u".unreadable."_s}));
    ASSERT_EQ(aside.rowCount(), 1);
    EXPECT_EQ(aside.value(0, 0).text(), broken);
    EXPECT_NE(test::awaitTask(again.db->getRawAppSetting(key)), broken) << "not written again";
  }
  test::awaitTask(again.close());
}
