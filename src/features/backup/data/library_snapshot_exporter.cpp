/*
 * Exports one workspace in three stages: read the database, describe the media files, encode.
 * exportWorkspace drives it: readWorkspace collects rows, settings and the download queue in one
 * transaction, describeMedia turns media rows into snapshot entries, and importedTranslations adds
 * the verse bundles. A file still to be downloaded counts as present under the hash the queue
 * expects. Tables are passed on as a list in which position carries the meaning, so the statements
 * in readWorkspace and the indices in exportWorkspace must change together. Translations are
 * compressed before the snapshot, because the snapshot contains their hashes.
 */
#include "features/backup/data/library_snapshot_exporter.h"

#include <QHash>
#include <deque>

#include "features/backup/data/backup_files.h"
#include "features/backup/data/download_queue_records.h"
#include "features/content/models/content_ids.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/library_scope/models/library_record.h"
#include "platform/async/errors.h"
#include "platform/async/shared_task.h"
#include "platform/async/worker_stop.h"
#include "platform/async/worker_task.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

// What one transaction saw, so its parts agree with each other. Media rows are held twice: as JSON
// in the last element of `rows`, for the snapshot, and mapped in `media`, for finding their files.
struct WorkspaceRead {
  std::vector<LibrarySnapshot::Rows> rows;  // in the order of the statements below
  std::vector<MediaItemRow> media;
  QMap<QString, QString> settings;
  std::optional<QString> downloadQueue;
};

// Follows the type SQLite stored, so an integer 1, a real 1.0 and a text '1' stay three different
// JSON values. A blob is read as UTF-8 text; what is none of the four becomes null.
Json jsonOf(const SqlValue& value) {
  if (value.isInteger()) return value.integer();
  if (value.isReal()) return value.real();
  if (value.isText()) return value.text().toStdString();
  if (value.isBlob()) return QString::fromUtf8(value.blob()).toStdString();
  return nullptr;
}

