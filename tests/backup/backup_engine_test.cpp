// The backup engine on a real database against the loopback fake, on fake time: targets and
// timing, change tracking, passes and their outcomes, quitting and forgetting.
#include <gtest/gtest.h>

#include "export_fixture.h"
#include "features/backup/state/backup_engine.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "support/test_support.h"

namespace tivro::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Both row helpers below put this id in workspace_id, and SetUp registers it under the
// organization grace, so edits count for this library.
const QString kChurch = u"church.grace"_s;
// The on-air switch the tests flip through setOnAir. SetUp makes anythingOnAirProvider watch it,
// so a flip reaches the engine while it runs.
const auto onAirForTest = StateProvider<bool>([](Ref&) { return false; }, {.name = "onAirForTest"});

// Each test starts signed in, with one church library active and the engine not yet started, so
// media, records or faults can be put in place first. Tests then move the fake clock with advance
// and use waitUntil for work that ends in its own time, such as requests and database writes. The
// database, the media helpers and the hash counters are inherited.
class EngineTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    LibraryRegistryStore registry(db);
    // The record and the active choice must be stored before the registry controller's load below,
    // which reads them.
    await(registry.upsert(LibraryRecord{kChurch, LibraryKind::church, u"grace"_s, u"Grace"_s, 1}));
    await(registry.setActive(kChurch));
    std::vector<Override> o = account.overrides();
    o.push_back(appDatabaseProvider.overrideWithValue(db));
    o.push_back(appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)));
    o.push_back(backupApiBoundsProvider.overrideWithValue({3000ms, 3000ms, 3000ms, 3000ms}));
    // The .local ending is there to be cut: the first-backup test expects the device name
    // studio-pc.
    o.push_back(backupHostnameProvider.overrideWithValue(u"studio-pc.local"_s));
    o.push_back(anythingOnAirProvider.overrideWith([](Ref& ref) { return ref.watch(onAirForTest); }));
    // One hasher is made here and captured, so a media cache that is built again would still use
    // the same one.
    auto hasher = countingHasher();
    o.push_back(mediaHashCacheProvider.overrideWith(
        [hasher](Ref& ref) { return std::make_shared<MediaHashCache>(ref.watch(appDatabaseProvider), hasher); }));
    // The container is optional because it can be built only once the overrides are complete, and
    // because some tests destroy it in the middle of a pass.
    container.emplace(o);
    await(container->read(libraryRegistryProvider.controller()).load());
    EXPECT_FALSE(await(container->read(accountControllerProvider.controller()).signIn(kEmail, kPassword)).has_value());
    // Signing in also talks to the fake service; clearing the log makes later counts start at
    // zero.
    service().clearLog();
  }
  void TearDown() override {
    // A test that stopped early can leave a worker blocked on the hold, so it is let go before the
    // container and the database. The last test has already released it by then, so a second
    // release must do no harm.
    if (hashHold) hashHold->release();
    container.reset();
    waitUntil([] { return false; }, 150ms);  // record writes still queued end against this database
  }

  FakeAccountService& service() { return account.service; }
  // Neither this nor state() may be called after container.reset(), since both reach through the
  // optional container.
  BackupEngine& engine() { return container->read(backupEngineProvider.controller()); }
  const BackupEngineState& state() { return engine().state(); }
  void setOnAir(bool onAir) { container->read(onAirForTest.controller()).setState(onAir); }
  // Moves the fake clock and then runs the events that became due. Socket and worker results may
  // come later, so a caller that expects one follows up with waitUntil.
  void advance(std::chrono::milliseconds by) {
    account.time->advance(by);
    drainEvents();
  }
  // Starts the engine and waits until it has attached to the church library.
  void startAttached() {
    // The zero advance after start runs work that is due at once. The server status is the sign of
    // a finished attach, and the log is cleared afterwards so that the attach's own requests are
    // not taken for a pass. A failed ASSERT here leaves this helper but not the test that called
    // it.
    engine().start();
    advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return state().serverStatus.has_value(); }));
    service().clearLog();
  }
  // No running pass is not enough, as that also holds before a pass begins; the status request
  // shows that one has started. Clear the log before waiting for a second pass, or the request of
  // the first one satisfies the wait at once.
  bool waitForPassEnd() {
    return waitUntil([&] { return !engine().passRunning() && service().count(u"/backup/status"_s) > 0; });
  }
  // Counts commit requests, not stored snapshots, so a commit that was refused or whose answer was
  // lost counts too.
  int commits() {
    int n = 0;
    for (const FakeRequest& r : service().requests()) n += r.method == "POST" && r.path == u"/backup/snapshots" ? 1 : 0;
    return n;
  }
  // The blobs whose upload reached the service, in order.
  QStringList uploads() {
    QStringList out;
    // The cut of 14 characters is the length of /backup/blobs/ and leaves the hash. A refused
    // upload is listed as well, and a blob sent twice appears twice.
    for (const FakeRequest& r : service().requests())
      if (r.method == "PUT") out.append(r.path.mid(14));
    return out;
  }
  // The newest snapshot of the account, or null JSON while there is none.
  Json head() { return service().snapshotsOf(kEmail).isEmpty() ? Json() : service().snapshotsOf(kEmail).last(); }
  // Reads the database through a new store, while state() shows what the engine holds in memory.
  // The engine's writes can lag behind its state, which is why tests often wait on this value.
  std::optional<BackupLibrarySync> storedRecord() { return await(BackupSyncStore(db).read(kChurch)); }
  // Counts as one change: the nested-hold test makes three calls and expects 3. Only the final
  // UPDATE names its table to the database. Row ids come from n, so a test passes a new number for
  // each call.
  void edit(int n = 1) {
    sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES (?, 'Deck', ?, 1)"_s, {u"deck%1"_s.arg(n), kChurch});
    sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at) VALUES (?, ?, 'Song', ?, 'song', 1, 1)"_s,
        {u"p%1"_s.arg(n), u"deck%1"_s.arg(n), kChurch});
    await(db->execute(u"UPDATE presentations SET title = 'Edited' WHERE id = ?"_s, {u"p%1"_s.arg(n)}, {u"presentations"_s}));
  }
  // A slide of deck `deck` last changed at `when` that shows media `key`.
  void useMedia(const QString& deck, const QString& key, qint64 when) {
    // The slide refers to the media by its key and carries the time that ranks it for upload. Its
    // id is the deck's with _s added, so deck d1 gets slide d1_s.
    sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES (?, 'Deck', ?, ?)"_s, {deck, kChurch, when});
    const QString elements = uR"([{"type":"image","mediaKey":"%1"}])"_s.arg(key);
    sql(u"INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, elements_json, updated_at)"
        u" VALUES (?, ?, 0, 'S', 1.5, 0, ?, ?)"_s,
        {deck + u"_s"_s, deck, elements, when});
  }

  // Declared before the container, so it is destroyed after it; the container's overrides come
  // from this account.
  AccountWorld account;
  std::optional<ProviderContainer> container;
};

