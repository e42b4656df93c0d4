// Restoring on a second computer: restores that are deferred or fail leave B's libraries whole;
// the media queue works off what the text left to download.
#include "restore_fixture.h"

#include <sqlite3.h>

namespace tivro::test {
namespace {

using Json = nlohmann::ordered_json;

// Blob downloads asked for, by blob name, in order.
QStringList blobGets(FakeAccountService& service) {
  QStringList out;
  for (const FakeRequest& r : service.requests())
    if (r.method == "GET" && r.path.startsWith(u"/backup/blobs/"_s)) out.append(r.path.mid(14));
  return out;
}

// A picture of the computer library whose row names the hash of `claimed`; the file holds
// `bytes`. Answers its path.
QString holdsPictureAt(Computer& computer, const QString& name, const QByteArray& bytes, const QByteArray& claimed) {
  const QString path = computer.dir.filePath(name);
  writeFile(path, bytes);
  computer.sql(u"INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, hash, created_at, updated_at)"
               u" VALUES ('k-old', 'org.default', 'image', ?1, 'old', ?2, 1, 2)"_s,
               {path, sha256Of(claimed)});
  return path;
}

TEST_F(RestoreTest, AFreshComputerGetsTheChurchLibraryAndItsMedia) {
  seedA();
  backUpA();
  startB();
  const std::optional<RestoreOffer> offer = await(b->restorer().restoreOffer());
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->deviceName, u"booth-pc"_s);
  // The account sheet is offered the same copy.
  const std::optional<AccountRestoreOffer> offered = await(b->container->read(accountRestoreOffersProvider)->latest());
  EXPECT_EQ(offered, (AccountRestoreOffer{offer->deviceName, offer->createdAtEpochMs}));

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
  EXPECT_FALSE(await(b->container->read(accountRestoreOffersProvider)->latest()));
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
  ASSERT_TRUE(waitUntil([&] { return b->restorer().state().textDone; }));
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
    // Not even the church library's record is left behind for the next try to stumble over.
    EXPECT_EQ(everything(*b->db), before);
    for (const LibraryRecord& record : b->container->read(libraryRegistryProvider).libraries)
      EXPECT_NE(record.workspaceId, kChurchWs);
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

// Every computer library's default library has the same id; a copy made by turning backup on for
// one still goes beside another computer's library that has content.
TEST_F(RestoreTest, AComputerLibraryBackedUpArrivesBesideAnotherComputersLibraryWithTheSameDefaultIds) {
  Computer office(account, u"office-pc"_s);
  // The start of the program gives the computer library its default library.
  await(office.db->claimLegacyWorkspaceData());
  office.signIn();
  const QString library = office.one(u"SELECT id FROM libraries WHERE workspace_id = 'org.default'"_s);
  ASSERT_TRUE(TivroDatabase::isDefaultLibraryRowId(library)) << library.toStdString();
  office.sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('od', 'Office', 'org.default', 1)"_s);
  office.sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, library_id, type, created_at, updated_at)"
             u" VALUES ('office-show', 'od', 'Harvest', 'org.default', ?1, 'slides', 1, 1)"_s,
             {library});
  office.engine().start();
  ASSERT_EQ(await(office.restorer().enableBackup()), EnableBackupResult::started);
  ASSERT_TRUE(waitUntil([&] { return !service().snapshotsOf(kEmail).isEmpty() && !office.engine().passRunning(); }));

  startB();
  await(b->db->claimLegacyWorkspaceData());
  ASSERT_EQ(b->one(u"SELECT id FROM libraries WHERE workspace_id = 'org.default'"_s), library);
  b->sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('mine', 'Mine', 'org.default', 1)"_s);
  b->sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, library_id, type, created_at, updated_at)"
         u" VALUES ('my-show', 'mine', 'My show', 'org.default', ?1, 'slides', 1, 1)"_s,
         {library});

  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  EXPECT_FALSE(b->restorer().state().lastError);
  const QString churchLibrary = b->one(u"SELECT library_id FROM presentations WHERE workspace_id = ?1"_s, {kChurchWs});
  EXPECT_EQ(b->one(u"SELECT title FROM presentations WHERE workspace_id = ?1"_s, {kChurchWs}), u"Harvest"_s);
  EXPECT_NE(churchLibrary, library);
  EXPECT_EQ(b->one(u"SELECT workspace_id FROM libraries WHERE id = ?1"_s, {churchLibrary}), kChurchWs);
  // The computer library here is as it was.
  EXPECT_EQ(b->one(u"SELECT title || '|' || library_id FROM presentations WHERE workspace_id = 'org.default'"_s),
            u"My show|"_s + library);
  EXPECT_EQ(b->one(u"SELECT workspace_id FROM libraries WHERE id = ?1"_s, {library}), u"org.default"_s);
}

