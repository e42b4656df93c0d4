// After the first restore: B follows newer copies that A commits, a handover when both changed,
// turning backup on for a computer library, the media queue's order and bumps, and the note of
// where a library came from.
#include "restore_fixture.h"

namespace tivro::test {
namespace {

using Json = nlohmann::ordered_json;

int snapshotPosts(FakeAccountService& service) {
  int n = 0;
  for (const FakeRequest& r : service.requests()) n += r.method == "POST" && r.path == u"/backup/snapshots"_s ? 1 : 0;
  return n;
}

class RestoreFollowTest : public RestoreTest {
 protected:
  // A adds a show to its library and backs it up at once.
  void aAdds(const QString& id, const QString& title) {
    a->sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES (?1, ?2, ?3, 1)"_s, {u"d-"_s + id, title, kChurchWs});
    a->sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
           u" VALUES (?1, ?2, ?3, ?4, 'slides', 1, 1)"_s,
           {id, u"d-"_s + id, title, kChurchWs});
    const int before = int(service().snapshotsOf(kEmail).size());
    await(a->engine().requestRun());
    ASSERT_TRUE(waitUntil([&] { return int(service().snapshotsOf(kEmail).size()) > before && !a->engine().passRunning(); }));
  }
  // B's own show, a change the backup engine is not told of.
  void bAddsOwnShow() {
    b->sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('bd', 'Mine', 'org.default', 1)"_s);
    b->sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
           u" VALUES ('mine', 'bd', 'Mine', 'org.default', 'slides', 1, 1)"_s);
  }
  QString head() { return QString::fromStdString(service().snapshotsOf(kEmail).last()["snapshotId"].get<std::string>()); }
  QString bTitles() {
    const SqlResult rows = await(b->db->select(u"SELECT title FROM presentations WHERE workspace_id = 'org.default' ORDER BY title"_s));
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) out.append(rows.value(r, 0).toString());
    return out.join(u',');
  }
  // B restored A's copy into its computer library and has all its media.
  void bRestored() {
    seedA();
    backUpA();
    startB();
    ASSERT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
    ASSERT_TRUE(mediaSettled());
    advance(0ms);
  }
};