// --- targets and timing ---

TEST_F(EngineTest, TargetsOnlyLibrariesOfTheSignedInOrganization) {
  startAttached();
  EXPECT_EQ(state().workspaceId, kChurch);
  EXPECT_EQ(state().organizationId, u"grace"_s);
  EXPECT_EQ(state().status, BackupEngineStatus::idle);

  LibraryRegistryStore registry(db);
  auto& libraries = container->read(libraryRegistryProvider.controller());
  // Being signed in is not enough: this library has no organization yet, so activating it leaves
  // the engine without a target.
  await(libraries.activate(u"org.default"_s));  // the computer library, owned by nobody
  EXPECT_FALSE(state().workspaceId);
  // The same id now belongs to grace. The write goes straight to the store, so load() is needed
  // before the controller, and through it the engine, sees the new owner.
  await(registry.upsert(LibraryRecord{u"org.default"_s, LibraryKind::computer, u"grace"_s, u"This computer"_s, 0}));
  await(libraries.load());
  EXPECT_EQ(state().workspaceId, u"org.default"_s);
  await(libraries.activate(kChurch));
  EXPECT_EQ(state().workspaceId, kChurch);

  await(container->read(accountControllerProvider.controller()).signOut());
  EXPECT_FALSE(state().workspaceId);
  EXPECT_EQ(state().status, BackupEngineStatus::idle);
}

