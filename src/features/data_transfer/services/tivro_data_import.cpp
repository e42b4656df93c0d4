// Reading an export file and adding its content to the workspace.
#include <QDir>
#include "state/settings/settings_keys.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "features/content/data/sql_content_repository.h"
#include "features/content/models/content_ids.h"
#include "features/data_transfer/data/transfer_archive.h"
#include "features/data_transfer/models/transfer_json.h"
#include "features/data_transfer/services/tivro_data_export_service.h"
#include "features/media/services/sha256_stream.h"
#include "features/slides/data/sql_slides_steps.h"
#include "features/songs/models/song.h"
#include "platform/async/worker_task.h"
#include "platform/fs/work_folder.h"
#include "state/settings/workspace_setting_key.h"

namespace tivro {

using namespace Qt::StringLiterals;

namespace {

// 256 times 2^20 is 268,435,456 bytes. A JSON entry is held in memory whole while it is checked
// and parsed, so its size needs a bound.
constexpr qint64 kMaxJsonEntryBytes = qint64(256) << 20;
// In effect no limit: media is passed on to disk chunk by chunk and is never held in memory whole.
constexpr qint64 kMaxMediaEntryBytes = std::numeric_limits<qint64>::max();
// Verses per SQL batch in writeVersion.
constexpr int kVerseBatch = 500;

// Throws the exception type for an import that cannot go on because of the file or the workspace;
// local disk trouble is thrown as std::runtime_error instead. Being noreturn, it lets callers
// dereference an optional or pointer right after the check that calls it.
[[noreturn]] void fail(const QString& message) { throw TivroDataExportException(message); }

// The extension of an entry name kept for the staged file: 1 to 10 ASCII letters or digits.
QString stagedExtension(const QString& entryName) {
  // Without a slash lastIndexOf answers -1, so mid(0) keeps the whole name. "media/a.tar.gz" gives
  // "a.tar.gz" here and ".gz" in the end.
  const QString file = entryName.mid(entryName.lastIndexOf(u'/') + 1);
  const qsizetype dot = file.lastIndexOf(u'.');
  if (dot < 0) return {};
  const QString ext = file.mid(dot + 1);
  if (ext.isEmpty() || ext.size() > 10) return {};
  // One other character drops the whole extension rather than just that character, so no
  // separator, space or non-ASCII letter of an entry name reaches the staged path.
  for (const QChar c : ext) {
    const char16_t u = c.unicode();
    if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) return {};
  }
  return u'.' + ext;
}

// Inflates the entry into `target` and answers the SHA-256 of its bytes.
QString stageEntry(const TransferArchiveReader& archive, const TransferArchiveEntry& entry, const QString& name,
                   const QString& target) {
  QFile out(target);
  // A failure on the local disk is no TransferEntryUnreadable, so importMedia does not report it
  // as a damaged export.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error((u"Cannot write "_s + target + u": "_s + out.errorString()).toStdString());
  Sha256Stream digest;
  // Hashing and writing share one pass over the inflated chunks, so the digest belongs to exactly
  // the bytes handed to the file.
  archive.stream(entry, name, kMaxMediaEntryBytes, [&](const char* data, qsizetype size) {
    digest.add(data, std::size_t(size));
    if (out.write(data, size) != size)
      throw std::runtime_error((u"Cannot write "_s + target + u": "_s + out.errorString()).toStdString());
  });
  // QFile buffers its writes, so a full disk may show only here. The file must be complete before
  // the media import opens it by its path.
  if (!out.flush()) throw std::runtime_error((u"Cannot write "_s + target + u": "_s + out.errorString()).toStdString());
  return digest.hex();
}

// The entry's bytes as strict UTF-8 JSON object; a damaged or oversized entry is no valid export.
ExportJson readJsonEntry(const TransferArchiveReader& archive, const TransferArchiveEntry& entry, const QString& name) {
  QByteArray bytes;
  try {
    bytes = archive.read(entry, name, kMaxJsonEntryBytes);
  } catch (const TransferEntryUnreadable&) {
    fail(u"Export file is not a valid Tivro export."_s);
  }
  transfer_json::requireUtf8(bytes);
  return decodeExportJsonObject(bytes);
}

// Table and column names cannot be bound as SQL parameters, so they are joined into the text;
// callers pass literals only. The workspace id is bound. Everything is taken by value because the
// coroutine needs it after it suspends.
QCoro::Task<QStringList> existingNames(std::shared_ptr<TivroDatabase> db, SqlExecutor on, QString table,
                                       QString column, QString workspaceId) {
  const QString sql = u"SELECT "_s + column + u" AS value FROM "_s + table + u" WHERE workspace_id = ?1"_s;
  const SqlParams params{workspaceId};
  const SqlResult rows = co_await on.select(sql, params);
  QStringList names;
  for (int r = 0; r < rows.rowCount(); ++r) names << rows.value(r, 0).toString();
  co_return names;
}

// Picks a name not yet in `taken` and adds it there, so two items of one file with the same name
// also end up apart: the second "Hymns" already meets the first one in the list. A blank name
// starts out as "Imported".
QString uniqueName(const QString& name, QStringList& taken) {
  const QString base = name.trimmed().isEmpty() ? u"Imported"_s : name.trimmed();
  const QString unique = SqlContentRepository::nextUniqueName(base, taken);
  taken << unique;
  return unique;
}

// A creation time of 0 counts as not given and becomes the time of the import.
qint64 createdOr(qint64 createdAt, qint64 now) { return createdAt != 0 ? createdAt : now; }

// Translates an id of the file into the id of the row written for it. An id the file refers to but
// does not contain gives none, so a row never keeps a foreign id that leads nowhere in this
// database.
std::optional<QString> mappedOrNone(const QHash<QString, QString>& map, const std::optional<QString>& id) {
  if (!id) return std::nullopt;
  const auto it = map.constFind(*id);
  if (it == map.constEnd()) return std::nullopt;
  return *it;
}

// Input and outcome of one writeShows run. importShows and the transaction body share it by
// pointer, so the data lives as long as either needs it and the counts can be read after the
// transaction.
struct ShowsWrite {
  std::shared_ptr<TivroDatabase> db;
  QString workspaceId;
  qint64 now = 0;
  ImportedMediaResult media;
  TivroExportedShows shows;
  TivroDataExportCounts written{};  // rows this write added, for the report
};

// Writes the rows in the order of their dependencies and collects maps from old to new ids on the
// way: libraries before presentations, presentations before slides and playlist entries. Rows get
// new ids, so importing the same file twice adds a second copy instead of overwriting the first.
// All statements go through `tx` and thus belong to one transaction.
QCoro::Task<> writeShows(SqlExecutor tx, std::shared_ptr<ShowsWrite> w) {
  TivroDatabase& db = *w->db;
  TivroDataExportCounts& written = w->written;
  // Counting starts at zero with each run of the body, whatever the shared object held before.
  written = {};
  const std::optional<QString> ws = w->workspaceId;
  const qint64 now = w->now;

  QHash<QString, QString> libraryIds;
  // Names are kept unique per table and workspace, so the list is loaded anew before each kind of
  // item.
  QStringList taken = co_await existingNames(w->db, tx, u"libraries"_s, u"name"_s, w->workspaceId);
  for (const ExportedLibrary& library : w->shows.libraries) {
    const QString name = uniqueName(library.name, taken);
    const QString id = generateContentId(u"library"_s);
    // Should the file repeat an id, the later library replaces the earlier one in the map, and
    // presentations referring to that id go to the later one. Both rows are still written.
    libraryIds.insert(library.id, id);
    const LibrariesCompanion row = LibrariesCompanion::insert(
        id, name, createdOr(library.createdAt, now), now,
        {.workspaceId = ws, .sortOrder = library.sortOrder, .colorValue = library.colorValue, .iconName = library.iconName});
    co_await tx.insert(db.libraries(), row);
    ++written.libraries;
  }

  QHash<QString, QString> presentationIds;
  QHash<QString, QString> deckIds;
  taken = co_await existingNames(w->db, tx, u"presentations"_s, u"title"_s, w->workspaceId);
  for (const ExportedPresentation& p : w->shows.presentations) {
    // One new id serves both the deck row and the presentation row, so the old deck id and the old
    // presentation id map to the same value.
    const QString id = generateContentId(u"presentation"_s);
    presentationIds.insert(p.id, id);
    deckIds.insert(p.deckId, id);
    const QString title = uniqueName(p.title, taken);
    const SlideDecksCompanion deck = SlideDecksCompanion::insert(id, title, now, {.workspaceId = ws});
    // The deck goes in first, as the presentation row carries its id.
    co_await tx.insert(db.slideDecks(), deck);
    // A duration outside the range is moved to the nearer bound; it does not fail the import.
    const qint64 duration = std::clamp(p.transitionDurationMs, kMinTransitionDurationMs, kMaxTransitionDurationMs);
    const PresentationsCompanion row = PresentationsCompanion::insert(
        id, id, title, presentationTypeToString(p.type), createdOr(p.createdAt, now), now,
        {.libraryId = mappedOrNone(libraryIds, p.libraryId),
         .workspaceId = ws,
         .notes = p.notes,
         .songJson = p.songJson,
         .transitionType = p.transitionType,
         .transitionDurationMs = duration});
    co_await tx.insert(db.presentations(), row);
    ++written.presentations;
  }

  QHash<QString, QString> slideIds;
  for (const ExportedSlideDeck& deck : w->shows.decks) {
    const auto newDeck = deckIds.constFind(deck.id);
    // A deck that no presentation of the file names has no row to attach to, so it is left out
    // with its slides and they are not counted.
    if (newDeck == deckIds.constEnd()) continue;
    for (qsizetype i = 0; i < deck.slides.size(); ++i) {
      // The rewrite gets both media maps, as the file's slides refer to media of the exporting
      // workspace. The slide it returns carries the id stored from here on, and slideIds ties the
      // old id to it.
      Slide slide = rewriteSlideForImport(deck.slides[i], w->media.byKey, w->media.byPath);
      slideIds.insert(deck.slides[i].id, slide.id);
      // The position in the list decides, not the number in the file: orders 2, 5, 9 are stored as
      // 0, 1, 2.
      slide.order = i;
      // The import writes no template rows, so there is no new id that a template id from the file
      // could be mapped to.
      slide.templateId.reset();
      slide.updatedAt = now;
      const SlidesCompanion row = slides_steps::slideCompanion(*newDeck, slide);
      co_await tx.insert(db.slides(), row);
      ++written.slides;
    }
  }

  // A second pass, because songs refer to slides by id and slideIds is complete only after all
  // decks are written. Until here the rows hold the song JSON of the file with its old slide ids.
  // Where it does not decode as a song, the row stays as inserted.
  for (const ExportedPresentation& p : w->shows.presentations) {
    const std::optional<Song> song = Song::decode(p.songJson);
    if (!song) continue;
    const PresentationsCompanion changes{.songJson = song->withSlideIdsMapped(slideIds).encode()};
    const SqlWhere imported = db.presentations().id().equals(presentationIds.value(p.id));
    co_await tx.update(db.presentations(), changes, imported);
  }

  QHash<QString, QString> playlistIds;
  taken = co_await existingNames(w->db, tx, u"playlists"_s, u"name"_s, w->workspaceId);
  for (const ExportedPlaylist& playlist : w->shows.playlists) {
    const QString id = generateContentId(u"playlist"_s);
    playlistIds.insert(playlist.id, id);
    const QString name = uniqueName(playlist.name, taken);
    const PlaylistsCompanion row =
        PlaylistsCompanion::insert(id, name, createdOr(playlist.createdAt, now), now, {.workspaceId = ws});
    co_await tx.insert(db.playlists(), row);
    ++written.playlists;
  }

  for (const ExportedPlaylistEntry& e : w->shows.playlistEntries) {
    const auto playlist = playlistIds.constFind(e.playlistId);
    // An entry whose playlist is not in the file is skipped, while one whose presentation is
    // missing is kept below without a presentation id, with its label and snapshot still in place.
    if (playlist == playlistIds.constEnd()) continue;
    const PlaylistEntriesCompanion row = PlaylistEntriesCompanion::insert(
        generateContentId(u"playlist_entry"_s), *playlist, e.sortOrder, createdOr(e.createdAt, now), now,
        {.workspaceId = ws,
         .presentationId = mappedOrNone(presentationIds, e.presentationId),
         .labelOverride = e.labelOverride,
         .snapshotJson = e.snapshotJson,
         .entryType = playlistEntryTypeToString(e.entryType),
         .arrangementId = e.arrangementId});
    co_await tx.insert(db.playlistEntries(), row);
    ++written.playlistEntries;
  }

  // Lyrics documents take no creation time from the file; they are stamped with the import time.
  // Their lines are tied to the new document id and do not enter the counts.
  taken = co_await existingNames(w->db, tx, u"lyrics_documents"_s, u"title"_s, w->workspaceId);
  for (const ExportedLyricsDocument& document : w->shows.lyricsDocuments) {
    const QString title = uniqueName(document.title, taken);
    const QString id = generateContentId(u"lyrics"_s);
    const LyricsDocumentsCompanion row =
        LyricsDocumentsCompanion::insert(id, title, now, {.workspaceId = ws, .source = document.source});
    co_await tx.insert(db.lyricsDocuments(), row);
    ++written.lyricsDocuments;
    for (const ExportedLyricsLine& line : document.lines) {
      const LyricsLinesCompanion lineRow{.docId = id, .lineOrder = line.lineOrder, .lineText = line.lineText};
      co_await tx.insert(db.lyricsLines(), lineRow);
    }
  }
}

// Answers how many verses it added.
QCoro::Task<qint64> writeVersion(SqlExecutor tx, std::shared_ptr<TivroDatabase> db,
                                 std::shared_ptr<const ExportedBibleVersion> v, qint64 now) {
  // The batch builder may use a plain pointer because `db`, held by this coroutine's frame,
  // outlives every awaited batch.
  TivroDatabase* database = db.get();
  // Ignored duplicates leave no trace in the batch, so the number of added verses comes from
  // counting before and after. With 100 verses stored and 60 in the file, 40 of them known, the
  // count goes from 100 to 120 and the answer is 20.
  const qint64 before = co_await db->countBibleVersesForVersion(tx, v->version);
  // Must be paired with the end call after the last batch, which is told whether any verse was
  // added.
  co_await db->beginBibleVerseBulkWrite(tx);
  // 1,200 verses go in as the ranges 0 to 500, 500 to 1000 and 1000 to 1200, each without its end.
  for (qsizetype start = 0; start < v->verses.size(); start += kVerseBatch) {
    const qsizetype end = std::min(v->verses.size(), start + kVerseBatch);
    const std::function<void(SqlBatch&)> build = [database, v, start, end](SqlBatch& batch) {
      for (qsizetype i = start; i < end; ++i) {
        const ExportedBibleVerse& verse = v->verses[i];
        // A verse that collides with a stored one is skipped, so the text already in the database
        // wins over the file's.
        batch.insert(database->bibleVerses(),
                     BibleVersesCompanion::insert(v->version, verse.book, verse.chapter, verse.verse, verse.verseText),
                     InsertMode::insertOrIgnore);
      }
    };
    co_await tx.batch(build);
  }
  const qint64 after = co_await db->countBibleVersesForVersion(tx, v->version);
  co_await db->endBibleVerseBulkWrite(tx, after > before);
  BibleTranslationInstall install;
  install.version = v->version;
  // An absent or blank display name falls back to the version id, and a blank source to a fixed
  // text.
  const QString displayName = v->displayName.value_or(QString()).trimmed();
  install.displayName = displayName.isEmpty() ? v->version : displayName;
  const QString source = v->source.value_or(QString()).trimmed();
  install.source = source.isEmpty() ? u"Tivro export import"_s : source;
  install.isBundled = v->isBundled;
  install.isPublicDomain = v->isPublicDomain;
  // The total now stored for the version, including verses from before this import, not the number
  // added.
  install.rowCount = after;
  install.importedAt = v->importedAt != 0 ? v->importedAt : now;
  // Runs also when no verse was new, so the install record then still takes over the file's name,
  // source and flags.
  co_await db->upsertBibleTranslationInstall(tx, install);
  co_return after - before;
}

// Owns its list of pairs, as the loop holds references into it across each await.
QCoro::Task<> writeSettingRows(SqlExecutor tx, std::shared_ptr<TivroDatabase> db,
                               QList<std::pair<QString, QString>> writes) {
  for (const auto& [key, value] : writes) co_await db->setRawAppSetting(tx, key, value);
}

}  // namespace