TEST_F(RestoreFollowTest, ANewerCopyComesInByItselfUnlessThisComputerChangedToo) {
  bRestored();
  aAdds(u"p2"_s, u"Good Friday"_s);
  service().clearLog();
  // The next check, 15 minutes on, finds the newer copy; B has no changes of its own.
  advance(899s);
  EXPECT_EQ(bTitles(), u"Easter Sunday"_s);
  advance(1s);
  ASSERT_TRUE(waitUntil([&] { return bTitles() == u"Easter Sunday,Good Friday"_s && !b->restorer().state().running; }));
  ASSERT_TRUE(b->restorer().state().updatedFrom);
  EXPECT_EQ(b->restorer().state().updatedFrom->ws, u"org.default"_s);
  EXPECT_EQ(b->restorer().state().updatedFrom->device, u"booth-pc"_s);
  EXPECT_EQ(snapshotPosts(service()), 0);
  EXPECT_FALSE(b->restorer().state().handover);
  EXPECT_EQ(b->engine().state().lastSyncedSnapshotId, head());

  // Both change: B's own show, and A's next copy. A handover is raised, nothing is taken.
  aAdds(u"p3"_s, u"Pentecost"_s);
  bAddsOwnShow();
  advance(900s);
  ASSERT_TRUE(waitUntil([&] { return b->restorer().state().handover.has_value(); }));
  EXPECT_EQ(b->restorer().state().handover->snapshotId, head());
  EXPECT_EQ(b->restorer().state().handover->deviceName, u"booth-pc"_s);
  EXPECT_EQ(b->engine().state().status, BackupEngineStatus::handoverNeeded);
  EXPECT_EQ(bTitles(), u"Easter Sunday,Good Friday,Mine"_s);

  // Use newer: B's library is saved first, then A's copy is committed again and restored. Going
  // on air right after that commit defers the restore; its later run does not save again.
  service().clearLog();
  const QString newer = head();
  ProviderSubscription air = b->container->listen(backupEngineProvider, [&](const BackupEngineState&) {
    if (snapshotPosts(service()) == 2) b->container->read(restoreOnAir.controller()).setState(true);
  });
  EXPECT_EQ(await(b->restorer().resolveHandover(HandoverChoice::useNewer)), RestoreOutcome::waitingForOffAir);
  EXPECT_EQ(b->restorer().state().waitingForOffAir, RestoreOperation::useNewer);
  EXPECT_EQ(snapshotPosts(service()), 2);
  EXPECT_EQ(bTitles(), u"Easter Sunday,Good Friday,Mine"_s);
  const QList<Json> history = service().snapshotsOf(kEmail);
  ASSERT_GE(history.size(), 2);
  const Json saved = history[history.size() - 2];
  EXPECT_EQ(saved["deviceName"], "new-laptop");
  EXPECT_EQ(history.last()["parentSnapshotId"], saved["snapshotId"]);
  EXPECT_EQ(history.last()["textBlobHash"], service().snapshotsOf(kEmail)[history.size() - 3]["textBlobHash"]);
  air = {};
  b->setOnAir(false);
  advance(30s);
  ASSERT_TRUE(waitUntil([&] { return !b->restorer().state().running && !b->restorer().state().waitingForOffAir; }));
  EXPECT_EQ(bTitles(), u"Easter Sunday,Good Friday,Pentecost"_s);
  EXPECT_EQ(snapshotPosts(service()), 2);
  EXPECT_FALSE(b->restorer().state().handover);
  EXPECT_FALSE(b->restorer().state().lastError);
  EXPECT_EQ(b->restorer().state().updatedFrom->device, u"booth-pc"_s);
  EXPECT_NE(newer, head());
  EXPECT_EQ(b->engine().state().lastSyncedSnapshotId, head());
}

TEST_F(RestoreFollowTest, KeepMineCommitsThisLibraryOverTheNewerCopy) {
  bRestored();
  EXPECT_EQ(await(b->restorer().resolveHandover(HandoverChoice::keepMine)), RestoreOutcome::nothingToDo);
  aAdds(u"p2"_s, u"Good Friday"_s);
  bAddsOwnShow();
  advance(900s);
  ASSERT_TRUE(waitUntil([&] { return b->restorer().state().handover.has_value(); }));
  service().clearLog();
  EXPECT_EQ(await(b->restorer().resolveHandover(HandoverChoice::keepMine)), RestoreOutcome::done);
  EXPECT_EQ(snapshotPosts(service()), 1);
  EXPECT_EQ(service().snapshotsOf(kEmail).last()["deviceName"], "new-laptop");
  EXPECT_EQ(bTitles(), u"Easter Sunday,Mine"_s);
  EXPECT_FALSE(b->restorer().state().handover);
  EXPECT_NE(b->engine().state().status, BackupEngineStatus::handoverNeeded);
}

TEST_F(RestoreFollowTest, UnsavedEditsGetThreeSecondsThenTheOperationWaitsForThem) {
  bRestored();
  aAdds(u"p2"_s, u"Good Friday"_s);
  bAddsOwnShow();
  advance(900s);
  ASSERT_TRUE(waitUntil([&] { return b->restorer().state().handover.has_value(); }));
  service().clearLog();
  b->setDrafts(true);
  QCoro::Task<RestoreOutcome> run = b->restorer().resolveHandover(HandoverChoice::useNewer);
  advance(2999ms);
  EXPECT_EQ(b->restorer().state().running, RestoreOperation::useNewer);
  advance(1ms);
  EXPECT_EQ(await(std::move(run)), RestoreOutcome::waitingForOffAir);
  EXPECT_EQ(b->restorer().state().waitingReason, RestoreWaitReason::unsavedChanges);
  EXPECT_EQ(snapshotPosts(service()), 0);
  b->setDrafts(false);
  advance(29s);
  EXPECT_EQ(snapshotPosts(service()), 0);
  advance(1s);
  ASSERT_TRUE(waitUntil([&] { return bTitles() == u"Easter Sunday,Good Friday"_s && !b->restorer().state().running; }));
  EXPECT_EQ(snapshotPosts(service()), 2);
}

