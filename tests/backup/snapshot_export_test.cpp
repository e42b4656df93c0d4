// The exporter and the media hash cache on a real database with real files.
#include <QFile>
#include <sys/stat.h>
#include <utime.h>

#include "export_fixture.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

// Reads one column of the rows as text: a string cell as it is, anything else as its JSON text, so
// a number 3 becomes "3". The rows are const, so `key` must exist in each of them: nlohmann's
// const operator[] cannot add a missing member and has no defined result for one.
std::vector<std::string> ids(const LibrarySnapshot::Rows& rows, const char* key = "id") {
  std::vector<std::string> out;
  for (const Json& row : rows) out.push_back(row[key].is_string() ? row[key].get<std::string>() : row[key].dump());
  return out;
}

// `utime` takes whole seconds, so a time set here is a multiple of 1000 when it is read back in
// milliseconds.
void setMtime(const QString& path, qint64 seconds) {
  struct utimbuf times {};
  times.actime = times.modtime = time_t(seconds);
  ::utime(QFile::encodeName(path).constData(), &times);
}

class SnapshotExportTest : public ExportFixture {
 protected:
  // Puts rows that belong in the export next to near misses that do not. Ids go in out of order
  // (d2 before d1, s2 before s1), so a test that expects them sorted cannot pass on insertion
  // order. The deck in church.o1.x shares its leading text with church.o1, which catches a
  // workspace match done by prefix.
  void seed() {
    sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('d2', 'Song', ?1, 50), ('d1', 'Welcome', ?1, 10),"
        u" ('transient_scripture_deck', 'Scripture', ?1, 99), ('other', 'Other', 'church.o1.x', 1)"_s,
        {kWs});
    // Slides name a deck and no workspace, so `st` and `so` have to drop out through their decks.
    // The ratio 2.0 is a whole number that must still leave the database as a float.
    sql(u"INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, background_image, elements_json, updated_at)"
        u" VALUES ('s2', 'd2', 0, 'A', 1.7777777777777777, 4278190080, NULL, '[]', 60),"
        u" ('s1', 'd1', 0, 'B', 2.0, 4294967295, 'k-photo', '[{\"type\":\"image\",\"src\":\"k-clip\"}]', 11),"
        u" ('st', 'transient_scripture_deck', 0, 'C', 1.0, 0, NULL, '[]', 99), ('so', 'other', 0, 'D', 1.0, 0, NULL, '[]', 1)"_s);
    sql(u"INSERT INTO lyrics_documents (id, title, workspace_id, updated_at) VALUES ('l1', 'Hymn', ?1, 3), ('l2', 'Other', 'org.default', 3)"_s,
        {kWs});
    // The l2 line lies between the two l1 lines, so both the filter by document and the line order
    // are put to work.
    sql(u"INSERT INTO lyrics_lines (doc_id, line_order, line_text) VALUES ('l1', 0, 'Amazing'), ('l2', 0, 'Not here'), ('l1', 1, 'grace')"_s);
    // Of these keys, presentation.settings alone is expected in the snapshot, without its
    // workspace.church.o1. prefix. The key x.macro.store begins with the same prefix but falls
    // under church.o1.x, which the registry lists as a workspace of its own, and church.o1x
    // differs where the dot would be. The recentPresentations and run_history keys are the
    // workspace's own and still stay out.
    for (const auto& [key, value] : std::vector<std::pair<QString, QString>>{
             {u"workspace.church.o1.presentation.settings"_s, u"{\"a\":1}"_s},
             {u"workspace.church.o1.library.recentPresentations"_s, u"[\"p1\"]"_s},
             {u"workspace.church.o1.macro.run_history"_s, u"{}"_s},
             {u"workspace.church.o1.x.macro.store"_s, u"{\"nested\":true}"_s},
             {u"workspace.church.o1x.stray"_s, u"1"_s},
             {u"libraries.registry"_s, u"[{\"workspaceId\":\"church.o1\",\"label\":\"Grace\"},"
                                       u"{\"workspaceId\":\"church.o1.x\",\"label\":\"Annex\"}]"_s}})
      await(db->setRawAppSetting(key, value));
    // WEB is the one that gets exported: KJV has a verse but is bundled, and ASV is imported but
    // has no verse rows.
    BibleTranslationInstall bundled{u"KJV"_s, u"King James"_s, u"asset"_s, true, true, 1, 1};
    BibleTranslationInstall imported{u"WEB"_s, u"World English"_s, u"import"_s, false, true, 2, 1};
    BibleTranslationInstall emptyImport{u"ASV"_s, u"American Standard"_s, u"import"_s, false, true, 0, 1};
    for (const auto& install : {bundled, imported, emptyImport}) await(db->upsertBibleTranslationInstall(install));
    // John is inserted before Genesis, and the exported bundle is expected to keep that order.
    sql(u"INSERT INTO bible_verses (version, book, chapter, verse, verse_text) VALUES ('WEB', 'John', 3, 16, 'For God so loved'),"
        u" ('KJV', 'John', 3, 16, 'For God so loved'), ('WEB', 'Genesis', 1, 1, 'In the beginning')"_s);
  }
};