// Checks for a regular file first, so that a missing file and a file that is no export give
// different messages. Opening runs on a worker, as it reads from disk.
QCoro::Task<std::shared_ptr<TransferArchiveReader>> TivroDataExportService::readArchive(QString path) {
  if (!QFileInfo(path).isFile()) fail(u"Export file is unavailable."_s);
  const auto open = [path] { return std::shared_ptr<TransferArchiveReader>(TransferArchiveReader::open(path)); };
  std::shared_ptr<TransferArchiveReader> archive = co_await onWorker(open);
  if (!archive) fail(u"Export file is not a valid Tivro export."_s);
  co_return archive;
}

QCoro::Task<TivroDataExportManifest> TivroDataExportService::readManifest(std::shared_ptr<TransferArchiveReader> archive) {
  const std::optional<TransferArchiveEntry> entry = archive->find(kTivroExportManifestEntry);
  if (!entry) fail(u"Export manifest is missing."_s);
  // Holds the archive by shared pointer and the entry by copy, so the worker job does not depend
  // on the caller's variables.
  const auto read = [archive, at = *entry] {
    return TivroDataExportManifest::fromJson(readJsonEntry(*archive, at, kTivroExportManifestEntry));
  };
  TivroDataExportManifest manifest = co_await onWorker(read);
  // Checked before any content is read: another kind of package can have a readable manifest too.
  if (manifest.packageKind != QString::fromLatin1(kTivroExportPackageKind)) fail(u"Unsupported export file type."_s);
  co_return manifest;
}

