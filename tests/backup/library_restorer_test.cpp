// The library restorer on real databases: a library exported on one device and written into
// another, and restores that fail part way, which must leave the library that was there whole.
#include <QDir>

#include "export_fixture.h"
#include "features/backup/data/library_restorer.h"
#include "features/backup/data/media_path_planner.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

// Every row of every content table and every setting, as text: equal dumps, equal databases.
QStringList dumpDatabase(TivroDatabase& db) {
  QStringList out;
  QStringList tables = restoredTables();
  tables.append(u"app_settings"_s);
  tables.append(u"bible_verses"_s);
  for (const QString& table : tables) {
    // Sorting by the first column keeps the dump from following whatever order SQLite returns the
    // rows in, which could change after a rewrite.
    const SqlResult rows = await(db.select(u"SELECT * FROM "_s + table + u" ORDER BY 1"_s));
    for (int r = 0; r < rows.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rows.columnCount(); ++c) {
        // The time stamp of a setting is left out, so two dumps are equal when the settings hold
        // the same values, whenever they were written.
        if (table == u"app_settings" && rows.columnNames()[c] == u"updated_at") continue;
        cells.append(rows.columnNames()[c] + u'=' + rows.value(r, c).toString());
      }
      out.append(table + u": "_s + cells.join(u", "_s));
    }
  }
  return out;
}

QString one(TivroDatabase& db, const QString& sql, SqlParams params = {}) {
  const SqlResult rows = await(db.select(sql, std::move(params)));
  return rows.rowCount() ? rows.value(0, 0).toString() : u"<none>"_s;
}

// The bundle's id and version are the same text, and it has two verses. The verse count checked
// after a restore depends on that number.
BibleSeedBundle bundleOf(const QString& version) {
  BibleSeedBundle bundle;
  BibleTranslationSeed seed;
  seed.id = seed.version = version;
  seed.displayName = version + u" Bible"_s;
  seed.source = u"test"_s;
  seed.publicDomain = true;
  seed.rows.push_back({u"John"_s, 3, 16, u"For God so loved the world"_s});
  seed.rows.push_back({u"Genesis"_s, 1, 1, u"In the beginning"_s});
  bundle.translations.push_back(seed);
  return bundle;
}

// Plays two devices: the db and dir of the base fixture are the source, target and targetDir the
// device restored into. Their folders differ, so a path that was not rewritten shows up in the
// comparisons.
class LibraryRestorerTest : public ExportFixture {
 protected:
  // The base SetUp runs first because it opens the source database and makes the folder that
  // seedSource writes its files to.
  void SetUp() override {
    ExportFixture::SetUp();
    target = TivroDatabase::openAtPath(targetDir.filePath(u"tivro.db"_s), [] {});
    QDir().mkpath(targetDir.filePath(u"media"_s));
  }

  // The church's library on the first device: a show with a picture on its slide, a playlist,
  // lyrics, a video the cloud will not hold, settings naming the picture's path.
  void seedSource() {
    // The three files have different lengths, so their contents and hashes differ and no two of
    // them can share a blob id.
    photo = file(u"Sunrise Photo.png"_s, patternBytes(3000, 1));
    thumb = file(u"sunrise-thumb.jpg"_s, patternBytes(400, 2));
    video = file(u"clip.mp4"_s, patternBytes(5000, 3));
    addMedia(u"k-photo"_s, photo, u"image"_s, thumb);
    addMedia(u"k-video"_s, video, u"video"_s);
    // Rows are inserted parents first: lib1 and d1 exist before p1 names them, and pl1 and p1
    // before e1 does.
    sql(u"INSERT INTO libraries (id, name, workspace_id, created_at, updated_at) VALUES ('lib1', 'Sunday', ?1, 1, 2)"_s, {kWs});
    sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('d1', 'Welcome', ?1, 10)"_s, {kWs});
    // The picture's path stands in this row twice, once as a plain column and once inside JSON
    // text. The restore has to rewrite both. Json::dump adds the quotes and escapes the path needs
    // inside the JSON.
    sql(u"INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, background_image, elements_json, updated_at)"
        u" VALUES ('s1', 'd1', 0, 'Title', 1.7777777777777777, 4278190080, ?1, ?2, 11)"_s,
        {photo, u"[{\"type\":\"image\",\"src\":"_s + QString::fromStdString(Json(photo.toStdString()).dump()) + u"}]"_s});
    sql(u"INSERT INTO presentations (id, title, type, deck_id, library_id, workspace_id, created_at, updated_at)"
        u" VALUES ('p1', 'Welcome', 'slides', 'd1', 'lib1', ?1, 1, 2)"_s,
        {kWs});
    sql(u"INSERT INTO playlists (id, name, workspace_id, created_at, updated_at) VALUES ('pl1', 'Sunday', ?1, 1, 2)"_s, {kWs});
    sql(u"INSERT INTO playlist_entries (id, playlist_id, presentation_id, sort_order, workspace_id, created_at, updated_at)"
        u" VALUES ('e1', 'pl1', 'p1', 0, ?1, 1, 2)"_s,
        {kWs});
    sql(u"INSERT INTO lyrics_documents (id, title, workspace_id, updated_at) VALUES ('l1', 'Hymn', ?1, 3)"_s, {kWs});
    sql(u"INSERT INTO lyrics_lines (doc_id, line_order, line_text) VALUES ('l1', 0, 'Amazing'), ('l1', 1, 'grace')"_s);
    await(db->setRawAppSetting(u"workspace.church.o1.presentation.settings"_s, u"{\"logo\":"_s +
                                                                                  QString::fromStdString(Json(photo.toStdString()).dump()) +
                                                                                  u", \"size\": 2}"_s));
    // The two leading spaces matter. Parsing this value and writing it again would lose them, so
    // they show whether a setting without a media path is copied untouched.
    await(db->setRawAppSetting(u"workspace.church.o1.stage.note"_s, u"  {\"kept\": \"as it is\"}"_s));
    // The target has its own value under this key, and the restore must not replace it with this
    // one.
    await(db->setRawAppSetting(u"workspace.church.o1.library.recentPresentations"_s, u"[\"from-the-other-device\"]"_s));
  }