TEST_F(EngineTest, ABurstOfEditsGivesOnePassNinetySecondsAfterTheLast) {
  startAttached();
  advance(90s);  // the attach's own debounce: the first backup
  ASSERT_TRUE(waitForPassEnd());
  ASSERT_EQ(commits(), 1);
  service().clearLog();
  // With the first edit at 0 s, the others fall at 30 s and 60 s, so the pass is due at 150 s. A
  // timer that kept to the first edit would fire at 90 s, within the 89 s step below.
  edit(1);
  advance(30s);
  edit(2);
  advance(30s);
  edit(3);
  EXPECT_TRUE(state().dirty);
  ASSERT_TRUE(state().libraries.value(kChurch).dirtySinceEpochMs);
  advance(89s);
  EXPECT_EQ(service().count(u"/backup/status"_s), 0);
  advance(1s);
  ASSERT_TRUE(waitForPassEnd());
  EXPECT_EQ(commits(), 1);
  EXPECT_FALSE(state().dirty);
  // The stored record is written after the state changes, so its cleared mark has to be waited
  // for.
  EXPECT_TRUE(waitUntil([&] { return !storedRecord()->dirtySinceEpochMs; }));
  // With nothing changed, even a long time adds no further commit.
  advance(600s);
  EXPECT_EQ(commits(), 1);
}

TEST_F(EngineTest, FailedPassesRetryWithADoublingBackOffOrTheServiceWait) {
  startAttached();
  // Arms a single failing answer for the next status call; the call after that is answered
  // normally unless this runs again.
  const auto failNext = [&](int status, QByteArray body = {}) {
    service().replyOnce(u"/backup/status"_s, {status, body.isEmpty() ? QByteArray(R"({"error":{"code":"server_error"}})") : body});
  };
  failNext(500);
  advance(90s);
  // A failed pass goes back to idle. The request count is needed too, because the engine is also
  // idle before the pass starts.
  ASSERT_TRUE(waitUntil([&] { return service().count(u"/backup/status"_s) == 1 && state().status == BackupEngineStatus::idle; }));
  // Each round arms the failure that its own retry will meet, so the waits grow from 30 s to 60 s
  // to 120 s. One second before each is due, nothing may have been sent.
  for (const auto wait : {30s, 60s, 120s}) {
    failNext(500);
    service().clearLog();
    advance(wait - 1s);
    EXPECT_EQ(service().count(u"/backup/status"_s), 0) << wait.count();
    advance(1s);
    ASSERT_TRUE(waitUntil([&] { return service().count(u"/backup/status"_s) == 1 && state().status == BackupEngineStatus::idle; }));
  }
  // A rate limit's longer wait wins, and the back-off still doubles underneath.
  service().replyOnce(u"/backup/status"_s, {429, R"({"error":{"code":"rate_limited"}})", {{"retry-after", "600"}}});
  service().clearLog();
  // The fourth retry comes after 240 s, twice the last 120 s. Another doubling would give 480 s,
  // so the 600 s the service asks for is the longer wait.
  advance(240s);
  ASSERT_TRUE(waitUntil([&] { return service().count(u"/backup/status"_s) == 1 && state().status == BackupEngineStatus::idle; }));
  service().clearLog();
  advance(599s);
  EXPECT_EQ(service().count(u"/backup/status"_s), 0);
  advance(1s);
  EXPECT_TRUE(waitForPassEnd());
}

// --- change tracking ---