QCoro::Task<TivroDataExportPreview> TivroDataExportService::previewImport(QString path) {
  // Held in the coroutine frame so that the service outlives every await below, even if its last
  // other owner lets go meanwhile.
  const auto self = weak_from_this().lock();
  std::shared_ptr<TransferArchiveReader> archive = co_await readArchive(path);
  TivroDataExportManifest manifest = co_await readManifest(archive);
  // What the file holds and the import would add, counted from its content: the counts its
  // manifest claims are the file's word only.
  const TivroDataExportContent content = co_await readContent(archive, manifest);
  manifest.counts = countsForContent(content);
  co_return TivroDataExportPreview{manifest};
}

// The manifest decides how to go on: its schema version must be 1 or 2, and it names the entry
// that holds the content. Both checks come before the content is parsed on the worker.
QCoro::Task<TivroDataExportContent> TivroDataExportService::readContent(std::shared_ptr<TransferArchiveReader> archive,
                                                                       TivroDataExportManifest manifest) {
  if (manifest.schemaVersion != 1 && manifest.schemaVersion != 2)
    fail(u"Unsupported export version: "_s + QString::number(manifest.schemaVersion) + u'.');
  const std::optional<TransferArchiveEntry> entry = archive->find(manifest.contentFile);
  if (!entry) fail(u"Export content is missing."_s);
  const auto read = [archive, at = *entry, name = manifest.contentFile] {
    return TivroDataExportContent::fromJson(readJsonEntry(*archive, at, name));
  };
  co_return co_await onWorker(read);
}