  // Uses a fresh hash cache for each export and keeps only the snapshot from the result.
  LibrarySnapshot exported() {
    MediaHashCache cache(db);
    ExportedSnapshot out = await(exportWith(cache));
    return out.snapshot;
  }

  // Builds the set of blobs the cloud is said to hold, named by content hash, with thumbnails as
  // blobs of their own. Without the video, its hash is missing from the set although the snapshot
  // still lists the media row.
  QSet<QString> cloudHolds(const LibrarySnapshot& snapshot, bool withVideo = true) {
    QSet<QString> ids;
    for (const SnapshotMedia& m : snapshot.media) {
      if (m.mediaKey == u"k-video" && !withVideo) continue;
      ids.insert(m.sha256);
      if (m.thumbnailSha256) ids.insert(*m.thumbnailSha256);
    }
    return ids;
  }

  // Fills in what a restore needs, with no local files, so media get planned paths unless a test
  // sets local itself. The fetch lambda captures the fixture and must not outlive it.
  RestoreTextArgs args(LibrarySnapshot snapshot, QSet<QString> blobIds) {
    RestoreTextArgs a;
    a.db = target;
    a.snapshot = std::make_shared<const LibrarySnapshot>(std::move(snapshot));
    a.blobIds = std::move(blobIds);
    a.planner = MediaPathPlanner(targetDir.filePath(u"media"_s));
    a.targetWorkspaceId = kWs;
    a.fetchTranslation = [this](SnapshotTranslation t) -> QCoro::Task<BibleSeedBundle> {
      fetched.append(t.version);
      // Asking for BAD returns a bundle that calls itself OTHER, which lets a test check that the
      // restorer compares the delivered version with the one it asked for.
      co_return bundleOf(t.version == u"BAD" ? u"OTHER"_s : t.version);
    };
    return a;
  }

