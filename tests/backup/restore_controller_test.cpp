// Restoring on a second computer: computer A backs its church library up with the real engine to
// the loopback fake, a fresh data folder B restores it; restores that are deferred or fail leave
// B's libraries whole; the media queue works off what the text left to download.
#include <QDir>
#include <gtest/gtest.h>

#include "export_fixture.h"
#include "features/backup/data/library_restorer.h"
#include "features/backup/state/backup_engine.h"
#include "features/backup/state/restore_controller.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/media/services/media_storage.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "support/test_support.h"

namespace tivro::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

const QString kChurchWs = u"church.grace"_s;
const auto restoreOnAir = StateProvider<bool>([](Ref&) { return false; }, {.name = "restoreOnAirForTest"});

// One computer: its data folder, database and container, signed in to the church's account.
struct Computer {
  Computer(AccountWorld& account, const QString& host) {
    db = TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {});
    std::vector<Override> o = account.overrides();
    o.push_back(appDatabaseProvider.overrideWithValue(db));
    o.push_back(appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)));
    o.push_back(backupApiBoundsProvider.overrideWithValue({3000ms, 3000ms, 3000ms, 3000ms}));
    o.push_back(backupHostnameProvider.overrideWithValue(host));
    o.push_back(anythingOnAirProvider.overrideWith([](Ref& ref) { return ref.watch(restoreOnAir); }));
    o.push_back(mediaStorageServiceProvider.overrideWithValue(std::make_shared<MediaStorageService>(dir.path())));
    overrides = o;
    container.emplace(o);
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
  void signIn() {
    await(container->read(libraryRegistryProvider.controller()).load());
    EXPECT_FALSE(await(container->read(accountControllerProvider.controller()).signIn(kEmail, kPassword)).has_value());
  }
  BackupEngine& engine() { return container->read(backupEngineProvider.controller()); }
  RestoreController& restorer() { return *container->read(restoreControllerProvider); }
  void setOnAir(bool onAir) {
    container->read(restoreOnAir.controller()).setState(onAir);
    drainEvents();
  }
  void sql(const QString& statement, SqlParams params = {}) { await(db->execute(statement, std::move(params))); }
  QString one(const QString& statement, SqlParams params = {}) {
    const SqlResult rows = await(db->select(statement, std::move(params)));
    return rows.rowCount() ? rows.value(0, 0).toString() : u"<none>"_s;
  }

  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::vector<Override> overrides;
  std::optional<ProviderContainer> container;
};

// Every row and setting, as text.
QStringList everything(TivroDatabase& db) {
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
    ASSERT_TRUE(waitUntil([&] { return !a->engine().passRunning() && !service().snapshotsOf(kEmail).isEmpty(); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return !a->engine().passRunning(); }, 10s));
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
    return waitUntil([&] { return b->restorer().queue().empty() && !b->restorer().pumping(); }, 10s);
  }

  AccountWorld account;
  std::optional<Computer> a, b;
  QByteArray picture, other;
  QString picturePath;
};