// Reads and parses manifest and content completely before the first write, so a file rejected
// there changes nothing. The writing steps then stand on their own: media item by item, shows in
// one transaction, each Bible version in its own, settings in another. A failure in a later step
// leaves the earlier ones stored.
QCoro::Task<TivroDataImportResult> TivroDataExportService::importData(QString path) {
  const auto self = weak_from_this().lock();
  if (!hasWorkspace()) fail(u"No active workspace is available."_s);
  std::shared_ptr<TransferArchiveReader> archive = co_await readArchive(path);
  const TivroDataExportManifest manifest = co_await readManifest(archive);
  TivroDataExportContent content = co_await readContent(archive, manifest);

  // The report counts what was written here, never what the file's manifest claims.
  TivroDataImportResult result;
  // Media comes first because the slides written by importShows need the maps from old media keys
  // and paths to the stored items. The count is taken before the result is moved away.
  ImportedMediaResult media = co_await importMedia(archive, content.media);
  result.counts.mediaItems = media.added;
  if (content.shows) {
    const TivroDataExportCounts shows = co_await importShows(std::move(media), std::move(*content.shows));
    result.counts.libraries = shows.libraries;
    result.counts.presentations = shows.presentations;
    result.counts.playlists = shows.playlists;
    result.counts.playlistEntries = shows.playlistEntries;
    result.counts.slides = shows.slides;
    result.counts.lyricsDocuments = shows.lyricsDocuments;
  }
  if (content.scripture) {
    const TivroDataExportCounts scripture = co_await importScripture(std::move(*content.scripture));
    result.counts.bibleVersions = scripture.bibleVersions;
    result.counts.bibleVerses = scripture.bibleVerses;
  }
  if (content.settings) co_await importSettings(std::move(*content.settings));
  co_return result;
}

