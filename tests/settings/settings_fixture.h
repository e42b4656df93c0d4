/*
 * Puts a real database in a temporary folder behind a counting store. The helpers go straight to
 * the database, so rows they put or read neither raise the write count nor meet a held or failing
 * read. Both paths reach the same rows, which lets a test compare what the store was asked with
 * what was kept.
 */
#pragma once
// A database file in a fresh folder as the settings store, seen through a store that counts
// writes and can hold or fail its reads.
#include "features/account/state/current_workspace_scope.h"
#include "shared/database/tivro_database.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/one_shot_signal.h"
#include "support/task_wait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace tivro::test {

// The settings of no particular library, whatever the account holds.
inline const auto testScopeProvider =
    StateProvider<CurrentWorkspaceScope>([](Ref&) { return CurrentWorkspaceScope{}; }, {.name = "testScope"});
// Watching the test scope, rather than returning a fixed one, lets a change of its state reach
// whatever depends on the workspace scope.
inline Override plainWorkspaceScope() {
  return currentWorkspaceScopeProvider.overrideWith([](Ref& ref) { return ref.watch(testScopeProvider); });
}

class WatchedStore final : public AppSettingsStore {
 public:
  explicit WatchedStore(std::shared_ptr<AppSettingsStore> inner) : inner_(std::move(inner)) {}

  QCoro::Task<std::optional<QString>> getRawAppSetting(QString key) override {
    // The failure flag is looked at after the gate opens, so a held read can still be made to fail
    // by setting it before the release.
    if (holdReads) co_await gate_.wait();
    if (failReads) throw std::runtime_error("The disk is gone.");
    co_return co_await inner_->getRawAppSetting(key);
  }
  QCoro::Task<> setRawAppSetting(QString key, QString value) override {
    // Counted before the forward, so a write that then throws still counts.
    ++writes;
    co_await inner_->setRawAppSetting(key, value);
  }
  QCoro::Task<> deleteAppSetting(QString key) override {
    ++writes;
    co_await inner_->deleteAppSetting(key);
  }
  void releaseReads() { gate_.complete(); }

  bool holdReads = false;
  bool failReads = false;
  int writes = 0;

 private:
  std::shared_ptr<AppSettingsStore> inner_;
  OneShotSignal gate_;
};

class SettingsDatabaseTest : public ::testing::Test {
 protected:
  SettingsDatabaseTest()
      : db(std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {}))),
        store(std::make_shared<WatchedStore>(db)) {}

  void putRow(const QString& key, const QString& text) { await(db->setRawAppSetting(key, text)); }
  std::optional<QString> row(const QString& key) { return await(db->getRawAppSetting(key)); }

  // Declared first, so the folder exists before the database opens in it and is removed after the
  // store and the database have let go.
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<WatchedStore> store;
};

}  // namespace tivro::test