TEST_F(RestoreTest, QueuedMediaComeFromCopiesHereFirstAndOnlyWhileARowExpectsThem) {
  seedA();
  backUpA();
  startB();
  // B already has the picture's bytes elsewhere under another library.
  const QString elsewhere = holdsPictureAt(*b, u"old-easter.png"_s, picture, picture);
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  ASSERT_TRUE(mediaSettled());
  EXPECT_EQ(blobGets(service()).count(sha256Of(picture)), 0);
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
  ASSERT_TRUE(waitUntil([&] { return b->restorer().queue().empty() && !b->restorer().pumping(); }));
  EXPECT_EQ(readFile(used), other);
  EXPECT_FALSE(QFileInfo::exists(used + u".part"_s));
  EXPECT_TRUE(waitUntil([&] { return !await(b->db->getRawAppSetting(QString::fromLatin1(kDownloadQueueKey))); }));
}

TEST_F(RestoreTest, AFileWhoseBytesNeverMatchLeavesTheQueueAfterThreeTries) {
  seedA();
  backUpA();
  startB();
  for (int i = 0; i < 3; ++i) service().downloadFaultOnce(sha256Of(picture), BlobFault::wrongBytes);
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  ASSERT_TRUE(mediaSettled());
  EXPECT_EQ(blobGets(service()).count(sha256Of(picture)), 3);
  // The picture is given up: no file, no leftovers, no hash to trust, and it is listed as not
  // in the backup; the other file still arrived.
  const QString struck = b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-picture'"_s);
  EXPECT_FALSE(QFileInfo::exists(struck));
  EXPECT_FALSE(QFileInfo::exists(struck + u".part"_s));
  EXPECT_FALSE(QFileInfo::exists(struck + u".incoming"_s));
  EXPECT_EQ(b->one(u"SELECT ifnull(hash, 'null') FROM media_items WHERE media_key = 'k-picture'"_s), u"null"_s);
  EXPECT_TRUE(b->restorer().state().notInBackup.contains(struck));
  EXPECT_EQ(readFile(b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-spare'"_s)), other);
}

TEST_F(RestoreTest, AFileThatWouldReplaceOneOnScreenWaitsForTheAirToClear) {
  seedA();
  backUpA();
  startB();
  ASSERT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  ASSERT_TRUE(mediaSettled());
  // Stored queue: the picture's path holds other bytes, the spare's path nothing.
  const QString picturePathB = b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-picture'"_s);
  const QString sparePathB = b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-spare'"_s);
  const QByteArray showing = patternBytes(4'000, 9);
  writeFile(picturePathB, showing);
  ASSERT_TRUE(QFile::remove(sparePathB));
  await(DownloadQueueStore(b->db).write(
      {DownloadEntry{u"org.default"_s, u"k-picture"_s, DownloadKind::media, sha256Of(picture), picture.size(), picturePathB, 9, std::nullopt},
       DownloadEntry{u"org.default"_s, u"k-spare"_s, DownloadKind::media, sha256Of(other), other.size(), sparePathB, 5, std::nullopt}}));
  b->restart();
  b->signIn();
  b->setOnAir(true);
  b->restorer().start();
  advance(0ms);
  await(b->restorer().queueLoaded());
  // On air the picture is parked and the queue goes on past it.
  ASSERT_TRUE(waitUntil([&] { return b->restorer().queue().size() == 1u && !b->restorer().pumping(); }));
  EXPECT_EQ(readFile(sparePathB), other);
  EXPECT_EQ(readFile(picturePathB), showing);
  EXPECT_EQ(b->restorer().queue().front().key, u"k-picture"_s);
  b->setOnAir(false);
  ASSERT_TRUE(mediaSettled());
  EXPECT_EQ(readFile(picturePathB), picture);
  EXPECT_FALSE(QFileInfo::exists(picturePathB + u".incoming"_s));
}

TEST_F(RestoreTest, ALocalCopyThatNoLongerMatchesIsNotTakenAndTheFileIsDownloaded) {
  seedA();
  backUpA();
  startB();
  // B's row says it holds the picture's bytes, but the file has changed since.
  const QByteArray edited = patternBytes(20'000, 11);
  const QString elsewhere = holdsPictureAt(*b, u"edited-easter.png"_s, edited, picture);
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  ASSERT_TRUE(mediaSettled());
  EXPECT_EQ(blobGets(service()).count(sha256Of(picture)), 1);
  const QString arrived = b->one(u"SELECT file_path FROM media_items WHERE media_key = 'k-picture' AND workspace_id = ?1"_s,
                                 {kChurchWs});
  EXPECT_EQ(readFile(arrived), picture);
  EXPECT_FALSE(QFileInfo::exists(arrived + u".part"_s));
  EXPECT_EQ(readFile(elsewhere), edited);
}

TEST_F(RestoreTest, QueuedMediaWaitWhileAnotherChurchIsSignedIn) {
  seedA();
  backUpA();
  startB();
  ASSERT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  ASSERT_TRUE(mediaSettled());
  // Both files are missing again and queued, as after a restore whose media did not all arrive.
  std::vector<DownloadEntry> entries;
  const SqlResult rows = await(b->db->select(u"SELECT media_key, hash, size_bytes, file_path FROM media_items ORDER BY media_key"_s));
  for (int r = 0; r < rows.rowCount(); ++r) {
    entries.push_back(DownloadEntry{u"org.default"_s, rows.value(r, 0).toString(), DownloadKind::media, rows.value(r, 1).toString(),
                                    rows.value(r, 2).integer(), rows.value(r, 3).toString(), 0, std::nullopt});
    ASSERT_TRUE(QFile::remove(entries.back().path));
  }
  ASSERT_EQ(entries.size(), 2u);
  await(DownloadQueueStore(b->db).write(entries));
  const QString hope = u"office@hope.example"_s;
  service().addAccount({hope, kPassword, u"Sam"_s, {}, u"hope"_s, true, true});

  // The first download stalls; meanwhile another church signs in, whose cloud holds none of
  // these files and answers "not found" for them.
  for (const DownloadEntry& e : entries) service().downloadFaultOnce(e.sha, BlobFault::pauseMidBody, 1000);
  b->restart();
  b->signIn();
  service().clearLog();
  b->restorer().start();
  advance(0ms);
  ASSERT_TRUE(waitUntil([&] { return blobGets(service()).size() == 1; }));
  AccountController& account = b->container->read(accountControllerProvider.controller());
  await(account.signOut());
  ASSERT_FALSE(await(account.signIn(hope, kPassword)).has_value());
  // Nothing is asked of that cloud, on any retry or at the next start, and nothing is dropped.
  const auto nothingAskedOrDropped = [&] {
    ASSERT_TRUE(waitUntil([&] { return !b->restorer().pumping(); }));
    EXPECT_EQ(blobGets(service()).size(), 1);
    EXPECT_EQ(b->restorer().queue().size(), 2u);
    EXPECT_EQ(await(DownloadQueueStore(b->db).read()).size(), 2u);
    EXPECT_TRUE(b->restorer().state().notInBackup.isEmpty());
    EXPECT_EQ(b->one(u"SELECT count(*) FROM media_items WHERE hash IS NOT NULL"_s), u"2"_s);
  };
  ASSERT_TRUE(waitUntil([&] { return !b->restorer().pumping(); }));
  advance(30s);
  advance(900s);
  nothingAskedOrDropped();
  b->restart();
  b->restorer().start();
  advance(0ms);
  waitUntil([] { return false; }, 100ms);
  await(b->restorer().queueLoaded());
  nothingAskedOrDropped();

  // The library's church signs in again: both arrive.
  service().clearBlobFaults();
  await(b->container->read(accountControllerProvider.controller()).signOut());
  b->signIn();
  ASSERT_TRUE(mediaSettled());
  for (const DownloadEntry& e : entries) EXPECT_EQ(sha256Of(readFile(e.path)), e.sha) << e.key.toStdString();
  EXPECT_TRUE(waitUntil([&] { return !await(b->db->getRawAppSetting(QString::fromLatin1(kDownloadQueueKey))); }));
}


// A restore never acts on lists it couldn't read: when another program held the library file
// while the controller read its download queue and lists, the restore is refused before it
// changes anything, and the lists stay as stored.
TEST_F(RestoreTest, ARestoreIsRefusedWhenItsStoredListsCouldNotBeRead) {
  seedA();
  backUpA();
  b.emplace(account, u"new-laptop"_s);
  b->signIn();
  b->sql(u"INSERT INTO app_settings (key, value, updated_at) VALUES ('backup.not_in_backup', ?1, 1)"_s,
         {u"{\"church.other\":[\"/m/x.png\"]}"_s});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(b->db->path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  b->restorer().start();
  await(b->restorer().queueLoaded());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  b->engine().start();
  advance(0ms);
  service().clearLog();
  const QStringList before = everything(*b->db);

  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::failed);
  const std::optional<RestoreError> error = b->restorer().state().lastError;
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->detail.value_or(QString()).startsWith(u"this computer’s restore lists cannot be read: "_s))
      << error->toString().toStdString();
  EXPECT_EQ(everything(*b->db), before);
  EXPECT_EQ(b->one(u"SELECT value FROM app_settings WHERE key = 'backup.not_in_backup'"_s), u"{\"church.other\":[\"/m/x.png\"]}"_s);
}

}  // namespace
}  // namespace tivro::test