TEST_F(SnapshotExportTest, SnapshotHoldsTheWorkspaceAndNothingElse) {
  seed();
  const QString photo = file(u"photo (1).png"_s, patternBytes(300, 1));
  const QString thumb = file(u"photo.thumb"_s, patternBytes(30, 2));
  const QString deleted = dir.filePath(u"m/gone.mp4"_s);
  const QString queued = dir.filePath(u"m/coming.mp4"_s);
  const QString otherHash = dir.filePath(u"m/stale.mp4"_s);
  addMedia(u"k-photo"_s, photo, u"image"_s, thumb);
  // This path is never created and no queue entry names it, so there is nothing to describe: no
  // media entry, while the row keeps its stored hash "aa".
  addMedia(u"k-gone"_s, deleted, u"video"_s, std::nullopt, u"aa"_s, 77);
  // The row's hash equals the queued one, so the queue can stand in for the absent file. The row
  // has no size; the exported one takes 9000 from the queue.
  addMedia(u"k-clip"_s, queued, u"video"_s, dir.filePath(u"m/coming.jpg"_s), QString(64, u'c'), std::nullopt);
  // Here the row says d... and the queue will say f..., so the queued download is not the content
  // the row describes and cannot be used for it.
  addMedia(u"k-stale"_s, otherHash, u"video"_s, std::nullopt, QString(64, u'd'), 5);
  addMedia(u"k-else"_s, photo, u"image"_s, std::nullopt, std::nullopt, std::nullopt, u"church.o1.x"_s);
  std::vector<DownloadEntry> queue(3);
  queue[0] = {kWs, u"k-clip"_s, DownloadKind::media, QString(64, u'c'), 9000, queued, 0};
  // The thumbnail is queued under another workspace, yet its hash is expected on k-clip below, so
  // the match must not depend on the entry's workspace.
  queue[1] = {u"church.zz"_s, u"k-clip"_s, DownloadKind::thumbnail, QString(64, u'e'), 10, dir.filePath(u"m/coming.jpg"_s), 0};
  queue[2] = {kWs, u"k-stale"_s, DownloadKind::media, QString(64, u'f'), 5, otherHash, 0};
  await(DownloadQueueStore(db).write(queue));

  MediaHashCache cache(db, countingHasher());
  const ExportedSnapshot out = await(exportWith(cache));
  const LibrarySnapshot& s = out.snapshot;
  EXPECT_EQ(ids(s.slideDecks), (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(ids(s.slides), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(ids(s.lyricsDocuments), std::vector<std::string>{"l1"});
  EXPECT_EQ(ids(s.lyricsLines, "line_text"), (std::vector<std::string>{"Amazing", "grace"}));
  EXPECT_FALSE(s.slides[0].contains("workspace_id"));
  EXPECT_TRUE(s.slides[0]["aspect_ratio"].is_number_float());
  // Comparing the whole map also proves that none of the other seeded keys slipped in.
  EXPECT_EQ(s.settings, (QMap<QString, QString>{{u"presentation.settings"_s, u"{\"a\":1}"_s}}));

  // The photo is hashed; the queued clip is described from the queue; the deleted and the
  // stale-queued files have no entry but keep their rows.
  ASSERT_EQ(s.media.size(), 2u);
  // Media entries are ordered by key, so k-clip precedes k-photo although it was added later. The
  // mediaItems rows further down keep the order in which they were added.
  EXPECT_EQ(s.media[0].mediaKey, u"k-clip");
  EXPECT_EQ(s.media[0].sha256, QString(64, u'c'));
  EXPECT_EQ(s.media[0].sizeBytes, 9000);
  EXPECT_EQ(s.media[0].thumbnailSha256, QString(64, u'e'));
  EXPECT_EQ(s.media[1].mediaKey, u"k-photo");
  EXPECT_EQ(s.media[1].sha256, sha256Of(patternBytes(300, 1)));
  EXPECT_EQ(s.media[1].fileName, u"photo (1).png");
  EXPECT_EQ(s.media[1].sizeBytes, 300);
  EXPECT_EQ(s.media[1].thumbnailSha256, sha256Of(patternBytes(30, 2)));
  EXPECT_EQ(s.media[1].originalThumbnailPath, thumb);
  EXPECT_EQ(ids(s.mediaItems, "media_key"), (std::vector<std::string>{"k-photo", "k-gone", "k-clip", "k-stale"}));
  // The local path and the time stamp of the last hash check hold for this machine's copy of the
  // file, and the row is exported without them.
  EXPECT_FALSE(s.mediaItems[0].contains("source_path"));
  EXPECT_FALSE(s.mediaItems[0].contains("hash_checked_mtime_ms"));
  // The hash worked out during the export has to reach the exported row too, or the row and its
  // media entry would disagree.
  EXPECT_EQ(s.mediaItems[0]["hash"], s.media[1].sha256.toStdString());
  EXPECT_EQ(s.mediaItems[1]["hash"], "aa");
  EXPECT_EQ(s.mediaItems[2]["size_bytes"], 9000);
  EXPECT_EQ(hashCalls, 2);  // the photo and its thumbnail

  ASSERT_EQ(s.translations.size(), 1u);
  // The snapshot must name the very blob that is handed out beside it, hence the hash taken from
  // `out` rather than a pinned one.
  EXPECT_EQ(s.translations[0], (SnapshotTranslation{u"WEB"_s, out.translations[0].sha256, 2}));
  const Json bundle = Json::parse(gunzip(out.translations[0].bytes, 1 << 20).toStdString());
  // `ordered_json` keeps the members in the order of the text, so this comparison pins the member
  // order as well as the values.
  EXPECT_EQ(bundle.dump(),
            R"({"generated_at":"","source_repo":"","translations":[{"bundled":false,"display_name":"World English","id":"WEB",)"
            R"("public_domain":true,"rows":[{"book":"John","chapter":3,"verse":16,"verse_text":"For God so loved"},)"
            R"({"book":"Genesis","chapter":1,"verse":1,"verse_text":"In the beginning"}],"source":"import","version":"WEB"}]})");
  EXPECT_EQ(out.sha256, sha256Of(out.bytes));
  EXPECT_EQ(canonicalJson(LibrarySnapshot::decode(out.bytes).toJson()), canonicalJson(s.toJson()));

  // A workspace id of nothing but spaces is refused.
  EXPECT_THROW(await(exportWith(cache, u"  "_s)), ArgumentError);
}

TEST_F(SnapshotExportTest, UnchangedLibraryIsExportedWithoutReadingItsMedia) {
  seed();
  const QString clip = file(u"clip.mp4"_s, patternBytes(1 << 20, 3));
  const QString thumb = file(u"clip.jpg"_s, patternBytes(100, 4));
  addMedia(u"k-clip"_s, clip, u"video"_s, thumb);
  MediaHashCache cache(db, countingHasher());
  const QString first = await(exportWith(cache)).sha256;
  // An assertion that stops the test, because the later checks are measured against these two
  // reads, the clip and its thumbnail.
  ASSERT_EQ(hashCalls, 2);
  const qint64 read = bytesHashed;
  EXPECT_EQ(await(exportWith(cache)).sha256, first);
  EXPECT_EQ(bytesHashed, read);

  // Unreadable now: still described from the stamps, nothing read.
  makeUnreadable(clip);
  makeUnreadable(thumb);
  EXPECT_EQ(await(exportWith(cache)).sha256, first);
  EXPECT_EQ(hashCalls, 2);
  EXPECT_EQ(bytesHashed, read);
  // A fresh cache has no thumbnail memory: the unreadable thumbnail ends the export.
  MediaHashCache fresh(db, countingHasher());
  // The clip itself would still pass, since its stamps are in the database row and outlive the
  // cache object. What the cache learnt about thumbnails does not.
  EXPECT_THROW(await(exportWith(fresh)), FileSystemError);
}

TEST_F(SnapshotExportTest, HashStampsDecideWhatIsReadAgain) {
  const QString path = file(u"a.png"_s, patternBytes(500, 5));
  const QString hash = sha256Of(patternBytes(500, 5));
  MediaHashCache cache(db, countingHasher());
  // Each case spoils one of the conditions for trusting a stored hash: a hash that is not empty,
  // the file's size and its modification time. A single mismatch, such as 499 stored for a file of
  // 500 bytes, must cause a read.
  struct Case {
    const char* name;
    std::optional<QString> storedHash;
    std::optional<qint64> size;
    bool stampMtime;
  };
  const std::vector<Case> cases{{"no hash", std::nullopt, 500, true},
                                {"empty hash", u""_s, 500, true},
                                {"no size", hash, std::nullopt, true},
                                {"no mtime", hash, 500, false},
                                {"wrong size", hash, 499, true}};
  // The dereference needs the file to exist, which `file` has just seen to.
  const FileStamp stamp = *fileStamp(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql(u"DELETE FROM media_items"_s);
    const qint64 id = addMedia(u"k"_s, path, u"image"_s, std::nullopt, c.storedHash, c.size);
    if (c.stampMtime) sql(u"UPDATE media_items SET hash_checked_mtime_ms = ? WHERE id = ?"_s, {stamp.mtimeMs, id});
    const int before = hashCalls;
    EXPECT_EQ(await(cache.sha256For(mediaRow(id))), hash);
    EXPECT_EQ(hashCalls, before + 1);
    // The first call must have written hash, size and time back to the row. Only a row read again
    // carries them, and with it the second call needs no read.
    const MediaItemRow stamped = mediaRow(id);
    EXPECT_EQ(stamped.hash, hash);
    EXPECT_EQ(stamped.sizeBytes, 500);
    EXPECT_EQ(stamped.hashCheckedMtimeMs, stamp.mtimeMs);
    EXPECT_EQ(await(cache.sha256For(stamped)), hash);
    EXPECT_EQ(hashCalls, before + 1);
  }
  // Touching the file hashes it again under a new stamp; the hash stays.
  const qint64 id = mediaRow(await(db->select(u"SELECT id FROM media_items"_s)).value(0, 0).integer()).id;
  // The content and the stored size still match here, so the time alone forces the read.
  // 1,600,000,000 seconds are stored as 1,600,000,000,000 milliseconds.
  setMtime(path, 1'600'000'000);
  const int before = hashCalls;
  EXPECT_EQ(await(cache.sha256For(mediaRow(id))), hash);
  EXPECT_EQ(hashCalls, before + 1);
  EXPECT_EQ(mediaRow(id).hashCheckedMtimeMs, 1'600'000'000'000);

  // Two calls at once: one read, one update.
  setMtime(path, 1'600'000'100);
  // A QCoro task starts running when it is called, so both calls are under way before either is
  // awaited. The count ends at `before + 2`: one read for the first touch above and one shared by
  // these two.
  QCoro::Task<QString> first = cache.sha256For(mediaRow(id));
  QCoro::Task<QString> second = cache.sha256For(mediaRow(id));
  EXPECT_EQ(await(std::move(first)), hash);
  EXPECT_EQ(await(std::move(second)), hash);
  EXPECT_EQ(hashCalls, before + 2);

  // An unreadable file fails and is tried again next time.
  sql(u"UPDATE media_items SET hash = NULL WHERE id = ?"_s, {id});
  makeUnreadable(path);
  EXPECT_THROW(await(cache.sha256For(mediaRow(id))), FileSystemError);
  makeReadable(path);
  EXPECT_EQ(await(cache.sha256For(mediaRow(id))), hash);

  // A file still being downloaded is never read: its hash is the queue's.
  const QString coming = dir.filePath(u"m/coming.png"_s);
  const qint64 queuedId = addMedia(u"k2"_s, coming);
  std::vector<DownloadEntry> queue(1);
  queue[0] = {kWs, u"k2"_s, DownloadKind::media, QString(64, u'9'), 1, coming, 0};
  await(DownloadQueueStore(db).write(queue));
  const int calls = hashCalls;
  EXPECT_EQ(await(cache.sha256For(mediaRow(queuedId))), QString(64, u'9'));
  EXPECT_EQ(hashCalls, calls);
  // The queue's hash is passed on but not written to the row, which would otherwise claim a check
  // that never took place.
  EXPECT_EQ(mediaRow(queuedId).hash, std::nullopt);

  // Thumbnails are remembered per size and time.
  const QString thumb = file(u"t.jpg"_s, "thumb");
  const int t0 = hashCalls;
  await(cache.thumbnailSha256(thumb));
  await(cache.thumbnailSha256(thumb));
  EXPECT_EQ(hashCalls, t0 + 1);
  // Same bytes under a new time: the remembered entry no longer applies, so the file is read again
  // and gives the same hash.
  setMtime(thumb, 1'600'000'000);
  EXPECT_EQ(await(cache.thumbnailSha256(thumb)), sha256Of("thumb"));
  EXPECT_EQ(hashCalls, t0 + 2);
}

}  // namespace
