// The boot opens the real library file and hands its database to the state container, where it
// is the settings store every controller reads and writes.
#include "app/boot/bootstrap.h"
#include "app_test_support.h"
#include "shared/database/app_database_provider.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;

namespace {
// The database is taken by value, so the coroutine's frame holds a share of it across the await.
// The list is a bare pointer, so the caller's QStringList must outlive the task.
QCoro::Task<> noteBibles(std::shared_ptr<TivroDatabase> db, QStringList* versions) {
  *versions = co_await db->getVisibleBibleVersions();
}
}  // namespace

TEST(LibraryOpener, TheOpenedDatabaseServesTheSettingsOfTheContainer) {
  QTemporaryDir data;
  BootProgress progress;
  LibraryUpdating updating;
  std::function<QCoro::Task<>()> close;
  QStringList bibles;
  BootCollaborators with;
  const QString folder = data.path();
  // The folder is read from the closure, which a coroutine frame does not copy, so the closure
  // must live until the body has run.
  with.prepare = [folder]() -> QCoro::Task<AppBootstrapResult> {
    co_return AppBootstrapResult{AppInstallPaths::inFolder(folder), false};
  };
  with.registerExitHook = [&close](std::function<QCoro::Task<>()> c) { close = std::move(c); };
  with.ensureBundledPublicDomainTranslationsInstalled = [&bibles](std::shared_ptr<TivroDatabase> db) { return noteBibles(std::move(db), &bibles); };
  BootResult result = test::awaitTask(bootstrap({}, &progress, &updating, nullptr, std::move(with)));

  const std::shared_ptr<TivroDatabase> db = result.container->read(appDatabaseProvider);
  ASSERT_NE(db, nullptr);
  const std::shared_ptr<AppSettingsStore> store = result.container->read(appSettingsStoreProvider);
  // The cast gives the address of the database's store base, so equality means one object behind
  // both providers, not a second store on the same file.
  EXPECT_EQ(store.get(), static_cast<AppSettingsStore*>(db.get()));
  EXPECT_EQ(bibles, QStringList{"Tivro Sample"});

  // Writing and deleting go through the store and reading goes through the database, so a value
  // held back in a separate store would show here.
  test::awaitTask(store->setRawAppSetting(QStringLiteral("libraries.active"), QStringLiteral("org.default")));
  EXPECT_EQ(test::awaitTask(db->getRawAppSetting(QStringLiteral("libraries.active"))), "org.default");
  test::awaitTask(store->deleteAppSetting(QStringLiteral("libraries.active")));
  EXPECT_FALSE(test::awaitTask(db->getRawAppSetting(QStringLiteral("libraries.active"))).has_value());
  // Calling an empty std::function throws, so the hook is checked before it is run.
  ASSERT_TRUE(close);
  test::awaitTask(close());
  EXPECT_TRUE(db->isClosed());
}