TEST_F(RestoreFollowTest, TurningBackupOnForTheComputerLibrary) {
  // No cloud copy: the computer library is linked and backed up.
  startB();
  bAddsOwnShow();
  EXPECT_EQ(await(b->restorer().enableBackup()), EnableBackupResult::started);
  EXPECT_EQ(b->container->read(libraryRegistryProvider).active()->organizationId, u"grace"_s);
  ASSERT_TRUE(waitUntil([&] { return !service().snapshotsOf(kEmail).isEmpty(); }));
  EXPECT_EQ(service().snapshotsOf(kEmail).last()["deviceName"], "new-laptop");
  EXPECT_EQ(await(b->restorer().enableBackup()), EnableBackupResult::alreadyOn);
}

TEST_F(RestoreFollowTest, UseCloudTakesTheCopyAndSavesWhatWasHereFirst) {
  seedA();
  backUpA();
  struct Case {
    const char* name;
    bool ownShow;
    int commits;
  };
  for (const Case& c : {Case{"empty computer library", false, 0}, Case{"computer library with a show", true, 2}}) {
    SCOPED_TRACE(c.name);
    b.reset();
    startB();
    if (c.ownShow) {
      bAddsOwnShow();
    }
    const QString cloud = head();
    EXPECT_EQ(await(b->restorer().enableBackup()), EnableBackupResult::choiceNeeded);
    ASSERT_TRUE(b->restorer().state().enableChoice);
    EXPECT_EQ(b->restorer().state().enableChoice->snapshotId, cloud);
    EXPECT_EQ(b->restorer().state().enableChoice->deviceName, u"booth-pc"_s);
    service().clearLog();
    EXPECT_EQ(await(b->restorer().chooseEnable(EnableBackupChoice::useCloud)), RestoreOutcome::done);
    EXPECT_EQ(bTitles(), u"Easter Sunday"_s);
    EXPECT_EQ(snapshotPosts(service()), c.commits);
    EXPECT_FALSE(b->restorer().state().enableChoice);
    EXPECT_EQ(b->restorer().state().updatedFrom->device, u"booth-pc"_s);
    EXPECT_EQ(b->container->read(libraryRegistryProvider).active()->organizationId, u"grace"_s);
    ASSERT_TRUE(mediaSettled());
  }
  // What the second computer had is kept in the history, under the copy it took.
  const QList<Json> history = service().snapshotsOf(kEmail);
  EXPECT_EQ(history[history.size() - 2]["deviceName"], "new-laptop");
}