  // The library this device had before: it must survive every failed restore.
  void seedTarget() {
    const auto run = [this](const QString& s, SqlParams p = {}) { await(target->execute(s, std::move(p))); };
    run(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('old-deck', 'Old', ?1, 1)"_s, {kWs});
    run(u"INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, elements_json, updated_at)"
        u" VALUES ('old-slide', 'old-deck', 0, 'Old', 1.0, 0, '[]', 1)"_s);
    run(u"INSERT INTO presentations (id, title, type, deck_id, workspace_id, created_at, updated_at)"
        u" VALUES ('old-show', 'Old show', 'slides', 'old-deck', ?1, 1, 2)"_s,
        {kWs});
    // This deck belongs to another library on the same device. A restore of church.o1 must leave
    // it alone, and its id serves as the taken one in the conflict case.
    run(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('computer-deck', 'Mine', 'org.default', 1)"_s);
    await(target->setRawAppSetting(u"workspace.church.o1.presentation.settings"_s, u"{\"old\":true}"_s));
    await(target->setRawAppSetting(u"workspace.church.o1.library.recentPresentations"_s, u"[\"old-show\"]"_s));
    // The registry lists church.o1.x as a library of its own. The macro.store key below also
    // begins with "workspace.church.o1.", so the prefix alone can't tell whose setting it is.
    await(target->setRawAppSetting(u"libraries.registry"_s,
                                   u"[{\"workspaceId\":\"org.default\",\"label\":\"This computer\"},"
                                   u"{\"workspaceId\":\"church.o1\",\"label\":\"Grace\"},"
                                   u"{\"workspaceId\":\"church.o1.x\",\"label\":\"Annex\"}]"_s));
    await(target->setRawAppSetting(u"workspace.church.o1.x.macro.store"_s, u"{\"nested\":true}"_s));
  }

  QTemporaryDir targetDir;
  std::shared_ptr<TivroDatabase> target;
  QString photo, thumb, video;
  // Versions in the order the restorer asked for them. One that is never fetched doesn't appear.
  QStringList fetched;
};

TEST_F(LibraryRestorerTest, LibraryFromAnotherDeviceArrivesWhole) {
  seedSource();
  LibrarySnapshot snapshot = exported();
  // The exported list of translations is replaced by three made-up ones: one that installs, one
  // whose bundle has the wrong version and one that must not be fetched at all.
  snapshot.translations = {{u"WEB"_s, u"a"_s.repeated(64), 2}, {u"BAD"_s, u"b"_s.repeated(64), 2},
                           {u"Tivro Sample"_s, u"c"_s.repeated(64), 1}};
  seedTarget();
  // The video's hash is left out of the blob set, so the restore has to finish with one file
  // missing and report it.
  RestoreTextArgs a = args(snapshot, cloudHolds(snapshot, false));
  int checks = 0, beforeWrites = 0;
  a.check = [&] { ++checks; };
  a.beforeWrite = [&]() -> QCoro::Task<> {
    ++beforeWrites;
    co_return;
  };
  const RestoreResult result = await(restoreText(a));
  // Both hooks must run exactly once in a restore that succeeds.
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(beforeWrites, 1);
  // The missing file is reported by its media key and does not make the restore fail.
  EXPECT_EQ(result.notInBackup, QStringList{u"k-video"_s});

  // The old rows are gone; the snapshot's are there under this device's workspace.
  EXPECT_EQ(one(*target, u"SELECT count(*) FROM presentations WHERE id = 'old-show'"_s), u"0"_s);
  EXPECT_EQ(one(*target, u"SELECT title || '|' || deck_id || '|' || library_id || '|' || workspace_id FROM presentations"_s),
            u"Welcome|d1|lib1|church.o1"_s);
  // The inner query sorts the lines before group_concat joins them, so the text shows that
  // line_order arrived intact.
  EXPECT_EQ(one(*target, u"SELECT group_concat(line_text, ' ') FROM (SELECT line_text FROM lyrics_lines WHERE doc_id = 'l1' ORDER BY line_order)"_s),
            u"Amazing grace"_s);
  EXPECT_EQ(one(*target, u"SELECT presentation_id FROM playlist_entries WHERE id = 'e1'"_s), u"p1"_s);
  EXPECT_EQ(one(*target, u"SELECT id FROM slide_decks WHERE workspace_id = 'org.default'"_s), u"computer-deck"_s);

  // Media rows point at this device's planned paths, and so do the slides and settings.
  const SnapshotMedia* picture = nullptr;
  for (const SnapshotMedia& m : snapshot.media)
    if (m.mediaKey == u"k-photo") picture = &m;
  // An ASSERT, not an EXPECT, because the pointer is dereferenced just below.
  ASSERT_NE(picture, nullptr);
  const MediaPathPlanner planner(targetDir.filePath(u"media"_s));
  // The expected path comes from a separate planner with the same root, so this relies on planning
  // being repeatable for the same entry and workspace.
  const QString planned = planner.plannedPath(*picture, kWs);
  EXPECT_TRUE(planned.startsWith(targetDir.filePath(u"media"_s)));
  // In SQL, joining with NULL gives NULL, so ifnull is needed to compare the row as one string.
  // The source row had '/src' as its source_path, and the restored row must have none.
  EXPECT_EQ(one(*target, u"SELECT file_path || '|' || hash || '|' || thumbnail_path || '|' || ifnull(source_path, 'null') FROM media_items WHERE media_key = 'k-photo'"_s),
            planned + u'|' + picture->sha256 + u'|' + *planner.plannedThumbnailPath(*picture, kWs) + u"|null"_s);
  EXPECT_EQ(one(*target, u"SELECT background_image FROM slides WHERE id = 's1'"_s), planned);
  // The JSON is compared as text. This works because ordered_json keeps type before src, as they
  // were inserted.
  EXPECT_EQ(one(*target, u"SELECT elements_json FROM slides WHERE id = 's1'"_s),
            QString::fromStdString(Json::array({Json{{"type", "image"}, {"src", planned.toStdString()}}}).dump()));
  // The stored text had spaces after its colon and comma. Once a path in it is replaced, the value
  // is written out again in compact form, unlike the note below, which keeps its spacing.
  EXPECT_EQ(one(*target, u"SELECT value FROM app_settings WHERE key = 'workspace.church.o1.presentation.settings'"_s),
            QString::fromStdString(Json{{"logo", planned.toStdString()}, {"size", 2}}.dump()));
  EXPECT_EQ(one(*target, u"SELECT value FROM app_settings WHERE key = 'workspace.church.o1.stage.note'"_s),
            u"  {\"kept\": \"as it is\"}"_s);
  // The video the cloud lacks: a planned path where nothing will arrive, no hash.
  EXPECT_EQ(one(*target, u"SELECT ifnull(hash, 'null') FROM media_items WHERE media_key = 'k-video'"_s), u"null"_s);

  // This device's own settings stay, the nested library's settings too.
  EXPECT_EQ(one(*target, u"SELECT value FROM app_settings WHERE key = 'workspace.church.o1.library.recentPresentations'"_s),
            u"[\"old-show\"]"_s);
  EXPECT_EQ(one(*target, u"SELECT value FROM app_settings WHERE key = 'workspace.church.o1.x.macro.store'"_s),
            u"{\"nested\":true}"_s);

  // Translations: the sample is there already; a bundle of another version is refused and the
  // rest still installed.
  EXPECT_EQ(fetched, (QStringList{u"WEB"_s, u"BAD"_s}));
  // The two verses are those of bundleOf, so WEB was installed completely.
  EXPECT_EQ(one(*target, u"SELECT count(*) FROM bible_verses WHERE version = 'WEB'"_s), u"2"_s);
  // Neither the version asked for nor the one delivered may leave verses behind.
  EXPECT_EQ(one(*target, u"SELECT count(*) FROM bible_verses WHERE version IN ('BAD', 'OTHER')"_s), u"0"_s);
}

TEST_F(LibraryRestorerTest, FailedRestoreLeavesTheLibraryAsItWas) {
  seedSource();
  // Each broken snapshot is a copy of this good one with a single fault, so a failure can be
  // traced to that fault.
  const LibrarySnapshot good = exported();
  LibrarySnapshot orphanSlide = good;
  orphanSlide.slides[0]["deck_id"] = "nowhere";
  LibrarySnapshot unknownColumn = good;
  unknownColumn.presentations[0]["colour"] = "red";
  LibrarySnapshot objectValue = good;
  // A JSON object can't be stored as a column value, so the row is refused and the message names
  // the table and column.
  objectValue.playlists[0]["name"] = Json::object();
  LibrarySnapshot clash = good;
  // The deck's new id is also put into the slide and the presentation. Otherwise they would name a
  // deck that is not in the snapshot, and that error could hide the conflict this case is about.
  clash.slideDecks[0]["id"] = "computer-deck";
  clash.slides[0]["deck_id"] = "computer-deck";
  clash.presentations[0]["deck_id"] = "computer-deck";

  struct Case {
    const char* name;
    LibrarySnapshot snapshot;
    bool failCheck = false;
    bool failBeforeWrite = false;
    const char* message;
  };
  const std::vector<Case> cases{
      {"on air at the write", good, true, false, "on air"},
      {"before the write", good, false, true, "offline"},
      {"slide of no deck", orphanSlide, false, false, "Row s1 names deck_id nowhere, which is not in the snapshot"},
      {"unknown column", unknownColumn, false, false, "Unknown column presentations.colour in the snapshot"},
      {"object value", objectValue, false, false, "playlists.name holds a object"},
      {"id of another library", clash, false, false,
       "RestoreConflict: 1 id(s) belong to another library: computer-deck"},
  };
  seedTarget();
  // Taken once, before the loop. Every case is compared with the same dump, so anything one case
  // left behind would be noticed.
  const QStringList before = dumpDatabase(*target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestoreTextArgs a = args(c.snapshot, cloudHolds(c.snapshot));
    // The hook throws only in the first case. Capturing c by reference is fine because the restore
    // is awaited within the same loop pass.
    a.check = [&c] {
      if (c.failCheck) throw std::runtime_error("on air");
    };
    a.beforeWrite = [&c]() -> QCoro::Task<> {
      if (c.failBeforeWrite) throw std::runtime_error("offline");
      // The co_return makes the lambda a coroutine, so the exception above is carried by the task
      // and appears when the task is awaited.
      co_return;
    };
    // Stays empty if nothing is thrown, so a restore that wrongly succeeds fails the message check
    // too.
    std::string message;
    try {
      await(restoreText(a));
    } catch (const std::exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(dumpDatabase(*target), before);
  }
}

TEST_F(LibraryRestorerTest, ConflictNamesTheCountAndTheFirstTenIds) {
  QStringList ids;
  // Twelve ids against a limit of ten: the message still counts 12, but id11 and id12 are not
  // named.
  for (int i = 1; i <= 12; ++i) ids.append(u"id"_s + QString::number(i));
  EXPECT_STREQ(RestoreConflict(ids).what(),
               "RestoreConflict: 12 id(s) belong to another library: id1, id2, id3, id4, id5, id6, id7, id8, id9, id10");
}

TEST_F(LibraryRestorerTest, FileAlreadyHereStaysWithItsStamp) {
  seedSource();
  const LibrarySnapshot snapshot = exported();
  // This device holds the picture under its own path with a valid stamp.
  const QString mine = targetDir.filePath(u"mine.png"_s);
  // The same pattern and length as the source's photo, so the file's hash equals the one in the
  // snapshot although its name and folder differ.
  writeFile(mine, patternBytes(3000, 1));
  // Read after the file is written. The row below stores this size and time, so the row and the
  // file agree and the file counts as verified.
  const FileStamp stamp = requireFileStamp(mine);
  await(target->execute(u"INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, hash, size_bytes,"
                        u" created_at, updated_at, hash_checked_mtime_ms) VALUES ('k-photo', ?1, 'image', ?2, 'mine', ?3, ?4, 1, 2, ?5)"_s,
                        {kWs, mine, sha256OfFileNow(mine), stamp.size, stamp.mtimeMs}));
  // This row has no thumbnail, so the hash function has nothing real to return.
  const auto noThumbnails = [](QString) -> QCoro::Task<QString> { co_return QString(); };
  const QHash<QString, LocalMediaFile> local = await(localMediaFiles(target, kWs, noThumbnails));
  ASSERT_TRUE(local.contains(u"k-photo"_s));
  EXPECT_TRUE(local[u"k-photo"_s].verified);

  RestoreTextArgs a = args(snapshot, cloudHolds(snapshot));
  // Without this map the restore would not know of the local file and would plan a new path for
  // the picture.
  a.local = local;
  await(restoreText(a));
  // The row keeps both the device's own path and the stamp, although the rest of the library is
  // replaced.
  EXPECT_EQ(one(*target, u"SELECT file_path || '|' || hash_checked_mtime_ms FROM media_items WHERE media_key = 'k-photo'"_s),
            mine + u'|' + QString::number(stamp.mtimeMs));
  // The slide must follow the path that was kept, not the planned one, or it would point at a file
  // that is not there.
  EXPECT_EQ(one(*target, u"SELECT background_image FROM slides WHERE id = 's1'"_s), mine);
}

TEST(RewritePaths, ReplacesOldPathsOnlyWhereTheyStand) {
  const QHash<QString, QString> paths{{u"/old/a.png"_s, u"/new/a.png"_s}};
  struct Case {
    Json value;
    Json expected;
  };
  const std::vector<Case> cases{
      {"/old/a.png", "/new/a.png"},
      {"/old/a.png.bak", "/old/a.png.bak"},
      {R"({"src": "/old/a.png", "/old/a.png": 1})", R"({"src":"/new/a.png","/old/a.png":1})"},
      {R"( [ "x", ["/old/a.png"] ])", R"(["x",["/new/a.png"]])"},
      {R"({"src": "/other.png"})", R"({"src": "/other.png"})"},
      {R"({not json "/old/a.png")", R"({not json "/old/a.png")"},
      {12, 12},
      {nullptr, nullptr},
  };
  // Only a whole string equal to an old path is replaced, so "/old/a.png.bak" and object keys
  // stay. Text that holds JSON is searched inside and comes back compact if something changed.
  // With no match its spacing is kept, and broken JSON, numbers and null pass through as they are.
  for (const Case& c : cases) EXPECT_EQ(rewritePaths(c.value, paths), c.expected) << c.value.dump();
  // With no paths to replace, the value comes back unchanged.
  EXPECT_EQ(rewritePaths(Json("/old/a.png"), {}), Json("/old/a.png"));
}

}  // namespace