// Brings each media item into the workspace and answers where to find it: the file is staged and
// hashed, then matched with an item of the same content or imported as new. An entry that is
// missing, empty or unreadable ends the whole import, not just that item.
QCoro::Task<ImportedMediaResult> TivroDataExportService::importMedia(std::shared_ptr<TransferArchiveReader> archive,
                                                                     QList<TivroExportedMediaItem> media) {
  ImportedMediaResult result;
  // Removed with everything in it when this step ends, also by a failure, or when the process ends.
  WorkFolder staging(u"tivro_import_media"_s);
  if (!staging.isValid()) throw std::runtime_error("Cannot create a temporary folder for the import.");
  for (const TivroExportedMediaItem& item : media) {
    const std::optional<TransferArchiveEntry> entry = archive->find(item.relativePath);
    if (!entry) fail(u"Export media is missing: "_s + item.displayName);
    if (entry->size == 0) fail(u"Export media is unreadable: "_s + item.displayName);
    // Named after the media key, not the entry's path, so folders inside the archive play no part
    // in staging.
    const QString target = staging.filePath(safeArchiveStem(item.mediaKey) + stagedExtension(item.relativePath));
    const auto stage = [archive, at = *entry, name = item.relativePath, target] {
      return stageEntry(*archive, at, name, target);
    };
    QString hash;
    try {
      hash = co_await onWorker(stage);
    } catch (const TransferEntryUnreadable&) {
      fail(u"Export media is unreadable: "_s + item.displayName);
    }

    // Compares content, not names: importing the same export again finds the items by their hash
    // and adds no second copy.
    std::optional<ImportedMediaRef> ref = co_await findExistingMediaByHash(hash, item.type);
    if (ref) {
      // Staged files are dropped as soon as they are done with, so the folder holds about one
      // media file at a time instead of all of them.
      QFile::remove(target);
    } else {
      MediaImportOptions options;
      options.preferredType = item.type;
      options.preferredName = item.displayName;
      // The source here is a temporary file whose path says nothing about the item, and the search
      // by hash has already ruled out reuse. The path recorded is the one the file was first
      // imported from.
      options.reuseExistingBySourcePath = false;
      options.recordSourcePath = item.originalSourcePath;
      options.displayNameOverride = item.displayName;
      const MediaItemRecord imported = co_await d_.mediaImport->importFile(target, options);
      QFile::remove(target);
      // Stored so that a later search by hash can find this item.
      const MediaItemsCompanion withHash{.hash = hash};
      co_await d_.database->updateMediaItemById(imported.id, withHash);
      ref = ImportedMediaRef{imported.mediaKey, imported.filePath};
      // Counts new items only; reused ones do not show in the report.
      ++result.added;
    }
    // Reused and new items alike enter the maps, as slides may refer to either. A blank original
    // path is left out, or unrelated items would share one key.
    result.byKey.insert(item.mediaKey, *ref);
    const QString original = item.originalFilePath.value_or(QString()).trimmed();
    if (!original.isEmpty()) result.byPath.insert(original, *ref);
  }
  co_return result;
}