TEST_F(RestoreTest, QueuedMediaGoMostRecentFirstAndASelectedSlideJumpsTheQueue) {
  // Three pictures of equal age; the slide that shows the third was made earlier.
  QDir().mkpath(a->dir.filePath(u"m"_s));
  QStringList shas;
  for (int i = 0; i < 3; ++i) {
    const QByteArray bytes = patternBytes(5'000 + i, 20 + i);
    shas.append(sha256Of(bytes));
    const QString key = u"k-"_s + QChar(u'a' + i);
    const QString path = a->dir.filePath(u"m/"_s + key + u".png"_s);
    writeFile(path, bytes);
    a->sql(u"INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, created_at, updated_at)"
           u" VALUES (?1, ?2, 'image', ?3, ?1, 1, 5)"_s,
           {key, kChurchWs, path});
    if (i == 2) {
      a->sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('d1', 'Deck', ?1, 1)"_s, {kChurchWs});
      a->sql(u"INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, background_image, elements_json, updated_at)"
             u" VALUES ('s-c', 'd1', 0, 'c', 1.7777777777777777, 4278190080, NULL, ?1, 1)"_s,
             {QString::fromStdString(
                  Json::array({{{"type", "image"}, {"media", {{"key", key.toStdString()}, {"path", path.toStdString()}}}}}).dump())});
      a->sql(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
             u" VALUES ('p1', 'd1', 'Show', ?1, 'slides', 1, 1)"_s,
             {kChurchWs});
    }
  }
  backUpA();
  startB();
  // The first download fails: the queue waits 30 s with all three files.
  service().replyOnce(u"/backup/blobs/"_s + shas[0], FakeReply{503, "{}"});
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  ASSERT_TRUE(waitUntil([&] { return !b->restorer().pumping(); }));
  ASSERT_EQ(b->restorer().queue().size(), 3u);
  const auto downloads = [&] {
    QStringList out;
    for (const FakeRequest& r : service().requests())
      if (r.method == "GET" && shas.contains(r.path.mid(14))) out.append(QString::number(shas.indexOf(r.path.mid(14))));
    return out.join(u',');
  };
  EXPECT_EQ(downloads(), u"0"_s);
  // A slide that shows none of them changes nothing; the slide that shows the third does.
  await(b->restorer().bumpForSlide(u"no-such-slide"_s));
  EXPECT_EQ(downloads(), u"0"_s);
  const QString slide = b->one(u"SELECT id FROM slides"_s);
  await(b->restorer().bumpForSlide(slide));
  ASSERT_TRUE(mediaSettled());
  EXPECT_EQ(downloads(), u"0,2,0,1"_s);
}

// A holds a Bible translation; B restores A's copy while the fetch of the translation fails,
// so the translation stays due for the church.
class RestoreTranslationTest : public RestoreTest {
 protected:
  // A's library with its translation, backed up; B started, nothing restored yet.
  void backUpTheTranslation() {
    seedA();
    BibleSeedBundle bundle;
    BibleTranslationSeed seed;
    seed.id = seed.version = u"WEB"_s;
    seed.displayName = u"World English Bible"_s;
    seed.source = u"test"_s;
    seed.publicDomain = true;
    seed.rows.push_back({u"John"_s, 3, 16, u"For God so loved the world"_s});
    bundle.translations.push_back(seed);
    await(installTranslationBundle(a->db, u"WEB"_s, bundle));
    backUpA();
    startB();
    MediaHashCache hashes(a->db);
    ThumbnailHashFn thumbnailHash = [&](QString path) { return hashes.thumbnailSha256(std::move(path)); };
    MediaHashFn mediaHash = [&](MediaItemRow row) { return hashes.sha256For(std::move(row)); };
    const ExportedSnapshot exported = await(exportWorkspace(a->db, kChurchWs, thumbnailHash, mediaHash));
    ASSERT_EQ(exported.snapshot.translations.size(), 1u);
    translationBlob = u"/backup/blobs/"_s + exported.snapshot.translations[0].sha256;
  }
  void restoreWithoutTheTranslation() {
    backUpTheTranslation();
    service().replyOnce(translationBlob, FakeReply{503, "{}"});
    EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
    EXPECT_EQ(b->one(u"SELECT title FROM presentations"_s), u"Easter Sunday"_s);
    EXPECT_FALSE(webInstalled());
    EXPECT_EQ(pending(), QSet<QString>{u"WEB"_s});
  }
  bool webInstalled() { return b->one(u"SELECT count(*) FROM bible_verses WHERE version = 'WEB'"_s) != u"0"_s; }
  QSet<QString> pending() { return b->container->read(pendingTranslationsProvider); }
  std::optional<QString> stored() { return await(b->db->getRawAppSetting(u"backup.pending_translations"_s)); }
  int translationGets() {
    int n = 0;
    for (const FakeRequest& r : service().requests()) n += r.method == "GET" && r.path == translationBlob ? 1 : 0;
    return n;
  }
  // Lets a retry that fell due run to its end.
  void retryRuns(std::chrono::milliseconds after) {
    advance(after);
    waitUntil([] { return false; }, 50ms);
    await(b->restorer().translationsSettled());
    drainEvents();
  }

  QString translationBlob;
};

TEST_F(RestoreTranslationTest, ATranslationTheRestoreCouldNotFetchIsInstalledLater) {
  restoreWithoutTheTranslation();
  ASSERT_TRUE(stored());
  EXPECT_TRUE(stored()->startsWith(u"[{\"org\":\"grace\",\"ws\":\"org.default\",\"version\":\"WEB\""_s)) << stored()->toStdString();

  // The retry 30 s later installs it; the lists of translations are told.
  const int arrivals = b->container->read(restoredTranslationsArrivedProvider);
  advance(29s);
  EXPECT_FALSE(webInstalled());
  advance(1s);
  ASSERT_TRUE(waitUntil([&] { return pending().isEmpty(); }));
  EXPECT_TRUE(webInstalled());
  EXPECT_EQ(b->container->read(restoredTranslationsArrivedProvider), arrivals + 1);
  EXPECT_TRUE(waitUntil([&] { return !stored(); }));
}

TEST_F(RestoreTranslationTest, APendingTranslationWaitsOutAnOutageAndArrivesOnceTheServiceIsBack) {
  restoreWithoutTheTranslation();
  service().goDown();
  // Offline the retries, 30 s and then 60 s apart, fail and keep it due.
  retryRuns(30s);
  retryRuns(60s);
  EXPECT_FALSE(webInstalled());
  EXPECT_EQ(pending(), QSet<QString>{u"WEB"_s});
  EXPECT_TRUE(stored());

  // Back online: the next retry, 120 s on, installs it.
  ASSERT_TRUE(service().goUp());
  service().clearLog();
  retryRuns(119s);
  EXPECT_EQ(translationGets(), 0);
  EXPECT_FALSE(webInstalled());
  advance(1s);
  ASSERT_TRUE(waitUntil([&] { return pending().isEmpty(); }));
  EXPECT_TRUE(webInstalled());
  EXPECT_EQ(translationGets(), 1);
  EXPECT_TRUE(waitUntil([&] { return !stored(); }));
}

TEST_F(RestoreTranslationTest, APendingTranslationIsNotFetchedWhileAnotherChurchIsSignedIn) {
  restoreWithoutTheTranslation();
  const QString hope = u"office@hope.example"_s;
  service().addAccount({hope, kPassword, u"Sam"_s, {}, u"hope"_s, true, true});
  await(b->container->read(accountControllerProvider.controller()).signOut());
  ASSERT_FALSE(await(b->container->read(accountControllerProvider.controller()).signIn(hope, kPassword)).has_value());
  drainEvents();
  // Not shown as arriving for the other church, not fetched on any retry or at start, kept.
  EXPECT_TRUE(pending().isEmpty());
  service().clearLog();
  retryRuns(30s);
  EXPECT_TRUE(pending().isEmpty());
  retryRuns(900s);
  b->restart();
  b->restorer().start();
  advance(0ms);
  waitUntil([] { return false; }, 100ms);
  await(b->restorer().translationsSettled());
  EXPECT_EQ(translationGets(), 0);
  EXPECT_FALSE(webInstalled());
  EXPECT_TRUE(pending().isEmpty());
  ASSERT_TRUE(stored());
  EXPECT_TRUE(stored()->contains(u"\"org\":\"grace\""_s));

  // The church it was restored for signs in again: it arrives.
  await(b->container->read(accountControllerProvider.controller()).signOut());
  b->signIn();
  ASSERT_TRUE(waitUntil([&] { return webInstalled() && pending().isEmpty(); }));
  EXPECT_EQ(translationGets(), 1);
  EXPECT_TRUE(waitUntil([&] { return !stored(); }));
}

QStringList loggedLines;
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& message) { loggedLines << message; }