TEST_F(RestoreTest, AFreshComputerGetsTheChurchLibraryAndItsMedia) {
  seedA();
  backUpA();
  startB();
  const std::optional<RestoreOffer> offer = await(b->restorer().restoreOffer());
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->deviceName, u"booth-pc"_s);

  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  EXPECT_FALSE(b->restorer().state().offer);
  EXPECT_TRUE(b->restorer().state().textDone);
  // The empty computer library took the copy and now belongs to the church.
  EXPECT_EQ(b->one(u"SELECT title || '|' || workspace_id FROM presentations"_s), u"Easter Sunday|org.default"_s);
  const LibraryRegistryState registry = b->container->read(libraryRegistryProvider);
  ASSERT_TRUE(registry.active());
  EXPECT_EQ(registry.active()->workspaceId, u"org.default"_s);
  EXPECT_EQ(registry.active()->organizationId, u"grace"_s);

  // The media arrive at their planned paths with the right bytes; the slide names the new path.
  ASSERT_TRUE(mediaSettled());
  const QString arrived = b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-picture'"_s);
  EXPECT_TRUE(arrived.startsWith(b->dir.path()));
  EXPECT_TRUE(arrived.endsWith(u".png"_s));
  EXPECT_EQ(sha256Of(readFile(arrived)), sha256Of(picture));
  EXPECT_EQ(b->one(u"SELECT background_image FROM slides WHERE id = 's1'"_s), arrived);
  EXPECT_EQ(sha256Of(readFile(b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-spare'"_s))), sha256Of(other));
  // Stamped on arrival: the next backup does not read them again.
  EXPECT_EQ(b->one(u"SELECT count(*) FROM media_items WHERE hash_checked_mtime_ms IS NOT NULL"_s), u"2"_s);
  EXPECT_FALSE(QFileInfo::exists(arrived + u".part"_s));

  // The service knows which copy B holds, and B's engine records it as synced.
  int told = 0;
  for (const FakeRequest& r : service().requests()) {
    if (r.path != u"/backup/active") continue;
    ++told;
    EXPECT_EQ(QString::fromStdString(r.json().value("deviceId", std::string())), await(BackupSyncStore(b->db).deviceId()));
    EXPECT_EQ(QString::fromStdString(r.json().value("snapshotId", std::string())),
              QString::fromStdString(service().snapshotsOf(kEmail).last()["snapshotId"].get<std::string>()));
  }
  EXPECT_EQ(told, 1);
  const std::optional<BackupLibrarySync> record = await(BackupSyncStore(b->db).read(u"org.default"_s));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->lastSyncedSnapshotId, b->engine().state().lastSyncedSnapshotId);
  EXPECT_TRUE(record->mediaComplete);

  // Once here, the library is not offered again and a second restore changes nothing.
  EXPECT_FALSE(await(b->restorer().restoreOffer()));
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::alreadyHere);
}

TEST_F(RestoreTest, OnAirDefersTheRestoreWithoutTouchingAnything) {
  seedA();
  backUpA();
  startB();
  const QStringList before = everything(*b->db);
  b->setOnAir(true);
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::waitingForOffAir);
  EXPECT_EQ(b->restorer().state().waitingForOffAir, RestoreOperation::restoreLatest);
  EXPECT_EQ(b->restorer().state().waitingReason, RestoreWaitReason::onAir);
  EXPECT_EQ(everything(*b->db), before);
  EXPECT_EQ(service().count(u"/backup/status"_s), 0);

  b->setOnAir(false);
  advance(29s);
  b->setOnAir(true);  // on air again inside the settle time: it keeps waiting
  b->setOnAir(false);
  advance(29s);
  EXPECT_EQ(everything(*b->db), before);
  advance(1s);
  ASSERT_TRUE(waitUntil([&] { return b->restorer().state().textDone; }, 10s));
  EXPECT_FALSE(b->restorer().state().waitingForOffAir);
  EXPECT_EQ(b->one(u"SELECT title FROM presentations"_s), u"Easter Sunday"_s);
}