QCoro::Task<std::optional<ImportedMediaRef>> TivroDataExportService::findExistingMediaByHash(QString hash,
                                                                                            MediaItemType type) {
  if (hash.trimmed().isEmpty()) co_return std::nullopt;
  TivroDatabase& db = *d_.database;
  // The media type is part of the match, so equal bytes stored as another type are not reused. Of
  // several matches the lowest id is taken, which keeps the choice stable.
  const SqlParams params{d_.workspaceId, hash, mediaItemTypeName(type)};
  const auto rows = co_await db.selectMapped(
      db.mediaItems(),
      u"SELECT * FROM media_items WHERE workspace_id = ?1 AND hash = ?2 AND media_type = ?3 ORDER BY id LIMIT 1"_s,
      params);
  // A record whose file is gone from disk is no use to the new slides; answering none makes the
  // caller import the file anew.
  if (rows.empty() || rows.front().filePath.trimmed().isEmpty() || !QFileInfo(rows.front().filePath).isFile())
    co_return std::nullopt;
  co_return ImportedMediaRef{rows.front().mediaKey, rows.front().filePath};
}

QCoro::Task<TivroDataExportCounts> TivroDataExportService::importShows(ImportedMediaResult media, TivroExportedShows shows) {
  auto write = std::make_shared<ShowsWrite>();
  write->db = d_.database;
  write->workspaceId = d_.workspaceId;
  write->now = d_.clock->nowMs();
  write->media = std::move(media);
  write->shows = std::move(shows);
  // The lambda hands its own share of `write` to writeShows, whose frame then keeps the data alive
  // while the transaction runs.
  const std::function<QCoro::Task<>(SqlExecutor&)> body = [write](SqlExecutor& tx) { return writeShows(tx, write); };
  co_await d_.database->transaction(body);
  // Read only after the transaction has ended without an exception, so the counts stand for stored
  // rows.
  co_return write->written;
}