TEST_F(EngineTest, SettingsOfTheLibraryCountButDeviceLocalOnesDoNot) {
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitForPassEnd());
  // Writes a key of the form workspace.church.grace.library.recentPresentations, which ties the
  // setting to this library.
  const auto setting = [&](const QString& key, const QString& value) {
    await(db->setRawAppSetting(u"workspace."_s + kChurch + u'.' + key, value));
    drainEvents();
  };
  // Two keys of this library that must not count as changes, followed by ui.theme, which lacks the
  // workspace prefix and belongs to no library.
  setting(u"library.recentPresentations"_s, u"[\"p1\"]"_s);
  setting(u"macro.run_history"_s, u"[]"_s);
  await(db->setRawAppSetting(u"ui.theme"_s, u"dark"_s));
  drainEvents();
  EXPECT_FALSE(state().dirty);
  // The counterpart: an ordinary setting of the same library does mark it, which shows that the
  // quiet result above is not just tracking that never works.
  setting(u"presentation.settings"_s, u"{\"a\":1}"_s);
  EXPECT_TRUE(waitUntil([&] { return state().dirty; }));
}

TEST_F(EngineTest, WithoutATargetAnActiveLibraryWithARecordIsMarkedButNotBackedUp) {
  // A stored record with no dirty mark is what makes this library worth marking although nobody is
  // signed in.
  BackupLibrarySync clean;
  clean.organizationId = u"grace"_s;
  await(BackupSyncStore(db).write(kChurch, clean));
  await(container->read(accountControllerProvider.controller()).signOut());
  engine().start();
  advance(0ms);
  // The edit must wait until the engine has read the stored records, or it would not yet know that
  // this library has one.
  ASSERT_TRUE(waitUntil([&] { return state().libraries.contains(kChurch); }));
  edit();
  ASSERT_TRUE(waitUntil([&] { return storedRecord() && storedRecord()->dirtySinceEpochMs; }));
  // The dirty flag speaks for the current target, and there is none here; the change is kept in
  // the library's own record instead.
  EXPECT_FALSE(state().dirty);
  // Longer than the 90 s debounce, so a pass wrongly scheduled by the edit would show.
  advance(120s);
  EXPECT_EQ(service().count(u"/backup/status"_s), 0);
}

TEST_F(EngineTest, ChangesDuringNestedHoldsAreCountedAndMarkOnceAtTheEnd) {
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitForPassEnd());
  service().clearLog();
  BackupEngine& e = engine();
  // A coroutine lambda finds its captures through the closure object and not in its own frame, so
  // the closure must live until the coroutine is done.
  std::function<QCoro::Task<int>()> inner = [&]() -> QCoro::Task<int> {
    edit(1);
    edit(2);
    drainEvents();
    co_return e.heldChanges(kChurch);
  };
  std::function<QCoro::Task<int>()> outer = [&]() -> QCoro::Task<int> {
    edit(3);
    co_await e.requestRun();  // refused while held
    // The inner hold continues the outer count instead of starting a new one: one edit before it
    // and two inside give 3. Its end marks nothing, because the outer hold is still open.
    const int counted = co_await e.hold<int>(kChurch, inner);
    EXPECT_FALSE(state().dirty);
    co_return counted;
  };
  EXPECT_EQ(await(e.hold<int>(kChurch, outer)), 3);
  // The end of the outer hold marks the library once and sets the count back to zero. The 90 s run
  // from there, and the status count of 0 at 89 s also shows that the requestRun made inside the
  // hold was not kept for later.
  EXPECT_TRUE(state().dirty);
  EXPECT_EQ(e.heldChanges(kChurch), 0);
  advance(89s);
  EXPECT_EQ(service().count(u"/backup/status"_s), 0);
  advance(1s);
  EXPECT_TRUE(waitForPassEnd());
}

// --- passes ---