TEST_F(RestoreTest, AFailedRestoreLeavesTheLibrariesHereWhole) {
  seedA();
  backUpA();
  startB();
  // B has a library of its own on the computer library; the church's copy goes beside it.
  b->sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('mine', 'Mine', 'org.default', 1)"_s);
  b->sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
         u" VALUES ('my-show', 'mine', 'My show', 'org.default', 'slides', 1, 1)"_s);
  const QStringList before = everything(*b->db);

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::optional<BackupErrorKind> kind;
    const char* detail;
  };
  const Json head = service().snapshotsOf(kEmail).last();
  const std::vector<Case> cases{
      {"text blob that is no snapshot",
       [&] {
         Json broken = head;
         broken.erase("snapshotId");
         broken["textBlobHash"] = service().putBlob("{\"not\": \"gzip\"}", u"text"_s).toStdString();
         service().addSnapshot(kEmail, broken);
       },
       std::nullopt, "the cloud copy cannot be read: "},
      {"text blob gone from the cloud",
       [&] {
         Json lost = head;
         lost.erase("snapshotId");
         lost["textBlobHash"] = std::string(64, 'e');
         service().addSnapshot(kEmail, lost);
       },
       BackupErrorKind::notFound, ""},
      {"service down", [&] { service().goDown(); }, BackupErrorKind::offline, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::failed);
    const std::optional<RestoreError> error = b->restorer().state().lastError;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, c.kind);
    if (*c.detail) {
      EXPECT_TRUE(error->detail.value_or(QString()).startsWith(QString::fromUtf8(c.detail))) << error->toString().toStdString();
    }
    EXPECT_FALSE(b->restorer().state().textDone);
    EXPECT_TRUE(b->restorer().queue().empty());
    QStringList now = everything(*b->db);
    // Only the registry may have gained the (still empty) church library the restore was for.
    now.removeIf([](const QString& row) { return row.startsWith(u"app_settings: libraries.registry"_s); });
    QStringList was = before;
    was.removeIf([](const QString& row) { return row.startsWith(u"app_settings: libraries.registry"_s); });
    EXPECT_EQ(now, was);
    EXPECT_TRUE(await(b->db->isWorkspaceEmpty(kChurchWs)));
  }
  service().goUp();
  // With the service back and a readable head, the copy arrives beside the computer library.
  service().addSnapshot(kEmail, [&] {
    Json again = head;
    again.erase("snapshotId");
    return again;
  }());
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  EXPECT_EQ(b->one(u"SELECT title FROM presentations WHERE workspace_id = ?1"_s, {kChurchWs}), u"Easter Sunday"_s);
  EXPECT_EQ(b->one(u"SELECT title FROM presentations WHERE workspace_id = 'org.default'"_s), u"My show"_s);
}

TEST_F(RestoreTest, QueuedMediaComeFromCopiesHereFirstAndOnlyWhileARowExpectsThem) {
  seedA();
  backUpA();
  startB();
  // B already has the picture's bytes elsewhere under another library.
  const QString elsewhere = b->dir.filePath(u"old-easter.png"_s);
  writeFile(elsewhere, picture);
  b->sql(u"INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, hash, created_at, updated_at)"
         u" VALUES ('k-old', 'org.default', 'image', ?1, 'old', ?2, 1, 2)"_s,
         {elsewhere, sha256Of(picture)});
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  ASSERT_TRUE(mediaSettled());
  int pictureDownloads = 0;
  for (const FakeRequest& r : service().requests())
    pictureDownloads += r.method == "GET" && r.path == u"/backup/blobs/"_s + sha256Of(picture) ? 1 : 0;
  EXPECT_EQ(pictureDownloads, 0);
  const QString arrived = b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-picture' AND workspace_id = ?1"_s,
                                 {kChurchWs});
  EXPECT_EQ(sha256Of(readFile(arrived)), sha256Of(picture));
  EXPECT_EQ(readFile(elsewhere), picture);

  // A stored queue entry whose restore never committed: no row expects it, so the file that is
  // at that path stays as it is and the entry leaves the queue with its leftovers.
  const QString used = b->dir.filePath(u"in-use.png"_s);
  writeFile(used, other);
  writeFile(used + u".part"_s, picture.left(100));
  DownloadEntry stale{kChurchWs, u"k-picture"_s, DownloadKind::media, sha256Of(picture), picture.size(), used, 5, std::nullopt};
  await(DownloadQueueStore(b->db).write({stale}));
  b->restart();
  b->signIn();
  b->restorer().start();
  advance(0ms);
  await(b->restorer().queueLoaded());
  ASSERT_TRUE(waitUntil([&] { return b->restorer().queue().empty() && !b->restorer().pumping(); }, 10s));
  EXPECT_EQ(readFile(used), other);
  EXPECT_FALSE(QFileInfo::exists(used + u".part"_s));
  EXPECT_TRUE(waitUntil([&] { return !await(b->db->getRawAppSetting(QString::fromLatin1(kDownloadQueueKey))); }));
}

}  // namespace
}  // namespace tivro::test