// Each version gets its own transaction, so a failure in the third leaves the first two in place.
QCoro::Task<TivroDataExportCounts> TivroDataExportService::importScripture(TivroExportedScripture scripture) {
  const std::shared_ptr<TivroDatabase> db = d_.database;
  TivroDataExportCounts written;
  for (ExportedBibleVersion& version : scripture.versions) {
    // Without an id or verses nothing is written, not even an install record. The test must come
    // before the move below, which empties `version`.
    if (version.version.trimmed().isEmpty() || version.verses.isEmpty()) continue;
    auto shared = std::make_shared<const ExportedBibleVersion>(std::move(version));
    const qint64 now = d_.clock->nowMs();
    // Shared with the body, which can only answer a plain task; the count is picked up here after
    // the transaction.
    auto added = std::make_shared<qint64>(0);
    const std::function<QCoro::Task<>(SqlExecutor&)> body = [db, shared, now, added](SqlExecutor& tx) -> QCoro::Task<> {
      *added = co_await writeVersion(tx, db, shared, now);
    };
    co_await db->transaction(body);
    // A version counts even when all its verses were already stored; it then adds 0 to the verse
    // count.
    ++written.bibleVersions;
    written.bibleVerses += *added;
  }
  co_return written;
}

QCoro::Task<> TivroDataExportService::importSettings(TivroExportedSettings settings) {
  const std::shared_ptr<TivroDatabase> db = d_.database;
  QList<std::pair<QString, QString>> writes;
  // Indent -1 puts the JSON on one line, and non-ASCII text stays unescaped. Bytes that are not
  // valid UTF-8 become the replacement character instead of making dump throw.
  const auto compact = [](const ExportJson& json) {
    return QString::fromStdString(json.dump(-1, ' ', false, ExportJson::error_handler_t::replace));
  };
  // The key is built with the id of the current workspace, so other workspaces keep their own
  // settings. A section absent from the file leaves the stored value alone.
  if (settings.presentationSettings)
    writes << std::pair{workspaceSettingKey(kPresentationSettingsKey, d_.workspaceId), compact(*settings.presentationSettings)};
  if (settings.scriptureSettings)
    writes << std::pair{workspaceSettingKey(kScriptureSettingsKey, d_.workspaceId), compact(*settings.scriptureSettings)};
  if (writes.isEmpty()) co_return;
  // Both or neither: a failure never leaves one library's settings half replaced.
  const std::function<QCoro::Task<>(SqlExecutor&)> body = [db, writes](SqlExecutor& tx) {
    return writeSettingRows(tx, db, writes);
  };
  co_await db->transaction(body);
}

}  // namespace tivro