// A backup whose translation blob holds a number past any double (the JSON reader's out_of_range):
// the restore of the library stands, the translation is refused with the reader's words and not
// fetched again, and the program goes on.
TEST_F(RestoreTranslationTest, AHostileTranslationBlobIsRefusedWithAClearMessage) {
  backUpTheTranslation();
  Json head = service().snapshotsOf(kEmail).last();
  LibrarySnapshot snapshot = LibrarySnapshot::decode(service().blobBytes(QString::fromStdString(head["textBlobHash"].get<std::string>())));
  ASSERT_EQ(snapshot.translations.size(), 1u);
  snapshot.translations[0].sha256 = service().putBlob(
      gzipRaw(R"({"translations":[{"id":"WEB","version":"WEB","rows":[{"book":"John","chapter":1e999,"verse":1,"verse_text":"x"}]}]})"),
      u"bible"_s);
  translationBlob = u"/backup/blobs/"_s + snapshot.translations[0].sha256;
  const GzipBlob text = gzipAndHash(snapshot.toJson());
  service().putBlob(text.bytes, u"text"_s);
  head.erase("snapshotId");
  head.erase("createdAtEpochMs");
  head["textBlobHash"] = text.sha256.toStdString();
  service().addSnapshot(kEmail, head);

  loggedLines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
  EXPECT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
  await(b->restorer().translationsSettled());
  drainEvents();
  qInstallMessageHandler(previous);
  EXPECT_EQ(translationGets(), 1);
  EXPECT_FALSE(webInstalled());
  EXPECT_TRUE(pending().isEmpty());
  const QStringList dropped = loggedLines.filter(u"backup.translationNotInstalled"_s);
  ASSERT_EQ(dropped.size(), 1) << loggedLines.join(u'\n').toStdString();
  EXPECT_TRUE(dropped[0].contains(u"Bible seed bundle is not valid JSON"_s)) << dropped[0].toStdString();
  EXPECT_TRUE(dropped[0].contains(u"out_of_range"_s)) << dropped[0].toStdString();
  retryRuns(900s);
  EXPECT_EQ(translationGets(), 1);
  EXPECT_EQ(b->one(u"SELECT title FROM presentations"_s), u"Easter Sunday"_s);
}