TEST_F(EngineTest, FirstBackupUploadsTextFirstThenMediaMostRecentlyUsedFirst) {
  const QByteArray oldBytes = patternBytes(3000, 1), newBytes = patternBytes(2000, 2), thumbBytes = patternBytes(300, 3);
  // The old file is added first, so the expected order cannot come from the order of insertion. It
  // follows the slide times, 5000 before 1000.
  addMedia(u"old"_s, file(u"old.jpg"_s, oldBytes), u"image"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  addMedia(u"new"_s, file(u"new.mp4"_s, newBytes), u"video"_s, file(u"new_thumb.jpg"_s, thumbBytes), std::nullopt, std::nullopt, kChurch);
  useMedia(u"d1"_s, u"old"_s, 1000);
  useMedia(u"d2"_s, u"new"_s, 5000);
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitForPassEnd());

  ASSERT_EQ(commits(), 2);  // the text first, then the media
  const QStringList put = uploads();
  ASSERT_EQ(put.size(), 4);
  // After the text come the newer video, its thumbnail and then the older image: a thumbnail goes
  // with its own media and not after all of them.
  EXPECT_EQ(put.mid(1), (QStringList{sha256Of(newBytes), sha256Of(thumbBytes), sha256Of(oldBytes)}));
  const Json last = head();
  // The second commit names the text blob already sent. With four uploads in all, the text was not
  // sent again.
  EXPECT_EQ(QString::fromStdString(last["textBlobHash"].get<std::string>()), put.at(0));
  EXPECT_EQ(last["mediaHashes"], Json::array({sha256Of(newBytes).toStdString(), sha256Of(thumbBytes).toStdString(),
                                              sha256Of(oldBytes).toStdString()}));
  EXPECT_EQ(last["deviceName"], "studio-pc");
  EXPECT_EQ(QString::fromStdString(last["deviceId"].get<std::string>()), await(BackupSyncStore(db).deviceId()));
  EXPECT_EQ(service().snapshotsOf(kEmail).size(), 2);
  // The first snapshot lists no media, so the text is already backed up while the larger files are
  // still on their way.
  EXPECT_FALSE(service().snapshotsOf(kEmail).first()["mediaHashes"].size());

  EXPECT_EQ(state().status, BackupEngineStatus::idle);
  EXPECT_TRUE(state().notBackedUp.empty());
  const std::optional<BackupLibrarySync> record = storedRecord();
  ASSERT_TRUE(record);
  // The snapshot just committed is both the last synced one and the known head, with no commit
  // pending. The next pass compares against this.
  EXPECT_EQ(record->lastSyncedSnapshotId, QString::fromStdString(last["snapshotId"].get<std::string>()));
  EXPECT_EQ(record->lastKnownHeadId, record->lastSyncedSnapshotId);
  EXPECT_TRUE(record->mediaComplete);
  EXPECT_FALSE(record->hasPendingCommit());

  // Unchanged: one status call and one export, nothing read, nothing sent.
  service().clearLog();
  // Set to zero so that the check below proves the file hashes came from the cache and no media
  // was read again.
  bytesHashed = 0;
  await(engine().requestRun());
  EXPECT_EQ(service().requests().size(), 1);
  EXPECT_EQ(service().count(u"/backup/status"_s), 1);
  EXPECT_EQ(bytesHashed, 0);
}

