#pragma once
// Two computers of one church against the loopback fake: computer A backs its church library up
// with the real engine, a fresh data folder B restores it.
#include <QDir>
#include <gtest/gtest.h>

#include "export_fixture.h"
#include "features/account/state/restore_offers.h"
#include "features/backup/data/library_restorer.h"
#include "features/backup/state/account_restore_offers.h"
#include "features/backup/state/backup_engine.h"
#include "features/backup/state/restore_controller.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/library_selector/editor_drafts_guard.h"
#include "features/media/services/media_storage.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "support/test_support.h"

namespace tivro::test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

inline const QString kChurchWs = QStringLiteral("church.grace");
inline const auto restoreOnAir = StateProvider<bool>([](Ref&) { return false; }, {.name = "restoreOnAirForTest"});
inline const auto restoreDrafts = StateProvider<bool>([](Ref&) { return false; }, {.name = "restoreDraftsForTest"});

// A computer's container besides its account: its database, data folder and host name, and the
// air and drafts switches of these tests.
inline std::vector<Override> computerOverrides(std::vector<Override> o, std::shared_ptr<TivroDatabase> db,
                                               const QString& host, const QString& folder) {
  o.push_back(appDatabaseProvider.overrideWithValue(db));
  o.push_back(appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)));
  o.push_back(backupApiBoundsProvider.overrideWithValue({3000ms, 3000ms, 3000ms, 3000ms}));
  o.push_back(backupHostnameProvider.overrideWithValue(host));
  o.push_back(anythingOnAirProvider.overrideWith([](Ref& ref) { return ref.watch(restoreOnAir); }));
  o.push_back(hasUnsavedEditorDraftsProvider.overrideWith([](Ref& ref) { return ref.watch(restoreDrafts); }));
  o.push_back(mediaStorageServiceProvider.overrideWithValue(std::make_shared<MediaStorageService>(folder)));
  o.push_back(accountRestoreOffersFromBackup());
  return o;
}

// Signs the church's account in, with the library registry read first as the program does.
inline void signInChurch(ProviderContainer& container) {
  await(container.read(libraryRegistryProvider.controller()).load());
  EXPECT_FALSE(await(container.read(accountControllerProvider.controller()).signIn(kEmail, kPassword)).has_value());
}

// One computer: its data folder, database and container, signed in to the church's account.
struct Computer {
  Computer(AccountWorld& account, const QString& host) : accountOverrides(account.overrides()), host(host) { open(); }
  // The program started on the data folder.
  void open() {
    db = TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {});
    overrides = computerOverrides(accountOverrides, db, host, dir.path());
    container.emplace(overrides);
  }
  // The program quit: the container and the database closed, the data folder left as it is.
  void close() {
    container.reset();
    waitUntil([] { return false; }, 150ms);  // writes still queued end against this database
    await(db->close());
  }
  // The program closed and started again on the same data folder.
  void restart() {
    container.reset();
    waitUntil([] { return false; }, 150ms);
    container.emplace(overrides);
  }
  ~Computer() {
    container.reset();
    waitUntil([] { return false; }, 150ms);  // writes still queued end against this database
  }
  void signIn() { signInChurch(*container); }
  BackupEngine& engine() { return container->read(backupEngineProvider.controller()); }
  RestoreController& restorer() { return *container->read(restoreControllerProvider); }
  void setOnAir(bool onAir) {
    container->read(restoreOnAir.controller()).setState(onAir);
    drainEvents();
  }
  void setDrafts(bool drafts) {
    container->read(restoreDrafts.controller()).setState(drafts);
    drainEvents();
  }
  void sql(const QString& statement, SqlParams params = {}) { await(db->execute(statement, std::move(params))); }
  QString one(const QString& statement, SqlParams params = {}) {
    const SqlResult rows = await(db->select(statement, std::move(params)));
    return rows.rowCount() ? rows.value(0, 0).toString() : u"<none>"_s;
  }

  QTemporaryDir dir;
  std::vector<Override> accountOverrides;
  QString host;
  std::shared_ptr<TivroDatabase> db;
  std::vector<Override> overrides;
  std::optional<ProviderContainer> container;
};

// Every row and setting, as text.
inline QStringList everything(TivroDatabase& db) {
  QStringList out;
  QStringList tables = restoredTables();
  tables.append(u"app_settings"_s);
  for (const QString& table : tables) {
    const SqlResult rows = await(db.select(u"SELECT * FROM "_s + table + u" ORDER BY 1"_s));
    for (int r = 0; r < rows.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rows.columnCount(); ++c)
        if (!(table == u"app_settings" && rows.columnNames()[c] == u"updated_at"))
          cells.append(rows.value(r, c).toString());
      out.append(table + u": "_s + cells.join(u'|'));
    }
  }
  return out;
}

class RestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.emplace(account, u"booth-pc"_s);
    LibraryRegistryStore registry(a->db);
    await(registry.upsert(LibraryRecord{kChurchWs, LibraryKind::church, u"grace"_s, u"Grace"_s, 1}));
    await(registry.setActive(kChurchWs));
    a->signIn();
  }
  void advance(std::chrono::milliseconds by) {
    account.time->advance(by);
    drainEvents();
  }
  FakeAccountService& service() { return account.service; }

  // Computer A's library: a show whose slide shows a picture, and a picture no slide uses.
  void seedA() {
    QDir().mkpath(a->dir.filePath(u"m"_s));
    picture = patternBytes(20'000, 7);
    other = patternBytes(9'000, 8);
    picturePath = a->dir.filePath(u"m/Easter Morning.png"_s);
    writeFile(picturePath, picture);
    const QString otherPath = a->dir.filePath(u"m/spare.jpg"_s);
    writeFile(otherPath, other);
    a->sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('d1', 'Easter', ?1, 10)"_s, {kChurchWs});
    a->sql(u"INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, background_image, elements_json, updated_at)"
           u" VALUES ('s1', 'd1', 0, 'He is risen', 1.7777777777777777, 4278190080, ?1, '[]', 11)"_s,
           {picturePath});
    a->sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
           u" VALUES ('p1', 'd1', 'Easter Sunday', ?1, 'slides', 1, 1)"_s,
           {kChurchWs});
    for (const auto& [key, path] : {std::pair{u"k-picture"_s, picturePath}, std::pair{u"k-spare"_s, otherPath}})
      a->sql(u"INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, created_at, updated_at)"
             u" VALUES (?1, ?2, 'image', ?3, ?1, 1, 2)"_s,
             {key, kChurchWs, path});
  }
  // A backs up with its engine; the fake then holds the library under a head from A.
  void backUpA() {
    a->engine().start();
    advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return a->engine().state().serverStatus.has_value(); }));
    advance(90s);
    ASSERT_TRUE(waitUntil([&] { return !a->engine().passRunning() && !service().snapshotsOf(kEmail).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !a->engine().passRunning(); }));
  }
  void startB() {
    b.emplace(account, u"new-laptop"_s);
    b->signIn();
    b->engine().start();
    b->restorer().start();
    advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return !b->restorer().pumping(); }));
    service().clearLog();
  }
  bool mediaSettled() {
    return waitUntil([&] { return b->restorer().queue().empty() && !b->restorer().pumping(); });
  }

  AccountWorld account;
  std::optional<Computer> a, b;
  QByteArray picture, other;
  QString picturePath;
};

}  // namespace tivro::test