TEST_F(RestoreTest, WhereALibraryCameFromIsReadBackAtStart) {
  startB();
  struct Case {
    const char* stored;
    std::optional<UpdatedFrom> loaded;
  };
  const std::vector<Case> cases{
      {R"({"ws":"org.default","device":"booth-pc","at":1700000000123})", UpdatedFrom{u"org.default"_s, u"booth-pc"_s, 1700000000123}},
      {R"({"ws":"org.default","device":"booth-pc","at":1700000000123.9})", UpdatedFrom{u"org.default"_s, u"booth-pc"_s, 1700000000123}},
      {R"({"ws":"org.default","at":5})", std::nullopt},
      {R"({"ws":"org.default","device":7,"at":5})", std::nullopt},
      {R"(["org.default"])", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    await(b->db->setRawAppSetting(u"backup.updated_from"_s, QString::fromUtf8(c.stored)));
    b->restart();
    b->restorer().start();
    if (c.loaded) {
      EXPECT_TRUE(waitUntil([&] { return b->restorer().state().updatedFrom == c.loaded; }));
    } else {
      // The restorer's read of the note is answered before this one.
      await(b->db->getRawAppSetting(u"backup.updated_from"_s));
      drainEvents();
    }
    EXPECT_EQ(b->restorer().state().updatedFrom, c.loaded);
  }
}

}  // namespace
}  // namespace tivro::test