TEST_F(EngineTest, MediaThatDoesNotFitIsLeftOutWhileSmallerOlderOnesGo) {
  // Under the limit of 40000 bytes the 60000-byte file can never fit, while the 5000-byte one can.
  // The large file is the more recently used, so it is considered first and must not end the
  // search.
  const QByteArray big = patternBytes(60000, 1), small = patternBytes(5000, 2);
  addMedia(u"big"_s, file(u"big.mp4"_s, big), u"video"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  addMedia(u"small"_s, file(u"small.jpg"_s, small), u"image"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  useMedia(u"d1"_s, u"big"_s, 9000);
  useMedia(u"d2"_s, u"small"_s, 1000);
  // No file exists at this path. The 77 stored with the media is the size reported for it below.
  addMedia(u"gone"_s, dir.filePath(u"m/missing.jpg"_s), u"image"_s, std::nullopt, std::nullopt, qint64(77), kChurch);
  service().storageLimitBytes = 40000;
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitForPassEnd());
  // The large file does not appear even as a refused upload: it is left out before anything is
  // sent.
  EXPECT_EQ(uploads().mid(1), QStringList{sha256Of(small)});
  EXPECT_EQ(state().status, BackupEngineStatus::paused);
  EXPECT_EQ(state().pauseReason, BackupPauseReason::overLimit);
  // The repeat the engine makes at once finds nothing more that fits.
  ASSERT_EQ(state().notBackedUp.size(), 2u);
  EXPECT_EQ(state().notBackedUp[0], (BackupNotBackedUp{u"big"_s, 60000, BackupSkipReason::overLimit}));
  EXPECT_EQ(state().notBackedUp[1], (BackupNotBackedUp{u"gone"_s, 77, BackupSkipReason::missingFile}));
  EXPECT_EQ(head()["mediaHashes"], Json::array({sha256Of(small).toStdString()}));
}

TEST_F(EngineTest, StorageFullLeavesEveryLaterFileOut) {
  const QByteArray a = patternBytes(3000, 1), b = patternBytes(3000, 2), c = patternBytes(3000, 3);
  addMedia(u"a"_s, file(u"a.jpg"_s, a), u"image"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  addMedia(u"b"_s, file(u"b.jpg"_s, b), u"image"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  addMedia(u"c"_s, file(u"c.jpg"_s, c), u"image"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  // The descending times fix the upload order as a, b, c, so the refusal of b falls in the middle.
  useMedia(u"d1"_s, u"a"_s, 3000);
  useMedia(u"d2"_s, u"b"_s, 2000);
  useMedia(u"d3"_s, u"c"_s, 1000);
  startAttached();
  service().replyOnce(u"/backup/blobs/"_s + sha256Of(b), {413, R"({"error":{"code":"storage_full"}})"});
  advance(90s);
  // The commit names what went up; something went up while some did not fit, so the engine
  // tries again at once, and that pass takes the rest.
  ASSERT_TRUE(waitUntil([&] { return service().snapshotsOf(kEmail).size() == 3 && state().status == BackupEngineStatus::idle; }));
  // The first b is the refused upload and the second is the one that got through on the repeat.
  EXPECT_EQ(uploads().mid(1), (QStringList{sha256Of(a), sha256Of(b), sha256Of(b), sha256Of(c)}));  // c not tried at first
  // Of the three snapshots, the first holds the text alone, this one adds a, and the last names
  // all three files.
  EXPECT_EQ(service().snapshotsOf(kEmail).at(1)["mediaHashes"], Json::array({sha256Of(a).toStdString()}));
  EXPECT_EQ(head()["mediaHashes"].size(), 3u);
  EXPECT_TRUE(state().notBackedUp.empty());
}

TEST_F(EngineTest, AnotherDevicesHeadIsTakenWhenNothingChangedHereElseAHandover) {
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitForPassEnd());
  // A copy of the current head from another device, with the same text and this head as its
  // parent. The id is removed because the service gives the new snapshot its own.
  Json other = head();
  other.erase("snapshotId");
  other["deviceId"] = "other-device";
  other["parentSnapshotId"] = head()["snapshotId"];
  const QString otherId = QString::fromStdString(service().addSnapshot(kEmail, other)["snapshotId"].get<std::string>());
  service().clearLog();
  await(engine().requestRun());
  // Nothing was edited here, so the foreign snapshot becomes the known head without a commit.
  EXPECT_EQ(commits(), 0);
  EXPECT_EQ(state().status, BackupEngineStatus::idle);
  EXPECT_EQ(state().cloudHeadSnapshotId, otherId);
  EXPECT_TRUE(waitUntil([&] { return storedRecord()->lastKnownHeadId == otherId; }));

  // This snapshot has a different text, and the edit below changes this side as well. Neither may
  // overwrite the other, so the pass sends no blob and no commit and asks for a handover.
  Json third = head();
  third.erase("snapshotId");
  third["textBlobHash"] = service().putBlob("{}", u"text"_s).toStdString();
  service().addSnapshot(kEmail, third);
  edit();
  service().clearLog();
  await(engine().requestRun());
  EXPECT_EQ(commits(), 0);
  EXPECT_TRUE(uploads().isEmpty());
  EXPECT_EQ(state().status, BackupEngineStatus::handoverNeeded);
  EXPECT_TRUE(waitUntil([&] { return storedRecord()->handoverNeeded; }));
  // Edits while a handover is open start no pass.
  edit(2);
  advance(200s);
  EXPECT_EQ(commits(), 0);
}

TEST_F(EngineTest, ACommitWhoseAnswerWasLostIsAdoptedByTheNextPass) {
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitForPassEnd());
  edit();
  service().dropCommitAnswerOnce();
  service().clearLog();
  await(engine().requestRun());
  // The commit was stored, its answer lost (and the request sent again by the network stack,
  // which the service refuses as a conflict with this device's own head): no handover.
  ASSERT_EQ(service().snapshotsOf(kEmail).size(), 2);
  EXPECT_NE(state().status, BackupEngineStatus::handoverNeeded);
  // The pending commit kept in the record is what lets the next pass recognize the head as its own
  // work.
  ASSERT_TRUE(state().libraries.value(kChurch).hasPendingCommit());
  const QString committed = QString::fromStdString(head()["snapshotId"].get<std::string>());
  service().clearLog();
  advance(30s);  // the retry
  ASSERT_TRUE(waitForPassEnd());
  // The head on the service is adopted as the last synced snapshot, so nothing is sent a second
  // time.
  EXPECT_EQ(commits(), 0);
  EXPECT_EQ(state().status, BackupEngineStatus::idle);
  const BackupLibrarySync record = state().libraries.value(kChurch);
  EXPECT_EQ(record.lastSyncedSnapshotId, committed);
  EXPECT_FALSE(record.hasPendingCommit());
}

TEST_F(EngineTest, AWipedCloudCopyIsCommittedAgainWithoutParent) {
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitForPassEnd());
  ASSERT_TRUE(state().libraries.value(kChurch).lastSyncedSnapshotId);
  ASSERT_EQ(service().snapshotsOf(kEmail).size(), 1);
  // No edit follows, so the library is clean and still has to be committed again. The snapshot it
  // last synced is gone from the service and cannot serve as parent.
  service().clearSnapshots(kEmail);
  service().clearLog();
  await(engine().requestRun());
  ASSERT_EQ(service().snapshotsOf(kEmail).size(), 1);
  EXPECT_FALSE(head().contains("parentSnapshotId"));
  EXPECT_EQ(state().status, BackupEngineStatus::idle);
}

TEST_F(EngineTest, GoingOnAirMidUploadPausesAndThePassResumesThirtySecondsAfterAir) {
  const QByteArray clip = patternBytes(600000, 4);
  addMedia(u"clip"_s, file(u"clip.mp4"_s, clip), u"video"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  startAttached();
  // The fault keeps the upload under way long enough to go on air in the middle of it. It applies
  // once, so the resumed pass uploads normally.
  service().uploadFaultOnce(sha256Of(clip), BlobFault::slowReading, 4096, 50);
  advance(90s);
  ASSERT_TRUE(waitUntil([&] { return uploads().contains(sha256Of(clip)); }));
  setOnAir(true);
  ASSERT_TRUE(waitUntil([&] { return state().status == BackupEngineStatus::paused; }));
  EXPECT_EQ(state().pauseReason, BackupPauseReason::onAir);
  service().clearLog();
  // Longer than both the 90 s debounce and the first 30 s retry wait, so neither timer may start a
  // pass while on air.
  advance(120s);
  EXPECT_EQ(service().count(u"/backup/status"_s), 0);
  setOnAir(false);
  advance(29s);
  EXPECT_EQ(service().count(u"/backup/status"_s), 0);
  advance(1s);
  // The log was cleared while paused, so a commit counted here was made after going off air.
  ASSERT_TRUE(waitUntil([&] { return state().status == BackupEngineStatus::idle && commits() >= 1; }))
      << toString(state().status).toStdString() << " " << (state().pauseReason ? toString(*state().pauseReason).toStdString() : "")
      << " commits " << commits();
  EXPECT_EQ(head()["mediaHashes"].size(), 1u);
}

// --- quitting, forgetting, disposal ---

TEST_F(EngineTest, QuitWithAHangingUploadEndsWithinFiveSeconds) {
  const QByteArray clip = patternBytes(600000, 5);
  addMedia(u"clip"_s, file(u"clip.mp4"_s, clip), u"video"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  startAttached();
  service().uploadFaultOnce(sha256Of(clip), BlobFault::stopReading);
  edit();
  bool flushed = false;
  // Called without being awaited, so the test can move the clock while the flush hangs. The
  // references it takes must outlive it.
  const auto flush = [](BackupEngine& e, bool& done) -> QCoro::Task<> {
    co_await e.flushOnQuit();
    done = true;
  };
  flush(engine(), flushed);
  ASSERT_TRUE(waitUntil([&] { return uploads().contains(sha256Of(clip)); }));
  // The two steps add up to 5000 ms; the flush still waits at 4900 ms.
  advance(4900ms);
  EXPECT_FALSE(flushed);
  advance(100ms);
  EXPECT_TRUE(waitUntil([&] { return flushed; }));
  // The cancelled upload ends the pass without a pause: the window is closing.
  waitUntil([] { return false; }, 300ms);
  EXPECT_FALSE(state().pauseReason);
}

TEST_F(EngineTest, ForgettingALibraryDuringALongPassRemovesItsRecordForGood) {
  const QByteArray clip = patternBytes(600000, 6);
  addMedia(u"clip"_s, file(u"clip.mp4"_s, clip), u"video"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  startAttached();
  service().uploadFaultOnce(sha256Of(clip), BlobFault::stopReading);
  advance(90s);
  ASSERT_TRUE(waitUntil([&] { return uploads().contains(sha256Of(clip)); }));
  // The text commit came before the clip, so a record already exists that the forgetting has to
  // remove.
  ASSERT_TRUE(storedRecord());
  bool forgotten = false;
  const auto forget = [](BackupEngine& e, bool& done) -> QCoro::Task<> {
    co_await e.forgetLibrary(kChurch);
    done = true;
  };
  forget(engine(), forgotten);
  // Five seconds are enough for forgetLibrary to end, even with the pass stuck on its upload.
  advance(5s);
  ASSERT_TRUE(waitUntil([&] { return forgotten; }));
  EXPECT_FALSE(storedRecord());
  EXPECT_FALSE(state().libraries.contains(kChurch));
  // The upload gives up (stall bound) and the pass ends without writing the record back.
  ASSERT_TRUE(waitUntil([&] { return state().status != BackupEngineStatus::backingUp; }));
  drainEvents();
  // Checked again now that the pass is over, because its last step could have brought the record
  // back.
  EXPECT_FALSE(storedRecord());
}

TEST_F(EngineTest, TheContainerCanGoMidPass) {
  const QByteArray clip = patternBytes(600000, 7);
  addMedia(u"clip"_s, file(u"clip.mp4"_s, clip), u"video"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  startAttached();
  service().uploadFaultOnce(sha256Of(clip), BlobFault::slowReading, 4096, 50);
  advance(90s);
  ASSERT_TRUE(waitUntil([&] { return uploads().contains(sha256Of(clip)); }));
  // The engine goes while the upload is still being read. The wait below gives late answers time
  // to arrive, and the test passes if none of them causes a crash.
  container.reset();
  drainEvents();
  waitUntil([] { return false; }, 300ms);
  SUCCEED();
}

// The engine is freed with its container at once; the pass that waited on the export's worker
// resumes afterwards and must end without touching it.
TEST_F(EngineTest, TheContainerCanGoWhileTheExportWaitsOnAWorker) {
  addMedia(u"clip"_s, file(u"clip.mp4"_s, patternBytes(4096, 8)), u"video"_s, std::nullopt, std::nullopt, std::nullopt, kChurch);
  // Must be set before the engine starts, so that the first hash already blocks on it.
  hashHold = std::make_shared<WorkerHold>();
  const std::shared_ptr<WorkerHold> hold = hashHold;
  startAttached();
  advance(90s);
  ASSERT_TRUE(waitUntil([&] { return hold->entered(); }));
  // The order is the point: the container goes while the worker is blocked, and the release then
  // lets the waiting pass resume without its engine.
  container.reset();
  hold->release();
  drainEvents();
  waitUntil([] { return false; }, 300ms);
  EXPECT_EQ(hashCalls, 1);
}

}  // namespace
}  // namespace tivro::test