// Members take their names and order from the result's columns. With SELECT * a column added to a
// table thus enters the snapshot by itself unless `leaveOut` names it, and a NULL stays as a
// member with the value null.
LibrarySnapshot::Rows rowObjects(const SqlResult& result, const QStringList& leaveOut) {
  LibrarySnapshot::Rows rows;
  rows.reserve(size_t(result.rowCount()));
  // Worked out once rather than for each row: columns id, workspace_id, title without workspace_id
  // give (0, id) and (2, title).
  std::vector<std::pair<int, std::string>> columns;
  for (int c = 0; c < result.columnCount(); ++c)
    if (!leaveOut.contains(result.columnNames()[c])) columns.emplace_back(c, result.columnNames()[c].toStdString());
  for (int r = 0; r < result.rowCount(); ++r) {
    Json row = Json::object();
    for (const auto& [c, name] : columns) row[name] = jsonOf(result.value(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Doubles the single quotes, so it's becomes 'it''s'. readWorkspace needs a literal because its
// statements share one parameter list that holds nothing but the workspace id.
QString sqlLiteral(const QString& text) { return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\''; }

// Returns the settings under their keys without the workspace prefix: for the workspace main,
// workspace.main.theme comes back as theme. Keys of libraries nested under the same prefix and
// device-local keys are left out.
QCoro::Task<QMap<QString, QString>> librarySettings(SqlExecutor tx, TivroDatabase* db, QString workspaceId) {
  const QString prefix = u"workspace."_s + workspaceId + u'.';
  QStringList nested;
  const QString& registryKey = kLibrariesRegistryKey;
  const std::optional<QString> registry = co_await db->getRawAppSetting(tx, registryKey);
  // Without the registry the other libraries' rows cannot be told apart: the snapshot is refused
  // rather than taking them in.
  if (const std::optional<StoredJson> list = requireStoredJson(registryKey, registry, StoredJson::value_t::array)) {
    // An id with a dot can put one library's prefix inside another's: seen from main, the library
    // main.old owns workspace.main.old. and without this list its theme would be exported as
    // main's setting old.theme.
    for (const Json& item : *list) {
      const std::optional<LibraryRecord> record = LibraryRecord::tryFromJson(item);
      if (!record || record->workspaceId == workspaceId) continue;
      const QString own = u"workspace."_s + record->workspaceId + u'.';
      if (own.startsWith(prefix)) nested.append(own);
    }
  }
  // Comparing the leading characters takes the id literally; in a LIKE pattern an underscore or
  // percent sign in it would match other keys too.
  const QString sql = u"SELECT key, value FROM app_settings WHERE substr(key, 1, ?2) = ?1 ORDER BY key"_s;
  const SqlParams params{prefix, qint64(prefix.size())};
  const SqlResult rows = co_await tx.select(sql, params);
  QMap<QString, QString> out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    const QString key = rows.value(r, 0).isText() ? rows.value(r, 0).text() : rows.value(r, 0).toString();
    if (std::any_of(nested.begin(), nested.end(), [&](const QString& p) { return key.startsWith(p); })) continue;
    const QString relative = key.mid(prefix.size());
    if (kDeviceLocalLibrarySettings.contains(relative)) continue;
    out.insert(relative, rows.value(r, 1).isText() ? rows.value(r, 1).text() : rows.value(r, 1).toString());
  }
  co_return out;
}

// Has to run inside one transaction: with a write between two statements, a slide or playlist
// entry could refer to a row the snapshot lacks.
QCoro::Task<WorkspaceRead> readWorkspace(SqlExecutor tx, TivroDatabase* db, QString workspaceId) {
  const QString excluded = sqlLiteral(kTransientScriptureDeckId);
  // Shared by the deck and the slide statement, so that both leave out the same transient deck;
  // filtering just one would separate slides from their deck.
  const QString ownDecks = u"SELECT id FROM slide_decks WHERE workspace_id = ?1 AND id NOT IN ("_s + excluded + u')';
  // exportWorkspace takes the results by position, from 0 for slide_decks to 8 for media_items.
  // The last statement is run again below for the mapped rows, so media_items must stay at the
  // end. ORDER BY keeps the row order, and with it the snapshot's hash, from depending on how
  // SQLite happens to walk the table.
  const QStringList statements{
      u"SELECT * FROM slide_decks WHERE id IN ("_s + ownDecks + u") ORDER BY id"_s,
      u"SELECT * FROM slides WHERE deck_id IN ("_s + ownDecks + u") ORDER BY id"_s,
      u"SELECT * FROM libraries WHERE workspace_id = ?1 ORDER BY id"_s,
      u"SELECT * FROM presentations WHERE workspace_id = ?1 ORDER BY id"_s,
      u"SELECT * FROM playlists WHERE workspace_id = ?1 ORDER BY id"_s,
      u"SELECT * FROM playlist_entries WHERE workspace_id = ?1 ORDER BY id"_s,
      u"SELECT * FROM lyrics_documents WHERE workspace_id = ?1 ORDER BY id"_s,
      u"SELECT * FROM lyrics_lines WHERE doc_id IN (SELECT id FROM lyrics_documents WHERE workspace_id = ?1) ORDER BY id"_s,
      u"SELECT * FROM media_items WHERE workspace_id = ?1 ORDER BY id"_s,
  };
  WorkspaceRead read;
  const SqlParams params{workspaceId};
  // Rows become JSON on a worker: a large library has tens of thousands of them. A close stops
  // it between tables.
  const WorkerStop stop;
  for (const QString& sql : statements) {
    stop.throwIfStopped();
    SqlResult selected = co_await tx.select(sql, params);
    // The worker's function holds a share of the result, which therefore lives through the
    // conversion without being copied for it.
    const auto result = std::make_shared<const SqlResult>(std::move(selected));
    const auto convert = [result] { return rowObjects(*result, {u"workspace_id"_s}); };
    LibrarySnapshot::Rows rows = co_await onWorker(convert);
    read.rows.push_back(std::move(rows));
  }
  read.media = co_await tx.selectMapped(db->mediaItems(), statements.last(), params);
  read.settings = co_await librarySettings(tx, db, workspaceId);
  const QString queueKey = QString::fromLatin1(kDownloadQueueKey);
  read.downloadQueue = co_await db->getRawAppSetting(tx, queueKey);
  co_return read;
}

struct Translation {
  SnapshotTranslation entry;
  Json bundle;
};

// Runs after the workspace transaction, each query on its own. Bundled translations and the sample
// one are left out; sorting by version makes the order independent of how the installs are listed.
QCoro::Task<std::vector<Translation>> importedTranslations(std::shared_ptr<TivroDatabase> db) {
  std::vector<BibleTranslationInstall> installs = co_await db->getBibleTranslationInstalls();
  std::erase_if(installs, [](const BibleTranslationInstall& i) { return i.isBundled || i.version == kSampleBibleVersion; });
  std::sort(installs.begin(), installs.end(), [](const auto& a, const auto& b) { return a.version < b.version; });
  std::vector<Translation> out;
  for (const BibleTranslationInstall& install : installs) {
    const QString sql = u"SELECT book, chapter, verse, verse_text FROM bible_verses WHERE version = ?1 ORDER BY id"_s;
    const SqlParams params{install.version};
    const SqlResult verses = co_await db->select(sql, params);
    // An install without verses yields neither a bundle nor a snapshot entry.
    if (verses.isEmpty()) continue;
    Json rows = Json::array();
    for (int r = 0; r < verses.rowCount(); ++r)
      rows.push_back(Json{{"book", jsonOf(verses.value(r, 0))},
                          {"chapter", jsonOf(verses.value(r, 1))},
                          {"verse", jsonOf(verses.value(r, 2))},
                          {"verse_text", jsonOf(verses.value(r, 3))}});
    Json translation = {{"id", install.version.toStdString()},
                        {"version", install.version.toStdString()},
                        {"display_name", install.displayName.toStdString()},
                        {"source", install.source.toStdString()},
                        {"bundled", false},
                        {"public_domain", install.isPublicDomain},
                        {"rows", std::move(rows)}};
    // The entry's hash stays unset here, as it exists only once the bundle is compressed;
    // exportWorkspace fills it in by position.
    Translation t;
    t.entry.version = install.version;
    t.entry.rowCount = verses.rowCount();
    t.bundle = Json{{"source_repo", ""}, {"generated_at", ""}, {"translations", Json::array({std::move(translation)})}};
    out.push_back(std::move(t));
  }
  co_return out;
}

// What the download queue expects of one file, with the key of the media row it belongs to. A
// negative size means unknown, and describeMedia then turns to the size in the row.
struct QueuedMedia {
  QString key;
  QString sha;
  qint64 size = -1;
};

// Bounds the describeMedia tasks exportWorkspace keeps running. With MediaHashCache behind the
// hash function at most two of the eight read a file at a time, while others wait for their turn
// or for their stamp to be written.
constexpr size_t kMediaDescribedAtOnce = 8;

// The snapshot's entry for one media row, or none when its file is neither here nor queued.
QCoro::Task<std::optional<SnapshotMedia>> describeMedia(MediaItemRow row, std::optional<QueuedMedia> queued,
                                                        QHash<QString, QueuedMedia> queuedThumbnails, ThumbnailHashFn thumbnailSha256,
                                                        MediaHashFn mediaSha256) {
  // The queue counts only if its key and hash agree with the row and a size is known; otherwise
  // the file on disk decides. A queued size of -1 with a row size of 500 gives 500.
  std::optional<qint64> queuedSize;
  std::optional<QString> queuedHash;
  if (queued) {
    const std::optional<qint64> size = queued->size >= 0 ? std::optional(queued->size) : row.sizeBytes;
    if (queued->key == row.mediaKey && row.hash && queued->sha == *row.hash && size) {
      queuedSize = size;
      queuedHash = queued->sha;
    }
  }
  // A row that gets no entry is still exported among the media items, with the hash and size it
  // was read with.
  if (!queuedHash && !isRegularFile(row.filePath)) co_return std::nullopt;
  // A thumbnail that is neither queued for this media key nor on disk does not hold back the media
  // file: the entry goes without its hash and its path.
  std::optional<QString> thumbnail;
  if (row.thumbnailPath && !row.thumbnailPath->isEmpty()) {
    const auto q = queuedThumbnails.constFind(*row.thumbnailPath);
    if (q != queuedThumbnails.cend() && q->key == row.mediaKey) {
      thumbnail = q->sha;
    } else if (isRegularFile(*row.thumbnailPath)) {
      QCoro::Task<QString> hashing = thumbnailSha256(*row.thumbnailPath);
      thumbnail = co_await std::move(hashing);
    }
  }
  SnapshotMedia entry;
  entry.mediaKey = row.mediaKey;
  if (queuedHash) {
    entry.sha256 = *queuedHash;
  } else {
    QCoro::Task<QString> hashing = mediaSha256(row);
    entry.sha256 = co_await std::move(hashing);
  }
  entry.mediaType = row.mediaType;
  entry.fileName = lastPathComponent(row.filePath);
  entry.sizeBytes = queuedSize ? *queuedSize : requireFileStamp(row.filePath).size;
  entry.originalFilePath = row.filePath;
  entry.thumbnailSha256 = thumbnail;
  if (thumbnail) entry.originalThumbnailPath = row.thumbnailPath;
  co_return entry;
}

}  // namespace

QCoro::Task<ExportedSnapshot> exportWorkspace(std::shared_ptr<TivroDatabase> db, QString workspaceId,
                                              ThumbnailHashFn thumbnailSha256, MediaHashFn mediaSha256) {
  workspaceId = workspaceId.trimmed();
  if (workspaceId.isEmpty()) throw ArgumentError(u"workspaceId"_s, u"Must not be empty"_s, workspaceId);
  TivroDatabase* raw = db.get();
  // The lambda is no coroutine itself: readWorkspace keeps its own copy of the id, and the raw
  // pointer stays valid because this coroutine holds `db`.
  const std::function<QCoro::Task<WorkspaceRead>(SqlExecutor&)> body = [raw, workspaceId](SqlExecutor& tx) {
    return readWorkspace(tx, raw, workspaceId);
  };
  // The transaction ends before any file is hashed, since hashing can take long and the media hash
  // function may open transactions of its own, as MediaHashCache does for its stamps.
  WorkspaceRead read = co_await db->transaction(body);

  QHash<QString, QueuedMedia> queuedMedia, queuedThumbnails;
  for (const DownloadEntry& e : decodeDownloadQueue(read.downloadQueue)) {
    // The first entry for a path wins; a plain insert would let the last one replace it. Thumbnail
    // entries are taken whatever their workspace, media entries from this one only, and
    // describeMedia checks the media key of both.
    if (e.kind == DownloadKind::thumbnail) {
      if (!queuedThumbnails.contains(e.path)) queuedThumbnails.insert(e.path, {e.key, e.sha, e.size});
    } else if (e.ws == workspaceId && !queuedMedia.contains(e.path)) {
      queuedMedia.insert(e.path, {e.key, e.sha, e.size});
    }
  }

  // Several rows are described at once so that their files are hashed side by side and their
  // fresh stamps are written together; the hash functions are still called in row order.
  std::vector<SnapshotMedia> media;
  std::deque<SharedTask<std::optional<SnapshotMedia>>> window;
  size_t next = 0;
  // Results are taken in row order. With ten rows, rows 0 to 7 start together, the end of row 0
  // lets row 8 start and the end of row 1 lets row 9. A row that ends early stays in the window
  // until those before it are taken.
  while (next < read.media.size() || !window.empty()) {
    while (next < read.media.size() && window.size() < kMediaDescribedAtOnce) {
      const MediaItemRow& row = read.media[next++];
      std::optional<QueuedMedia> queued;
      if (const auto q = queuedMedia.constFind(row.filePath); q != queuedMedia.cend()) queued = *q;
      QCoro::Task<std::optional<SnapshotMedia>> describing = describeMedia(row, queued, queuedThumbnails, thumbnailSha256, mediaSha256);
      window.push_back(SharedTask<std::optional<SnapshotMedia>>::start(std::move(describing)));
    }
    // Copied, not referenced: the pop destroys the element.
    const SharedTask<std::optional<SnapshotMedia>> first = window.front();
    window.pop_front();
    const std::optional<SnapshotMedia> entry = co_await first.wait();
    if (entry) media.push_back(*entry);
  }
  // Has to come before `byKey` takes pointers into this vector; after a later sort they would
  // point at other entries.
  std::sort(media.begin(), media.end(), [](const SnapshotMedia& a, const SnapshotMedia& b) { return a.mediaKey < b.mediaKey; });

  std::vector<Translation> translations = co_await importedTranslations(db);
  // Workers get the documents through shared pointers: a copy of a large JSON document on the
  // UI thread would stall it.
  auto bundles = std::make_shared<std::vector<Json>>();
  // Only the bundles move out, and the order is kept: encoded[i] will be the blob of
  // translations[i].
  for (Translation& t : translations) bundles->push_back(std::move(t.bundle));
  // A close: nothing is sent of this backup.
  const auto encodeTranslations = [bundles](const WorkerStop& stop) {
    std::vector<GzipBlob> out;
    for (const Json& bundle : *bundles) out.push_back(gzipAndHash(bundle, &stop));
    return out;
  };
  const std::vector<GzipBlob> encoded = co_await onWorker(encodeTranslations);

  QHash<QString, const SnapshotMedia*> byKey;
  for (const SnapshotMedia& m : media) byKey.insert(m.mediaKey, &m);
  // These rows were read before the files were hashed, so their hash and size may be older than
  // those in `media`. Rows with an entry take its values, which keeps the two parts of the
  // snapshot in agreement.
  LibrarySnapshot::Rows mediaItems = std::move(read.rows[8]);
  for (Json& row : mediaItems) {
    row.erase("source_path");
    // This time describes the file on this device. Left in, a file that was touched and hashed
    // again would change the snapshot's bytes although its content is the same.
    row.erase("hash_checked_mtime_ms");
    const auto key = row.find("media_key");
    if (key == row.end() || !key->is_string()) continue;
    if (const SnapshotMedia* m = byKey.value(QString::fromStdString(key->get<std::string>()))) {
      row["hash"] = m->sha256.toStdString();
      row["size_bytes"] = m->sizeBytes;
    }
  }

  ExportedSnapshot out;
  auto built = std::make_shared<LibrarySnapshot>();
  LibrarySnapshot& s = *built;
  s.slideDecks = std::move(read.rows[0]);
  s.slides = std::move(read.rows[1]);
  s.libraries = std::move(read.rows[2]);
  s.presentations = std::move(read.rows[3]);
  s.playlists = std::move(read.rows[4]);
  s.playlistEntries = std::move(read.rows[5]);
  s.lyricsDocuments = std::move(read.rows[6]);
  s.lyricsLines = std::move(read.rows[7]);
  s.mediaItems = std::move(mediaItems);
  s.settings = std::move(read.settings);
  s.media = std::move(media);
  // Entry i and blob i are filled in step, and before the snapshot is encoded, so that its JSON
  // carries the hashes.
  for (size_t i = 0; i < translations.size(); ++i) {
    translations[i].entry.sha256 = encoded[i].sha256;
    s.translations.push_back(translations[i].entry);
    out.translations.push_back({encoded[i].sha256, encoded[i].bytes});
  }
  // The worker reads the snapshot through this pointer without a copy, so `s` must not change
  // until the await below has ended.
  const std::shared_ptr<const LibrarySnapshot> finished = built;
  const auto encodeSnapshot = [finished](const WorkerStop& stop) { return gzipAndHash(finished->toJson(), &stop); };
  const GzipBlob blob = co_await onWorker(encodeSnapshot);
  out.snapshot = std::move(*built);  // the worker is done with it
  out.bytes = blob.bytes;
  out.sha256 = blob.sha256;
  co_return out;
}

}  // namespace tivro
