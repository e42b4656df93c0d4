// The boot's Bible step on a real library file: the bundled translation is installed once, and
// a missing or broken Bible file never stops the start.
#include "app/boot/bootstrap.h"
#include "app_test_support.h"
#include "features/scripture/services/bible_translation_importer.h"
#include "shared/database/app_database_provider.h"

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
  BootResult result = test::awaitTask(bootstrap({}, &progress, &updating, nullptr, std::move(with)));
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
